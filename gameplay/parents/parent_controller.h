// ParentController: one parent's search and catch; here the post it returns to and its role.
#pragma once
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "gameplay/game_types.h"

namespace engine {
class Animator;
}  // namespace engine

class ParentController : public engine::Behaviour {
  HS_COMPONENT(ParentController, engine::Behaviour)

 public:
  engine::Ref<engine::Transform> waitPos;  // the post, set when the parent is spawned
  ParentRole parentRole = ParentRole::Mom;
  engine::Ref<engine::Animator> anim;      // the parent model's animator
};
