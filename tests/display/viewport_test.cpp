// Viewports and render items: list order, the per-frame passes and their
// enable latch, clip bounds, back colour, fade level and the refusals.
#include "display/viewport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/display.h"
#include "engine/events.h"
#include "engine/kernel_fixture.h"

namespace {

std::vector<std::string> ran;

// Render items log "<viewport id>.<item user value>".
void LogItem(Viewport* vp, RID* rid) { ran.push_back(std::to_string(vp->id) + "." + std::to_string(rid->user)); }

// A drawing pass is seen through a callback primitive that each item adds
// and that logs "draw <viewport id>" when drawn.
void LogDrawn(Prim* a, Prim*) { ran.push_back("draw " + std::to_string(a->red)); }
void AddDrawnMarker(Viewport* vp, RID*) {
  Prim* p = AllocPrim(vp, 0, PRIM_CALLBACK);
  p->red = uint8_t(vp->id);
  p->cb.fn = LogDrawn;
}

std::vector<intptr_t> changed;
void OnViewportChanged(intptr_t, intptr_t vp) { changed.push_back(vp); }

class ViewportTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ran.clear();
    changed.clear();
    picture_.assign(kFrameWidth * kFrameHeight, 0);
    output = lpPreTransBuffer = picture_.data();
    rectScrn = RECT{0, 0, 320, 240};
    ASSERT_TRUE(AllocPrimPool(kPrimPoolRecords));
  }
  void TearDown() override {
    FreePrimPool();
    output = lpPreTransBuffer = nullptr;
    KernelTest::TearDown();
  }
  void Frame() {
    CurPrim = PrimPool;
    PrepareViewports();
    ProcessViewports();
  }
  static Viewport* Make(int16_t id, int16_t priority) { return CreateViewport(id, &kFull, 16, priority, 0); }

  static constexpr RECT kFull{0, 0, 320, 240};
  std::vector<FramePixel> picture_;
};

TEST_F(ViewportTest, EqualPrioritiesRunAndDrawInCreationOrder) {
  Viewport* a = Make(1, 1);
  Viewport* b = Make(2, 0);
  Viewport* c = Make(3, 1);
  for (Viewport* vp : {a, b, c}) {
    ASSERT_NE(vp, nullptr);
    CreateRID(vp, 0, AddDrawnMarker, 0);
  }
  // Items of one viewport: ascending priority, equals in creation order, a
  // null callback skipped.
  CreateRID(b, 2, LogItem, 1);
  CreateRID(b, 1, LogItem, 2);
  CreateRID(b, 2, LogItem, 3);
  CreateRID(b, -1, nullptr, 4);
  Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"2.2", "2.1", "2.3", "draw 2", "draw 1", "draw 3"}));
}

TEST_F(ViewportTest, CallbacksSeeTheLatchedEnableStateAndDrawingTheCurrentOne) {
  Viewport* vp = Make(7, 0);
  ASSERT_NE(vp, nullptr);
  CreateRID(vp, 0, AddDrawnMarker, 0);
  RID* disabler = CreateRID(vp, 1, [](Viewport* v, RID*) { EnableViewport(v, 0); }, 0);

  Frame();  // disabled by its own item: the items ran, nothing is drawn
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(vp->disable, 1);
  EXPECT_EQ(vp->latch, 1);
  EXPECT_EQ(vp->ot[0], nullptr);  // its table is emptied although it was not drawn

  DeleteRID(disabler);
  Frame();  // latched: no item runs
  EXPECT_TRUE(ran.empty());

  EnableViewport(vp, 1);
  Frame();  // drawn again at once, but the items return only next frame
  EXPECT_TRUE(ran.empty());
  Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"draw 7"}));
}

TEST_F(ViewportTest, EnableCountsDisables) {
  Viewport* vp = Make(1, 0);
  ASSERT_NE(vp, nullptr);
  EnableViewport(vp, 1);  // already enabled: stays 0
  EXPECT_EQ(vp->disable, 0);
  EnableViewport(vp, 0);
  EnableViewport(vp, 0);
  EnableViewport(vp, 1);
  EXPECT_EQ(vp->disable, 1);
  EnableViewport(vp, 1);
  EXPECT_EQ(vp->disable, 0);
}

TEST_F(ViewportTest, ClipBoundsFollowOriginAndRectangle) {
  IEvent* ev = CreateIEvent(EVLIST_VIEWPORT_CHANGED, OnViewportChanged, 0, 0);
  ASSERT_NE(ev, nullptr);
  Viewport* vp = Make(16, 0);
  ASSERT_NE(vp, nullptr);
  EXPECT_EQ(vp->clip.left, 0);
  EXPECT_EQ(vp->clip.right, 320);
  EXPECT_EQ(vp->clip.bottom, 240);

  SetViewportOrigin(vp, 10, 20);
  EXPECT_EQ(vp->clip.left, -10);
  EXPECT_EQ(vp->clip.top, -20);
  EXPECT_EQ(vp->clip.right, 310);
  EXPECT_EQ(vp->clip.bottom, 220);

  const RECT small{40, 50, 140, 100};  // 100 x 50, origin kept
  SetViewportRect(vp, &small);
  EXPECT_EQ(vp->clip.left, -10);
  EXPECT_EQ(vp->clip.top, -20);
  EXPECT_EQ(vp->clip.right, 90);
  EXPECT_EQ(vp->clip.bottom, 30);
  RECT back{};
  GetViewportRect(vp, &back);
  EXPECT_EQ(back.left, 40);
  EXPECT_EQ(back.bottom, 100);

  SetViewportOrigin(vp, -5, -1);  // sign-extended
  EXPECT_EQ(vp->originX, -5);
  EXPECT_EQ(vp->clip.left, 5);
  EXPECT_EQ(vp->clip.bottom, 51);

  const auto v = reinterpret_cast<intptr_t>(vp);
  EXPECT_EQ(changed, (std::vector<intptr_t>{v, v, v, v}));  // create, origin, rect, origin

  // The copies of the last frame are taken after its callbacks.
  Frame();
  EXPECT_EQ(vp->prevRect.left, 40);
  EXPECT_EQ(vp->prevClip.bottom, 51);
  EXPECT_EQ(vp->prevOriginX, -5);
}

