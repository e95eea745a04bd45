// The crowd sample's spawner and frame-rate label.
#include "samples/crowd_sample.h"
#include "engine/core/app_log.h"

#include "engine/core/culture.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"

using namespace engine;

namespace CrowdSample {

// Fills a field with guards and targets, then switches the targets on and off at random, while a
// separate label shows the frame rate. Both classes keep the absolute time of their next update in
// a field and return early from Update until then. Spawner::Start fills _players, which
// Spawner::Update walks; if a template is missing, the list stays empty and the later passes
// change nothing.
void Spawner::Start() {
  _updateInterval = Time::time() + 1.0f;
  GameObject* enemy = EnemyPrefab.get();
  GameObject* player = PlayerPrefab.get();
  if (!enemy || !player) {
    engine::AppLog::LogError("Spawner: the guard or the target template is missing");
    return;
  }
  // Ten columns, x from -20 to 16, times five rows make 50 guards; the targets stand 3 further
  // along z.
  for (int i = -5; i < 5; ++i)
    for (int z = 0; z <= 16; z += 4) Instantiate(enemy, Vector3(4.0f * i, 1, static_cast<float>(z)), Quaternion::identity())->SetActive(true);
  for (int i = -5; i < 5; ++i)
    for (int z = 3; z <= 19; z += 4)
      _players.push_back(Instantiate(player, Vector3(4.0f * i, 1, static_cast<float>(z)), Quaternion::identity()));
}

void Spawner::Update() {
  if (Time::time() < _updateInterval) return;
  for (auto& p : _players)
    if (GameObject* g = p.get()) g->SetActive(Random::value() > 0.5f);
  _updateInterval = Time::time() + 5.0f;
}

Color FpsMeter::ColorFor(float fps) {
  // At 25 fps t is 0.5, which gives red 0.505 and green 0.25; above 50 the colour no longer
  // changes.
  const float t = Mathf::Clamp01(fps / 50.0f);
  return Color(1.0f - 0.99f * t, 0.5f * t, 0, 1);
}

void FpsMeter::Start() {
  textField = GetComponent<Text>();
  if (!textField) engine::AppLog::LogError("FpsMeter: no text label on '" + gameObject()->name + "'");
  updateInterval = Time::time() + 0.5f;
}

void FpsMeter::Update() {
  if (Time::time() < updateInterval) return;
  const float dt = Time::deltaTime();
  // One frame's rate, not an average; a frame without a step has none.
  const float fps = dt > 0 ? 1.0f / dt : 0.0f;
  if (Text* t = textField.get()) {
    t->text = "FPS: " + Culture::Current().Format(static_cast<double>(fps), "0.00");
    t->color = ColorFor(fps);
  }
  updateInterval = Time::time() + 1.0f;
}

}  // namespace CrowdSample
