// The drive map and file access of the platform layer (files.h): drive
// letters to host folders, case-insensitive resolution of drive paths inside
// their drive, and read-only file access by the C runtime's and KERNEL32's
// calls over host descriptors.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

// GetModuleFileNameA reports this path whatever the host executable is called. Its letter has to
// be the one Fill gives the program folder.
constexpr char kProgramFile[] = "C:\\QUELFIRE.EXE";

// Drive letters A..Z: the host folder ("" none) and the drive's type.
struct DriveMap {
  // Fill sets this, and LookUp builds the map from the environment only while it is false.
  bool built = false;
  std::array<std::string, 26> folder;
  std::array<UINT, 26> type{};
};

// Guards gMap. Fill and BuildFromEnvironment do not lock, so their callers must already hold it.
std::mutex gMapMutex;
DriveMap gMap;

// Rewrites the whole map, so no letter survives from an earlier one. Empty entries use up no
// letter: the list "", "/a", "/b" gives D: "/a" and E: "/b".
void Fill(DriveMap* map, const std::string& programFolder, const std::vector<std::string>& cdFolders) {
  map->folder.fill(std::string());
  map->type.fill(DRIVE_NO_ROOT_DIR);
  map->folder['C' - 'A'] = programFolder;
  map->type['C' - 'A'] = DRIVE_FIXED;
  int letter = 'D' - 'A';
  for (const std::string& cd : cdFolders) {
    if (cd.empty()) continue;
    // D to Z leaves room for 23 CD folders; further ones are dropped.
    if (letter >= 26) break;
    map->folder[letter] = cd;
    map->type[letter] = DRIVE_CDROM;
    ++letter;
  }
  map->built = true;
}

std::string ProgramFolder() {
  char buf[PATH_MAX];
  // readlink writes no terminator, so the string is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string exe(buf, size_t(n));
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return ".";
  // For an executable directly under "/", the part before the slash is empty, and an empty folder
  // would mean that the drive does not exist.
  return slash == 0 ? "/" : exe.substr(0, slash);
}

