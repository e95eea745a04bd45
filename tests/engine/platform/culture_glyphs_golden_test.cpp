// Number text of cultures whose separators and signs are not plain ASCII, drawn off screen and
// compared with a committed picture: the narrow no-break space of French grouping, the right
// single quote of Swiss German, the minus sign and no-break space of Swedish, the direction
// marks and the Arabic percent sign, the reversed comma of Adlam (drawn with its look-alike) and
// the Arabic comma in an italic run (drawn from the regular face). None may show as a
// replacement glyph. Regenerate after an intended change with HS_UPDATE_GOLDEN=1 and look at it.
#include <gtest/gtest.h>

#include <string>

#include "engine/camera/camera.h"
#include "engine/core/culture.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/platform/window.h"
#include "engine/render/font.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/golden.h"
#include "support/offscreen_window.h"

using namespace engine;

namespace {

constexpr int kWidth = 360, kHeight = 640;

struct Line {
  const char* culture;
  FontStyle style;
};

const Line kLines[] = {
    {"fr-FR", FontStyle::Normal},       {"fr-FR", FontStyle::Bold},   {"de-CH", FontStyle::Normal},
    {"sv-SE", FontStyle::Normal},       {"en-IN", FontStyle::Normal}, {"ar-SA", FontStyle::Normal},
    {"fa-IR", FontStyle::Italic},       {"ff-Adlm-GN", FontStyle::Normal}, {"ks-Arab-IN", FontStyle::Italic},
};

// "fr-FR  -1 234 567,5 +12 %": the culture's own separators, signs and percent symbol.
std::string LineText(const std::string& name) {
  const Culture c = Culture::Find(name).value_or(Culture::Invariant());
  return name + "  " + c.Format(-1234567.5, "N1") + " " + c.positiveSign + c.Format(12) + c.percentSymbol;
}

}  // namespace

TEST(GoldenImage, SeparatorsAndSignsOfTheLocaleDataDraw) {
  std::string why;
  std::unique_ptr<Window> window = testing_support::OpenGoldenWindow(kWidth, kHeight, &why);
  if (!window) GTEST_SKIP() << why;
  Engine engine;
  window->Attach(engine);
  GameObject* camera = GameObject::Create("Main Camera");
  camera->tag = "MainCamera";
  camera->AddComponent<Camera>()->backgroundColor = Color(0.08f, 0.09f, 0.12f, 1);

  auto* canvasObject = GameObject::CreateWith(std::make_unique<RectTransform>(), "Canvas");
  canvasObject->AddComponent<Canvas>();
  float y = -60;
  for (const Line& l : kLines) {
    auto* go = GameObject::CreateWith(std::make_unique<RectTransform>(), l.culture, canvasObject->transform());
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta({1040, 170});
    rt->SetAnchoredPosition({30, y});
    auto* text = go->AddComponent<Text>();
    text->text = LineText(l.culture);
    text->fontSize = 58;
    text->fontStyle = l.style;
    text->supportRichText = false;
    y -= 190;
  }
  engine.Frame(1.0f / 60.0f);
  testing_support::ExpectGolden(window->ReadPixels(), kWidth, kHeight, "culture_number_glyphs.png");
}
