// The game's render callback: which layers a frame holds by the render
// flags and the movie (every flag clear over a movie; the movie-frame
// sprites only with a movie in progress; the still background only without
// one and not while paused), the fixed call order of the layers and their
// arguments, the stacking that order gives in the drawn picture (the layer
// called first wins where layers overlap, the background lies beneath all),
// the initials entry's result, and the credits viewports. The game's layers
// are this suite's own recording stand-ins; the sights, the sprite objects,
// the movie-frame sprites, the title and options screens and the background
// are the framework's own.
#include "framework/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/frame.h"
#include "display/nxn.h"
#include "display/texmem.h"
#include "display/viewport.h"
#include "engine/kernel_fixture.h"
#include "framework/gamehooks.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/menugfx.h"
#include "framework/movieglue.h"
#include "framework/movsprite.h"
#include "framework/ob.h"
#include "framework/options.h"
#include "framework/plotfn.h"
#include "media/nmp.h"

namespace {

// Every layer of a frame in RID_Game's call order; each draws a 24 x 20
// sprite at x = 16 x its index on one row, through a CLUT of its own, so
// that neighbours overlap by 8 pixels. The background covers the screen.
enum Layer {
  kCursors,
  kQueryQuit,
  kQueryExit,
  kHighScores,
  kHandleHighScore,
  kContinue0,
  kContinue1,
  kStats0,
  kStats1,
  kStarTally,
  kCreditScreens,
  kCredits,
  kBuildTally,
  kMisc,
  kObjects,
  kMovieSprites,
  kCards,
  kTitle,
  kOptions,
  kBackground,
  kLayers
};
const char* const kNames[kLayers] = {"cursors",         "BlitQueryQuit",     "BlitQueryExit",     "DisplayHighScores",
                                     "HandleHighScore", "BlitContinueNum 0", "BlitContinueNum 1", "BlitStats 0",
                                     "BlitStats 1",     "BlitStarTally",     "blitCreditScreens", "BlitCredits",
                                     "BuildTally",      "BlitMisc",          "objects",           "movie sprites",
                                     "blitTheCards",    "BlitTitle",         "BlitOptions",       "background"};

constexpr int kRowY = 100, kLayerW = 24, kLayerH = 20, kPitch = 16;
constexpr int16_t kLayerPage = 2;
constexpr int16_t kFirstLayerClut = 1000;
constexpr FramePixel kMoviePicture = 0x8421;

int16_t ClutOf(int layer) { return layer == kBackground ? BACKGROUND_CLUT : int16_t(kFirstLayerClut + layer); }
FramePixel ColourOf(int layer) { return FramePixel(0x0421 * (layer + 1)); }

// One frame of one tile per layer.
struct LayerFrame {
  alignas(8) unsigned char bytes[sizeof(NxNFrame) + sizeof(NxNTile)];
};
LayerFrame frames[kLayers];
const NxNFrame* FrameOf(int layer) { return reinterpret_cast<const NxNFrame*>(frames[layer].bytes); }

// What the game's layers were called with.
std::vector<int> pages;  // DisplayHighScores
int entering = 0;        // HandleHighScore's answer
std::vector<std::string> creditCalls;
BOOL moviePlaying = FALSE;

void Draw(Viewport* vp, int layer) { PlotNxNSprFrame(vp, FrameOf(layer), int16_t(kPitch * layer), kRowY, 0, 0, 0); }

BOOL MoviePlaying(void) { return moviePlaying; }
BOOL MovieDone(void) { return bMovieDonePlaying != 0; }

}  // namespace

// ---- The game's hooks (the suite links no game).

void GameInit(void) {}
int GameMain(void) { return 1; }
int GfxFrameWidth(int) { return 0; }
void KillAllAnim(void) {}
void ProcessFrameObjects(int, AlienBlock*) {}
void BlitPlotCount(Viewport*) {}

