// Every scene the executable knows, registered by name before the first frame.
#pragma once
#include <string>

namespace hideseek {
void RegisterScenes();
// The scene the game starts in when --scene is not given.
std::string FirstScene();
}  // namespace hideseek
