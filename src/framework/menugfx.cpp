// The menu screens' pictures (menugfx.h): the per-language tables made from
// the art layout, loading and checking the art banks, and drawing.
#include "framework/menugfx.h"

#include <algorithm>
#include <cstdio>

#include "display/nxn.h"
#include "display/vmc.h"
#include "engine/heap.h"
#include "engine/rbh.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/menuitems.h"
#include "framework/options.h"

using menulayout::kConfigRows;
using menulayout::kConfigSelectRows;
using menulayout::kMenuLanguages;
using menulayout::kOptionsPictures;
using menulayout::kOtherRows;
using menulayout::kTitlePictures;

namespace {

// ------------------------------------------------------------ the tables

template <size_t N>
constexpr std::array<MenuGfx, N> Records(const menulayout::Picture (&p)[N]) {
  std::array<MenuGfx, N> t{};
  // Each picture starts hidden, at its layout position and layer. Nothing shows until some code
  // changes the state in the finished table.
  for (size_t i = 0; i < N; ++i) t[i] = {GFX_HIDDEN, p[i].x, p[i].y, p[i].layer};
  return t;
}
template <size_t N>
constexpr std::array<MenuGfx, N> Records(const std::array<menulayout::Picture, N>& p) {
  // The same conversion for layouts held as std::array. N is deduced from the argument, so a table
  // has exactly as many records as its layout.
  std::array<MenuGfx, N> t{};
  for (size_t i = 0; i < N; ++i) t[i] = {GFX_HIDDEN, p[i].x, p[i].y, p[i].layer};
  return t;
}
template <size_t N>
constexpr std::array<MenuFrameDef, N> Defs(const menulayout::Picture (&p)[N]) {
  std::array<MenuFrameDef, N> t{};
  // The layout's size goes in as height, then width. Swapping the two would still compile and give
  // wrong sizes.
  for (size_t i = 0; i < N; ++i) t[i] = {1, 0, p[i].height, p[i].width};
  return t;
}
template <size_t N>
constexpr std::array<MenuFrameDef, N> Defs(const std::array<menulayout::Picture, N>& p) {
  std::array<MenuFrameDef, N> t{};
  for (size_t i = 0; i < N; ++i) t[i] = {1, 0, p[i].height, p[i].width};
  return t;
}
// A panel row keeps its panel and an offset instead of a finished x. PanelRows works out x at each
// draw, which lets the panels move without rewriting the table.
template <size_t N>
constexpr std::array<ConfigGfx, N> Rows(const std::array<menulayout::PanelRow, N>& r) {
  std::array<ConfigGfx, N> t{};
  for (size_t i = 0; i < N; ++i) t[i] = {GFX_HIDDEN, r[i].panel, r[i].frame, r[i].xoff, r[i].y};
  return t;
}
constexpr OtherGfxTable Others() {
  OtherGfxTable t{};
  // The loop runs to the size of the destination table, so kOther must have at least that many
  // entries.
  for (size_t i = 0; i < t.size(); ++i)
    t[i] = {GFX_HIDDEN, menulayout::kOther[i].frame, menulayout::kOther[i].x, menulayout::kOther[i].y};
  return t;
}

}  // namespace

// The record tables are writable because their states change at run time, while the frame
// definitions are const. Each language has its own set, as its layout may differ.
TitleGfxTable e_titleGFX = Records(menulayout::kTitle[menulayout::MENU_ENGLISH]);
TitleGfxTable s_titleGFX = Records(menulayout::kTitle[menulayout::MENU_SPANISH]);
TitleGfxTable f_titleGFX = Records(menulayout::kTitle[menulayout::MENU_FRENCH]);
TitleGfxTable i_titleGFX = Records(menulayout::kTitle[menulayout::MENU_ITALIAN]);
const TitleFrameDefs e_title_frame_def = Defs(menulayout::kTitle[menulayout::MENU_ENGLISH]);
const TitleFrameDefs s_title_frame_def = Defs(menulayout::kTitle[menulayout::MENU_SPANISH]);
const TitleFrameDefs f_title_frame_def = Defs(menulayout::kTitle[menulayout::MENU_FRENCH]);
const TitleFrameDefs i_title_frame_def = Defs(menulayout::kTitle[menulayout::MENU_ITALIAN]);

