// The menu pictures: the title's and the options screen's drawing order
// (layers from the top, records from the last), the states that show and
// blink, the title's extra picture on the engine tick, the panels' slide,
// rows naming frames the bank lacks; the language words choosing tables,
// menus and art; and the sample disc's menu art loaded through the
// program's own loaders: every frame at its size on the menus' pages with
// registered palettes, each language's pictures drawn where its layout puts
// them, unloading and reloading without leaks, damaged banks refused.
#include "framework/menugfx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/frame.h"
#include "display/nxn.h"
#include "display/texmem.h"
#include "display/viewport.h"
#include "engine/filesys.h"
#include "engine/heap.h"
#include "engine/rbh.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/menuitems.h"
#include "framework/options.h"
#include "platform/files.h"
#include "support/platform_fixture.h"
#include "tools/disc/disc.h"
#include "tools/disc/menus.h"
#include "tools/nxnwriter.h"
#include "tools/rbhwriter.h"

namespace {

namespace ml = menulayout;

// One drawn frame: which (the fake frames' number) and where.
struct Drawn {
  int id;
  int x, y;
  bool operator==(const Drawn&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Drawn& d) {
  return os << "{" << d.id << " at " << d.x << "," << d.y << "}";
}

// Fake frames of one 4 x 4 tile each, told apart by their texel place:
// id = u + 256 v. Options frame i is id i, title frame i is id 100 + i and
// main-bank frame n is id 300 + n - 177.
alignas(8) unsigned char fakes[512][32];
const NxNFrame* Fake(int id) {
  auto* f = reinterpret_cast<NxNFrame*>(fakes[id]);
  f->count = 1;
  f->x0 = f->y0 = 0;
  f->x1 = f->y1 = 4;
  NxNTile& t = f->tile[0];
  t = NxNTile{0, 0, 4, 4, uint8_t(id & 255), uint8_t(id >> 8), 5, 18, NXN_RELOCATED, 0};
  return f;
}

void ResetTables() {
  for (int lang = 0; lang < ml::kMenuLanguages; ++lang) {
    TitleGfxTable* title[] = {&e_titleGFX, &s_titleGFX, &f_titleGFX, &i_titleGFX};
    OptionsGfxTable* options[] = {&e_optionsGFX, &s_optionsGFX, &f_optionsGFX, &i_optionsGFX};
    for (int r = 0; r < ml::kTitlePictures; ++r) {
      const ml::Picture& p = ml::kTitle[lang][r];
      (*title[lang])[size_t(r)] = {0, p.x, p.y, p.layer};
    }
    for (int r = 0; r < ml::kOptionsPictures; ++r) {
      const ml::Picture& p = ml::kOptions[lang][size_t(r)];
      (*options[lang])[size_t(r)] = {0, p.x, p.y, p.layer};
    }
  }
  for (size_t r = 0; r < e_configSelectGFX.size(); ++r) {
    const ml::PanelRow& p = ml::kConfigSelect[r];
    e_configSelectGFX[r] = {0, p.panel, p.frame, p.xoff, p.y};
  }
  for (size_t r = 0; r < e_configGFX.size(); ++r) {
    const ml::PanelRow& p = ml::kConfig[r];
    e_configGFX[r] = {0, p.panel, p.frame, p.xoff, p.y};
  }
  for (OtherGfx& g : e_optionsOtherGFX) g.state = 0;
  titleGFX = e_titleGFX.data();
  optionsGFX = e_optionsGFX.data();
  optionsOtherGFX = e_optionsOtherGFX.data();
  configSelectGFX = e_configSelectGFX.data();
  configGFX = e_configGFX.data();
}

class MenuGfxTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    heap_.assign(kHeapSize / sizeof(uint64_t), 0);
    GlobalMemoryInit(heap_.data(), kHeapSize);
    plat::SetDriveMap(platform_->folder(), {});
    CDInit();
    ASSERT_NE(setup_bitmap(), nullptr);
    ASSERT_TRUE(AllocPrimPool(kPrimPoolRecords));
    vp_.buckets = 16;
    vp_.ot = ot_;
    vp_.rect = RECT{0, 0, kFrameWidth, kFrameHeight};
    vp_.clip = vp_.rect;
    picture_.assign(size_t(kFrameWidth) * kFrameHeight, kPaper);
    GameOptions = GameOptionsRecord{};
    SetDefaultGameOptions(&GameOptions);
    ResetTables();
    SliderCCOffset = 0;
    VBLcounter = 16;
    RealTimerTickOver.store(0);
    gun_hooks = GunGameHooks{};
  }
  void TearDown() override {
    UnloadTitleGFX();
    UnloadOptionsGFX();
    std::fill(std::begin(TitleFrames), std::end(TitleFrames), nullptr);
    std::fill(std::begin(OptionsFrames), std::end(OptionsFrames), nullptr);
    gun_hooks = GunGameHooks{};
    ResetTables();
    FreePrimPool();
    output = nullptr;
    plat::ResetDriveMap();
    _GlobalMemoryPool = nullptr;
    HeadlessTest::TearDown();
  }