// Folders from the variable come before the detected mounts and so take the earlier letters.
// "/a::/b" splits into "/a", "" and "/b", and Fill skips the empty one.
void BuildFromEnvironment(DriveMap* map) {
  std::vector<std::string> cds;
  if (const char* list = std::getenv("QUELFIRE_CD")) {
    std::string text = list;
    size_t start = 0;
    for (;;) {
      size_t colon = text.find(':', start);
      cds.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  std::ifstream in("/proc/mounts");
  if (in) {
    std::ostringstream text;
    text << in.rdbuf();
    for (std::string& mount : plat::OpticalMountPoints(text.str())) cds.push_back(std::move(mount));
  }
  Fill(map, ProgramFolder(), cds);
}

// The folder and type of a drive letter, building the map on first use.
bool LookUp(char letter, std::string* folder, UINT* type) {
  if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return false;
  std::lock_guard<std::mutex> lock(gMapMutex);
  // Building under the lock keeps two threads making their first lookup from both filling the map.
  if (!gMap.built) BuildFromEnvironment(&gMap);
  if (folder) *folder = gMap.folder[letter - 'A'];
  if (type) *type = gMap.type[letter - 'A'];
  // A letter without a folder also succeeds, giving an empty folder and DRIVE_NO_ROOT_DIR; callers
  // that need a folder must test for the empty string.
  return true;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const char* a, const std::string& b) {
  size_t i = 0;
  for (; a[i] != 0 && i < b.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  // Both names must end together, otherwise "DATA" would match "DATA1".
  return a[i] == 0 && i == b.size();
}

// The entry of `folder` named `name`: itself when it exists, else the first
// (by byte order, so the choice does not depend on the directory's order)
// whose name differs only in case.
bool FindEntry(const std::string& folder, const std::string& name, std::string* found) {
  struct stat st;
  // An exact match wins without a directory scan. lstat also accepts a dangling link, which Inside
  // later refuses because realpath fails on it.
  if (lstat((folder + "/" + name).c_str(), &st) == 0) {
    *found = name;
    return true;
  }
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  bool any = false;
  while (const dirent* entry = readdir(dir)) {
    if (!SameIgnoringCase(entry->d_name, name)) continue;
    // Keeps the smallest match seen so far: of "Readme.txt" and "README.txt" the second is chosen,
    // since 'E' sorts before 'e'.
    if (!any || std::strcmp(entry->d_name, found->c_str()) < 0) *found = entry->d_name;
    any = true;
  }
  closedir(dir);
  return any;
}

// `path` lies in `root` (both made absolute, links followed).
bool Inside(const std::string& root, const std::string& path) {
  // realpath allocates its result, freed below, and gives null for a path that does not exist,
  // which then counts as outside.
  char* realRoot = realpath(root.c_str(), nullptr);
  char* realPath = realpath(path.c_str(), nullptr);
  bool inside = false;
  if (realRoot && realPath) {
    size_t n = std::strlen(realRoot);
    if (n == 1) {
      inside = realPath[0] == '/';  // the root folder "/"
    } else {
      // The character after the prefix must end a component: with root "/cd/a", the path "/cd/a/x"
      // is inside but "/cd/ab" is not.
      inside = std::strncmp(realRoot, realPath, n) == 0 && (realPath[n] == 0 || realPath[n] == '/');
    }
  }
  std::free(realRoot);
  std::free(realPath);
  return inside;
}

// Opens a drive path for reading: a descriptor of a regular file, or -1.
int OpenForReading(const char* path) {
  std::string host;
  if (!plat::ResolveDrivePath(path, &host)) {
    errno = ENOENT;
    return -1;
  }
  // Non-blocking, so that a FIFO cannot hold the open; regular files ignore it.
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st;
  // A directory can also be opened read-only, so the type is checked here, on the descriptor
  // itself rather than by a second look at the path.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    // Set after close, which may itself change errno.
    errno = EACCES;
    return -1;
  }
  // The flag was needed only for the open; later reads use an ordinary blocking descriptor.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Reads until `count` bytes or the end of the file; -1 on an error.
long long ReadFully(int fd, void* buffer, size_t count) {
  auto* at = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  // One read may deliver less than asked, so the loop goes on until a read returns 0. A result
  // shorter than `count` therefore means the end of the file.
  while (done < count) {
    ssize_t n = ::read(fd, at + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += size_t(n);
  }
  return (long long)done;
}

// File handles carry the descriptor plus one, so that none is NULL.
HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(intptr_t(fd) + 1); }

// Undoes HandleOf: handle 1 is descriptor 0. NULL, INVALID_HANDLE_VALUE and values outside the
// range give -1, which callers treat as failure.
int DescriptorOf(HANDLE handle) {
  intptr_t v = reinterpret_cast<intptr_t>(handle);
  if (handle == INVALID_HANDLE_VALUE || v <= 0 || v > INT_MAX) return -1;
  return int(v - 1);
}

}  // namespace

// ------------------------------------------------------------ drives

UINT GetDriveTypeA(const char* rootPathName) {
  char letter = 'C';
  if (rootPathName != nullptr) {
    const char* p = rootPathName;
    if (p[0] == 0 || p[1] != ':') return DRIVE_NO_ROOT_DIR;
    // Accepts "D:", "D:\" and "D:/" only; a path below the root, such as "D:\DATA", is no root.
    // p[3] is read only once p[2] is known to be a separator.
    if (!(p[2] == 0 || (IsSeparator(p[2]) && p[3] == 0))) return DRIVE_NO_ROOT_DIR;
    letter = p[0];
  }
  UINT type = DRIVE_NO_ROOT_DIR;
  if (!LookUp(letter, nullptr, &type)) return DRIVE_NO_ROOT_DIR;
  return type;
}

DWORD GetModuleFileNameA(HINSTANCE /*module*/, char* fileName, DWORD size) {
  if (fileName == nullptr || size == 0) return 0;
  DWORD length = DWORD(std::strlen(kProgramFile));
  if (length < size) {
    std::memcpy(fileName, kProgramFile, length + 1);
    return length;
  }
  std::memcpy(fileName, kProgramFile, size - 1);
  fileName[size - 1] = 0;
  // Returning the full size marks truncation. The path has 15 characters: size 16 holds it and
  // returns 15, while size 15 stores 14 characters and a terminator and returns 15, so callers
  // compare the result with the size they passed.
  return size;
}

// ---------------------------------------------------- C runtime calls

int _open(const char* path, int flags) {
  // Only the two access bits are tested; other flags are accepted and have no effect, so bytes are
  // read untranslated.
  if (path == nullptr || (flags & 0x3) != _O_RDONLY) {  // _O_WRONLY 1, _O_RDWR 2
    errno = EACCES;
    return -1;
  }
  return OpenForReading(path);
}

int _read(int fd, void* buffer, unsigned int count) {
  // The count read is returned as an int, so a larger request could not be reported.
  if (buffer == nullptr || count > unsigned(INT_MAX)) {
    errno = EINVAL;
    return -1;
  }
  return int(ReadFully(fd, buffer, count));
}

long _lseek(int fd, long offset, int origin) {
  if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) {
    errno = EINVAL;
    return -1;
  }
  return long(::lseek(fd, off_t(offset), origin));
}

int _close(int fd) { return ::close(fd); }

FILE* drive_fopen(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr || mode[0] != 'r') return nullptr;
  for (const char* m = mode + 1; *m; ++m) {
    if (*m != 'b' && *m != 't') return nullptr;  // "+" would ask for writing
  }
  int fd = OpenForReading(path);
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, "rb");
  // fdopen takes over the descriptor only on success; on failure it would leak without this close.
  if (file == nullptr) ::close(fd);
  return file;
}

