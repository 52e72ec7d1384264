// Movie-frame sprites: the start-up CLUTs (and those the registry refuses);
// the image decoder's rows for a table of run codes; where a record's
// texels and palette land for a table of buffers, slots, columns and rows;
// the double buffering of processObjs and do_blit_objs with validObjects;
// the flash two movie frames late; hostile records writing nothing outside
// their buffers (texture memory and the ring buffer are exact-size blocks
// here, so AddressSanitizer sees any stray access); and the small services
// ButtonPressed and QuitGame.
//
// The game's frame step is this file's: it runs a per-test function on the
// frame's block, as the target processing does with objInsert, setActive
// and setFlash.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/frame.h"
#include "display/texmem.h"
#include "display/viewport.h"
#include "engine/heap.h"
#include "engine/scan.h"
#include "framework/gamehooks.h"
#include "framework/movieglue.h"
#include "framework/movsprite.h"
#include "platform/platform.h"
#include "support/platform_fixture.h"

// ------------------------------------------------- the game, as this test plays it

namespace {
std::vector<AlienBlock*> gBlocks;           // every block the frame step was given
std::function<void(AlienBlock*)> gGame;     // what the frame step does with it
}  // namespace

void ProcessFrameObjects(int, AlienBlock* block) {
  gBlocks.push_back(block);
  if (gGame && block != nullptr) gGame(block);
}
void KillAllAnim(void) {}
void BlitPlotCount(Viewport*) {}
void GameInit(void) {}
int GameMain(void) { return 1; }
int GfxFrameWidth(int) { return 0; }

namespace {

constexpr uint8_t kUntouched = 0xEE;

// Byte offset in texture memory of texel (u, v) of page p.
constexpr uint32_t Texel(int p, int u, int v) { return uint32_t(p) * 65536 + uint32_t(v) * 256 + uint32_t(u); }

AlienRecord Rec(int w, int h, uint16_t image, uint8_t column, uint8_t row, int x = 10, int y = 20, int id = 77) {
  AlienRecord r{};
  r.id = int16_t(id);
  r.w = int16_t(w);
  r.h = int16_t(h);
  r.x = int16_t(x);
  r.y = int16_t(y);
  r.image = image;
  r.column = column;
  r.row = row;
  return r;
}

class MovSpriteTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    InitClutData(&ClutIDTable, &ClutPointerTable);
    ASSERT_NE(ClutIDTable, nullptr);
    vram_.assign(kVramBytes, 0);
    bitmap = vram_.data();
    ring_.assign(kRingBufferBytes, 0);
    ringBuffer = ring_.data();
    heap_.assign(kHeapSize / sizeof(uint64_t), 0);
    GlobalMemoryInit(heap_.data(), kHeapSize);
    ASSERT_TRUE(AllocPrimPool(300));
    vp_.buckets = 4;
    vp_.ot = ot_;
    gBlocks.clear();
    gGame = nullptr;
    block_ = std::make_unique<AlienBlock>();
  }
  void TearDown() override {
    FreePrimPool();
    _GlobalMemoryPool = nullptr;
    bitmap = nullptr;
    ringBuffer = NormalringBuffer;
    DestroyCluts(ClutIDTable, ClutPointerTable);
    DestroyClutData(ClutIDTable, ClutPointerTable);
    ClutIDTable = nullptr;
    ClutPointerTable = nullptr;
    gGame = nullptr;
    HeadlessTest::TearDown();
  }

  // An image at ring offset 16 x image: the palette (colour i = base + i),
  // then the run bytes.
  void PutImage(uint32_t image, const std::vector<int>& runs, uint16_t base = 0x1000) {
    uint32_t at = 16 * image;
    for (int i = 0; i < 16; ++i) {
      ring_[at + 2 * i] = uint8_t((base + i) & 0xFF);
      ring_[at + 2 * i + 1] = uint8_t((base + i) >> 8);
    }
    at += 32;
    for (int b : runs) ring_[at++] = uint8_t(b);
  }

  // One shown frame of a segment, whose block holds `records`; `game` runs
  // in the frame step. As the movie glue does, the block is gone after it.
  void Frame(const std::vector<AlienRecord>& records, std::function<void(AlienBlock*)> game) {
    block_->count = uint16_t(records.size());
    std::copy(records.begin(), records.end(), block_->records);
    SegPlay = 1;
    pAlienData = block_.get();
    gGame = std::move(game);
    processObjs();
    pAlienData = nullptr;
  }
  // Every record of a frame inserted into the slot of its index and shown.
  static void InsertAll(AlienBlock* b) {
    for (int j = 0; j < b->count; ++j) {
      objInsert(&b->records[j], int16_t(j));
      setActive(int16_t(j), 1);
    }
  }
  // The sprites do_blit_objs adds, in the order pushed.
  std::vector<Prim> Blit() {
    std::fill(std::begin(ot_), std::end(ot_), nullptr);
    CurPrim = PrimPool;
    do_blit_objs(&vp_);
    std::vector<Prim> out;
    for (const Prim* p = ot_[0]; p != nullptr; p = p->next) out.insert(out.begin(), *p);
    return out;
  }
  // The colours of every slot CLUT, to see that none changed.
  static std::vector<FramePixel> SlotColours() {
    std::vector<FramePixel> out;
    for (int n = 0; n < 2 * kFrameObjects; ++n) {
      const FramePixel* c = ClutColours(FrameObjectClut(0, n));
      for (int i = 0; i < 16; ++i) out.push_back(c ? c[i] : 0xDEAD);
    }
    return out;
  }

  std::vector<uint8_t> vram_, ring_;
  std::vector<uint64_t> heap_;
  std::unique_ptr<AlienBlock> block_;
  Prim* ot_[4] = {};
  Viewport vp_{};
};