  // Every frame of both screens a fake one.
  static void FakeFrames() {
    for (int i = 0; i < ml::kOptionsPictures; ++i) OptionsFrames[i] = Fake(i);
    for (int i = 0; i < ml::kTitlePictures; ++i) TitleFrames[i] = Fake(100 + i);
    gun_hooks.gfx_frame = [](int n, int* w, int* h) -> const NxNFrame* {
      *w = *h = 8;
      return n >= 177 && n <= 181 ? Fake(300 + n - 177) : nullptr;
    };
  }

  // The frames drawn since the last call, in the order they were drawn
  // (the first lies in front); the ordering table is emptied.
  std::vector<Drawn> Take() {
    std::vector<Drawn> out;
    for (Prim*& head : ot_) {
      for (const Prim* p = head; p != nullptr; p = p->next) {
        EXPECT_EQ(head, ot_[0]) << "drawn below depth 0";
        out.insert(out.begin(), Drawn{(p->spr.u >> 16) | (p->spr.v >> 16) << 8, p->spr.x, p->spr.y});
      }
      head = nullptr;
    }
    CurPrim = PrimPool;
    return out;
  }

  std::string Folder() const { return platform_->folder(); }

  void Render() {
    output = picture_.data();
    rectScrn = RECT{0, 0, kFrameWidth, kFrameHeight};
    nDebugFlags |= DEBUG_DRAW_PRIMS;
    ProcessViewport(&vp_);
    CurPrim = PrimPool;
  }

  static constexpr FramePixel kPaper = 0x1234;
  std::vector<uint64_t> heap_;
  Viewport vp_{};
  Prim* ot_[16] = {};
  std::vector<FramePixel> picture_;
};

// ------------------------------------------------------------ drawing

TEST_F(MenuGfxTest, TitleRecordsByLayerFromTheTopThenByRecordFromTheLast) {
  FakeFrames();
  GameOptions.arcaderooms = 1;
  struct Case {
    const char* what;
    int32_t layers[5];
    int32_t states[5];
    uint32_t vbl;
    std::vector<int> order;  // title records, first drawn first
  } cases[] = {
      {"the English layers, all shown", {0, 1, 2, 2, 2}, {1, 1, 1, 1, 1}, 0, {4, 3, 2, 1, 0}},
      {"a high layer comes first", {7, 1, 2, 2, 2}, {1, 1, 1, 1, 1}, 0, {0, 4, 3, 2, 1}},
      {"hidden records are never drawn", {0, 1, 2, 2, 2}, {1, 0, 1, 0, 1}, 16, {4, 2, 0}},
      {"blinking, VBL bit 4 clear (15)", {0, 1, 2, 2, 2}, {1, 1, 2, 1, 2}, 15, {3, 1, 0}},
      {"blinking, VBL 16", {0, 1, 2, 2, 2}, {1, 1, 2, 1, 2}, 16, {4, 3, 2, 1, 0}},
      {"blinking, VBL 31", {0, 1, 2, 2, 2}, {2, 1, 1, 1, 1}, 31, {4, 3, 2, 1, 0}},
      {"blinking, VBL 32", {0, 1, 2, 2, 2}, {2, 1, 1, 1, 1}, 32, {4, 3, 2, 1}},
      {"layer 99 is drawn", {99, 1, 2, 2, 2}, {1, 0, 0, 0, 0}, 0, {0}},
      {"a layer above 99 is not", {100, 1, 2, 2, 2}, {1, 0, 0, 0, 0}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int r = 0; r < 5; ++r) {
      titleGFX[r].layer = c.layers[r];
      titleGFX[r].state = c.states[r];
    }
    titleGFX[5].state = 1;  // record 5 is no record of the layer loop
    VBLcounter = c.vbl;
    BlitTitle(&vp_);
    std::vector<Drawn> want;
    for (int r : c.order) want.push_back({100 + r, titleGFX[r].x, titleGFX[r].y});
    EXPECT_EQ(Take(), want);
  }
}

