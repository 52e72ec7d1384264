// Writer of the HIFF chunk container (hiff.h).
#include "hiff.h"

#include <cstdio>

namespace tools {

// Everything is appended to one growing byte vector, low byte first, and lengths are filled in
// afterwards. A begin call writes a zero length and returns its start as an index, which stays
// valid when the vector reallocates. The matching end call measures up to the vector's current
// end, so a chunk must be ended before anything after it is appended, and the container last.
void PutU8(Bytes* out, uint8_t v) { out->push_back(v); }

void PutU16(Bytes* out, uint16_t v) {
  out->push_back(uint8_t(v));
  out->push_back(uint8_t(v >> 8));
}

void PutU32(Bytes* out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out->push_back(uint8_t(v >> shift));
}

void PutId(Bytes* out, const std::string& id) {
  for (size_t i = 0; i < 4; ++i) out->push_back(i < id.size() ? uint8_t(id[i]) : uint8_t(' '));
}

void PutBytes(Bytes* out, const Bytes& bytes) { out->insert(out->end(), bytes.begin(), bytes.end()); }

void SetU32(Bytes* out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*out)[at + size_t(i)] = uint8_t(v >> (8 * i));
}

size_t HiffBegin(Bytes* out, const std::string& form) {
  size_t start = out->size();
  PutId(out, "HIFF");
  PutU32(out, 0);
  PutId(out, form);
  return start;
}

// The 8 bytes left out are the id and the length field; a container without chunks gets 4, for its
// form.
void HiffEnd(Bytes* out, size_t start) { SetU32(out, start + 4, uint32_t(out->size() - start - 8)); }

void HiffChunk(Bytes* out, const std::string& id, const Bytes& payload) {
  PutId(out, id);
  PutU32(out, uint32_t(payload.size()));
  PutBytes(out, payload);
}

size_t HiffChunkBegin(Bytes* out, const std::string& id) {
  size_t start = out->size();
  PutId(out, id);
  PutU32(out, 0);
  return start;
}

void HiffChunkEnd(Bytes* out, size_t start) { SetU32(out, start + 4, uint32_t(out->size() - start - 8)); }

bool WriteBytes(const std::string& path, const Bytes& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closes even after a short write; buffered bytes may fail only here, so its result counts too.
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

}  // namespace tools