// ------------------------------------------------------------- CLUTs

TEST_F(MovSpriteTest, StartUpCluts) {
  InitCreatureCluts();
  for (int n = 0; n < 500; ++n) {
    const Clut* c = ClutLookup(360 + 64 * n);
    ASSERT_NE(c, nullptr) << n;
    EXPECT_EQ(c->count, 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(c->colour[i], 0);
  }
  EXPECT_EQ(ClutIDTable[360], 2);  // the first registered
  struct Fixed {
    int id, count;
    FramePixel colour;
  } fixed[] = {{40, 16, 0x7FFF}, {104, 256, 0x001F}, {168, 256, 0x03E0}, {232, 256, 0x7C00}, {296, 256, 0x03FF}};
  for (const Fixed& f : fixed) {
    SCOPED_TRACE(f.id);
    const Clut* c = ClutLookup(f.id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->count, f.count);
    EXPECT_EQ(c->colour[0], PIXEL_TRANSPARENT);
    for (int i = 1; i < f.count; ++i) ASSERT_EQ(c->colour[i], f.colour) << i;
  }
  EXPECT_EQ(ClutCursorSlot(ClutPointerTable), 2 + 505 - 1);
  EXPECT_TRUE(plat::TakeShownBoxes().empty());
}

TEST_F(MovSpriteTest, RefusedSlotClutLeavesTheSlotInvalid) {
  // Only seven slots left in the registry: slot CLUTs 0..6 are taken, the
  // rest and the five fixed CLUTs are refused (and freed: LeakSanitizer
  // watches).
  int left = kLastClutSlot - kFirstClutSlot + 1 - 7;
  for (int id = 0; left > 0; ++id) {
    if (id % 64 == 40) continue;  // the column of the fixed and slot CLUTs
    Clut* c = AllocateClut(1, int16_t(id));
    ASSERT_TRUE(AddClut(ClutIDTable, ClutPointerTable, c));
    --left;
  }
  InitCreatureCluts();
  std::vector<plat::BoxRecord> boxes = plat::TakeShownBoxes();
  EXPECT_EQ(boxes.size(), 493u + 5u);
  if (!boxes.empty()) {
    EXPECT_EQ(boxes[0].text, "Clut Pointer table over-run");
  }
  EXPECT_NE(ClutLookup(FrameObjectClut(0, 6)), nullptr);
  EXPECT_EQ(ClutLookup(FrameObjectClut(0, 7)), nullptr);
  EXPECT_EQ(ClutLookup(WHITE_CLUT), nullptr);

  PutImage(0, {-2, 0x21});
  const std::vector<uint8_t> before = vram_;
  Frame({Rec(4, 1, 0, 0, 0), Rec(4, 1, 0, 0, 0), Rec(4, 1, 0, 0, 0), Rec(4, 1, 0, 0, 0), Rec(4, 1, 0, 0, 0),
         Rec(4, 1, 0, 0, 0), Rec(4, 1, 0, 0, 0), Rec(4, 1, 0, 0, 0)},
        [](AlienBlock* b) {
          objInsert(&b->records[7], 7);  // refused CLUT
          setActive(7, 1);
        });
  EXPECT_EQ(Objects1[7].valid, 0);
  EXPECT_EQ(vram_, before);
  EXPECT_TRUE(Blit().empty());

  processObjs();  // buffer 0 again
  Frame({Rec(4, 1, 0, 0, 0)}, [](AlienBlock* b) {
    objInsert(&b->records[0], 6);
    setActive(6, 1);
  });
  EXPECT_EQ(Objects1[6].valid, 1);
  EXPECT_EQ(Blit().size(), 1u);
  EXPECT_EQ(ClutColours(FrameObjectClut(0, 6))[1], 0x1001);
}

// ------------------------------------------------------------- decoding

TEST_F(MovSpriteTest, RowsOfRunCodes) {
  struct Case {
    const char* what;
    int w, h;
    std::vector<int> runs;
    std::vector<std::vector<int>> rows;  // texels written from the row's start
  } cases[] = {
      {"a repeat: -3 then 0x21", 6, 1, {-3, 0x21}, {{1, 2, 1, 2, 1, 2}}},
      {"a literal run", 4, 1, {2, 0x43, 0x65}, {{3, 4, 5, 6}}},
      {"mixed runs, odd width rounds up", 7, 1, {1, 0x10, -2, 0xF0, 1, 0x32}, {{0, 1, 0, 15, 0, 15, 2, 3}}},
      {"width 5 is three words", 5, 1, {-3, 0x55}, {{5, 5, 5, 5, 5, 5}}},
      {"a last run overshooting the width", 2, 1, {3, 0x11, 0x22, 0x33}, {{1, 1, 2, 2, 3, 3}}},
      {"a 0 control byte makes nothing", 2, 1, {0, -1, 0x98}, {{8, 9}}},
      {"rows 256 bytes apart", 2, 2, {-1, 0x21, -1, 0x43}, {{1, 2}, {3, 4}}},
      {"-128: a whole page row", 256, 1, {-128, 0x7A}, {}},
  };
  InitCreatureCluts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::fill(vram_.begin(), vram_.end(), kUntouched);
    std::fill(ring_.begin(), ring_.end(), 0);
    PutImage(5, c.runs);
    Frame({Rec(c.w, c.h, 5, 0, 0)}, InsertAll);
    processObjs();  // back to buffer 0
    const FrameObject& f = Objects1[0];
    ASSERT_EQ(f.valid, 1);
    EXPECT_EQ(f.dest, bitmap + Texel(18, 0, 0));
    EXPECT_EQ(f.rowbytes, ((c.w + 7) & ~7) / 2);
    std::vector<std::vector<int>> rows = c.rows;
    if (rows.empty()) {  // the -128 case
      rows.emplace_back();
      for (int i = 0; i < 128; ++i) rows[0].insert(rows[0].end(), {0xA, 0x7});
    }
    for (size_t r = 0; r < rows.size(); ++r) {
      SCOPED_TRACE(r);
      const uint32_t at = Texel(18, 0, int(r));
      for (size_t i = 0; i < rows[r].size(); ++i) EXPECT_EQ(vram_[at + i], rows[r][i]) << i;
      if (rows[r].size() < 256) {
        EXPECT_EQ(vram_[at + rows[r].size()], kUntouched);
      }
    }
    EXPECT_EQ(vram_[Texel(18, 0, int(rows.size()))], kUntouched);  // the row after the image
  }
}