TEST_F(MenuGfxTest, TitleExtraPictureBlinksOnTheEngineTickWhileTheArcadeRoomsAreOff) {
  FakeFrames();
  titleGFX[0].state = 1;
  struct Case {
    int32_t arcade;
    uint32_t tick, vbl;
    bool extra;
  } cases[] = {{0, 16, 0, true}, {0, 31, 0, true}, {0, 15, 16, false}, {0, 32, 16, false}, {1, 16, 16, false},
               {2, 16, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "arcade " << c.arcade << " tick " << c.tick << " vbl " << c.vbl);
    GameOptions.arcaderooms = c.arcade;
    RealTimerTickOver.store(c.tick);
    VBLcounter = c.vbl;
    BlitTitle(&vp_);
    std::vector<Drawn> want;
    if (c.extra) want.push_back({105, 60, 40});  // in front of everything
    want.push_back({100, 0, 0});
    EXPECT_EQ(Take(), want);
  }
}

TEST_F(MenuGfxTest, OptionsPassesPanelRowsThenMarksThenRecordsWithinEachLayer) {
  FakeFrames();
  optionsGFX[0].state = 1;   // layer 0
  optionsGFX[11].state = 1;  // layer 1
  optionsGFX[12].state = 2;  // layer 1, blinking (VBL 16)
  optionsGFX[19].state = 1;  // layer 2
  configSelectGFX[1].state = 1;  // frame 87, layer 3: (54 + 9, 60)
  configSelectGFX[2].state = 1;  // frame 88, layer 4: (54 + 23, 60)
  configSelectGFX[0].state = 1;  // given frame 14, layer 1
  configSelectGFX[0].frame = 14;
  configGFX[23].state = 1;   // frame 75, layer 3: (63, 200)
  configGFX[25].state = 1;   // frame 75, right panel: (170 + 9, 200)
  configGFX[0].state = 1;    // given frame 18, layer 1
  configGFX[0].frame = 18;
  optionsOtherGFX[0].state = 1;   // gfx 181 at (160, 78)
  optionsOtherGFX[24].state = 1;  // gfx 177 at (276, 159)
  BlitOptions(&vp_);
  const std::vector<Drawn> want = {
      {88, 77, 60},                                   // layer 4
      {87, 63, 60}, {75, 179, 200}, {75, 63, 200},     // layer 3: select rows, then config rows from the last
      {19, 160, 8},                                   // layer 2
      {14, 66, 16}, {18, 66, 16},                     // layer 1: a select row, a config row,
      {300, 276, 159}, {304, 160, 78},                // the marks from the last,
      {12, 2, 130}, {11, 3, 46},                      // the records from the last
      {0, 0, 0},                                      // layer 0
  };
  EXPECT_EQ(Take(), want);

  // Only the rows of one panel kind.
  BlitConfigOptions(&vp_);
  EXPECT_EQ(Take(), (std::vector<Drawn>{{75, 179, 200}, {75, 63, 200}, {18, 66, 16}}));
  BlitConfigSelectOptions(&vp_);
  EXPECT_EQ(Take(), (std::vector<Drawn>{{88, 77, 60}, {87, 63, 60}, {14, 66, 16}}));
}

