// The store's deliberate faults: the step counter that ends the process, and a thin SQLite file
// layer over the system's own that fails writes (a full disk) or reads the owner permission bits as
// an unprivileged owner would (root included). The store always opens through the layer, so a fault
// asked for takes effect at once; without one every call goes straight through.
#include "engine/prefs/prefs_faults.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/prefs/fault_hooks.h"

namespace engine {
namespace {

// Zero in exitAt or fullFrom means no such fault, so a value-initialised Faults is the state with
// nothing armed. One instance is shared by the setters, the step counter and the file layer's
// callbacks.
struct Faults {
  long steps = 0;
  long exitAt = 0;
  long fullFrom = 0;
  bool ownerPermissions = false;
  bool diskFull = false;  // set once the step of fullFrom has begun
};

Faults& F() {
  static Faults faults;
  return faults;
}

constexpr const char* kLayerName = "hideseek-faults";

// ---- the file layer: every call goes to the system's layer unless a fault says otherwise ----

sqlite3_vfs* System() {
  // A null name asks SQLite for its default layer. This keeps meaning the system's one because
  // Layer registers itself without becoming the default; otherwise the calls forwarded here would
  // come back to this layer for ever.
  static sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  return vfs;
}

// SQLite only knows the sqlite3_file at the front, so base must stay the first member for the
// casts in Real and Open to hold.
struct LayerFile {
  sqlite3_file base;
  sqlite3_file* real;  // the system layer's file, just after this one in the same allocation
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<LayerFile*>(f)->real; }
const sqlite3_io_methods* M(sqlite3_file* f) { return Real(f)->pMethods; }

int Close(sqlite3_file* f) { return M(f)->xClose(Real(f)); }
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) { return M(f)->xRead(Real(f), buf, n, at); }
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
  // The refusal comes before the system layer is reached, so not even part of the block is
  // written. Reads, locks and syncs don't look at diskFull and carry on.
  if (F().diskFull) return SQLITE_FULL;
  return M(f)->xWrite(Real(f), buf, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return M(f)->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) { return M(f)->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return M(f)->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return M(f)->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return M(f)->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return M(f)->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return M(f)->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return M(f)->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return M(f)->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return M(f)->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return M(f)->xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { M(f)->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return M(f)->xShmUnmap(Real(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return M(f)->xFetch(Real(f), at, n, out); }
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return M(f)->xUnfetch(Real(f), at, p); }

// The entries are matched by position, so their order must follow sqlite3_io_methods. The leading
// 3 is the structure version that includes Fetch and Unfetch.
const sqlite3_io_methods kMethods = {3,         Close,       Read,        Write,          Truncate,
                                     Sync,      FileSize,    Lock,        Unlock,         CheckReservedLock,
                                     FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock,
                                     ShmBarrier, ShmUnmap,   Fetch,       Unfetch};

// "/a/b.db" gives "/a", "/b.db" gives "/" and a bare "b.db" gives ".", so the result can always be
// passed to stat.
std::string Folder(const char* path) {
  std::string p(path);
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
}

// Looks at the mode bits themselves, because a permission check by the system would let root
// through. A path that can't be read by stat counts as allowed, which leaves the verdict to the
// system layer.
bool OwnerMay(const std::string& path, mode_t bit) {
  struct stat st {};
  return stat(path.c_str(), &st) != 0 || (st.st_mode & bit) != 0;
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* f = reinterpret_cast<LayerFile*>(file);
  f->base.pMethods = nullptr;  // SQLite closes nothing that failed to open
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  // SQLite passes a null name for temporary files; they have no path to check.
  if (F().ownerPermissions && name) {
    struct stat st {};
    if (stat(name, &st) == 0) {
      if (!(st.st_mode & S_IRUSR)) return SQLITE_CANTOPEN;
      // The system layer, refused a read-write open, opens read-only and says so: the same here.
      if ((flags & SQLITE_OPEN_READWRITE) && !(st.st_mode & S_IWUSR))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    } else if ((flags & SQLITE_OPEN_CREATE) && !OwnerMay(Folder(name), S_IWUSR)) {
      // A file that doesn't exist yet depends on its folder's write bit. Journals and write-ahead
      // logs report a read-only directory, while a database file reports that it can't be opened.
      const bool journal = flags & (SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL);
      return journal ? SQLITE_READONLY_DIRECTORY : SQLITE_CANTOPEN;
    }
  }
  // The flags may have been lowered to read-only above; outFlags then tells SQLite which access it
  // really got.
  const int rc = System()->xOpen(System(), name, f->real, flags, outFlags);
  // The method table is set only on success, and from then on SQLite's calls for this file arrive
  // at the functions above.
  if (rc == SQLITE_OK) f->base.pMethods = &kMethods;
  else if (f->real->pMethods) f->real->pMethods->xClose(f->real);
  return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  // Removing a file changes its folder, so the folder's write bit decides and not the file's own.
  if (F().ownerPermissions && !OwnerMay(Folder(name), S_IWUSR)) return SQLITE_IOERR_DELETE;
  return System()->xDelete(System(), name, syncDir);
}

int Access(sqlite3_vfs*, const char* name, int what, int* out) {
  const int rc = System()->xAccess(System(), name, what, out);
  // The fault can only turn a yes into a no, and only for the read-write question; a check for
  // mere existence keeps the system's answer.
  if (rc == SQLITE_OK && *out && F().ownerPermissions && what == SQLITE_ACCESS_READWRITE)
    *out = OwnerMay(name, S_IWUSR) && OwnerMay(name, S_IRUSR);
  return rc;
}

int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return System()->xFullPathname(System(), name, n, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return System()->xDlOpen(System(), name); }
void DlError(sqlite3_vfs*, int n, char* out) { System()->xDlError(System(), n, out); }
void (*DlSym(sqlite3_vfs*, void* lib, const char* sym))(void) { return System()->xDlSym(System(), lib, sym); }
void DlClose(sqlite3_vfs*, void* lib) { System()->xDlClose(System(), lib); }
int Randomness(sqlite3_vfs*, int n, char* out) { return System()->xRandomness(System(), n, out); }
int Sleep(sqlite3_vfs*, int us) { return System()->xSleep(System(), us); }
int CurrentTime(sqlite3_vfs*, double* out) { return System()->xCurrentTime(System(), out); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return System()->xGetLastError(System(), n, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return System()->xCurrentTimeInt64(System(), out); }

// SQLite keeps the pointer it is given, so the layer lives in static storage. Registration is
// tried once, and its result holds for the rest of the process.
sqlite3_vfs* Layer() {
  static sqlite3_vfs layer = [] {
    sqlite3_vfs v{};
    // Version 2 is the one that adds xCurrentTimeInt64 to the structure.
    v.iVersion = 2;
    // SQLite allocates this many bytes per open file: the LayerFile first, then room for the
    // system's own file object, which Open places at f + 1.
    v.szOsFile = static_cast<int>(sizeof(LayerFile)) + System()->szOsFile;
    v.mxPathname = System()->mxPathname;
    v.zName = kLayerName;
    v.xOpen = Open;
    v.xDelete = Delete;
    v.xAccess = Access;
    v.xFullPathname = FullPathname;
    v.xDlOpen = DlOpen;
    v.xDlError = DlError;
    v.xDlSym = DlSym;
    v.xDlClose = DlClose;
    v.xRandomness = Randomness;
    v.xSleep = Sleep;
    v.xCurrentTime = CurrentTime;
    v.xGetLastError = GetLastError;
    v.xCurrentTimeInt64 = CurrentTimeInt64;
    return v;
  }();
  // The 0 keeps this layer from becoming the default, so a connection uses it only when opened
  // with its name.
  static const bool registered = sqlite3_vfs_register(&layer, 0) == SQLITE_OK;
  return registered ? &layer : nullptr;
}

// Unset, empty and "0" all give 0, meaning no fault. "12" gives 12, while "12x", "-1" and a number
// too big for long are logged and also give 0.
long StepFromEnvironment(const char* name) {
  const char* text = std::getenv(name);
  if (!text || !*text) return 0;
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so an old error would otherwise reject a
  // good number.
  errno = 0;
  const long n = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || n < 0) {
    Debug::Errorf("PlayerPrefs: {}='{}' is no step number; ignored", name, text);
    return 0;
  }
  return n;
}

}  // namespace

// BeginStep compares for equality after counting, so a step already begun never fires: with 5
// steps made, 6 is the earliest that ends the process.
void PrefsFaults::ExitAtStep(long n) { F().exitAt = n; }
void PrefsFaults::DiskFullFromStep(long n) {
  F().fullFrom = n;
  // Worked out anew on each call: with 7 steps made, n = 5 fills the disk at once, n = 9 leaves it
  // free until step 9, and 0 frees it.
  F().diskFull = n > 0 && F().steps >= n;
}
void PrefsFaults::OwnerPermissionsOnly(bool on) { F().ownerPermissions = on; }
void PrefsFaults::Reset() {
  // The count survives the reset because steps are numbered over the life of the process.
  const long steps = F().steps;
  F() = Faults{};
  F().steps = steps;
}
long PrefsFaults::Steps() { return F().steps; }

namespace prefs_internal {

// Counts first, so the first step is number 1. It has to run before the step's own database work,
// or that work would escape the fault.
void BeginStep() {
  Faults& f = F();
  ++f.steps;
  if (f.exitAt > 0 && f.steps == f.exitAt) _exit(PrefsFaults::kExitStatus);
  // diskFull stays set for later steps until DiskFullFromStep or Reset changes it.
  if (f.fullFrom > 0 && f.steps >= f.fullFrom) f.diskFull = true;
}

// Asking for the name also registers the layer, so the name is known to SQLite by the time it is
// returned. Null means registration failed.
const char* FileLayerName() { return Layer() ? kLayerName : nullptr; }

// A result of 0 is skipped, so an absent variable leaves a fault set earlier through PrefsFaults
// in place.
void ReadFaultEnvironment() {
  if (long n = StepFromEnvironment("HS_PREFS_EXIT_AT_STEP")) PrefsFaults::ExitAtStep(n);
  if (long n = StepFromEnvironment("HS_PREFS_DISK_FULL_FROM_STEP")) PrefsFaults::DiskFullFromStep(n);
}

}  // namespace prefs_internal
}  // namespace engine