TEST_F(MovSpriteTest, WhereARecordLands) {
  struct Case {
    int buffer, slot, column, row;
    int clut, page, u;  // u inside the page
  } cases[] = {
      {0, 0, 0, 0, 360, 18, 0},
      {1, 3, 70, 9, 16552, 21, 24},      // 360 + 64 x 253; texel column 280
      {0, 249, 64, 255, 16296, 19, 0},   // column 256: the second page
      {1, 249, 255, 17, 32296, 23, 252}, // the last slot CLUT; column 1020
      {0, 5, 130, 3, 680, 20, 8},        // column 520 reaches the other buffer's pages
  };
  InitCreatureCluts();
  PutImage(2, {-2, 0x21, -2, 0x43}, 0x2000);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "buffer " << c.buffer << " slot " << c.slot);
    if (tpage_dblbuf != c.buffer) processObjs();
    const int slot = c.slot;
    std::vector<AlienRecord> recs(size_t(slot) + 1, Rec(0, 0, 0, 0, 0));
    recs[size_t(slot)] = Rec(4, 2, 2, uint8_t(c.column), uint8_t(c.row), -3, 200, 1234);
    Frame(recs, [slot](AlienBlock* b) {
      objInsert(&b->records[slot], int16_t(slot));
      setActive(int16_t(slot), 1);
    });
    const FrameObject& f = (c.buffer == 0 ? Objects1 : Objects2)[slot];
    ASSERT_EQ(f.valid, 1);
    EXPECT_EQ(f.clut, c.clut);
    EXPECT_EQ(f.tpage, c.page);
    EXPECT_EQ(f.u, 4 * c.column);
    EXPECT_EQ(f.v, c.row);
    EXPECT_EQ(f.slot, slot);
    EXPECT_EQ(f.id, 1234);
    EXPECT_EQ(f.dest, bitmap + Texel(c.page, c.u, c.row));
    EXPECT_EQ(vram_[Texel(c.page, c.u, c.row) + 3], 2);
    EXPECT_EQ(vram_[Texel(c.page, c.u, c.row) + 256], 3);
    const FramePixel* colours = ClutColours(c.clut);
    ASSERT_NE(colours, nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(colours[i], 0x2000 + i);
    std::vector<Prim> drawn = Blit();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].spr.clut, c.clut);
    EXPECT_EQ(drawn[0].spr.tpage, c.page);
    EXPECT_EQ(drawn[0].spr.u, c.u << 16);
    EXPECT_EQ(drawn[0].spr.v, c.row << 16);
    EXPECT_EQ(drawn[0].spr.x, -3);
    EXPECT_EQ(drawn[0].spr.y, 200);
    EXPECT_EQ(drawn[0].spr.w, 4);
    EXPECT_EQ(drawn[0].spr.h, 2);
  }
}

