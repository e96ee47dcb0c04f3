/*
 * Passes SQLite's file operations through to the default VFS, except where the current mode or
 * write budget makes them fail. SQLite calls the v* functions for the disk and, once a file is
 * open, the f* functions for that file. The failures are decided in both sets from the one
 * FaultyDisk instance, so a mode or budget set by a test also reaches connections that are already
 * open. FaultyDisk::get() must run before a connection names this VFS, because its first call does
 * the registration.
 */
#include "FaultyDisk.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>

namespace skillet_test {
namespace {

sqlite3_vfs* baseVfs = nullptr;
sqlite3_vfs faultyVfs;

// SQLite allocates one block of szOsFile bytes per file. This struct sits at its start, and the
// default VFS's own file object follows in the same block. base must stay the first member, since
// the sqlite3_file* that SQLite hands back is cast to FaultyFile*.
struct FaultyFile {
  sqlite3_file base;
  sqlite3_file* real;  // the default VFS's file, right after this struct
};

sqlite3_file* real(sqlite3_file* f) {
  return reinterpret_cast<FaultyFile*>(f)->real;
}
FaultyDisk::Mode mode() {
  return FaultyDisk::get().mode();
}

int fClose(sqlite3_file* f) {
  return real(f)->pMethods->xClose(real(f));
}
int fRead(sqlite3_file* f, void* buf, int amt, sqlite3_int64 off) {
  return real(f)->pMethods->xRead(real(f), buf, amt, off);
}
// A refused write returns before the real file is touched. Full is tested first, so it takes
// nothing from the budget. The budget is tested before FullIoError, so a spent budget answers
// SQLITE_FULL in that mode too.
int fWrite(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 off) {
  if (mode() == FaultyDisk::Mode::Full || !FaultyDisk::get().spend(amt)) return SQLITE_FULL;
  if (mode() == FaultyDisk::Mode::FullIoError) return SQLITE_IOERR_WRITE;
  return real(f)->pMethods->xWrite(real(f), buf, amt, off);
}
// Has no mode check: a full disk can still shrink a file.
int fTruncate(sqlite3_file* f, sqlite3_int64 size) {
  return real(f)->pMethods->xTruncate(real(f), size);
}
int fSync(sqlite3_file* f, int flags) {
  return real(f)->pMethods->xSync(real(f), flags);
}
int fFileSize(sqlite3_file* f, sqlite3_int64* size) {
  return real(f)->pMethods->xFileSize(real(f), size);
}
int fLock(sqlite3_file* f, int lock) {
  return real(f)->pMethods->xLock(real(f), lock);
}
int fUnlock(sqlite3_file* f, int lock) {
  return real(f)->pMethods->xUnlock(real(f), lock);
}
int fCheckReservedLock(sqlite3_file* f, int* out) {
  return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int fFileControl(sqlite3_file* f, int op, void* arg) {
  return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int fSectorSize(sqlite3_file* f) {
  return real(f)->pMethods->xSectorSize(real(f));
}
int fDeviceCharacteristics(sqlite3_file* f) {
  return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int fShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  // The -shm beside a WAL store cannot be created in a read-only folder.
  if (mode() == FaultyDisk::Mode::ReadOnlyFolder) return SQLITE_CANTOPEN;
  // Returned before the default VFS is asked, so the -shm is neither created nor grown.
  if (mode() == FaultyDisk::Mode::FullIoError) return SQLITE_IOERR_SHMSIZE;
  return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int fShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void fShmBarrier(sqlite3_file* f) {
  real(f)->pMethods->xShmBarrier(real(f));
}
int fShmUnmap(sqlite3_file* f, int deleteFlag) {
  return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int fFetch(sqlite3_file* f, sqlite3_int64 off, int amt, void** out) {
  return real(f)->pMethods->xFetch(real(f), off, amt, out);
}
int fUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
  return real(f)->pMethods->xUnfetch(real(f), off, p);
}

// Version 3 of the method table is the one that includes xFetch and xUnfetch. The entries are
// positional and must keep SQLite's order.
const sqlite3_io_methods faultyMethods = {3,
                                          fClose,
                                          fRead,
                                          fWrite,
                                          fTruncate,
                                          fSync,
                                          fFileSize,
                                          fLock,
                                          fUnlock,
                                          fCheckReservedLock,
                                          fFileControl,
                                          fSectorSize,
                                          fDeviceCharacteristics,
                                          fShmMap,
                                          fShmLock,
                                          fShmBarrier,
                                          fShmUnmap,
                                          fFetch,
                                          fUnfetch};

int vOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* f = reinterpret_cast<FaultyFile*>(file);
  // SQLite calls xClose after a failed open only if pMethods is set, so it has to be null before
  // the early return below.
  f->base.pMethods = nullptr;
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  // A file that already exists still opens in this mode; only one that would have to be created is
  // refused. SQLite passes a null name for temporary files, and those go through.
  if (mode() == FaultyDisk::Mode::ReadOnlyFolder && name) {
    struct stat st {};
    if (::stat(name, &st) != 0) return SQLITE_CANTOPEN;
  }
  const int rc = baseVfs->xOpen(baseVfs, name, f->real, flags, outFlags);
  // Tests pMethods rather than rc: if the default VFS failed but still wants a close, SQLite must
  // reach it through fClose.
  if (f->real->pMethods) f->base.pMethods = &faultyMethods;
  return rc;
}
// The default VFS is handed baseVfs, not the pointer SQLite passed, as its functions expect their
// own object.
int vDelete(sqlite3_vfs*, const char* name, int syncDir) {
  if (mode() == FaultyDisk::Mode::ReadOnlyFolder) return SQLITE_IOERR_DELETE;
  return baseVfs->xDelete(baseVfs, name, syncDir);
}
int vAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return baseVfs->xAccess(baseVfs, name, flags, out);
}
int vFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return baseVfs->xFullPathname(baseVfs, name, n, out);
}
void* vDlOpen(sqlite3_vfs*, const char* name) {
  return baseVfs->xDlOpen(baseVfs, name);
}
void vDlError(sqlite3_vfs*, int n, char* msg) {
  baseVfs->xDlError(baseVfs, n, msg);
}
void (*vDlSym(sqlite3_vfs*, void* h, const char* sym))(void) {
  return baseVfs->xDlSym(baseVfs, h, sym);
}
void vDlClose(sqlite3_vfs*, void* h) {
  baseVfs->xDlClose(baseVfs, h);
}
int vRandomness(sqlite3_vfs*, int n, char* out) {
  return baseVfs->xRandomness(baseVfs, n, out);
}
int vSleep(sqlite3_vfs*, int us) {
  return baseVfs->xSleep(baseVfs, us);
}
int vCurrentTime(sqlite3_vfs*, double* out) {
  return baseVfs->xCurrentTime(baseVfs, out);
}
int vGetLastError(sqlite3_vfs*, int n, char* out) {
  // SQLite asks for this after an I/O error and reports it through sqlite3_system_errno().
  if (mode() == FaultyDisk::Mode::FullIoError) return ENOSPC;  // what the system said of the refused write
  return baseVfs->xGetLastError(baseVfs, n, out);
}
int vCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return baseVfs->xCurrentTimeInt64(baseVfs, out);
}

}  // namespace

