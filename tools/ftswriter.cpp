// Writer of the frame-to-shoot tables' file (ftswriter.h).
#include "ftswriter.h"

#include <algorithm>

namespace tools {

// Each table becomes one chunk whose length is filled in once its rows are appended, so an empty
// table still yields a chunk of 8 payload bytes. WriteFtsTables numbers and sorts the six tables,
// then passes them here.
Bytes WriteFtsFile(const std::vector<FtsTableImage>& tables) {
  Bytes out;
  const size_t file = HiffBegin(&out, "FTS ");
  for (const FtsTableImage& t : tables) {
    const size_t chunk = HiffChunkBegin(&out, "QTAB");
    PutU32(&out, uint32_t(t.table));
    PutU32(&out, uint32_t(t.rows.size()));
    for (const FtsRow& r : t.rows) {
      for (int32_t v : {r.id, r.shootFrame, r.force2Only, r.reserved, r.level, r.defaultType}) {
        PutU32(&out, uint32_t(v));
      }
    }
    HiffChunkEnd(&out, chunk);
  }
  HiffEnd(&out, file);
  return out;
}

Bytes WriteFtsTables(const std::array<std::vector<FtsRow>, kFtsTableCount>& tables) {
  std::vector<FtsTableImage> images;
  for (int t = 0; t < kFtsTableCount; ++t) {
    FtsTableImage image{t, tables[size_t(t)]};
    // Sorts the copy, leaving the caller's rows as they were; rows that share an id all stay, in
    // the order given.
    std::stable_sort(image.rows.begin(), image.rows.end(),
                     [](const FtsRow& a, const FtsRow& b) { return a.id < b.id; });
    images.push_back(std::move(image));
  }
  return WriteFtsFile(images);
}

}  // namespace tools
