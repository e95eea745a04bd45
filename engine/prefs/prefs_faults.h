// Faults of the store made on purpose, so that tests can stop a process at any write, fill its disk
// or take away write permission even from root. Nothing here is active unless asked for.
#pragma once

namespace engine {

// A store step is what leaves one line of type "pref" in the trace before anything else happens:
// every Set, DeleteKey and DeleteAll, and the commit of an outermost transaction that wrote something
// (undo lines are results, not steps). Steps are counted from 1 over the life of the process.
//
// The game's executable takes the same faults from its environment, read at each PlayerPrefs::Open:
//   HS_PREFS_EXIT_AT_STEP=N        the process ends as step N begins (exit status kExitStatus)
//   HS_PREFS_DISK_FULL_FROM_STEP=N from step N on, the disk is full for the store
class PrefsFaults {
 public:
  static constexpr int kExitStatus = 86;

  // As step n begins the process ends at once with _exit: no destructor, no flush, no close; what
  // the database had committed is all that is left, as after a kill. 0: never.
  static void ExitAtStep(long n);
  // From step n on, every write to the database's files fails as on a full disk (reads still work).
  // 0: never.
  static void DiskFullFromStep(long n);
  // The database's files are opened as their owner would open them without privileges: a missing
  // owner write bit (on the file, or on the folder for a new file) refuses writing, also to root.
  static void OwnerPermissionsOnly(bool on);
  // Clears every fault.
  static void Reset();
  // The steps made so far.
  static long Steps();
};

}  // namespace engine