TEST_F(MenuGfxTest, PanelRowsSlideWithTheOffset) {
  FakeFrames();
  configSelectGFX[0].state = 1;  // left panel, x offset 12
  configSelectGFX[9].state = 1;  // right panel, x offset 12
  configSelectGFX[9].panel = 7;  // any value but 0 is the right panel
  struct Case {
    int slide, left, right;
  } cases[] = {{0, 66, 182}, {160, -94, 342}, {40, 26, 222}};
  for (const Case& c : cases) {
    SliderCCOffset = c.slide;
    BlitOptions(&vp_);
    EXPECT_EQ(Take(), (std::vector<Drawn>{{84, c.right, 16}, {83, c.left, 16}})) << "slide " << c.slide;
  }
}

TEST_F(MenuGfxTest, RowsNamingFramesTheBankLacksDrawNothing) {
  FakeFrames();
  for (int32_t frame : {-1, 100, 200, -2147483647 - 1}) {
    configGFX[19].state = 1;
    configGFX[19].frame = frame;  // the joystick's fire button picture, rewritten from the options
    configSelectGFX[3].state = 1;
    configSelectGFX[3].frame = frame;
    BlitOptions(&vp_);
    EXPECT_TRUE(Take().empty()) << frame;
  }
  // Nothing loaded: no frames, no marks.
  std::fill(std::begin(OptionsFrames), std::end(OptionsFrames), nullptr);
  std::fill(std::begin(TitleFrames), std::end(TitleFrames), nullptr);
  gun_hooks.gfx_frame = nullptr;
  for (MenuGfx& g : e_optionsGFX) g.state = 1;
  for (OtherGfx& g : e_optionsOtherGFX) g.state = 1;
  for (MenuGfx& g : e_titleGFX) g.state = 1;
  GameOptions.arcaderooms = 0;
  RealTimerTickOver.store(16);
  BlitOptions(&vp_);
  BlitTitle(&vp_);
  BlitTitle(nullptr);
  BlitOptions(nullptr);
  EXPECT_TRUE(Take().empty());
}

// ------------------------------------------------------------ languages

TEST(MenuArtLanguage, EveryLanguageWordFindsItsArt) {
  struct Case {
    int language, art;
  } cases[] = {{0, ml::MENU_ENGLISH}, {1, ml::MENU_ENGLISH}, {2, ml::MENU_ENGLISH}, {3, ml::MENU_SPANISH},
               {4, ml::MENU_FRENCH},  {5, ml::MENU_ENGLISH}, {6, ml::MENU_ITALIAN}, {7, ml::MENU_ENGLISH},
               {-1, ml::MENU_ENGLISH}, {1000000, ml::MENU_ENGLISH}};
  for (const Case& c : cases) EXPECT_EQ(MenuArtLanguage(c.language), c.art) << c.language;
}

