// Test helper of the game suites: a headless layer whose C: drive (the data
// drive, as no CD-ROM drive holds the probe movie) is a temporary folder, an
// engine heap, texture memory and the CLUT registry, a pool of primitive
// records and a 320 x 240 viewport drawn into a picture; and graphics banks
// written into the folder's QUELFIRE/ART/GFX with the tools' writers.
//
// A fixture bank has one frame per size, at that size. Each frame's first
// tile is its own 16 x 16 cell of the bank's image (at most the frame's
// size), so that a sprite record tells which frame it came from; the rest of
// the frame is tiled from one shared page. A cell's texels are 1 in column
// (frame mod 8) and 0 elsewhere; the shared page is all 2. The bank's second
// palette holds one CLUT, relative id 1: 0 see-through, 1 0x001F, 2 0x03E0.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/frame.h"
#include "display/nxn.h"
#include "display/texmem.h"
#include "display/viewport.h"
#include "engine/filesys.h"
#include "engine/heap.h"
#include "game/framedefs.h"
#include "game/gfx.h"
#include "platform/files.h"
#include "support/platform_fixture.h"
#include "tools/nxnwriter.h"
#include "tools/rbhwriter.h"
#include "tools/vmcwriter.h"
#include "tools/vmpwriter.h"

namespace gametest {

constexpr FramePixel kInk = 0x001F;   // colour 1 of the fixture CLUT
constexpr FramePixel kFill = 0x03E0;  // colour 2
constexpr FramePixel kPaper = 0x1234;  // the picture before drawing
constexpr int16_t kFixtureClut = 1;   // relative id

struct Size {
  int32_t width, height;
};

inline std::vector<Size> GfxSizes() {
  std::vector<Size> s;
  for (const FrameDef& d : gfx_frame_def) s.push_back({d.width, d.height});
  return s;
}

inline std::vector<Size> RoomSizes() {
  std::vector<Size> s{{kRoomPlateWidth, kRoomPlateHeight}};
  auto add = [&](const auto& table) {
    for (const FrameDef& d : table) s.push_back({d.width, d.height});
  };
  add(shark_frame_def);
  add(heads_frame_def);
  for (int i = 0; i < kRoomCardFrames; ++i) s.push_back({kCardWidth, kCardHeight});
  add(duck2_frame_def);
  add(carrace_frame_def);
  add(horserace_frame_def);
  add(clown_frame_def);
  add(ledge_frame_def);
  add(compubrick_frame_def);
  add(board_frame_def);
  add(sub_frame_def);
  add(rock_frame_def);
  return s;
}

inline std::vector<Size> CreditSizes() { return std::vector<Size>(kCreditFrames, Size{320, 240}); }

// Where a fixture bank's cells and shared page lie in its image (texels,
// relative to the bank's place).
struct Layout {
  int cellColumn;  // first cell's column
  int cellsPerRow;
  int fillColumn, fillRow;  // the shared page
};
constexpr Layout kGfxLayout{0, 256, 0, 256};       // pages 0-15 and 16
constexpr Layout kRoomLayout{0, 80, 1280, 0};      // pages 26-30 and 31
constexpr Layout kCreditLayout{1024, 16, 1280, 0};  // pages 22 and 23

enum class Damage {
  kNone,
  kFrameOutside,    // a frame word points past the block of frames
  kNoBundle,        // the .RBH file is missing
  kTooFewFrames,    // one frame less than the game indexes
  kShortFirstBlock,  // the first block ends before the table's offset
  kOverlap,         // frame 1's record lies inside frame 0's tiles
};

inline std::ostream& operator<<(std::ostream& os, Damage d) { return os << "damage " << int(d); }

// The frames of a fixture bank, as the writer takes them.
inline std::vector<tools::NxnFrame> FixtureFrames(const std::vector<Size>& sizes, const Layout& layout) {
  std::vector<tools::NxnFrame> frames;
  for (size_t k = 0; k < sizes.size(); ++k) {
    const int w = sizes[k].width, h = sizes[k].height;
    tools::NxnFrame f;
    f.x1 = int16_t(w);
    f.y1 = int16_t(h);
    const int kw = std::min(w, 16), kh = std::min(h, 16);
    const int cell = int(k);
    f.tiles.push_back({0, 0, int16_t(kw), int16_t(kh),
                       uint16_t(layout.cellColumn + 16 * (cell % layout.cellsPerRow)),
                       uint16_t(16 * (cell / layout.cellsPerRow)), kFixtureClut, 0});
    // The rest in pieces of at most 256 x 256 from the shared page.
    auto cover = [&](int x0, int y0, int x1, int y1) {
      for (int y = y0; y < y1; y += 256) {
        for (int x = x0; x < x1; x += 256) {
          f.tiles.push_back({int16_t(x), int16_t(y), int16_t(std::min(x + 256, x1)), int16_t(std::min(y + 256, y1)),
                             uint16_t(layout.fillColumn), uint16_t(layout.fillRow), kFixtureClut, 0});
        }
      }
    };
    cover(kw, 0, w, h);
    cover(0, kh, kw, h);
    frames.push_back(std::move(f));
  }
  return frames;
}

// Writes bank `name` ("GFX", "ROOM", "CRED") into `folder`.
inline void WriteFixtureBank(const std::string& folder, const std::string& name, const BankPlace& place,
                             const Layout& layout, std::vector<Size> sizes, Damage damage = Damage::kNone) {
  const std::string dir = folder + "/QUELFIRE/ART/GFX/";
  std::filesystem::create_directories(dir);
  const int rows = int((sizes.size() + size_t(layout.cellsPerRow) - 1) / size_t(layout.cellsPerRow));

  // The image: the cells, then the shared page.
  const int cellWidth = 16 * layout.cellsPerRow, cellHeight = 16 * rows;
  tools::Bytes cells(size_t(cellWidth) * size_t(cellHeight), 0);
  for (size_t k = 0; k < sizes.size(); ++k) {
    const int x0 = 16 * int(k % size_t(layout.cellsPerRow)), y0 = 16 * int(k / size_t(layout.cellsPerRow));
    for (int y = 0; y < 16; ++y) cells[size_t(y0 + y) * size_t(cellWidth) + size_t(x0) + k % 8] = 1;
  }
  std::vector<tools::VmcBlock> blocks =
      tools::VmcBlocksFromTexels(place.vx + layout.cellColumn / 2, place.vy, cellWidth, cellHeight, cells);
  for (tools::VmcBlock& b : tools::VmcBlocksFromTexels(place.vx + layout.fillColumn / 2, place.vy + layout.fillRow,
                                                       256, 256, tools::Bytes(65536, 2)))
    blocks.push_back(std::move(b));
  ASSERT_TRUE(tools::WriteVmcFile(dir + name + ".VMC", blocks));
  ASSERT_TRUE(tools::WriteVmpFile(dir + name + ".VMP", {}));
  tools::VmpClut clut;
  clut.id = kFixtureClut;
  clut.colours = {PIXEL_TRANSPARENT, kInk, kFill};
  ASSERT_TRUE(tools::WriteVmpFile(dir + name + "PAL.VMP", {clut}));

  if (damage == Damage::kNoBundle) {
    std::filesystem::remove(dir + name + ".RBH");
    return;
  }
  if (damage == Damage::kTooFewFrames) sizes.pop_back();
  std::vector<tools::NxnFrame> frames = FixtureFrames(sizes, layout);
  if (damage == Damage::kOverlap) {
    // Frame 1's record starts 8 bytes into frame 0's first tile, where the
    // tile's column (1) and CLUT (0) read as a count of one tile.
    frames[0].tiles[0].column = 1;
    frames[0].tiles[0].clut = 0;
  }
  const uint32_t offset = damage == Damage::kShortFirstBlock ? 0 : place.tableOffset;
  tools::RbhBundle bundle = tools::NxnBundle(frames, offset);
  tools::Bytes& table = bundle.entries[0].data;
  auto word = [&](size_t i) {
    const size_t at = offset + 4 * i;
    return uint32_t(table[at] | table[at + 1] << 8 | table[at + 2] << 16 | uint32_t(table[at + 3]) << 24);
  };
  if (damage == Damage::kFrameOutside) tools::SetU32(&table, offset + 4 * 5, uint32_t(bundle.entries[1].data.size() + 64));
  if (damage == Damage::kOverlap) tools::SetU32(&table, offset + 4, word(0) + 20);
  ASSERT_TRUE(tools::WriteRbhFile(dir + name + ".RBH", bundle));
}

inline void WriteGfxBank(const std::string& folder, Damage damage = Damage::kNone) {
  WriteFixtureBank(folder, "GFX", kGfxBank, kGfxLayout, GfxSizes(), damage);
}
inline void WriteRoomBank(const std::string& folder, Damage damage = Damage::kNone) {
  WriteFixtureBank(folder, "ROOM", kRoomBank, kRoomLayout, RoomSizes(), damage);
}
inline void WriteCreditBank(const std::string& folder, Damage damage = Damage::kNone) {
  WriteFixtureBank(folder, "CRED", kCreditBank, kCreditLayout, CreditSizes(), damage);
}

// One frame drawn: which, where (its drawing position), through which CLUT
// and whether mirrored.
struct Drawn {
  int frame;
  int x, y;
  int clut;
  int mirror;
  bool operator==(const Drawn&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Drawn& d) {
  return os << "{frame " << d.frame << " at " << d.x << "," << d.y << " clut " << d.clut << " mirror " << d.mirror
            << "}";
}

class BankTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    heap_ = std::make_unique<uint64_t[]>(kHeapSize / sizeof(uint64_t));
    GlobalMemoryInit(heap_.get(), kHeapSize);
    plat::SetDriveMap(platform_->folder(), {});
    CDInit();
    ASSERT_NE(setup_bitmap(), nullptr);
    ASSERT_TRUE(AllocPrimPool(kPrimPoolRecords));
    vp_.buckets = 256;
    vp_.ot = ot_;
    vp_.rect = RECT{0, 0, kFrameWidth, kFrameHeight};
    vp_.clip = vp_.rect;
    picture_.assign(size_t(kFrameWidth) * kFrameHeight, kPaper);
  }
  void TearDown() override {
    UnloadCreditGFX();
    UnloadRoomGFX();
    FreeRBHFile(rbhgfx);
    rbhgfx = nullptr;
    std::fill(std::begin(gfx_frames), std::end(gfx_frames), nullptr);
    FreePrimPool();
    output = nullptr;
    plat::ResetDriveMap();
    _GlobalMemoryPool = nullptr;
    heap_.reset();
    HeadlessTest::TearDown();
  }

