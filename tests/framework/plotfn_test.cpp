// Plot functions: plotRect's four lines (ends, order, colour, bucket) and
// drawABox; plotLine; drawObjSprite of an active and an inactive slot; and
// draw_background only while no movie is in progress and the game asks for
// it, with the exact fields of its two records.
#include <gtest/gtest.h>

#include <vector>

#include "display/frame.h"
#include "display/texmem.h"
#include "display/viewport.h"
#include "engine/heap.h"
#include "framework/movieglue.h"
#include "framework/movsprite.h"
#include "framework/plotfn.h"

namespace {

// Each test draws into one 16-bucket viewport and then reads the linked records straight from
// `ot_`, so nothing has to be rendered to check a plot function.
class PlotFnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Backing the heap with 64-bit words gives it 8-byte alignment, and dividing by the word size
    // keeps the total at kHeapSize bytes.
    heap_.assign(kHeapSize / sizeof(uint64_t), 0);
    GlobalMemoryInit(heap_.data(), kHeapSize);
    ASSERT_TRUE(AllocPrimPool(16));
    vp_.buckets = 16;
    vp_.ot = ot_;
  }
  void TearDown() override {
    FreePrimPool();
    // The global pointer is cleared because `heap_`, the storage behind it, dies with the fixture;
    // the pool is released first, while the heap is still in place.
    _GlobalMemoryPool = nullptr;
  }
  // The records of bucket `b` in the order they were pushed.
  std::vector<const Prim*> Pushed(int b) const {
    std::vector<const Prim*> out;
    // A bucket's head is its newest record, so inserting each one at the front undoes the
    // reversal: a chain C, B, A comes out as A, B, C.
    for (const Prim* p = ot_[b]; p != nullptr; p = p->next) out.insert(out.begin(), p);
    return out;
  }
  // Counts over all 16 buckets, so a total equal to one bucket's size shows that no record landed
  // elsewhere.
  int Records() const {
    int n = 0;
    for (const Prim* head : ot_)
      for (const Prim* p = head; p != nullptr; p = p->next) ++n;
    return n;
  }
  // Both steps belong together: rewinding CurPrim lets the pool's records be reused, and a head
  // left set would still link to them.
  void Clear() {
    for (Prim*& head : ot_) head = nullptr;
    CurPrim = PrimPool;
  }

  std::vector<uint64_t> heap_;
  Prim* ot_[16] = {};
  Viewport vp_{};
};

struct Line {
  int x0, y0, x1, y1;
};