uint8_t blitCreds = 0;
void BlitQueryQuit(Viewport* vp) { Draw(vp, kQueryQuit); }
void BlitQueryExit(Viewport* vp) { Draw(vp, kQueryExit); }
void DisplayHighScores(Viewport* vp, int page) {
  pages.push_back(page);
  Draw(vp, kHighScores);
}
int HandleHighScore(Viewport* vp) {
  Draw(vp, kHandleHighScore);
  return entering;
}
void BlitContinueNum(Viewport* vp, int p) { Draw(vp, p == 1 ? kContinue1 : kContinue0); }
void BlitStats(Viewport* vp, int p) { Draw(vp, p == 1 ? kStats1 : kStats0); }
void BlitStarTally(Viewport* vp) { Draw(vp, kStarTally); }
void blitCreditScreens(Viewport* vp) { Draw(vp, kCreditScreens); }
void BlitCredits(Viewport* vp) { Draw(vp, kCredits); }
void BuildTally(Viewport* vp) { Draw(vp, kBuildTally); }
void BlitMisc(Viewport* vp) { Draw(vp, kMisc); }
void blitTheCards(Viewport* vp) { Draw(vp, kCards); }
void RID_Credit(Viewport*, RID*) { creditCalls.push_back("RID_Credit"); }
void RID_CreditLogo(Viewport*, RID*) { creditCalls.push_back("RID_CreditLogo"); }

namespace {

class RenderTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_TRUE(AllocPrimPool(kPrimPoolRecords));
    ASSERT_NE(setup_bitmap(), nullptr);
    picture_.assign(kFrameWidth * kFrameHeight, kMoviePicture);
    output = lpPreTransBuffer = picture_.data();
    rectScrn = RECT{0, 0, 320, 240};
    pNMPIsMoviePlaying = MoviePlaying;
    pNMPIsPaused = NMPIsPaused;
    pMovieDonePlaying = MovieDone;
    moviePlaying = FALSE;
    pNMP = nullptr;
    pages.clear();
    creditCalls.clear();
    entering = 0;

    // Every layer's texels are 1: colour 1 of its CLUT.
    std::memset(bitmap + kLayerPage * kTexturePageBytes, 1, kTexturePageBytes);
    std::memset(bitmap + 24 * kTexturePageBytes, 1, 2 * kTexturePageBytes);
    for (int l = 0; l < kLayers; ++l) {
      Clut* clut = AllocateClut(16, ClutOf(l));
      ASSERT_NE(clut, nullptr);
      clut->colour[0] = PIXEL_TRANSPARENT;
      clut->colour[1] = ColourOf(l);
      ASSERT_TRUE(AddClut(ClutIDTable, ClutPointerTable, clut));
      std::memset(frames[l].bytes, 0, sizeof frames[l].bytes);
      auto* f = reinterpret_cast<NxNFrame*>(frames[l].bytes);
      f->count = 1;
      f->x1 = kLayerW;
      f->y1 = kLayerH;
      f->tile[0] = NxNTile{0, 0, kLayerW, kLayerH, 0, 0, ClutOf(l), kLayerPage, NXN_RELOCATED, 0};
    }

    // The framework's own layers: a sight, one sprite object, one movie-frame
    // sprite in the buffer filled last, the still background asked for.
    sight_ = Ob{};
    sight_.img = FrameOf(kCursors);
    sight_.x = int16_t(kPitch * kCursors);
    sight_.y = kRowY;
    sight_.type = OB_PLAIN;
    gun_obptr[0] = &sight_;
    gun_obptr[1] = nullptr;
    ob_mem_init();
    Ob* ob = ob_add(OB_PLAIN);
    ASSERT_NE(ob, nullptr);
    const ObDef def{int16_t(kPitch * kObjects), kRowY, kLayerW, kLayerH, 0, 0, FrameOf(kObjects), 0, 0};
    ob_init(ob, &def);
    std::memset(Objects1, 0, sizeof Objects1);
    std::memset(Objects2, 0, sizeof Objects2);
    Objects = Objects1;
    tpage_dblbuf = 0;
    FrameObject& slot = Objects2[0];
    slot.valid = slot.active = 1;
    slot.x = int16_t(kPitch * kMovieSprites);
    slot.y = kRowY;
    slot.w = kLayerW;
    slot.h = kLayerH;
    slot.tpage = kLayerPage;
    slot.clut = ClutOf(kMovieSprites);
    validObjects = 1;
    bDrawBackground = 1;
    // One picture on each menu screen; the title's blinking extra off.
    GameOptions.arcaderooms = 1;
    titleGFX[0] = MenuGfx{GFX_SHOWN, kPitch * kTitle, kRowY, 0};
    TitleFrames[0] = FrameOf(kTitle);
    optionsGFX[0] = MenuGfx{GFX_SHOWN, kPitch * kOptions, kRowY, 0};
    OptionsFrames[0] = FrameOf(kOptions);
    ClearFlags();
    MovieInProgress();

