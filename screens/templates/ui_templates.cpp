// UI template trees.
#include "screens/templates/ui_templates.h"

#include <memory>

#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "screens/game_play_ui.h"

using namespace engine;

// Registers a builder function under each template name. A builder captures nothing and makes a
// new tree on each call, so trees share no objects. The root is created with a RectTransform in
// place of a plain transform, and the casts that set its size depend on that.
void RegisterUiTemplates() {
  Templates::Register("TargetIcon", [] {
    GameObject* root = GameObject::CreateWith(std::make_unique<RectTransform>(), "TargetIcon");
    static_cast<RectTransform*>(root->transform())->SetSizeDelta({120, 120});
    auto* ui = root->AddComponent<TargetUI>();
    ui->TargetImage = root->AddComponent<Image>();
    GameObject* mark = GameObject::CreateWith(std::make_unique<RectTransform>(), "CompleteUI", root->transform());
    auto* rt = static_cast<RectTransform*>(mark->transform());
    // Anchors on opposite corners with no extra size stretch the mark over its parent, here 120 by
    // 120, and keep it fitted if the icon is resized.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    mark->AddComponent<Image>()->color = Color(0.2f, 0.85f, 0.3f, 0.8f);
    ui->CompleteUI = mark;
    return root;
  });
  Templates::Register("UiCoin", [] {
    GameObject* root = GameObject::CreateWith(std::make_unique<RectTransform>(), "UiCoin");
    static_cast<RectTransform*>(root->transform())->SetSizeDelta({70, 70});
    auto* image = root->AddComponent<Image>();
    image->sprite = "ui_coin";
    // A flying coin must not catch the clicks meant for the buttons beneath it.
    image->raycastTarget = false;
    root->SetActive(false);  // the burst shows each copy while it flies
    return root;
  });
  Templates::Register("TargetImageFly", [] {
    GameObject* root = GameObject::CreateWith(std::make_unique<RectTransform>(), "TargetImageFly");
    static_cast<RectTransform*>(root->transform())->SetSizeDelta({60, 60});
    root->AddComponent<Image>()->raycastTarget = false;
    return root;
  });
}