// ------------------------------------------------------ double buffering

TEST_F(MovSpriteTest, BuffersAlternateAndValidObjectsFollowsTheFrames) {
  InitCreatureCluts();
  PutImage(0, {-2, 0x21});
  SegPlay = 1;
  // Frame 1: two records, only the first shown.
  Frame({Rec(4, 1, 0, 0, 0), Rec(4, 1, 0, 1, 0)}, [](AlienBlock* b) {
    objInsert(&b->records[0], 0);
    objInsert(&b->records[1], 1);
    setActive(0, 1);
  });
  EXPECT_EQ(validObjects, 1);
  EXPECT_EQ(tpage_dblbuf, 1);
  EXPECT_EQ(Objects, Objects2);
  std::vector<Prim> drawn = Blit();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].spr.clut, FrameObjectClut(0, 0));
  EXPECT_EQ(Objects1[0].drawn, 1);
  EXPECT_EQ(Objects1[249].drawn, 1);
  EXPECT_EQ(Blit().size(), 1u);  // drawn again every engine frame until the next movie frame

  // Frame 2: no "CRET" during the segment: validObjects kept, the buffers
  // still swap, and the new last buffer holds nothing.
  pAlienData = nullptr;
  gGame = nullptr;
  processObjs();
  EXPECT_EQ(validObjects, 1);
  EXPECT_EQ(tpage_dblbuf, 0);
  EXPECT_TRUE(Blit().empty());

  // Frame 3: outside a segment the frame's records are not passed on.
  SegPlay = 0;
  pAlienData = block_.get();
  processObjs();
  EXPECT_EQ(validObjects, 0);
  EXPECT_EQ(pAlienData, nullptr);
  EXPECT_EQ(gBlocks, (std::vector<AlienBlock*>{block_.get(), nullptr, nullptr}));
  // The buffer being filled is cleared at each frame: frame 3 filled buffer
  // 0 again, so frame 1's slots are neither valid nor active.
  EXPECT_EQ(Objects1[0].valid | Objects1[0].active | Objects1[1].valid, 0);
}

