// Writer of full-screen picture files (".FRM"): 320 x 240 16-bit frame
// pixels, little-endian, row by row from the top, no header; 153,600 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hiff.h"

namespace tools {

constexpr int kFrmWidth = 320;
constexpr int kFrmHeight = 240;
constexpr size_t kFrmPixels = size_t(kFrmWidth) * kFrmHeight;

// The pixels given, little-endian. A picture is kFrmPixels of them; fewer or
// more make the short and long files a reader must cope with.
Bytes WriteFrm(const std::vector<uint16_t>& pixels);
bool WriteFrmFile(const std::string& path, const std::vector<uint16_t>& pixels);

}  // namespace tools
