// A tiny scene that exercises the frame loop: a spinner, a routine and a key handler. It ships with
// the game (`--scene Demo`) so that the runner is checked through the real executable apart from the
// game (app/README.md).
#pragma once

namespace hideseek {
void BuildDemoScene();
}
