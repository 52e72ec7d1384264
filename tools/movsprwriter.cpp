// Writer of the movie-frame sprites and their game hunks (movsprwriter.h).
#include "movsprwriter.h"

namespace tools {
namespace {

constexpr size_t kMostRepeats = 128;  // control byte -128
constexpr size_t kMostLiterals = 127;  // control byte 127

// The runs of one row's bytes. A pair of equal bytes at the start of a run
// is repeated; inside literals only three or more equal bytes end them, so
// that a lone pair does not split a literal run in two.
void PutRow(Bytes* out, const Bytes& row) {
  const size_t n = row.size();
  size_t i = 0;
  while (i < n) {
    size_t same = 1;
    while (i + same < n && row[i + same] == row[i] && same < kMostRepeats) ++same;
    if (same >= 2) {
      out->push_back(uint8_t(int8_t(-int(same))));
      out->push_back(row[i]);
      i += same;
      continue;
    }
    const size_t start = i;
    while (i < n && i - start < kMostLiterals) {
      if (i + 2 < n && row[i] == row[i + 1] && row[i] == row[i + 2]) break;
      ++i;
    }
    out->push_back(uint8_t(i - start));
    out->insert(out->end(), row.begin() + long(start), row.begin() + long(i));
  }
}

}  // namespace

Bytes MovSprRuns(const std::vector<uint8_t>& indices, int width, int height) {
  Bytes out;
  if (width <= 0 || height <= 0) return out;
  const size_t w = size_t(width);
  Bytes row((w + 1) / 2);
  for (size_t y = 0; y < size_t(height); ++y) {
    for (size_t k = 0; k < row.size(); ++k) {
      const size_t at = y * w + 2 * k;
      const uint8_t left = at < indices.size() ? indices[at] & 15 : 0;
      const uint8_t right = 2 * k + 1 < w && at + 1 < indices.size() ? indices[at + 1] & 15 : 0;
      row[k] = uint8_t(left | right << 4);
    }
    PutRow(&out, row);
  }
  return out;
}

Bytes WriteMovSprImage(const MovSprImage& image) {
  Bytes out;
  for (uint16_t colour : image.palette) PutU16(&out, colour);
  PutBytes(&out, MovSprRuns(image.indices, image.width, image.height));
  return out;
}

Bytes WriteDataPayload(uint32_t offset, const Bytes& bytes) {
  Bytes out;
  PutU32(&out, offset);
  PutBytes(&out, bytes);
  return out;
}

Bytes WriteCretPayload(const std::vector<CretRecord>& records) {
  Bytes out;
  PutU16(&out, 0);
  PutU16(&out, uint16_t(records.size()));
  for (const CretRecord& r : records) {
    PutU16(&out, uint16_t(r.id));
    PutU8(&out, uint8_t(r.type));
    PutU8(&out, r.cue);
    PutU16(&out, uint16_t(r.w));
    PutU16(&out, uint16_t(r.h));
    PutU16(&out, uint16_t(r.x));
    PutU16(&out, uint16_t(r.y));
    PutU16(&out, r.image);
    PutU8(&out, r.column);
    PutU8(&out, r.row);
  }
  return out;
}

}  // namespace tools