FaultyDisk::FaultyDisk() {
  baseVfs = sqlite3_vfs_find(nullptr);
  faultyVfs = sqlite3_vfs{};
  faultyVfs.iVersion = 2;
  // Room for both file objects in one block, as vOpen lays them out.
  faultyVfs.szOsFile = static_cast<int>(sizeof(FaultyFile)) + baseVfs->szOsFile;
  faultyVfs.mxPathname = baseVfs->mxPathname;
  faultyVfs.zName = name();
  faultyVfs.xOpen = vOpen;
  faultyVfs.xDelete = vDelete;
  faultyVfs.xAccess = vAccess;
  faultyVfs.xFullPathname = vFullPathname;
  faultyVfs.xDlOpen = vDlOpen;
  faultyVfs.xDlError = vDlError;
  faultyVfs.xDlSym = vDlSym;
  faultyVfs.xDlClose = vDlClose;
  faultyVfs.xRandomness = vRandomness;
  faultyVfs.xSleep = vSleep;
  faultyVfs.xCurrentTime = vCurrentTime;
  faultyVfs.xGetLastError = vGetLastError;
  faultyVfs.xCurrentTimeInt64 = vCurrentTimeInt64;
  // The 0 keeps the default VFS the default, so only connections that ask for name() get the
  // faults. SQLite keeps the pointer, which is why faultyVfs is a static object.
  sqlite3_vfs_register(&faultyVfs, 0);
}

FaultyDisk& FaultyDisk::get() {
  static FaultyDisk disk;
  return disk;
}

// A write is taken whole or refused whole. With a budget of 10000, two writes of 4096 leave 1808;
// the third is refused and sets the budget to 0, so a later write of 512 fails as well. A negative
// budget skips the loop and means no limit.
bool FaultyDisk::spend(long long bytes) {
  long long left = budget_.load();
  while (left >= 0) {
    if (left < bytes) {
      budget_.store(0);
      return false;
    }
    // On failure the exchange reloads left, so the loop checks the new balance before trying
    // again.
    if (budget_.compare_exchange_weak(left, left - bytes)) return true;
  }
  return true;
}

}  // namespace skillet_test
