// Shared by the fuzz targets that read files: a folder in memory that stands
// for the program's drive, the headless layer started on it, and the input of
// each run written there as the file the target reads.
//
// The folder is made under /dev/shm (memory-backed) where there is one, else
// in the temporary folder; the input file is kept open and rewritten in
// place. A run then costs two system calls to feed, not an open, a write to
// disk and a close.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/platform.h"

namespace fuzz {

inline std::string& DriveFolder() {
  static std::string folder;
  return folder;
}

// Makes the folder (removed at exit), maps it as the program's drive and
// starts the headless layer (a box, should one come, goes to standard
// error). Returns the host path of `fileName` in the folder.
inline std::string StartDrive(const char* fileName) {
  std::error_code error;
  const bool shm = std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0;
  std::string base = (shm ? std::string("/dev/shm") : std::filesystem::temp_directory_path().string()) +
                     "/quelfire-fuzz-XXXXXX";
  if (!mkdtemp(base.data())) std::abort();
  DriveFolder() = base;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(DriveFolder(), ignored);
  });
  plat::SetDriveMap(base, {});
  plat::Options options;
  if (!plat::Start(options)) std::abort();
  return base + "/" + fileName;
}

// Writes one run's input as the file at `path` (always the same path in a
// target): cut to the input's size and written over from its start.
inline void WriteInput(const std::string& path, const uint8_t* data, size_t size) {
  static int fd = -1;
  static std::string open;
  if (fd < 0 || open != path) {
    if (fd >= 0) close(fd);
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) std::abort();
    open = path;
  }
  if (ftruncate(fd, off_t(size)) != 0) std::abort();
  if (size > 0 && pwrite(fd, data, size, 0) != ssize_t(size)) std::abort();
}

}  // namespace fuzz