// ------------------------------------------------------ KERNEL32 files

HANDLE CreateFileA(const char* fileName, DWORD /*desiredAccess*/, DWORD /*shareMode*/,
                   void* /*securityAttributes*/, DWORD creationDisposition, DWORD /*flagsAndAttributes*/,
                   HANDLE /*templateFile*/) {
  // The requested access is ignored: the descriptor is read-only whatever was asked. Dispositions
  // that could create or truncate a file are refused.
  if (fileName == nullptr || creationDisposition != OPEN_EXISTING) return INVALID_HANDLE_VALUE;
  int fd = OpenForReading(fileName);
  return fd < 0 ? INVALID_HANDLE_VALUE : HandleOf(fd);
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD toRead, DWORD* bytesRead, void* /*overlapped*/) {
  // Cleared first, so that every failure below reports 0 bytes. At the end of the file the call
  // still returns TRUE, with 0 bytes.
  if (bytesRead) *bytesRead = 0;
  int fd = DescriptorOf(file);
  if (fd < 0 || (buffer == nullptr && toRead > 0)) return FALSE;
  long long n = ReadFully(fd, buffer, toRead);
  if (n < 0) return FALSE;
  if (bytesRead) *bytesRead = DWORD(n);
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
  int fd = DescriptorOf(file);
  int whence = moveMethod == FILE_BEGIN ? SEEK_SET : moveMethod == FILE_CURRENT ? SEEK_CUR
             : moveMethod == FILE_END   ? SEEK_END : -1;
  if (fd < 0 || whence < 0) return INVALID_SET_FILE_POINTER;
  // With a high part the two halves form one signed 64-bit distance, the low half taken as
  // unsigned: high -1 and low 0xFFFFFFF0 give -16. Without it the low part alone is signed.
  int64_t move = distanceHigh ? int64_t((uint64_t(uint32_t(*distanceHigh)) << 32) | uint32_t(distance))
                              : int64_t(distance);
  off_t at = ::lseek(fd, off_t(move), whence);
  if (at < 0) return INVALID_SET_FILE_POINTER;
  if (distanceHigh) *distanceHigh = LONG(uint64_t(at) >> 32);
  return DWORD(uint64_t(at) & 0xFFFFFFFFu);
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
  int fd = DescriptorOf(file);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return INVALID_FILE_SIZE;
  if (sizeHigh) *sizeHigh = DWORD(uint64_t(st.st_size) >> 32);
  return DWORD(uint64_t(st.st_size) & 0xFFFFFFFFu);
}

