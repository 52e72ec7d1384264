// Writer of the HIFF chunk container: the header "HIFF", a u32 length of all
// that follows it, a form id, then chunks of a four-character id, a u32
// payload length and the payload; little-endian, no padding. The frame of
// RBH bundles and movie files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

using Bytes = std::vector<uint8_t>;

void PutU8(Bytes* out, uint8_t v);
void PutU16(Bytes* out, uint16_t v);
void PutU32(Bytes* out, uint32_t v);
// The first four characters of `id` (padded with spaces when shorter).
void PutId(Bytes* out, const std::string& id);
void PutBytes(Bytes* out, const Bytes& bytes);
// Overwrites the u32 at byte `at` (which must lie inside `out`).
void SetU32(Bytes* out, size_t at, uint32_t v);

// Starts a container of form `form` at the end of `out`; returns where it
// starts, for HiffEnd, which fills in its length.
size_t HiffBegin(Bytes* out, const std::string& form);
void HiffEnd(Bytes* out, size_t start);
// A whole chunk.
void HiffChunk(Bytes* out, const std::string& id, const Bytes& payload);
// A chunk whose payload the caller appends: begin returns where the chunk
// starts, end fills in its length.
size_t HiffChunkBegin(Bytes* out, const std::string& id);
void HiffChunkEnd(Bytes* out, size_t start);

// Writes the bytes to a file; false when it cannot be written whole.
bool WriteBytes(const std::string& path, const Bytes& bytes);

}  // namespace tools
