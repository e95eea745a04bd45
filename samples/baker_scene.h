// "Baker": the animation texture baker on a small skinned figure over the player rig's clips
// (bones Hips, Head, ArmR, ArmL; its controller holds every clip of "Player" and one state,
// "Default", which plays the run).
#pragma once

namespace engine {
class GameObject;
}

namespace samples {
void BuildBakerScene();
// The figure alone (used by the scene and by tests): the root carries the animator and the baker.
engine::GameObject* BuildBakerFigure();
}  // namespace samples
