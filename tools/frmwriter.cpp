// Writer of full-screen picture files (frmwriter.h).
#include "frmwriter.h"

namespace tools {

Bytes WriteFrm(const std::vector<uint16_t>& pixels) {
  Bytes out;
  out.reserve(pixels.size() * 2);
  for (uint16_t p : pixels) PutU16(&out, p);
  return out;
}

bool WriteFrmFile(const std::string& path, const std::vector<uint16_t>& pixels) {
  return WriteBytes(path, WriteFrm(pixels));
}

}  // namespace tools