BOOL plat::CloseFileHandle(HANDLE file) {
  int fd = DescriptorOf(file);
  return fd >= 0 && ::close(fd) == 0 ? TRUE : FALSE;
}

// ---------------------------------------------------------- the map

namespace plat {

bool ResolveDrivePath(const char* path, std::string* hostPath) {
  if (path == nullptr || hostPath == nullptr) return false;
  char letter = 'C';  // no letter: the current drive, whose current folder is its root
  const char* rest = path;
  if (path[0] != 0 && path[1] == ':') {
    letter = path[0];
    // No current folder is kept per drive, so "D:X" and "D:\X" both start at the root of D.
    rest = path + 2;
  }
  std::string root;
  if (!LookUp(letter, &root, nullptr) || root.empty()) return false;

  std::string host = root;
  const char* at = rest;
  while (*at) {
    while (IsSeparator(*at)) ++at;
    const char* end = at;
    while (*end && !IsSeparator(*end)) ++end;
    // Reached when only separators were left, as in "D:\DATA\".
    if (end == at) break;
    std::string name(at, size_t(end - at));
    if (name == "." || name == "..") return false;
    std::string found;
    // Case is resolved one component at a time against the host folder found so far, so every
    // component must exist.
    if (!FindEntry(host, name, &found)) return false;
    host += "/" + found;
    at = end;
  }
  // Refusing ".." keeps the names from climbing out, but a symbolic link can still lead elsewhere;
  // this checks where the path really ends.
  if (!Inside(root, host)) return false;
  *hostPath = host;
  return true;
}

std::string DriveFolder(char letter) {
  std::string folder;
  LookUp(letter, &folder, nullptr);
  return folder;
}

// Fill marks the map as built, so the environment is not consulted again until ResetDriveMap.
void SetDriveMap(const std::string& programFolder, const std::vector<std::string>& cdFolders) {
  std::lock_guard<std::mutex> lock(gMapMutex);
  Fill(&gMap, programFolder, cdFolders);
}

void ResetDriveMap() {
  std::lock_guard<std::mutex> lock(gMapMutex);
  gMap = DriveMap{};
}

std::vector<std::string> OpticalMountPoints(const std::string& mountsText) {
  // The result follows this order, then the order of the mounts text within each root; optical
  // mounts elsewhere are left out.
  static const char* const kRoots[] = {"/media", "/run/media", "/mnt"};
  // Mount points with their octal escapes (\040 for a space) undone.
  std::vector<std::string> optical;
  std::istringstream lines(mountsText);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, point, type;
    if (!(fields >> device >> point >> type)) continue;
    if (type != "iso9660" && type != "udf") continue;
    std::string plain;
    for (size_t i = 0; i < point.size(); ++i) {
      // The first digit stops at 3 so that the value fits a byte. "\040" gives 0 * 64 + 4 * 8 + 0
      // = 32, a space.
      if (point[i] == '\\' && i + 3 < point.size() && point[i + 1] >= '0' && point[i + 1] <= '3' &&
          point[i + 2] >= '0' && point[i + 2] <= '7' && point[i + 3] >= '0' && point[i + 3] <= '7') {
        plain += char((point[i + 1] - '0') * 64 + (point[i + 2] - '0') * 8 + (point[i + 3] - '0'));
        i += 3;
      } else {
        plain += point[i];
      }
    }
    optical.push_back(plain);
  }
  std::vector<std::string> ordered;
  for (const char* root : kRoots) {
    size_t n = std::strlen(root);
    for (const std::string& point : optical) {
      // "/mnt" and "/mnt/cd" count as under "/mnt", but "/mnt2" does not.
      bool under = point.compare(0, n, root) == 0 && (point.size() == n || point[n] == '/');
      if (under) ordered.push_back(point);
    }
  }
  return ordered;
}

}  // namespace plat