// Both ends of a line are inclusive, so the far edge is x + w - 1 and y + h - 1: 10, 20, 5, 3
// reaches 14 and 22. A 1 x 1 rectangle still gives four lines, each a single point.
TEST_F(PlotFnTest, RectangleIsFourLinesTopRightBottomLeft) {
  struct Case {
    int x, y, w, h;
    bool box;  // through drawABox
    Line lines[4];
  } cases[] = {
      {10, 20, 5, 3, false, {{10, 20, 14, 20}, {14, 20, 14, 22}, {10, 22, 14, 22}, {10, 20, 10, 22}}},
      {7, 9, 1, 1, false, {{7, 9, 7, 9}, {7, 9, 7, 9}, {7, 9, 7, 9}, {7, 9, 7, 9}}},
      {-4, -2, 3, 2, true, {{-4, -2, -2, -2}, {-2, -2, -2, -1}, {-4, -1, -2, -1}, {-4, -2, -4, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    Clear();
    if (c.box) {
      drawABox(&vp_, int16_t(c.x), int16_t(c.y), int16_t(c.w), int16_t(c.h), 0x18, 0x80, 0xFF);
    } else {
      plotRect(&vp_, c.x, c.y, c.w, c.h, 0x18, 0x80, 0xFF);
    }
    std::vector<const Prim*> p = Pushed(0);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(Records(), 4);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(p[i]->kind, PRIM_LINE);
      EXPECT_EQ(p[i]->red, 0x18);
      EXPECT_EQ(p[i]->green, 0x80);
      EXPECT_EQ(p[i]->blue, 0xFF);
      EXPECT_EQ(p[i]->line.x0, c.lines[i].x0);
      EXPECT_EQ(p[i]->line.y0, c.lines[i].y0);
      EXPECT_EQ(p[i]->line.x1, c.lines[i].x1);
      EXPECT_EQ(p[i]->line.y1, c.lines[i].y1);
    }
  }
}

TEST_F(PlotFnTest, OneLine) {
  plotLine(&vp_, 3, 4, 300, 200, 1, 2, 3);
  ASSERT_NE(ot_[0], nullptr);
  EXPECT_EQ(Records(), 1);
  const Prim* p = ot_[0];
  EXPECT_EQ(p->kind, PRIM_LINE);
  EXPECT_EQ(p->line.x0, 3);
  EXPECT_EQ(p->line.y0, 4);
  EXPECT_EQ(p->line.x1, 300);  // written over the word the pool presets to 1
  EXPECT_EQ(p->line.y1, 200);
  EXPECT_EQ(p->red + p->green + p->blue, 6);
}

TEST_F(PlotFnTest, SlotSpriteOnlyWhenActive) {
  FrameObject slot{};
  slot.x = -5;
  slot.y = 30;
  slot.w = 12;
  slot.h = 7;
  slot.u = 280;  // page 21 holds column 24 of it
  slot.v = 9;
  slot.tpage = 21;
  slot.clut = 16552;
  drawObjSprite(&vp_, &slot);
  EXPECT_EQ(Records(), 0);
  drawObjSprite(&vp_, nullptr);
  EXPECT_EQ(Records(), 0);

  // Only this field differs from the calls above that drew nothing, so the record that follows is
  // due to it alone.
  slot.active = 1;
  drawObjSprite(&vp_, &slot);
  ASSERT_EQ(Records(), 1);
  const Prim* p = ot_[0];
  EXPECT_EQ(p->kind, PRIM_SPRITE);
  EXPECT_EQ(p->spr.clut, 16552);
  EXPECT_EQ(p->spr.tpage, 21);
  EXPECT_EQ(p->spr.xflip, 0);
  EXPECT_EQ(p->spr.yflip, 0);
  EXPECT_EQ(p->spr.x, -5);
  EXPECT_EQ(p->spr.y, 30);
  EXPECT_EQ(p->spr.w, 12);
  EXPECT_EQ(p->spr.h, 7);
  // Texture coordinates are 16.16 fixed point and relative to the page: 280 - 256 = 24 columns,
  // stored as 24 * 65536 = 1572864.
  EXPECT_EQ(p->spr.u, 24 << 16);
  EXPECT_EQ(p->spr.v, 9 << 16);
  EXPECT_EQ(p->spr.uspan, 12 << 16);
  EXPECT_EQ(p->spr.vspan, 7 << 16);
}

TEST_F(PlotFnTest, BackgroundOnlyWithoutAMovie) {
  struct Case {
    // The case that draws has to stay last, because the field checks after the loop read the
    // records it leaves in bucket 10.
    int movieDone, drawBackground, records;
  } cases[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "done " << c.movieDone << " flag " << c.drawBackground);
    Clear();
    bMovieDonePlaying = c.movieDone;
    bDrawBackground = c.drawBackground;
    draw_background(&vp_);
    EXPECT_EQ(Records(), c.records);
    EXPECT_EQ(int(Pushed(10).size()), c.records);
  }
  // Two sprites cover the 320-pixel width, 256 from page 24 and the remaining 64 from page 25.
  struct Want {
    int page, x, w;
  } want[2] = {{24, 0, 256}, {25, 256, 64}};
  std::vector<const Prim*> p = Pushed(10);
  ASSERT_EQ(p.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p[i]->kind, PRIM_SPRITE);
    EXPECT_EQ(p[i]->spr.clut, 0x6200);
    EXPECT_EQ(p[i]->spr.tpage, want[i].page);
    // The AND is 255 only if all three colours have their low eight bits set.
    EXPECT_EQ(p[i]->red & p[i]->green & p[i]->blue, 255);
    EXPECT_EQ(p[i]->spr.xflip, 0);
    EXPECT_EQ(p[i]->spr.yflip, 0);
    EXPECT_EQ(p[i]->spr.x, want[i].x);
    EXPECT_EQ(p[i]->spr.y, 0);
    EXPECT_EQ(p[i]->spr.w, want[i].w);
    EXPECT_EQ(p[i]->spr.h, 240);
    EXPECT_EQ(p[i]->spr.u, 0);
    EXPECT_EQ(p[i]->spr.v, 0);
    // Span equals size, so one texel maps to one pixel without scaling.
    EXPECT_EQ(p[i]->spr.uspan, want[i].w << 16);
    EXPECT_EQ(p[i]->spr.vspan, 240 << 16);
  }
}

}  // namespace
