// The sprite-object list: list order under adds, re-prioritising (ties,
// signed priorities) and frees; what ob_add and ob_init set and keep; and
// what ob_plot adds to the viewport: head first (so in front), the plain,
// mirrored and scaled placements with their hot spots, and nothing for a
// hidden object, one without a picture or one of another type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "display/frame.h"
#include "display/nxn.h"
#include "display/viewport.h"
#include "engine/heap.h"
#include "framework/ob.h"

namespace {

// A frame of one w x h tile at (0, 0) whose CLUT id tags its records.
struct OneTile {
  alignas(8) unsigned char bytes[sizeof(NxNFrame) + sizeof(NxNTile)];
  const NxNFrame* Make(int w, int h, int16_t tag) {
    std::memset(bytes, 0, sizeof bytes);
    auto* f = reinterpret_cast<NxNFrame*>(bytes);
    f->count = 1;
    f->x1 = int16_t(w);
    f->y1 = int16_t(h);
    f->tile[0] = NxNTile{0, 0, int16_t(w), int16_t(h), 0, 0, tag, 0, NXN_RELOCATED, 0};
    return f;
  }
};

class ObTest : public ::testing::Test {
 protected:
  void SetUp() override {
    heap_.assign(kHeapSize / sizeof(uint64_t), 0);
    GlobalMemoryInit(heap_.data(), kHeapSize);
    ob_mem_init();
    ASSERT_TRUE(AllocPrimPool(64));
    vp_.buckets = 4;
    vp_.ot = ot_;
  }
  void TearDown() override {
    FreePrimPool();
    _GlobalMemoryPool = nullptr;
  }

  // The list from the head.
  static std::vector<const Ob*> Order() {
    std::vector<const Ob*> out;
    for (const ObLink* l = obroot.next; l != &obroot; l = l->next) {
      EXPECT_EQ(l->next->prev, l);  // links agree both ways
      out.push_back(static_cast<const Ob*>(l));
    }
    return out;
  }
  // The records of bucket `b` in the order they were pushed.
  std::vector<const Prim*> Pushed(int b = 0) const {
    std::vector<const Prim*> out;
    for (const Prim* p = ot_[b]; p != nullptr; p = p->next) out.insert(out.begin(), p);
    return out;
  }
  int Records() const {
    int n = 0;
    for (const Prim* head : ot_)
      for (const Prim* p = head; p != nullptr; p = p->next) ++n;
    return n;
  }

  std::vector<uint64_t> heap_;
  Prim* ot_[4] = {};
  Viewport vp_{};
};

TEST_F(ObTest, PriorityOrderAndRemoval) {
  Ob* a = ob_add(OB_PLAIN);
  Ob* b = ob_add(OB_PLAIN);
  Ob* c = ob_add(OB_PLAIN);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(Order(), (std::vector<const Ob*>{a, b, c}));  // added at the tail

  ob_set_priority(a, 5);
  ob_set_priority(b, 10);
  ob_set_priority(c, 5);  // a tie goes in front of the earlier 5
  EXPECT_EQ(Order(), (std::vector<const Ob*>{b, c, a}));

  Ob* d = ob_add(OB_PLAIN);  // 0x7FFF, yet at the tail until re-prioritised
  EXPECT_EQ(d->priority, 0x7FFF);
  EXPECT_EQ(Order(), (std::vector<const Ob*>{b, c, a, d}));
  ob_set_priority(d, -1);  // signed: below every other
  EXPECT_EQ(Order(), (std::vector<const Ob*>{b, c, a, d}));
  ob_set_priority(d, 7);
  EXPECT_EQ(Order(), (std::vector<const Ob*>{b, d, c, a}));

  ob_free(c);
  EXPECT_EQ(Order(), (std::vector<const Ob*>{b, d, a}));
  ob_free(nullptr);
  ob_mem_close();
  EXPECT_TRUE(Order().empty());
  EXPECT_EQ(obroot.prev, &obroot);
}

TEST_F(ObTest, TheHeadIsDrawnInFront) {
  OneTile ta, tb, tc;
  Ob* a = ob_add(OB_PLAIN);
  Ob* b = ob_add(OB_PLAIN);
  Ob* c = ob_add(OB_PLAIN);
  ob_set_img(a, ta.Make(8, 8, 1));
  ob_set_img(b, tb.Make(8, 8, 2));
  ob_set_img(c, tc.Make(8, 8, 3));
  ob_set_priority(a, 5);
  ob_set_priority(b, 10);
  ob_set_priority(c, 5);
  ob_plot(&vp_);
  // Pushed head first into bucket 0, where the first pushed lies in front:
  // the 10, then the second 5, then the first.
  std::vector<const Prim*> p = Pushed(0);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0]->spr.clut, 2);
  EXPECT_EQ(p[1]->spr.clut, 3);
  EXPECT_EQ(p[2]->spr.clut, 1);
  EXPECT_EQ(Records(), 3);  // nothing in other buckets
}