TEST_F(MovSpriteTest, FlashTwoMovieFramesLate) {
  InitCreatureCluts();
  PutImage(0, {-2, 0x21});
  SegPlay = 1;
  int frame = 0;
  auto game = [&frame](AlienBlock* b) {
    objInsert(&b->records[7], 7);
    setActive(7, 1);
    if (frame == 1) setFlash(7, 1);  // hit in frame 1, after its insertion
  };
  std::vector<AlienRecord> recs(8, Rec(4, 1, 0, 0, 0));
  const int want[] = {FrameObjectClut(0, 7), FrameObjectClut(1, 7), WHITE_CLUT, FrameObjectClut(1, 7),
                      FrameObjectClut(0, 7)};
  for (frame = 1; frame <= 5; ++frame) {
    SCOPED_TRACE(frame);
    Frame(recs, game);
    std::vector<Prim> drawn = Blit();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].spr.clut, want[frame - 1]);
    if (frame == 3) {
      EXPECT_EQ(Objects1[7].flash, 0);  // taken by the insertion
    }
  }
}

// --------------------------------------------------------- hostile records

TEST_F(MovSpriteTest, HostileRecordsWriteNothing) {
  InitCreatureCluts();
  // Plenty of rows of data for each image, so that only the bound refuses.
  std::vector<int> rows;
  for (int i = 0; i < 30000; ++i) rows.insert(rows.end(), {-4, 0x11});
  PutImage(0, rows);
  // An image whose palette ends at the ring's end, and one whose last run
  // (a literal of 5) has one byte left before it.
  const uint32_t lastImage = (kRingBufferBytes - 32) / 16;
  PutImage(lastImage, {});
  PutImage(lastImage - 1, {-1, 0x11, -1, 0x11, -1, 0x11, -1, 0x11, -1, 0x11, -1, 0x11, -1, 0x11, 5, 0x22});
  struct Case {
    const char* what;
    AlienRecord rec;
    int slot;
  } cases[] = {
      {"image 40000, past the ring", Rec(8, 4, 40000, 0, 0), 2},
      {"runs past the ring's end", Rec(8, 1, uint16_t(lastImage), 0, 0), 2},
      {"a run cut by the ring's end", Rec(24, 1, uint16_t(lastImage - 1), 0, 0), 2},
      {"30000 rows from y -29800", Rec(8, 30000, 0, 0, 0, 0, -29800), 2},
      {"rows past the last page", Rec(8, 3585, 0, 62, 0), 2},
      {"zero width", Rec(0, 4, 0, 0, 0), 2},
      {"negative height", Rec(8, -4, 0, 0, 0), 2},
      {"slot 250", Rec(8, 4, 0, 0, 0), 250},
      {"slot -1", Rec(8, 4, 0, 0, 0), -1},
  };
  const std::vector<uint8_t> vramBefore = vram_;
  const std::vector<FramePixel> coloursBefore = SlotColours();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int slot = c.slot;
    std::vector<AlienRecord> recs(3, c.rec);
    Frame(recs, [slot](AlienBlock* b) {
      objInsert(&b->records[2], int16_t(slot));
      setActive(int16_t(slot), 1);
      setFlash(int16_t(slot), 1);
    });
    EXPECT_EQ(Objects1[2].valid, 0);
    EXPECT_EQ(vram_ == vramBefore, true);
    EXPECT_EQ(SlotColours() == coloursBefore, true);
    EXPECT_TRUE(Blit().empty());
    processObjs();  // back to buffer 0
  }
  // 3584 rows of 8 texels from page 18, row 0, texel 248 end exactly at the
  // end of texture memory.
  Frame({Rec(8, 3584, 0, 62, 0)}, InsertAll);
  EXPECT_EQ(Objects1[0].valid, 1);
  EXPECT_EQ(vram_[kVramBytes - 1], 1);
}

