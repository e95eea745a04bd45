// Placeholder ads built from the engine's UI: shade, title, countdown, close and skip buttons.
#include "sdk/fullscreen/placeholder_ad.h"

#include <cmath>
#include <memory>

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

using namespace engine;

namespace sdk {
namespace {
// Builds test ads as UI objects on their own canvases and reports how a full-screen one ended.
// Show assembles the card, Update runs its countdown, and either button ends in Close, which
// destroys the card and calls the callback. g_showing rises in Show and falls in OnDestroy, so it
// follows the card's real lifetime. The banner is separate: a single object held in g_banner.
int g_showing = 0;
Ref<GameObject> g_banner;

RectTransform* Node(const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 size,
                    Vector2 pos = {}) {
  // The object is created with a RectTransform as its transform, which is what makes the
  // static_cast below valid.
  GameObject* go = GameObject::CreateWith(std::make_unique<RectTransform>(), name, parent);
  auto* rt = static_cast<RectTransform*>(go->transform());
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

Text* Label(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, int fontSize, const std::string& s,
            Color color = Color::white()) {
  auto* t = Node(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, size, pos)->gameObject()->AddComponent<Text>();
  t->fontSize = fontSize;
  t->alignment = TextAnchor::MiddleCenter;
  // Labels let taps through, so a caption does not take the press meant for the button image
  // behind it.
  t->raycastTarget = false;
  t->color = color;
  t->text = s;
  return t;
}

Button* MakeButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color color,
                   const std::string& caption, int fontSize) {
  // One anchor serves as both minimum and maximum, so size is the button's actual size and not an
  // offset from its parent's.
  RectTransform* rt = Node(name, parent, anchor, anchor, size, pos);
  auto* image = rt->gameObject()->AddComponent<Image>();
  image->color = color;
  auto* button = rt->gameObject()->AddComponent<Button>();
  button->targetGraphic = image;
  Label("Text", rt, {}, size, fontSize, caption);
  return button;
}

// Its own overlay canvas, above the game's, kept across scene loads.
GameObject* OverlayRoot(const std::string& name, int order) {
  GameObject* root = GameObject::CreateWith(std::make_unique<RectTransform>(), name);
  root->AddComponent<Canvas>()->sortingOrder = order;
  Object::DontDestroyOnLoad(root);
  return root;
}

std::string CountdownText(float remaining) {
  // Rounds up, so 4.2 seconds reads 5 and 0.1 still reads 1; zero is never shown while time
  // remains.
  return "Reward in " + std::to_string(static_cast<int>(std::ceil(remaining)));
}
}  // namespace

PlaceholderAd* PlaceholderAd::Show(const PlaceholderSpec& spec, std::function<void(bool)> closed) {
  // Sorted above the banner's 9000, so a full-screen ad covers the strip.
  GameObject* root = OverlayRoot("AdPlaceholder", 10000);
  RectTransform* shade = Node("Shade", root->transform(), {0, 0}, {1, 1}, {0, 0});
  auto* bg = shade->gameObject()->AddComponent<Image>();
  bg->color = Color(0.07f, 0.07f, 0.09f, 1.0f);
  bg->raycastTarget = true;  // the game under the ad takes no taps
  RectTransform* card = Node("Card", shade, {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 900}, {0, 80});
  card->gameObject()->AddComponent<Image>()->color = Color(0.22f, 0.24f, 0.32f);
  Label("Title", card, {0, 300}, {860, 120}, 72, spec.title);
  Label("AdLabel", card, {0, 180}, {860, 80}, 40, "Test ad", Color(1.0f, 0.8f, 0.3f));
  Label("Detail", card, {0, 60}, {860, 90}, 44, spec.detail, Color(0.8f, 0.84f, 0.9f));
  auto* ad = root->AddComponent<PlaceholderAd>();
  ad->remaining = spec.seconds;
  ad->onClosed = std::move(closed);
  if (spec.seconds > 0.0f) ad->countdownText = Label("Countdown", card, {0, -120}, {860, 110}, 64, CountdownText(spec.seconds));
  Ref<PlaceholderAd> self = ad;
  Button* close = MakeButton("Close", card, {0.5f, 0}, {0, 110}, {520, 140}, Color(0.2f, 0.7f, 0.35f), "CLOSE", 60);
  close->interactable = spec.seconds <= 0.0f;
  close->onClick.AddListener([self] {
    // Checks the time again besides the interactable flag, so this button can only ever report a
    // watched ad.
    if (self && self->remaining <= 0.0f) self->Close(true);
  });
  ad->closeButton = close;
  if (spec.skippable) {
    MakeButton("Skip", shade, {1, 1}, {-110, -110}, {160, 100}, Color(0.35f, 0.35f, 0.4f), "SKIP", 44)
        ->onClick.AddListener([self] {
          // Skipping with 3 seconds left reports false; skipping once the countdown has ended
          // reports true, as the close button does.
          if (self) self->Close(self->remaining <= 0.0f);
        });
  }
  ++g_showing;
  return ad;
}

bool PlaceholderAd::AnyShowing() { return g_showing > 0; }

void PlaceholderAd::Update() {
  // Also keeps the finishing step below to a single run, since remaining is then set to exactly 0.
  if (remaining <= 0.0f) return;
  // The game's clock stands still under the ad; the ad's own countdown runs in real time.
  remaining -= Time::unscaledDeltaTime();
  if (remaining <= 0.0f) {
    remaining = 0.0f;
    if (closeButton) closeButton->interactable = true;
    if (countdownText) countdownText->text = "Reward earned";
  } else if (countdownText) {
    countdownText->text = CountdownText(remaining);
  }
}

void PlaceholderAd::Close(bool watched) {
  // An empty onClosed marks an ad already closed, so a second press cannot report twice. For the
  // same reason Show needs a non-empty callback for its buttons to work.
  if (!onClosed) return;
  // Moved to a local so the call no longer depends on this component, which is being destroyed.
  // The member is then cleared explicitly, because a moved-from std::function is not guaranteed to
  // be empty.
  auto closed = std::move(onClosed);
  onClosed = nullptr;
  Object::Destroy(gameObject());
  closed(watched);
}

void PlaceholderAd::OnDestroy() {
  // Lowered here and not in Close, so a card destroyed in some other way is counted out too.
  if (g_showing > 0) --g_showing;
}

void PlaceholderBanner::SetShown(bool shown) {
  // Asking for the current state does nothing, so repeated calls never stack a second banner.
  if (shown == static_cast<bool>(g_banner)) return;
  if (!shown) {
    Object::Destroy(g_banner.get());
    g_banner = nullptr;
    return;
  }
  GameObject* root = OverlayRoot("AdBanner", 9000);
  // Stretched along the bottom edge, 150 high; with a centred pivot, the offset of 75 makes it
  // span 0 to 150.
  RectTransform* strip = Node("Strip", root->transform(), {0, 0}, {1, 0}, {0, 150}, {0, 75});
  auto* image = strip->gameObject()->AddComponent<Image>();
  image->color = Color(0.93f, 0.93f, 0.95f);
  image->raycastTarget = true;
  Label("Text", strip, {0, 0}, {1000, 120}, 44, "Banner ad (test)", Color(0.25f, 0.25f, 0.3f));
  g_banner = root;
}

bool PlaceholderBanner::shown() { return static_cast<bool>(g_banner); }

}  // namespace sdk