    // The game viewport as the game-loop task makes it.
    RECT full{0, 0, 320, 240};
    vp_ = CreateViewport(16, &full, 256, 0, 0);
    ASSERT_NE(vp_, nullptr);
    SetViewportBackColour(vp_, VPColour{31, 125, 31}, VIEWPORT_FILL_TRANSPARENT);
    rid_ = CreateRID(vp_, 0, RID_Game, 0);
    ASSERT_NE(rid_, nullptr);
  }
  void TearDown() override {
    gun_obptr[0] = nullptr;
    titleGFX[0].state = optionsGFX[0].state = GFX_HIDDEN;
    TitleFrames[0] = OptionsFrames[0] = nullptr;
    pNMP = nullptr;
    pNMPIsMoviePlaying = nullptr;
    pNMPIsPaused = nullptr;
    pMovieDonePlaying = nullptr;
    FreePrimPool();
    output = lpPreTransBuffer = nullptr;
    KernelTest::TearDown();
  }

  static void ClearFlags() {
    bQueryQuit = bQueryExit = ShowHighScoreScreen = bHandleHighScore = ShowContinue = blitStats = 0;
    bBlitStarTally = bBlitCreditScreens = bBuildTally = bBlitTheCards = bBlitTitle = bBlitOptions = 0;
    blitCreds = 0;
  }
  static void SetEveryFlag() {
    bQueryQuit = bQueryExit = bHandleHighScore = bBlitStarTally = bBlitCreditScreens = bBuildTally = 1;
    bBlitTheCards = bBlitTitle = bBlitOptions = 1;
    ShowHighScoreScreen = 1;
    ShowContinue = blitStats = 3;
    blitCreds = 1;
  }
  // A mission movie playing; or none (ended, or never started).
  static void MovieInProgress() {
    bMovieDonePlaying = 0;
    moviePlaying = TRUE;
  }
  static void NoMovie() {
    bMovieDonePlaying = 1;
    moviePlaying = FALSE;
  }
  // The movie stands paused (the pause panel, or past its stop frame).
  void Paused(bool paused) {
    player_ = NMPPlayer{};
    player_.state = NMP_PAUSED;
    pNMP = paused ? &player_ : nullptr;
  }

  // One frame's render items, the pool restarted first as the frame start
  // does (there is no display to choose a draw buffer from).
  static void Prepare() {
    CurPrim = PrimPool;
    PrepareViewports();
  }
  // The layers the frame's records belong to, in the order they were taken.
  static std::vector<std::string> Layers() {
    std::vector<std::string> out;
    for (const Prim* p = PrimPool; p < CurPrim; ++p) {
      std::string name = "?";
      for (int l = 0; l < kLayers; ++l)
        if (p->kind == PRIM_SPRITE && p->spr.clut == ClutOf(l)) name = kNames[l];
      if (out.empty() || out.back() != name) out.push_back(name);
    }
    return out;
  }
  // Row y of the drawn picture against the layers expected on it: at each
  // pixel the lowest-numbered layer covering it, else `base`.
  void ExpectRow(int y, const std::vector<int>& drawn, FramePixel base) const {
    for (int x = 0; x < kFrameWidth; ++x) {
      FramePixel want = base;
      if (y >= kRowY && y < kRowY + kLayerH) {
        for (int l : drawn) {
          if (x >= kPitch * l && x < kPitch * l + kLayerW) {
            want = ColourOf(l);
            break;
          }
        }
      }
      ASSERT_EQ(picture_[size_t(y) * kFrameWidth + x], want) << "x " << x << " y " << y;
    }
  }
  static std::vector<std::string> Names(const std::vector<int>& layers) {
    std::vector<std::string> out;
    for (int l : layers) out.push_back(kNames[l]);
    return out;
  }

  std::vector<FramePixel> picture_;
  Viewport* vp_ = nullptr;
  RID* rid_ = nullptr;
  Ob sight_{};
  NMPPlayer player_{};
};

TEST_F(RenderTest, EveryFlagClearOverAMovieHoldsSightsHudObjectsAndMovieSprites) {
  Prepare();
  const std::vector<int> drawn = {kCursors, kMisc, kObjects, kMovieSprites};
  EXPECT_EQ(Layers(), Names(drawn));
  ProcessViewports();
  // The movie picture is not filled over; only those four lie on it.
  ExpectRow(kRowY + 5, drawn, kMoviePicture);
  ExpectRow(50, drawn, kMoviePicture);
}

