// The player's console copy of the debug log. The trace and the log file of a run keep every
// line; the console of a quiet run shows only warnings and errors.
#pragma once

namespace engine {

// Quiet: info lines and every line of the application's own log (AppLog) stay off the console;
// the engine's warnings and errors still show. Off until called.
void SetConsoleQuiet(bool quiet);

}  // namespace engine