// The tables of the Part that are given in full: the title's, and the
// English select panel's.
TEST(MenuTables, TitleRecordsAndSelectRowsAsGiven) {
  struct Title {
    const TitleGfxTable* gfx;
    const TitleFrameDefs* defs;
    int32_t rec[6][5];  // x, y, layer, width, height
  } titles[] = {
      {&e_titleGFX, &e_title_frame_def,
       {{0, 0, 0, 320, 240}, {101, 137, 1, 128, 80}, {114, 139, 2, 104, 32}, {101, 163, 2, 136, 24},
        {129, 187, 2, 72, 24}, {60, 40, 2, 200, 40}}},
      {&s_titleGFX, &s_title_frame_def,
       {{0, 0, 0, 320, 240}, {98, 140, 1, 128, 56}, {96, 140, 2, 136, 24}, {104, 159, 2, 120, 24},
        {126, 177, 2, 72, 24}, {50, 40, 2, 304, 56}}},
      {&f_titleGFX, &f_title_frame_def,
       {{0, 0, 0, 320, 240}, {100, 136, 1, 120, 64}, {99, 137, 2, 128, 24}, {111, 159, 2, 104, 24},
        {112, 177, 2, 96, 24}, {80, 50, 2, 304, 56}}},
      {&i_titleGFX, &i_title_frame_def,
       {{0, 0, 0, 320, 240}, {114, 137, 1, 96, 64}, {124, 140, 2, 80, 24}, {116, 159, 2, 88, 24},
        {134, 176, 2, 56, 24}, {60, 40, 2, 304, 56}}},
  };
  for (const Title& t : titles) {
    for (int r = 0; r < 6; ++r) {
      SCOPED_TRACE(testing::Message() << "record " << r);
      const MenuGfx& g = (*t.gfx)[size_t(r)];
      const MenuFrameDef& d = (*t.defs)[size_t(r)];
      EXPECT_EQ(g.state, 0);
      EXPECT_EQ(g.x, t.rec[r][0]);
      EXPECT_EQ(g.y, t.rec[r][1]);
      EXPECT_EQ(g.layer, t.rec[r][2]);
      EXPECT_EQ(d.width, t.rec[r][3]);
      EXPECT_EQ(d.height, t.rec[r][4]);
    }
  }
  const int32_t select[9][4] = {{0, 83, 12, 16}, {0, 87, 9, 60},  {0, 88, 23, 60},  {0, 85, 9, 100}, {0, 90, 10, 100},
                                {0, 86, 9, 140}, {0, 89, 12, 140}, {0, 91, 9, 200}, {0, 92, 13, 200}};
  for (int r = 0; r < 18; ++r) {
    const ConfigGfx& g = e_configSelectGFX[size_t(r)];
    const int32_t* want = select[r % 9];
    EXPECT_EQ(g.panel, r < 9 ? 0 : 1) << r;
    EXPECT_EQ(g.frame, r == 9 ? 84 : want[1]) << r;
    EXPECT_EQ(g.xoff, want[2]) << r;
    EXPECT_EQ(g.y, want[3]) << r;
  }
  // The marks: lives at y 78, the two volumes at y 133 and 159.
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(e_optionsOtherGFX[size_t(k)].frame, 181);
    EXPECT_EQ(e_optionsOtherGFX[size_t(k)].x, 160 + 18 * k);
    EXPECT_EQ(e_optionsOtherGFX[size_t(k)].y, 78);
  }
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(i_optionsOtherGFX[size_t(7 + k)].frame, 177);
    EXPECT_EQ(i_optionsOtherGFX[size_t(7 + k)].x, 220 + 7 * k);
    EXPECT_EQ(i_optionsOtherGFX[size_t(7 + k)].y, 133);
    EXPECT_EQ(i_optionsOtherGFX[size_t(16 + k)].y, 159);
  }
  // The configuration exits: frames 75 and 76 at y 200.
  for (int r = 23; r < 27; ++r) {
    EXPECT_EQ(e_configGFX[size_t(r)].frame, r % 2 == 1 ? 75 : 76) << r;
    EXPECT_EQ(e_configGFX[size_t(r)].y, 200) << r;
  }
  // Records the Part places.
  EXPECT_EQ(e_optionsGFX[1].x, 120);
  EXPECT_EQ(e_optionsGFX[1].y, 43);
  EXPECT_EQ(e_optionsGFX[2].x, 290);
  EXPECT_EQ(e_optionsGFX[11].x, 3);
  EXPECT_EQ(e_optionsGFX[11].y, 46);
  EXPECT_EQ(e_optionsGFX[13].x, 136);
  EXPECT_EQ(e_optionsGFX[13].y, 209);
  EXPECT_EQ(e_optionsGFX[18].y, 102);
  EXPECT_EQ(e_optionsGFX[19].x, 160);
  EXPECT_EQ(e_optionsGFX[20].x, 0);
  EXPECT_EQ(e_optionsGFX[20].y, 8);
  EXPECT_EQ(e_options_frame_def[19].width, 160);
  EXPECT_EQ(e_options_frame_def[19].height, 224);
  EXPECT_EQ(e_optionsGFX[19].layer, 2);
}

// ------------------------------------------------------------ the disc's art

class MenuArtTest : public MenuGfxTest {
 protected:
  void SetUp() override {
    MenuGfxTest::SetUp();
    ASSERT_TRUE(disc::WriteMenuArt(disc::DiscTree{Folder(), 2}));
  }
  std::string ArtPath(const std::string& name) const { return Folder() + "/QUELFIRE/ART/GFX/" + name; }
  // Texture pages 18-23, where the menu art lies.
  static std::vector<uint8_t> ArtPages() { return {bitmap + 18 * kTexturePageBytes, bitmap + 24 * kTexturePageBytes}; }
  static void ClearArtPages() { std::memset(bitmap + 18 * kTexturePageBytes, 0, 6 * kTexturePageBytes); }
};