TEST_F(RenderTest, MovieSpritesOnlyWhileAMovieIsInProgressAndValid) {
  struct Case {
    int valid, done;
    bool drawn;
  };
  for (Case c : {Case{1, 0, true}, Case{1, 1, false}, Case{0, 0, false}, Case{0, 1, false}}) {
    validObjects = int16_t(c.valid);
    bMovieDonePlaying = c.done;
    bDrawBackground = 0;
    Prepare();
    const std::vector<std::string> layers = Layers();
    EXPECT_EQ(std::find(layers.begin(), layers.end(), "movie sprites") != layers.end(), c.drawn)
        << "valid " << c.valid << " done " << c.done;
    ProcessViewports();
  }
}

TEST_F(RenderTest, StillBackgroundOnlyWithoutAMovieAndNotWhilePaused) {
  struct Case {
    int done;
    bool paused, drawn;
  };
  // A movie paused at its stop frame counts as done and keeps its picture.
  for (Case c : {Case{1, false, true}, Case{1, true, false}, Case{0, false, false}, Case{0, true, false}}) {
    bMovieDonePlaying = c.done;
    Paused(c.paused);
    Prepare();
    int records = 0;
    for (const Prim* p = vp_->ot[10]; p != nullptr; p = p->next) ++records;
    EXPECT_EQ(records, c.drawn ? 2 : 0) << "done " << c.done << " paused " << c.paused;
    const std::vector<std::string> layers = Layers();
    EXPECT_EQ(!layers.empty() && layers.back() == "background", c.drawn);
    ProcessViewports();
  }
}

TEST_F(RenderTest, LayersAreCalledInTheirFixedOrder) {
  SetEveryFlag();
  Prepare();
  EXPECT_EQ(Layers(), Names({kCursors, kQueryQuit, kQueryExit, kHighScores, kHandleHighScore, kContinue0, kContinue1,
                             kStats0, kStats1, kStarTally, kCreditScreens, kCredits, kBuildTally, kMisc, kObjects,
                             kMovieSprites, kCards, kTitle, kOptions}));
  ProcessViewports();

  NoMovie();
  Prepare();
  EXPECT_EQ(Layers(), Names({kCursors, kQueryQuit, kQueryExit, kHighScores, kHandleHighScore, kContinue0, kContinue1,
                             kStats0, kStats1, kStarTally, kCreditScreens, kCredits, kBuildTally, kMisc, kObjects,
                             kCards, kTitle, kOptions, kBackground}));
}

TEST_F(RenderTest, EachFlagDrawsItsOwnLayerAndPlayer) {
  struct Case {
    int* flag;
    int value;
    std::vector<int> layers;  // besides the three always there
  };
  const Case cases[] = {
      {&bQueryQuit, 1, {kQueryQuit}},
      {&bQueryExit, 1, {kQueryExit}},
      {&ShowHighScoreScreen, 2, {kHighScores}},
      {&bHandleHighScore, 1, {kHandleHighScore}},
      {&ShowContinue, 1, {kContinue0}},
      {&ShowContinue, 2, {kContinue1}},
      {&blitStats, 1, {kStats0}},
      {&blitStats, 2, {kStats1}},
      {&bBlitStarTally, 1, {kStarTally}},
      {&bBlitCreditScreens, 1, {kCreditScreens}},
      {&bBuildTally, 1, {kBuildTally}},
      {&bBlitTheCards, 1, {kCards}},
      {&bBlitTitle, 1, {kTitle}},
      {&bBlitOptions, -1, {kOptions}},  // any nonzero value
  };
  NoMovie();
  bDrawBackground = 0;
  for (const Case& c : cases) {
    ClearFlags();
    *c.flag = c.value;
    Prepare();
    std::vector<int> want = {kCursors};
    for (int l : c.layers)
      if (l < kMisc) want.push_back(l);
    want.push_back(kMisc);
    want.push_back(kObjects);
    for (int l : c.layers)
      if (l > kObjects) want.push_back(l);
    EXPECT_EQ(Layers(), Names(want)) << kNames[c.layers[0]];
    ProcessViewports();
  }
  ClearFlags();
  blitCreds = 1;
  Prepare();
  EXPECT_EQ(Layers(), Names({kCursors, kCredits, kMisc, kObjects}));
}

TEST_F(RenderTest, ScorePageIsTheFlagLessOne) {
  for (int n : {1, 2, 3}) {
    ShowHighScoreScreen = n;
    Prepare();
    ProcessViewports();
  }
  EXPECT_EQ(pages, (std::vector<int>{0, 1, 2}));
}

