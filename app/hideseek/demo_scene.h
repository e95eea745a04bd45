// A tiny scene that exercises the frame loop: a spinner, a routine and a key handler.
#pragma once

namespace hideseek {
void BuildDemoScene();
}