  const std::string& folder() const { return platform_->folder(); }

  // The frames drawn into bucket 0 since the last call, in the order they
  // were drawn, told apart by their first tile; the bucket is emptied.
  std::vector<Drawn> TakeDrawn(const NxNFrame* const* table, int count) {
    std::vector<const Prim*> records;
    for (const Prim* p = ot_[0]; p != nullptr; p = p->next) records.insert(records.begin(), p);
    ot_[0] = nullptr;
    std::vector<Drawn> out;
    for (const Prim* p : records) {
      for (int k = 0; k < count; ++k) {
        const NxNFrame* f = table[k];
        if (f == nullptr || f->count < 1) continue;
        const NxNTile& t = f->tile[0];
        if (p->spr.tpage != t.tpage || p->spr.u != int32_t(t.u) << 16 || p->spr.v != int32_t(t.v) << 16) continue;
        const int x = p->spr.xflip ? p->spr.x - (f->x0 + f->x1 - t.x1) : p->spr.x - t.x0;
        out.push_back({k, x, p->spr.y - t.y0, p->spr.clut, p->spr.xflip});
        break;
      }
    }
    return out;
  }
  std::vector<Drawn> TakeDrawnGfx() { return TakeDrawn(gfx_frames, kGfxFrames); }

  // Records in all buckets.
  int RecordCount() const {
    int n = 0;
    for (const Prim* b : ot_)
      for (const Prim* p = b; p != nullptr; p = p->next) ++n;
    return n;
  }

  // Draws the viewport into the picture.
  void Render() {
    output = picture_.data();
    rectScrn = RECT{0, 0, kFrameWidth, kFrameHeight};
    nDebugFlags |= DEBUG_DRAW_PRIMS;
    ProcessViewport(&vp_);
  }
  FramePixel At(int x, int y) const { return picture_[size_t(y) * kFrameWidth + size_t(x)]; }

  std::unique_ptr<uint64_t[]> heap_;
  Viewport vp_{};
  Prim* ot_[256] = {};
  std::vector<FramePixel> picture_;
};

}  // namespace gametest