TEST_F(RenderTest, InitialsEntryResultIsKeptWhileItRuns) {
  bStillEnteringHighScore = 1;
  Prepare();  // not running: left alone
  EXPECT_EQ(bStillEnteringHighScore, 1);
  bHandleHighScore = 1;
  for (int answer : {1, 0, 1}) {
    entering = answer;
    Prepare();
    EXPECT_EQ(bStillEnteringHighScore, answer);
  }
}

// Drawn into the picture: where layers overlap the one called first shows,
// over the movie picture; without a movie the still background lies under
// every layer and shows where none is.
TEST_F(RenderTest, LayerCalledFirstLiesOnTop) {
  SetEveryFlag();
  Prepare();
  ProcessViewports();
  std::vector<int> drawn;
  for (int l = 0; l < kBackground; ++l) drawn.push_back(l);
  ExpectRow(kRowY, drawn, kMoviePicture);
  ExpectRow(kRowY + kLayerH - 1, drawn, kMoviePicture);

  NoMovie();
  Prepare();
  ProcessViewports();
  drawn.erase(std::find(drawn.begin(), drawn.end(), int(kMovieSprites)));
  ExpectRow(kRowY + 10, drawn, ColourOf(kBackground));
  ExpectRow(0, drawn, ColourOf(kBackground));
  ExpectRow(239, drawn, ColourOf(kBackground));
}

// ---- The credits viewports.

TEST_F(RenderTest, CreditViewportsAreMadeAndDeleted) {
  DeleteCreditViewport();  // none made: nothing happens
  EXPECT_EQ(ListLength(RootVPRes), 1);
  const uint64_t before = FreeTotal();

  SetupCreditViewport();
  struct Want {
    Viewport* vp;
    RID* rid;
    RECT rect;
    int16_t priority;
    uint16_t flags;
    RIDCallback callback;
  };
  const Want wants[] = {
      {QLData.creditViewport, QLData.creditRid, RECT{8, 57, 312, 187}, -2, VIEWPORT_FILL_BACKCOLOUR, RID_Credit},
      {QLData.creditLogoViewport, QLData.creditLogoRid, RECT{8, 8, 312, 232}, -1, 0, RID_CreditLogo},
  };
  for (const Want& w : wants) {
    ASSERT_NE(w.vp, nullptr);
    ASSERT_NE(w.rid, nullptr);
    EXPECT_EQ(w.vp->id, 16);
    EXPECT_EQ(w.vp->rect.left, w.rect.left);
    EXPECT_EQ(w.vp->rect.top, w.rect.top);
    EXPECT_EQ(w.vp->rect.right, w.rect.right);
    EXPECT_EQ(w.vp->rect.bottom, w.rect.bottom);
    EXPECT_EQ(w.vp->buckets, 256);
    EXPECT_EQ(w.vp->node.priority, w.priority);
    EXPECT_EQ(w.vp->user, w.priority);
    EXPECT_EQ(w.vp->flags & VIEWPORT_FILL_MODE, w.flags);
    EXPECT_EQ(w.vp->back.red | w.vp->back.green | w.vp->back.blue, 0);
    EXPECT_EQ(w.vp->fadeTarget, 255);
    EXPECT_EQ(w.vp->fadeRate, 0);
    EXPECT_EQ(w.rid->callback, w.callback);
    EXPECT_EQ(w.rid->node.priority, 0);
    EXPECT_EQ(w.rid->user, 0);
    EXPECT_EQ(ListLength(&w.vp->rids), 1);
  }
  // Both come before the game viewport in the frame.
  Prepare();
  EXPECT_EQ(creditCalls, (std::vector<std::string>{"RID_Credit", "RID_CreditLogo"}));
  EXPECT_EQ(RootVPRes->next, &QLData.creditViewport->node);
  ProcessViewports();

  DeleteCreditViewport();
  EXPECT_EQ(QLData.creditViewport, nullptr);
  EXPECT_EQ(QLData.creditRid, nullptr);
  EXPECT_EQ(QLData.creditLogoViewport, nullptr);
  EXPECT_EQ(QLData.creditLogoRid, nullptr);
  EXPECT_EQ(ListLength(RootVPRes), 1);
  EXPECT_EQ(FreeTotal(), before);
  DeleteCreditViewport();
  EXPECT_EQ(FreeTotal(), before);
}

}  // namespace