// Checks a loaded bank against its layout: every frame at its size, every
// tile on the menus' pages through a registered palette.
void ExpectBank(const NxNFrame* const* frames, const ml::Picture* layout, int count) {
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(testing::Message() << "frame " << i);
    const NxNFrame* f = frames[i];
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->x1 - f->x0, layout[i].width);
    EXPECT_EQ(f->y1 - f->y0, layout[i].height);
    ASSERT_GT(f->count, 0);
    for (int32_t k = 0; k < f->count; ++k) {
      const NxNTile& t = f->tile[k];
      EXPECT_TRUE(t.flags & NXN_RELOCATED);
      EXPECT_GE(t.tpage, 18);
      EXPECT_LE(t.tpage, 23);
      EXPECT_LE(t.u + (t.x1 - t.x0), 256);
      EXPECT_LE(t.v + (t.y1 - t.y0), 256);
      EXPECT_NE(ClutLookup(t.clut), nullptr) << t.clut;
    }
  }
}

TEST_F(MenuArtTest, EveryLanguageLoadsItsOwnArtTablesAndMenus) {
  struct Case {
    int language, art;
    Menu* title;
    Menu* options;
    Menu* select;
    Menu* config;
    MenuGfx* titleGfx;
    MenuGfx* optionsGfx;
  } cases[] = {
      {0, 0, &e_TitleMenu, &e_OptionsMenu, &e_SelectControllerMenu, &e_ConfigControllerMenu, e_titleGFX.data(),
       e_optionsGFX.data()},
      {3, 1, &s_TitleMenu, &s_OptionsMenu, &s_SelectControllerMenu, &s_ConfigControllerMenu, s_titleGFX.data(),
       s_optionsGFX.data()},
      {4, 2, &f_TitleMenu, &f_OptionsMenu, &f_SelectControllerMenu, &f_ConfigControllerMenu, f_titleGFX.data(),
       f_optionsGFX.data()},
      {6, 3, &i_TitleMenu, &i_OptionsMenu, &i_SelectControllerMenu, &i_ConfigControllerMenu, i_titleGFX.data(),
       i_optionsGFX.data()},
      {5, 0, &e_TitleMenu, &e_OptionsMenu, &e_SelectControllerMenu, &e_ConfigControllerMenu, e_titleGFX.data(),
       e_optionsGFX.data()},
      {-3, 0, &e_TitleMenu, &e_OptionsMenu, &e_SelectControllerMenu, &e_ConfigControllerMenu, e_titleGFX.data(),
       e_optionsGFX.data()},
  };
  std::vector<uint8_t> englishTitle, englishOptions;
  std::vector<std::vector<uint8_t>> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "language " << c.language);
    GameOptions.language = c.language;
    ClearArtPages();
    LoadTitleGFX();
    EXPECT_EQ(pTitleMenu, c.title);
    EXPECT_EQ(titleGFX, c.titleGfx);
    ASSERT_NE(rbhTitle, nullptr);
    ExpectBank(TitleFrames, ml::kTitle[c.art], ml::kTitlePictures);
    const std::vector<uint8_t> titlePages = ArtPages();
    ClearArtPages();
    LoadOptionsGFX();
    EXPECT_EQ(pOptionsMenu, c.options);
    EXPECT_EQ(pSelectControllerMenu, c.select);
    EXPECT_EQ(pConfigControllerMenu, c.config);
    EXPECT_EQ(optionsGFX, c.optionsGfx);
    ASSERT_NE(rbhOptions, nullptr);
    ExpectBank(OptionsFrames, ml::kOptions[c.art].data(), ml::kOptionsPictures);
    // Each language's banks are files of their own: their texels differ
    // from English's, and a language without art of its own has English's.
    const std::vector<uint8_t> optionsPages = ArtPages();
    if (c.language == 0) {
      englishTitle = titlePages;
      englishOptions = optionsPages;
    } else if (c.art == 0) {
      EXPECT_EQ(titlePages, englishTitle);
      EXPECT_EQ(optionsPages, englishOptions);
    } else {
      EXPECT_NE(titlePages, englishTitle);
      EXPECT_NE(optionsPages, englishOptions);
    }
    UnloadTitleGFX();
    UnloadOptionsGFX();
  }
}