OptionsGfxTable e_optionsGFX = Records(menulayout::kOptions[menulayout::MENU_ENGLISH]);
OptionsGfxTable s_optionsGFX = Records(menulayout::kOptions[menulayout::MENU_SPANISH]);
OptionsGfxTable f_optionsGFX = Records(menulayout::kOptions[menulayout::MENU_FRENCH]);
OptionsGfxTable i_optionsGFX = Records(menulayout::kOptions[menulayout::MENU_ITALIAN]);
const OptionsFrameDefs e_options_frame_def = Defs(menulayout::kOptions[menulayout::MENU_ENGLISH]);
const OptionsFrameDefs s_options_frame_def = Defs(menulayout::kOptions[menulayout::MENU_SPANISH]);
const OptionsFrameDefs f_options_frame_def = Defs(menulayout::kOptions[menulayout::MENU_FRENCH]);
const OptionsFrameDefs i_options_frame_def = Defs(menulayout::kOptions[menulayout::MENU_ITALIAN]);

// The four languages share one layout here but still get separate copies, so a state set in one
// copy does not show in another after a change of language.
OtherGfxTable e_optionsOtherGFX = Others();
OtherGfxTable s_optionsOtherGFX = Others();
OtherGfxTable f_optionsOtherGFX = Others();
OtherGfxTable i_optionsOtherGFX = Others();
ConfigSelectGfxTable e_configSelectGFX = Rows(menulayout::kConfigSelect);
ConfigSelectGfxTable s_configSelectGFX = Rows(menulayout::kConfigSelect);
ConfigSelectGfxTable f_configSelectGFX = Rows(menulayout::kConfigSelect);
ConfigSelectGfxTable i_configSelectGFX = Rows(menulayout::kConfigSelect);
ConfigGfxTable e_configGFX = Rows(menulayout::kConfig);
ConfigGfxTable s_configGFX = Rows(menulayout::kConfig);
ConfigGfxTable f_configGFX = Rows(menulayout::kConfig);
ConfigGfxTable i_configGFX = Rows(menulayout::kConfig);

// These pointers select the current language's tables. They start on English so that they are
// valid before the first load; LoadTitleGFX and LoadOptionsGFX move them.
MenuGfx* titleGFX = e_titleGFX.data();
const MenuFrameDef* title_frame_def = e_title_frame_def.data();
MenuGfx* optionsGFX = e_optionsGFX.data();
const MenuFrameDef* options_frame_def = e_options_frame_def.data();
OtherGfx* optionsOtherGFX = e_optionsOtherGFX.data();
ConfigGfx* configSelectGFX = e_configSelectGFX.data();
ConfigGfx* configGFX = e_configGFX.data();

// The held bundle owns the memory its frame pointers point into, so bundle and pointers are set
// and cleared together, by LoadArt and FreeArt.
RBHDirectory* rbhTitle = nullptr;
RBHDirectory* rbhOptions = nullptr;
const NxNFrame* TitleFrames[kTitlePictures];
const NxNFrame* OptionsFrames[kOptionsPictures];

// PanelRows passes this to PanelX for every row it draws, so a change takes effect at the next
// draw.
int SliderCCOffset = 0;