TEST_F(ViewportTest, BackColourReplacesOnlyTheFillMode) {
  Viewport* vp = Make(16, 0);
  ASSERT_NE(vp, nullptr);
  vp->flags = 0x31;
  vp->colourCountdown = 0;
  SetViewportBackColour(vp, VPColour{31, 125, 200}, 0x04);
  EXPECT_EQ(vp->flags, 0x34);
  EXPECT_EQ(vp->colourCountdown, 2);
  EXPECT_EQ(vp->back.blue, 31);
  EXPECT_EQ(vp->back.green, 125);
  EXPECT_EQ(vp->back.red, 200);
}

TEST_F(ViewportTest, FadeStepsTowardItsTargetAndCountsDown) {
  Viewport* vp = Make(16, 0);
  ASSERT_NE(vp, nullptr);
  EXPECT_EQ(vp->colourCountdown, 2);
  EXPECT_TRUE(IsViewportFading(vp));  // the countdown of creation is still running

  SetViewportFade(vp, 255, 100);
  const int up[] = {100, 200, 255, 255, 255};
  const int countdown[] = {2, 2, 2, 1, 0};
  for (int i = 0; i < 5; ++i) {
    UpdateVPFade(vp);
    EXPECT_EQ(GetViewportFade(vp), up[i]) << i;
    EXPECT_EQ(vp->colourCountdown, countdown[i]) << i;
  }
  EXPECT_FALSE(IsViewportFading(vp));

  EXPECT_EQ(SetViewportFadeRate(vp, 200), 100);
  EXPECT_EQ(GetViewportFadeRate(vp), 200);
  SetViewportFade(vp, 0, 200);
  UpdateVPFade(vp);
  EXPECT_EQ(GetViewportFade(vp), 55);
  UpdateVPFade(vp);
  EXPECT_EQ(GetViewportFade(vp), 0);
  EXPECT_TRUE(IsViewportFading(vp));
}

TEST_F(ViewportTest, NullIsIgnored) {
  EXPECT_TRUE(IsViewportFading(nullptr));
  EXPECT_EQ(GetViewportFade(nullptr), -1);
  EXPECT_EQ(GetViewportFadeRate(nullptr), -1);
  EXPECT_EQ(SetViewportFadeRate(nullptr, 5), -1);
  EXPECT_EQ(CreateRID(nullptr, 0, LogItem, 0), nullptr);
  UpdateVPFade(nullptr);
  DeleteViewport(nullptr);
  DeleteRID(nullptr);
  SetViewportOrigin(nullptr, 1, 1);
  SetViewportBackColour(nullptr, VPColour{}, 1);
  EnableViewport(nullptr, 0);
}

TEST_F(ViewportTest, DeletingGivesBackEveryBlock) {
  const uint64_t before = FreeTotal();
  Viewport* vp = Make(16, 0);
  ASSERT_NE(vp, nullptr);
  RID* rid = CreateRID(vp, 0, LogItem, 9);
  ASSERT_NE(rid, nullptr);
  EXPECT_EQ(rid->node.tag, TAG_RID);
  EXPECT_EQ(vp->node.tag, TAG_VIEWPORT);
  DeleteRID(rid);
  EXPECT_TRUE(LinkedListEmpty(&vp->rids));
  DeleteViewport(vp);
  EXPECT_TRUE(LinkedListEmpty(RootVPRes));
  EXPECT_EQ(FreeTotal(), before);
}

TEST_F(ViewportTest, WithoutItsOrderingTableAViewportIsRefused) {
  const uint32_t resourceBefore = MemoryAvail(ResourceMemory);
  // No buckets to put records into.
  EXPECT_EQ(CreateViewport(16, &kFull, 0, 0, 0), nullptr);
  EXPECT_EQ(CreateViewport(16, &kFull, -4, 0, 0), nullptr);
  // The engine heap used up: the record comes from the resource pool, its
  // table from the heap.
  for (uint32_t size : {65536u, 4096u, 256u, 16u}) {
    while (GlobalMemoryAlloc(size) != nullptr) {
    }
  }
  EXPECT_EQ(CreateViewport(16, &kFull, 256, 0, 0), nullptr);
  EXPECT_TRUE(LinkedListEmpty(RootVPRes));
  EXPECT_EQ(MemoryAvail(ResourceMemory), resourceBefore);
}

TEST_F(ViewportTest, EnumViewportsSurvivesDeletingTheOneItGets) {
  Make(1, 0);
  Make(2, 1);
  Make(3, 2);
  const int visited = EnumViewports(
      [](Viewport* vp, intptr_t user) {
        ran.push_back(std::to_string(vp->id) + " " + std::to_string(user));
        DeleteViewport(vp);
      },
      5);
  EXPECT_EQ(visited, 3);
  EXPECT_EQ(ran, (std::vector<std::string>{"1 5", "2 5", "3 5"}));
  EXPECT_TRUE(LinkedListEmpty(RootVPRes));
}

}  // namespace