TEST_F(MovSpriteTest, OvershootAtTheEndOfTextureMemoryIsDropped) {
  InitCreatureCluts();
  // Buffer 1, column 1020 (page 23, texel 252), row 255: 2049 rows reach the
  // last texture row, where a 4-texel row ends exactly at the end of
  // texture memory; the last run makes five words, three past it.
  processObjs();
  std::vector<int> runs;
  for (int i = 0; i < 2048; ++i) runs.insert(runs.end(), {-2, 0x11});
  runs.insert(runs.end(), {5, 0x21, 0x43, 0x65, 0x87, 0xA9});
  PutImage(9, runs);
  std::vector<AlienRecord> recs(250, Rec(0, 0, 0, 0, 0));
  recs[249] = Rec(4, 2049, 9, 255, 255);
  Frame(recs, [](AlienBlock* b) {
    objInsert(&b->records[249], 249);
    setActive(249, 1);
  });
  EXPECT_EQ(Objects2[249].valid, 1);
  EXPECT_EQ(Objects2[249].dest, bitmap + Texel(23, 252, 255));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(vram_[Texel(23, 252, 255) + i], 1);
  EXPECT_EQ(vram_[kVramBytes - 4], 1);
  EXPECT_EQ(vram_[kVramBytes - 3], 2);
  EXPECT_EQ(vram_[kVramBytes - 2], 3);
  EXPECT_EQ(vram_[kVramBytes - 1], 4);
}

// ------------------------------------------------------------- services

TEST_F(MovSpriteTest, ButtonPressedOrder) {
  struct Case {
    bool key, mouse, joy;
    int result;
  } cases[] = {
      {false, false, false, 0}, {true, false, false, 1}, {false, true, false, 1},
      {false, false, true, 1},  {true, true, true, 1},
  };
  InitScanKeyboard();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << c.mouse << c.joy);
    THE_KEYBOARD.previous[0x20] = 0;
    THE_KEYBOARD.current[0x20] = c.key ? 0x80 : 0;
    THE_MOUSE.events[MOUSE_EV_LBUTTON] = c.mouse;
    THE_JOYSTICK[0].events[JOY_EV_BUTTON1] = c.joy;
    EXPECT_EQ(ButtonPressed(), c.result);
  }
  // A key held since the scan before is not a press.
  THE_KEYBOARD.previous[0x20] = THE_KEYBOARD.current[0x20] = 0x80;
  THE_MOUSE.events[MOUSE_EV_LBUTTON] = 0;
  THE_JOYSTICK[0].events[JOY_EV_BUTTON1] = 0;
  EXPECT_EQ(ButtonPressed(), 0);
}

std::vector<std::string> gWindowMessages;

LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_COMMAND)
    gWindowMessages.push_back("command " + std::to_string(w) + " " + std::to_string(l));
  return DefWindowProc(hwnd, msg, w, l);
}

TEST_F(MovSpriteTest, QuitGameSendsTheExitCommand) {
  WNDCLASS wc{};
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "MovSpriteTest";
  ASSERT_NE(RegisterClass(&wc), 0);
  hwndApp = CreateWindowEx(0, "MovSpriteTest", "", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwndApp, nullptr);
  QuitGame();
  EXPECT_EQ(gWindowMessages, (std::vector<std::string>{"command 101 0"}));  // delivered at once
  DestroyWindow(hwndApp);
  hwndApp = nullptr;
}

}  // namespace