namespace {

// One language's tables, in the order of menulayout's languages.
struct TitleScreen {
  TitleGfxTable* gfx;
  const TitleFrameDefs* defs;
  Menu* menu;
};
struct OptionsScreen {
  OptionsGfxTable* gfx;
  const OptionsFrameDefs* defs;
  OtherGfxTable* other;
  ConfigSelectGfxTable* select;
  ConfigGfxTable* config;
  Menu* options;
  Menu* selectMenu;
  Menu* configMenu;
};

// Rows are indexed directly by the result of MenuArtLanguage, so their order must match the MENU_
// constants. A row in the wrong place would pair one language's art with another's positions and
// menu.
const TitleScreen kTitleScreens[kMenuLanguages] = {
    {&e_titleGFX, &e_title_frame_def, &e_TitleMenu},
    {&s_titleGFX, &s_title_frame_def, &s_TitleMenu},
    {&f_titleGFX, &f_title_frame_def, &f_TitleMenu},
    {&i_titleGFX, &i_title_frame_def, &i_TitleMenu},
};
const OptionsScreen kOptionsScreens[kMenuLanguages] = {
    {&e_optionsGFX, &e_options_frame_def, &e_optionsOtherGFX, &e_configSelectGFX, &e_configGFX, &e_OptionsMenu,
     &e_SelectControllerMenu, &e_ConfigControllerMenu},
    {&s_optionsGFX, &s_options_frame_def, &s_optionsOtherGFX, &s_configSelectGFX, &s_configGFX, &s_OptionsMenu,
     &s_SelectControllerMenu, &s_ConfigControllerMenu},
    {&f_optionsGFX, &f_options_frame_def, &f_optionsOtherGFX, &f_configSelectGFX, &f_configGFX, &f_OptionsMenu,
     &f_SelectControllerMenu, &f_ConfigControllerMenu},
    {&i_optionsGFX, &i_options_frame_def, &i_optionsOtherGFX, &i_configSelectGFX, &i_configGFX, &i_OptionsMenu,
     &i_SelectControllerMenu, &i_ConfigControllerMenu},
};

// ------------------------------------------------------------ the art

// The frame words of the bank being loaded and a terminator: the
// relocation runs from this copy, so that nothing it writes into the bundle
// can change which frames it visits.
std::array<uint32_t, kOptionsPictures + 1> g_words;

// The address just past the frame's last tile, the tiles following the header directly. It reads
// the frame's count, so the frame must already be known to lie inside the bundle.
uintptr_t FrameEnd(const NxNFrame* f) {
  return reinterpret_cast<uintptr_t>(f) + sizeof(NxNFrame) + uintptr_t(f->count) * sizeof(NxNTile);
}

// TRUE when no two of the first n frames overlap, unless they are the same
// record: relocating one frame's tiles must not rewrite another frame.
bool FramesApart(int n) {
  std::array<const NxNFrame*, kOptionsPictures> sorted{};
  for (int i = 0; i < n; ++i) sorted[size_t(i)] = static_cast<const NxNFrame*>(RBHPointer(g_words[size_t(i)]));
  // Once sorted by address, only neighbours need comparing: a frame that reaches past its
  // neighbour into a later one overlaps the neighbour too. Equal pointers end up side by side and
  // are let through.
  std::sort(sorted.begin(), sorted.begin() + n);
  for (int i = 1; i < n; ++i) {
    const NxNFrame* prev = sorted[size_t(i - 1)];
    const NxNFrame* cur = sorted[size_t(i)];
    // Touching is allowed: a frame ending at address 1100 passes when the next starts at 1100 and
    // fails when it starts at 1099.
    if (cur != prev && FrameEnd(prev) > reinterpret_cast<uintptr_t>(cur)) return false;
  }
  return true;
}

// The bundle's first block is its frame table. It is fit to use when it
// and every frame it names lie inside the bundle, it names at least `count`
// frames, and those do not overlap; g_words then holds them.
bool CheckedTable(const RBHDirectory* bundle, int count) {
  // The tests run left to right, each guarding the next: there must be a first entry with data,
  // and room for at least one word, before the table is read.
  if (bundle->count < 1 || bundle->entry[0].data == 0 || bundle->entry[0].size < sizeof(uint32_t)) return false;
  const auto* table = static_cast<const uint32_t*>(RBHPointer(bundle->entry[0].data));
  if (!NxNFramesInBundle(bundle, table)) return false;
  for (int i = 0; i < count; ++i) {
    // A zero word ends the table, so one found early means too few frames: with count 3, the words
    // a, b, 0 fail at i = 2. A refusal leaves g_words partly overwritten, so it may be used only
    // after a TRUE answer.
    if (table[i] == 0) return false;
    g_words[size_t(i)] = table[i];
  }
  // The terminator needs a slot after the last frame, so count may not exceed kOptionsPictures.
  // This holds for the title bank as well, which shares g_words.
  g_words[size_t(count)] = 0;
  return FramesApart(count);
}

// LoadArt calls this before its first load too, when *held is still null. The frame pointers are
// cleared because they point into the released bundle; Draw skips null frames.
void FreeArt(RBHDirectory** held, const NxNFrame** frames, int count) {
  FreeRBHFile(*held);
  *held = nullptr;
  std::fill(frames, frames + count, nullptr);
}

void LoadArt(const char* name, uint16_t cy, RBHDirectory** held, const NxNFrame** frames, int count) {
  // The old bank goes first and *held is set last, so a failure in between leaves no bundle and
  // null frames, and the menu runs on without these pictures.
  FreeArt(held, frames, count);
  // The four extra bytes are for the suffix: a base of at most 63 characters, plus 4 for ".RBH"
  // and the terminator, makes 68. The folder part takes 20 characters, leaving 43 for the name
  // before it is cut.
  char base[64], bundlePath[sizeof base + 4];
  std::snprintf(base, sizeof base, "E:\\QUELFIRE\\ART\\GFX\\%s", name);
  std::snprintf(bundlePath, sizeof bundlePath, "%s.RBH", base);
  CDReadVRAM(base);
  RBHDirectory* bundle = LoadRBHFile(bundlePath);
  if (bundle == nullptr) return;
  if (!CheckedTable(bundle, count)) {
    // *held does not own the bundle yet, so it must be released here or it would leak.
    FreeRBHFile(bundle);
    return;
  }
  // This writes into the frames' tiles, so it must come after CheckedTable has accepted them. The
  // title and options banks differ here only in cy.
  VramAddjustNxNSprFrames(g_words.data(), menulayout::kArtVx, menulayout::kArtVy, menulayout::kArtTexelsPerWord,
                          menulayout::kArtCx, cy);
  for (int i = 0; i < count; ++i) frames[i] = static_cast<const NxNFrame*>(RBHPointer(g_words[size_t(i)]));
  *held = bundle;
}

// ------------------------------------------------------------ drawing

bool Visible(int32_t state) { return state == GFX_SHOWN || (state == GFX_BLINK && (VBLcounter & 16) != 0); }

// The null test covers both a bank that failed to load and a gfx_frame hook that answers NULL, so
// callers pass frames on unchecked. Positions are narrowed to 16 bits.
void Draw(Viewport* vp, const NxNFrame* frame, int32_t x, int32_t y) {
  if (frame != nullptr) PlotNxNSprFrame(vp, frame, int16_t(x), int16_t(y), 0, 0, 0);
}

// A panel row's frame must be one of the options bank's: rows are rewritten
// from the stored options (the joystick buttons' pictures).
bool OptionsFrameIndex(int32_t frame) { return frame >= 0 && frame < kOptionsPictures; }

void PanelRows(Viewport* vp, const ConfigGfx* rows, int n, int layer) {
  for (int r = n - 1; r >= 0; --r) {
    const ConfigGfx& g = rows[r];
    // A panel row has no layer of its own: it takes that of the options record with the same
    // picture number, even if that record is hidden. The range test must come first, as it guards
    // the index into optionsGFX and the one into OptionsFrames.
    if (!OptionsFrameIndex(g.frame) || optionsGFX[g.frame].layer != layer || !Visible(g.state)) continue;
    Draw(vp, OptionsFrames[g.frame], menulayout::PanelX(g.panel, g.xoff, SliderCCOffset), g.y);
  }
}

void OtherRows(Viewport* vp) {
  for (int r = num_other_options_gfx - 1; r >= 0; --r) {
    const OtherGfx& g = optionsOtherGFX[r];
    // These pictures come from the game's main graphics bank through the hook, not from the
    // options bank, so they can show even when the options art is not loaded.
    if (!Visible(g.state) || gun_hooks.gfx_frame == nullptr) continue;
    int w = 0, h = 0;
    Draw(vp, gun_hooks.gfx_frame(g.frame, &w, &h), g.x, g.y);
  }
}

void OptionsRecords(Viewport* vp, int layer) {
  for (int r = num_options_gfx - 1; r >= 0; --r) {
    const MenuGfx& g = optionsGFX[r];
    // The index r picks both the record and the frame, so the table must keep the order of the
    // pictures in the art bank. A blinking record is hidden while VBLcounter is 0 to 15, shown
    // from 16 to 31, and so on.
    if (g.layer == layer && Visible(g.state)) Draw(vp, OptionsFrames[r], g.x, g.y);
  }
}

// Drawing counts down from these values to 0, so a record with a layer outside that range is not
// drawn.
constexpr int kTopOptionsLayer = 10;
constexpr int kTopTitleLayer = 99;

}  // namespace

