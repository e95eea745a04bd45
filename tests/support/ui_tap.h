// A finger's tap on a UI object as a player makes it: a press and a release at the object's centre
// in one frame, which the UI hit-tests like any other touch. The tap fails the test when the object
// is hidden or something else covers its centre (the press would land there instead).
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace testing_support {

inline void TapUI(engine::Engine& e, engine::GameObject* target, float dt = 1.0f / 60.0f) {
  ASSERT_NE(target, nullptr);
  ASSERT_TRUE(target->activeInHierarchy()) << engine::UIPath(target) << " is not shown";
  engine::UISystem& ui = e.Service<engine::UISystem>();
  ui.UpdateLayout();
  auto* rt = dynamic_cast<engine::RectTransform*>(target->transform());
  ASSERT_NE(rt, nullptr) << engine::UIPath(target) << " is no UI object";
  const engine::Vector3 c = rt->WorldCenter();
  engine::GameObject* hit = ui.Raycast({c.x, c.y});
  ASSERT_TRUE(hit && hit->transform()->IsChildOf(target->transform()))
      << engine::UIPath(target) << " is covered by " << (hit ? engine::UIPath(hit) : std::string("nothing"));
  engine::InputFeed::PointerDown(0, {c.x, c.y});
  engine::InputFeed::PointerUp(0, {c.x, c.y});
  e.Frame(dt);
}

}  // namespace testing_support
