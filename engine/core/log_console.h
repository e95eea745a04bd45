// The player's console copy of the debug log. The trace and the log file of a run keep every
// line; the console of a quiet run shows only warnings and errors.
#pragma once

namespace engine {

// Quiet: info lines stay off the console (the game writes several a frame); off until called.
void SetConsoleQuiet(bool quiet);

}  // namespace engine