int MenuArtLanguage(int language) {
  switch (language) {
    case 3: return menulayout::MENU_SPANISH;
    case 4: return menulayout::MENU_FRENCH;
    case 6: return menulayout::MENU_ITALIAN;
    // Any other code, 5 for example, falls back to English, so the result can index the language
    // tables without a further check.
    default: return menulayout::MENU_ENGLISH;
  }
}

void LoadOptionsGFX(void) {
  const int lang = MenuArtLanguage(GameOptions.language);
  const OptionsScreen& s = kOptionsScreens[lang];
  // Tables and menus switch together, before the art is loaded, so they match the chosen language
  // even if loading fails. The states are not reset here: a table keeps what was last written to
  // it.
  optionsGFX = s.gfx->data();
  options_frame_def = s.defs->data();
  optionsOtherGFX = s.other->data();
  configSelectGFX = s.select->data();
  configGFX = s.config->data();
  pOptionsMenu = s.options;
  pSelectControllerMenu = s.selectMenu;
  pConfigControllerMenu = s.configMenu;
  LoadArt(menulayout::kOptionsArt[lang], menulayout::kOptionsCy, &rbhOptions, OptionsFrames, kOptionsPictures);
}

// Only the art goes; the table and menu pointers stay on the last language loaded.
void UnloadOptionsGFX(void) { FreeArt(&rbhOptions, OptionsFrames, kOptionsPictures); }