TEST_F(ObTest, AddAndInitFields) {
  Ob* ob = ob_add(OB_SCALED);
  ASSERT_NE(ob, nullptr);
  EXPECT_EQ(ob->img, nullptr);
  EXPECT_EQ(ob->x | ob->y | ob->pixw | ob->pixh | ob->xhotspot | ob->yhotspot | ob->flags | ob->unused, 0);
  EXPECT_EQ(ob->hscale, 32);
  EXPECT_EQ(ob->vscale, 32);
  EXPECT_EQ(ob_get_type(ob), OB_SCALED);

  Ob* other = ob_add(OB_PLAIN);
  ob_set_priority(ob, 40);
  ob_set_hscale(ob, 12);
  ob_set_vscale(ob, 7);
  OneTile t;
  const NxNFrame* img = t.Make(4, 4, 0);
  const ObDef def = {11, 12, 13, 14, 15, 16, img, 99, 0x0101};
  ob_init(ob, &def);
  EXPECT_EQ(ob->x, 11);
  EXPECT_EQ(ob->y, 12);
  EXPECT_EQ(ob->pixw, 13);
  EXPECT_EQ(ob->pixh, 14);
  EXPECT_EQ(ob->xhotspot, 15);
  EXPECT_EQ(ob->yhotspot, 16);
  EXPECT_EQ(ob->img, img);
  EXPECT_EQ(ob_get_flags(ob), 0x0101);
  EXPECT_EQ(ob->hscale, 32);
  EXPECT_EQ(ob->vscale, 32);
  EXPECT_EQ(ob->priority, 40);  // priority, type and place kept
  EXPECT_EQ(ob_get_type(ob), OB_SCALED);
  EXPECT_EQ(Order(), (std::vector<const Ob*>{other, ob}));  // behind the 0x7FFF just added
}

TEST_F(ObTest, NoRoomGivesNullAndLinksNothing) {
  _GlobalMemoryPool = nullptr;  // no heap at all
  EXPECT_EQ(ob_add(OB_PLAIN), nullptr);
  EXPECT_TRUE(Order().empty());
  // The calls a caller makes on the object it did not get do nothing.
  ob_init(nullptr, nullptr);
  ob_set_priority(nullptr, 3);
  ob_set_x(nullptr, 1);
  ob_set_flags(nullptr, OB_HIDDEN);
  EXPECT_EQ(ob_get_flags(nullptr), 0);
  EXPECT_EQ(ob_get_type(nullptr), 0);
  ob_free(nullptr);
  EXPECT_TRUE(Order().empty());
}

// One object a case: where its tile lands, at which size, mirrored or not.
TEST_F(ObTest, PlacementByTypeHotSpotAndScale) {
  struct Case {
    const char* what;
    uint8_t type;
    int16_t flags, xhot, yhot, hscale, vscale;
    int tiles;  // records expected
    int x, y, w, h, xflip;
  } cases[] = {
      {"plain", OB_PLAIN, 0, 5, 3, 32, 32, 1, 95, 47, 16, 16, 0},
      {"plain mirrored", OB_PLAIN, OB_MIRROR, 5, 3, 32, 32, 1, 95, 47, 16, 16, 1},
      {"plain ignores the scales", OB_PLAIN, 0, 5, 3, 16, 16, 1, 95, 47, 16, 16, 0},
      {"scaled 32: placed as plain, one pixel larger", OB_SCALED, 0, 5, 3, 32, 32, 1, 95, 47, 17, 17, 0},
      {"scaled 16, hot spot (20, 10)", OB_SCALED, 0, 20, 10, 16, 16, 1, 90, 45, 9, 9, 0},
      {"scaled: hot spot truncated toward zero", OB_SCALED, 0, -3, 5, 16, 16, 1, 101, 48, 9, 9, 0},
      {"scaled ignores the mirror", OB_SCALED, OB_MIRROR, 0, 0, 32, 32, 1, 100, 50, 17, 17, 0},
      {"hidden", OB_PLAIN, OB_HIDDEN, 0, 0, 32, 32, 0, 0, 0, 0, 0, 0},
      {"hidden by flags 15", OB_SCALED, 15, 0, 0, 32, 32, 0, 0, 0, 0, 0, 0},
      {"other bits ignored", OB_PLAIN, 0x0E, 0, 0, 32, 32, 1, 100, 50, 16, 16, 0},
      {"type 3 never drawn", 3, 0, 0, 0, 32, 32, 0, 0, 0, 0, 0, 0},
      {"type 0 never drawn", 0, 0, 0, 0, 32, 32, 0, 0, 0, 0, 0, 0},
  };
  OneTile t;
  const NxNFrame* img = t.Make(16, 16, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ob_mem_close();
    std::fill(std::begin(ot_), std::end(ot_), nullptr);
    CurPrim = PrimPool;
    Ob* ob = ob_add(OB_PLAIN);
    ob_set_type(ob, c.type);
    ob_set_img(ob, img);
    ob_set_x(ob, 100);
    ob_set_y(ob, 50);
    ob_set_xhotspot(ob, c.xhot);
    ob_set_yhotspot(ob, c.yhot);
    ob_set_hscale(ob, c.hscale);
    ob_set_vscale(ob, c.vscale);
    ob_set_flags(ob, c.flags);
    ob_plot(&vp_);
    ASSERT_EQ(Records(), c.tiles);
    if (c.tiles == 0) continue;
    const Prim* p = ot_[0];
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->kind, PRIM_SPRITE);
    EXPECT_EQ(p->spr.x, c.x);
    EXPECT_EQ(p->spr.y, c.y);
    EXPECT_EQ(p->spr.w, c.w);
    EXPECT_EQ(p->spr.h, c.h);
    EXPECT_EQ(p->spr.xflip, c.xflip);
  }
}

TEST_F(ObTest, ObjectWithoutPictureAddsNothing) {
  Ob* ob = ob_add(OB_PLAIN);
  ob_set_x(ob, 10);
  ob_plot(&vp_);
  EXPECT_EQ(Records(), 0);
  EXPECT_EQ(CurPrim, PrimPool);  // not even a record taken
}

}  // namespace