// Each language's highlight of Start lights its own box and nothing else,
// over a background that covers the whole screen.
TEST_F(MenuArtTest, TitlePicturesLieWhereTheLanguagesLayoutPutsThem) {
  GameOptions.arcaderooms = 1;
  for (int language : {0, 3, 4, 6}) {
    SCOPED_TRACE(testing::Message() << "language " << language);
    GameOptions.language = language;
    LoadTitleGFX();
    ASSERT_NE(rbhTitle, nullptr);
    for (int r = 0; r < 6; ++r) titleGFX[r].state = 0;
    titleGFX[ml::TITLE_BACKGROUND].state = 1;
    std::fill(picture_.begin(), picture_.end(), kPaper);
    BlitTitle(&vp_);
    Render();
    EXPECT_EQ(std::count(picture_.begin(), picture_.end(), kPaper), 0);
    const std::vector<FramePixel> plain = picture_;
    titleGFX[ml::TITLE_START].state = 1;
    BlitTitle(&vp_);
    Render();
    const MenuGfx& at = titleGFX[ml::TITLE_START];
    const MenuFrameDef& size = title_frame_def[ml::TITLE_START];
    int changed = 0;
    for (int y = 0; y < kFrameHeight; ++y) {
      for (int x = 0; x < kFrameWidth; ++x) {
        if (picture_[size_t(y) * kFrameWidth + size_t(x)] == plain[size_t(y) * kFrameWidth + size_t(x)]) continue;
        ++changed;
        EXPECT_TRUE(x >= at.x && x < at.x + size.width && y >= at.y && y < at.y + size.height) << x << "," << y;
      }
    }
    EXPECT_GT(changed, 50);
    UnloadTitleGFX();
  }
}

TEST_F(MenuArtTest, UnloadingAndReloadingKeepTheHeap) {
  const uint32_t before = GlobalMemoryAvail();
  LoadTitleGFX();
  LoadOptionsGFX();
  ASSERT_NE(rbhTitle, nullptr);
  ASSERT_NE(rbhOptions, nullptr);
  const uint32_t loaded = GlobalMemoryAvail();
  LoadTitleGFX();  // loading again frees what it held first
  LoadOptionsGFX();
  EXPECT_EQ(GlobalMemoryAvail(), loaded);
  UnloadTitleGFX();
  UnloadOptionsGFX();
  EXPECT_EQ(GlobalMemoryAvail(), before);
  EXPECT_EQ(rbhTitle, nullptr);
  EXPECT_EQ(rbhOptions, nullptr);
  EXPECT_TRUE(std::all_of(std::begin(TitleFrames), std::end(TitleFrames), [](auto* f) { return f == nullptr; }));
  EXPECT_TRUE(std::all_of(std::begin(OptionsFrames), std::end(OptionsFrames), [](auto* f) { return f == nullptr; }));
  UnloadTitleGFX();  // nothing held: nothing happens
  EXPECT_EQ(GlobalMemoryAvail(), before);
}

TEST_F(MenuArtTest, DamagedBanksAreRefusedWholeAndDrawNothing) {
  // An options bundle of three frames, and no title bundle at all.
  std::vector<tools::NxnFrame> three(3);
  for (tools::NxnFrame& f : three) {
    f.x1 = f.y1 = 8;
    f.tiles.push_back({0, 0, 8, 8, 0, 0, 0, 0});
  }
  ASSERT_TRUE(tools::WriteRbhFile(ArtPath("OPTS.RBH"), tools::NxnBundle(three, 0)));
  std::filesystem::remove(ArtPath("TITL.RBH"));
  const uint32_t before = GlobalMemoryAvail();
  LoadOptionsGFX();
  LoadTitleGFX();
  EXPECT_EQ(rbhOptions, nullptr);
  EXPECT_EQ(rbhTitle, nullptr);
  EXPECT_EQ(GlobalMemoryAvail(), before);
  for (MenuGfx& g : e_optionsGFX) g.state = 1;
  for (MenuGfx& g : e_titleGFX) g.state = 1;
  BlitOptions(&vp_);
  BlitTitle(&vp_);
  EXPECT_TRUE(Take().empty());
}

}  // namespace
