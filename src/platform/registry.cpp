// The registry store (registry.h): key handles over folders, values as files
// of their exact bytes, writes through a flushed temporary file renamed over
// the old value, under a per-key flock shared with other processes.
#include "platform/registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace {

constexpr const char* kMachineFolder = "HKEY_LOCAL_MACHINE";
// Longest key component or value name: a value's file name adds its type
// suffix, and the whole must stay within a file name's 255 bytes.
constexpr size_t kMaxName = 200;

struct TypeSuffix {
  DWORD type;
  const char* suffix;
};
constexpr std::array<TypeSuffix, 6> kTypes = {{
    {REG_BINARY, "bin"},
    {REG_SZ, "sz"},
    {REG_DWORD, "dword"},
    {REG_EXPAND_SZ, "expand_sz"},
    {REG_MULTI_SZ, "multi_sz"},
    {REG_NONE, "none"},
}};

const char* SuffixOf(DWORD type) {
  for (const TypeSuffix& t : kTypes) {
    if (t.type == type) return t.suffix;
  }
  return nullptr;
}

// Open key handles: a fixed table; a handle is its slot's number plus a base,
// so that no handle value is ever dereferenced.
constexpr int kMaxKeys = 32;
constexpr uintptr_t kHandleBase = 0x10000;
struct OpenKey {
  bool used = false;
  REGSAM access = 0;
  std::string folder;  // the key's host folder
};
std::array<OpenKey, kMaxKeys> gKeys;
std::mutex gMutex;
plat::RegistryFault gFault = plat::kRegistryNoFault;

OpenKey* KeyOf(HKEY key) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(key);
  if (v < kHandleBase || v >= kHandleBase + kMaxKeys) return nullptr;
  OpenKey& k = gKeys[v - kHandleBase];
  return k.used ? &k : nullptr;
}

// A name that stays inside its folder: not empty, not "." or "..", no
// separator, no control character, not too long.
bool NameIsSafe(const std::string& name) {
  if (name.empty() || name.size() > kMaxName || name == "." || name == "..") return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  }
  return true;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder of `subKey` below `base`; false when a component is refused.
bool SubKeyFolder(const std::string& base, const char* subKey, std::string* folder) {
  *folder = base;
  if (subKey == nullptr || *subKey == '\0') return true;
  std::string rest = subKey;
  size_t start = 0;
  while (true) {
    const size_t end = rest.find('\\', start);
    const std::string part = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!NameIsSafe(part)) return false;
    *folder += "/" + part;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

std::string ValuePath(const std::string& folder, const std::string& name, const char* suffix) {
  return folder + "/" + name + "." + suffix;
}

// Writes the whole buffer; false on any failure.
bool WriteAll(int fd, const BYTE* data, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= size_t(w);
  }
  return true;
}

bool ReadAll(int fd, BYTE* data, size_t n) {
  while (n > 0) {
    const ssize_t r = ::read(fd, data, n);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (r == 0) return false;
    data += r;
    n -= size_t(r);
  }
  return true;
}

