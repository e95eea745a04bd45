// The view cone's sample scenes, registered by name for `hideseek --scene NAME`.
#pragma once

namespace samples {

// The layers of the sample scenes (apart from the game's own): what the cones look for, and the
// guards' distraction test.
inline constexpr int kSampleTargetLayer = 20;
inline constexpr int kDistractionLayer = 21;

void BuildEscapeScene();       // "Main"
void BuildDistractionScene();  // "Distraction"
void BuildCrowdScene();        // "Crowd"
void RegisterCrowdTemplates();
void RegisterSampleScenes();   // the three, and "Baker"

}  // namespace samples
