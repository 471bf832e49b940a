#pragma once
// A SQLite VFS that wraps the system's and fails chosen file operations, as a full disk or a failing
// drive would. Every write, sync and truncate on any of the store's files counts as one operation; once
// armed, operation `at` (counted from the arming, 1 first) fails, and with `sticky` every later one as
// well (a disk that stays full). Registered as the default VFS, so the game's own open calls use it.
#include <sqlite3.h>

#include <cstring>

namespace fault_vfs {

enum class Fault { None, NoSpace, IoError };

struct State {
  Fault fault = Fault::None;
  int at = 0;        // the failing operation, 1 first; 0: none
  bool sticky = false;
  int count = 0;     // operations since the arming
  int failed = 0;    // operations answered with a failure
};

inline State& Current() {
  static State state;
  return state;
}

/// Starts counting from zero; the `at`-th operation (and, if sticky, every later one) fails with `fault`.
inline void Arm(Fault fault, int at, bool sticky) { Current() = State{fault, at, sticky, 0, 0}; }
/// Stops failing; the count goes on so that a campaign can read how many operations a step made.
inline void Disarm() {
  Current().fault = Fault::None;
  Current().at = 0;
}

namespace detail {
struct File {
  sqlite3_file base;
  sqlite3_file* real;
};

inline sqlite3_vfs*& Real() {
  static sqlite3_vfs* real = nullptr;
  return real;
}

// The answer to one counted operation: SQLITE_OK to let it through.
inline int Decide(int ioErrorCode) {
  State& s = Current();
  ++s.count;
  if (s.fault == Fault::None || s.at <= 0) return SQLITE_OK;
  if (s.count == s.at || (s.sticky && s.count > s.at)) {
    ++s.failed;
    return s.fault == Fault::NoSpace ? SQLITE_FULL : ioErrorCode;
  }
  return SQLITE_OK;
}

inline sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

inline int Close(sqlite3_file* f) {
  int rc = R(f)->pMethods != nullptr ? R(f)->pMethods->xClose(R(f)) : SQLITE_OK;
  sqlite3_free(R(f));
  return rc;
}
inline int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), p, n, o); }
inline int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
  if (int rc = Decide(SQLITE_IOERR_WRITE); rc != SQLITE_OK) return rc;
  return R(f)->pMethods->xWrite(R(f), p, n, o);
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (int rc = Decide(SQLITE_IOERR_TRUNCATE); rc != SQLITE_OK) return rc;
  return R(f)->pMethods->xTruncate(R(f), size);
}
inline int Sync(sqlite3_file* f, int flags) {
  if (int rc = Decide(SQLITE_IOERR_FSYNC); rc != SQLITE_OK) return rc;
  return R(f)->pMethods->xSync(R(f), flags);
}
inline int FileSize(sqlite3_file* f, sqlite3_int64* s) { return R(f)->pMethods->xFileSize(R(f), s); }
inline int Lock(sqlite3_file* f, int l) { return R(f)->pMethods->xLock(R(f), l); }
inline int Unlock(sqlite3_file* f, int l) { return R(f)->pMethods->xUnlock(R(f), l); }
inline int CheckReservedLock(sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); }
inline int FileControl(sqlite3_file* f, int op, void* arg) { return R(f)->pMethods->xFileControl(R(f), op, arg); }
inline int SectorSize(sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); }
inline int DeviceCharacteristics(sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }
inline int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return R(f)->pMethods->xShmMap(R(f), region, size, extend, out);
}
inline int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return R(f)->pMethods->xShmLock(R(f), offset, n, flags); }
inline void ShmBarrier(sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); }
inline int ShmUnmap(sqlite3_file* f, int deleteFlag) { return R(f)->pMethods->xShmUnmap(R(f), deleteFlag); }
inline int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return R(f)->pMethods->xFetch(R(f), o, n, p); }
inline int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return R(f)->pMethods->xUnfetch(R(f), o, p); }

inline const sqlite3_io_methods kMethods = {
    3,     Close,     Read,      Write,  Truncate,     Sync,      FileSize,   Lock,    Unlock,
    CheckReservedLock, FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap,
    Fetch, Unfetch};

inline int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  File* file = reinterpret_cast<File*>(f);
  file->base.pMethods = nullptr;
  file->real = static_cast<sqlite3_file*>(sqlite3_malloc(Real()->szOsFile));
  if (file->real == nullptr) return SQLITE_NOMEM;
  std::memset(file->real, 0, static_cast<size_t>(Real()->szOsFile));
  const int rc = Real()->xOpen(Real(), name, file->real, flags, outFlags);
  if (rc != SQLITE_OK) {
    sqlite3_free(file->real);
    file->real = nullptr;
    return rc;
  }
  file->base.pMethods = &kMethods;
  return SQLITE_OK;
}
inline int Delete(sqlite3_vfs*, const char* name, int sync) { return Real()->xDelete(Real(), name, sync); }
inline int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return Real()->xAccess(Real(), name, flags, out); }
inline int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return Real()->xFullPathname(Real(), name, n, out);
}
inline void* DlOpen(sqlite3_vfs*, const char* name) { return Real()->xDlOpen(Real(), name); }
inline void DlError(sqlite3_vfs*, int n, char* out) { Real()->xDlError(Real(), n, out); }
inline void (*DlSym(sqlite3_vfs*, void* h, const char* s))(void) { return Real()->xDlSym(Real(), h, s); }
inline void DlClose(sqlite3_vfs*, void* h) { Real()->xDlClose(Real(), h); }
inline int Randomness(sqlite3_vfs*, int n, char* out) { return Real()->xRandomness(Real(), n, out); }
inline int Sleep(sqlite3_vfs*, int us) { return Real()->xSleep(Real(), us); }
inline int CurrentTime(sqlite3_vfs*, double* out) { return Real()->xCurrentTime(Real(), out); }
inline int GetLastError(sqlite3_vfs*, int n, char* out) { return Real()->xGetLastError(Real(), n, out); }
inline int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return Real()->xCurrentTimeInt64(Real(), out); }
}  // namespace detail

/// Makes the faulty VFS the default one (once a process; later calls do nothing).
inline void Install() {
  static sqlite3_vfs vfs;
  if (detail::Real() != nullptr) return;
  sqlite3_initialize();
  detail::Real() = sqlite3_vfs_find(nullptr);
  vfs = *detail::Real();
  vfs.szOsFile = static_cast<int>(sizeof(detail::File));
  vfs.zName = "zorblux-faults";
  vfs.pAppData = nullptr;
  vfs.xOpen = detail::Open;
  vfs.xDelete = detail::Delete;
  vfs.xAccess = detail::Access;
  vfs.xFullPathname = detail::FullPathname;
  vfs.xDlOpen = detail::DlOpen;
  vfs.xDlError = detail::DlError;
  vfs.xDlSym = detail::DlSym;
  vfs.xDlClose = detail::DlClose;
  vfs.xRandomness = detail::Randomness;
  vfs.xSleep = detail::Sleep;
  vfs.xCurrentTime = detail::CurrentTime;
  vfs.xGetLastError = detail::GetLastError;
  vfs.xCurrentTimeInt64 = detail::CurrentTimeInt64;
  vfs.iVersion = 2;
  sqlite3_vfs_register(&vfs, 1);
}

}  // namespace fault_vfs