void LoadTitleGFX(void) {
  const int lang = MenuArtLanguage(GameOptions.language);
  const TitleScreen& s = kTitleScreens[lang];
  titleGFX = s.gfx->data();
  title_frame_def = s.defs->data();
  pTitleMenu = s.menu;
  LoadArt(menulayout::kTitleArt[lang], menulayout::kTitleCy, &rbhTitle, TitleFrames, kTitlePictures);
}

void UnloadTitleGFX(void) { FreeArt(&rbhTitle, TitleFrames, kTitlePictures); }

void BlitTitle(Viewport* vp) {
  if (vp == nullptr) return;
  // The extra picture blinks on the engine tick, the records on VBLcounter.
  const uint32_t tick = RealTimerTickOver.load(std::memory_order_relaxed);
  // The extra picture ignores its record's state and depends on arcaderooms being 0. At 60 ticks a
  // second, it is off for 16 ticks and on for 16, about 0.27 seconds each.
  if (GameOptions.arcaderooms == 0 && (tick & 16) != 0) {
    const MenuGfx& extra = titleGFX[menulayout::TITLE_EXTRA];
    Draw(vp, TitleFrames[menulayout::TITLE_EXTRA], extra.x, extra.y);
  }
  // Higher layers are plotted first, and within a layer the last record first, so record 0 comes
  // last in its layer.
  for (int layer = kTopTitleLayer; layer >= 0; --layer) {
    for (int r = num_title_gfx - 1; r >= 0; --r) {
      const MenuGfx& g = titleGFX[r];
      if (g.layer == layer && Visible(g.state)) Draw(vp, TitleFrames[r], g.x, g.y);
    }
  }
}

void BlitOptions(Viewport* vp) {
  if (vp == nullptr) return;
  for (int layer = kTopOptionsLayer; layer >= 0; --layer) {
    PanelRows(vp, configSelectGFX, num_config_select_gfx, layer);
    PanelRows(vp, configGFX, num_config_gfx, layer);
    // These rows carry no layer, so they are given a fixed place: after the panel rows of layer 1
    // and before its options records.
    if (layer == 1) OtherRows(vp);
    OptionsRecords(vp, layer);
  }
}

void BlitConfigOptions(Viewport* vp) {
  if (vp == nullptr) return;
  // Draws the configuration panel's rows alone, but their layers still come from optionsGFX, so
  // the order matches BlitOptions.
  for (int layer = kTopOptionsLayer; layer >= 0; --layer) PanelRows(vp, configGFX, num_config_gfx, layer);
}

void BlitConfigSelectOptions(Viewport* vp) {
  if (vp == nullptr) return;
  for (int layer = kTopOptionsLayer; layer >= 0; --layer)
    PanelRows(vp, configSelectGFX, num_config_select_gfx, layer);
}