// The flock on a key's ".lock" file, held while it lives: exclusive for
// writes and for removing leftovers, shared for reads. Other processes using
// the store take the same lock; within this process gMutex already orders
// the calls.
class KeyLock {
 public:
  KeyLock(const std::string& folder, bool exclusive) {
    fd_ = ::open((folder + "/.lock").c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    int r;
    do {
      r = ::flock(fd_, exclusive ? LOCK_EX : LOCK_SH);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~KeyLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  KeyLock(const KeyLock&) = delete;
  KeyLock& operator=(const KeyLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The temporary files of RegSetValueExA are ".tmp-" and six letters or digits
// (mkstemp); no value's file has that form, since value files end in "." and
// their type's suffix.
constexpr char kTempPrefix[] = ".tmp-";
constexpr size_t kTempNameLength = sizeof kTempPrefix - 1 + 6;

bool IsTempName(const char* name) {
  if (std::strlen(name) != kTempNameLength || std::strncmp(name, kTempPrefix, sizeof kTempPrefix - 1) != 0)
    return false;
  for (const char* c = name + sizeof kTempPrefix - 1; *c; ++c) {
    if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z'))) return false;
  }
  return true;
}

// Removes (`remove`) or counts the temporary files in `folder`.
int TempFiles(const std::string& folder, bool remove) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  int n = 0;
  while (const dirent* e = ::readdir(dir)) {
    if (!IsTempName(e->d_name)) continue;
    ++n;
    if (remove) ::unlinkat(::dirfd(dir), e->d_name, 0);
  }
  ::closedir(dir);
  return n;
}

// Removes what writes killed before their rename left in `folder`. Under the
// key's exclusive lock no write is under way, so every temporary file found
// is a leftover; the lock is taken only when there is one.
void RemoveLeftovers(const std::string& folder) {
  if (TempFiles(folder, false) == 0) return;
  KeyLock lock(folder, true);
  if (lock.held()) TempFiles(folder, true);
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

std::string plat::RegistryFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return std::string(config) + "/quelfire/registry";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config/quelfire/registry";
  return "";
}

bool plat::RegistryFirstStart() {
  const std::string root = RegistryFolder();
  if (root.empty()) {
    std::fprintf(stderr, "quelfire: no folder for the registry store (neither XDG_CONFIG_HOME nor HOME)\n");
    return false;
  }
  const std::string key = root + "/" + kMachineFolder + "/SOFTWARE/Velmora/Quelfire/1.0";
  std::error_code error;
  std::filesystem::create_directories(key, error);
  if (!IsFolder(key)) {
    std::fprintf(stderr, "quelfire: cannot make the registry keys in %s\n", root.c_str());
    return false;
  }
  return true;
}

void plat::SetRegistryFault(RegistryFault fault) {
  std::lock_guard<std::mutex> lock(gMutex);
  gFault = fault;
}

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM samDesired, HKEY* result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (options != 0) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(gMutex);
  std::string base;
  if (key == HKEY_LOCAL_MACHINE) {
    const std::string root = plat::RegistryFolder();
    if (root.empty()) return ERROR_FILE_NOT_FOUND;
    base = root + "/" + kMachineFolder;
  } else if (const OpenKey* k = KeyOf(key)) {
    base = k->folder;
  } else {
    return ERROR_INVALID_HANDLE;
  }
  std::string folder;
  if (!SubKeyFolder(base, subKey, &folder)) return ERROR_INVALID_PARAMETER;
  if (!IsFolder(folder)) return ERROR_FILE_NOT_FOUND;
  RemoveLeftovers(folder);
  for (int i = 0; i < kMaxKeys; ++i) {
    if (!gKeys[i].used) {
      gKeys[i].used = true;
      gKeys[i].access = samDesired;
      gKeys[i].folder = folder;
      *result = reinterpret_cast<HKEY>(kHandleBase + uintptr_t(i));
      return ERROR_SUCCESS;
    }
  }
  return ERROR_NOT_ENOUGH_MEMORY;
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* cbData) {
  if (reserved != nullptr || (data != nullptr && cbData == nullptr)) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(gMutex);
  const OpenKey* k = KeyOf(key);
  if (k == nullptr) return ERROR_INVALID_HANDLE;
  if (!(k->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (valueName == nullptr || !NameIsSafe(valueName)) return ERROR_INVALID_PARAMETER;

  // Without the lock file (a store we may not write) the read goes on
  // unlocked: no write can happen there either.
  KeyLock keyLock(k->folder, false);

  // The file of the value, of whichever type it has. A value whose type was
  // being changed when the program stopped may have two files; the first
  // type of the table wins. Only a file that is not there sends the lookup on
  // to the next type; one that is there but cannot be opened fails the read.
  // O_NONBLOCK: a FIFO in a value's place must not hang the open; it is then
  // refused as not a regular file (reads of regular files never block).
  int fd = -1;
  DWORD found = REG_NONE;
  for (const TypeSuffix& t : kTypes) {
    fd = ::open(ValuePath(k->folder, valueName, t.suffix).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      found = t.type;
      break;
    }
    if (errno != ENOENT) return ERROR_REGISTRY_IO_FAILED;
  }
  if (fd < 0) return ERROR_FILE_NOT_FOUND;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > 0xFFFFFFFFull) {
    ::close(fd);
    return ERROR_REGISTRY_IO_FAILED;
  }
  const DWORD size = DWORD(st.st_size);
  if (type) *type = found;
  LONG r = ERROR_SUCCESS;
  if (data != nullptr) {
    if (*cbData < size) {
      r = ERROR_MORE_DATA;
    } else if (!ReadAll(fd, data, size)) {
      r = ERROR_REGISTRY_IO_FAILED;
    }
  }
  ::close(fd);
  if (cbData && r != ERROR_REGISTRY_IO_FAILED) *cbData = size;
  return r;
}

LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD cbData) {
  if (reserved != 0 || (data == nullptr && cbData > 0)) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(gMutex);
  const OpenKey* k = KeyOf(key);
  if (k == nullptr) return ERROR_INVALID_HANDLE;
  if (!(k->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  const char* suffix = SuffixOf(type);
  if (valueName == nullptr || !NameIsSafe(valueName) || suffix == nullptr) return ERROR_INVALID_PARAMETER;

  // Held until the old types' files are gone, so that no other process's
  // write of another type comes between this rename and those removals.
  KeyLock keyLock(k->folder, true);
  if (!keyLock.held()) return ERROR_REGISTRY_IO_FAILED;
  std::string temp = k->folder + "/" + kTempPrefix + "XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return ERROR_REGISTRY_IO_FAILED;
  bool ok = gFault != plat::kRegistryFailWrite && WriteAll(fd, data, cbData) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok && gFault == plat::kRegistryCrashBeforeRename) return ERROR_REGISTRY_IO_FAILED;  // the temp stays
  const std::string path = ValuePath(k->folder, valueName, suffix);
  ok = ok && gFault != plat::kRegistryFailRename && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return ERROR_REGISTRY_IO_FAILED;
  }
  SyncFolder(k->folder);
  // The value now has this type only. A file of another type that stays
  // would be read in place of the new one when its type comes first.
  LONG result = ERROR_SUCCESS;
  for (const TypeSuffix& t : kTypes) {
    if (t.type != type && ::unlink(ValuePath(k->folder, valueName, t.suffix).c_str()) != 0 && errno != ENOENT)
      result = ERROR_REGISTRY_IO_FAILED;
  }
  return result;
}

LONG RegCloseKey(HKEY key) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
  OpenKey* k = KeyOf(key);
  if (k == nullptr) return ERROR_INVALID_HANDLE;
  *k = OpenKey{};
  return ERROR_SUCCESS;
}
