// Shared by the fuzz targets that read files: a temporary folder that stands
// for the program's drive, the headless layer started on it, and the input of
// each run written there as the file the target reads.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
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
  std::string base = std::filesystem::temp_directory_path().string() + "/quelfire-fuzz-XXXXXX";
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

// Writes one run's input as the file at `path`.
inline void WriteInput(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

}  // namespace fuzz
