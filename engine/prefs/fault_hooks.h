// What the store asks of its fault injection (engine/prefs only).
#pragma once

namespace engine::prefs_internal {

// Counts one store step; ends the process here when a fault asks for it.
void BeginStep();
// The SQLite file layer to open the database with: the fault layer (null, SQLite's own, only when
// it could not be registered).
const char* FileLayerName();
// Takes the faults named in the environment (HS_PREFS_*).
void ReadFaultEnvironment();

}  // namespace engine::prefs_internal
