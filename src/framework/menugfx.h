// The pictures of the PC menus: per-language tables of picture records for
// the title screen, the options screen and its two controller panels, the
// art banks they index (loaded when a screen is entered), and the drawing of
// the current screen, which the render callback asks for every frame while
// its screen is up. The menu items (menuitems.h) and the menu states of the
// game switch the records' states: 0 hidden, 1 shown, 2 blinking (shown
// while bit 4 of VBLcounter is set, 16 ticks on and 16 off).
//
// The tables' first contents (places, layers, sizes) come from the layout
// the sample disc's menu art is drawn to (menulayout.h).
#pragma once

#include <array>
#include <cstdint>

#include "framework/menulayout.h"

struct NxNFrame;
struct RBHDirectory;
struct Viewport;

// Picture-record states.
constexpr int32_t GFX_HIDDEN = 0;
constexpr int32_t GFX_SHOWN = 1;
constexpr int32_t GFX_BLINK = 2;

// A record of the title or options table: the picture of record i is frame
// i of the screen's art bank, drawn with its top-left corner at (x, y);
// higher layers lie on top.
struct MenuGfx {
  int32_t state, x, y, layer;
};

// A controller-panel row: frame `frame` of the options bank (its layer
// that of options record `frame`), in the left panel (panel 0) or the right
// (any other value), `xoff` into the panel's contents, at row y.
struct ConfigGfx {
  int32_t state, panel, frame, xoff, y;
};

// A picture of the main graphics bank on the options screen (the marks of
// the lives and volume rows), drawn in the layer-1 pass.
struct OtherGfx {
  int32_t state, frame, x, y;
};

// A frame's size, as the frame descriptors of the game's banks give it.
struct MenuFrameDef {
  int32_t format;  // 1: 8-bit texels
  int32_t offset;  // 0: not stored in a picture file
  int32_t height;
  int32_t width;
};

constexpr int num_title_gfx = 5;  // title records drawn by layer (record 5 is drawn apart)
constexpr int num_options_gfx = menulayout::kOptionsPictures;
constexpr int num_other_options_gfx = menulayout::kOtherRows;
constexpr int num_config_select_gfx = menulayout::kConfigSelectRows;
constexpr int num_config_gfx = menulayout::kConfigRows;

using TitleGfxTable = std::array<MenuGfx, menulayout::kTitlePictures>;
using TitleFrameDefs = std::array<MenuFrameDef, menulayout::kTitlePictures>;
using OptionsGfxTable = std::array<MenuGfx, menulayout::kOptionsPictures>;
using OptionsFrameDefs = std::array<MenuFrameDef, menulayout::kOptionsPictures>;
using OtherGfxTable = std::array<OtherGfx, menulayout::kOtherRows>;
using ConfigSelectGfxTable = std::array<ConfigGfx, menulayout::kConfigSelectRows>;
using ConfigGfxTable = std::array<ConfigGfx, menulayout::kConfigRows>;

// The tables of each language: e_ English, s_ Spanish, f_ French, i_ Italian.
extern TitleGfxTable e_titleGFX, s_titleGFX, f_titleGFX, i_titleGFX;
extern const TitleFrameDefs e_title_frame_def, s_title_frame_def, f_title_frame_def, i_title_frame_def;
extern OptionsGfxTable e_optionsGFX, s_optionsGFX, f_optionsGFX, i_optionsGFX;
extern const OptionsFrameDefs e_options_frame_def, s_options_frame_def, f_options_frame_def, i_options_frame_def;
extern OtherGfxTable e_optionsOtherGFX, s_optionsOtherGFX, f_optionsOtherGFX, i_optionsOtherGFX;
extern ConfigSelectGfxTable e_configSelectGFX, s_configSelectGFX, f_configSelectGFX, i_configSelectGFX;
extern ConfigGfxTable e_configGFX, s_configGFX, f_configGFX, i_configGFX;

// The selected language's tables (English until a screen is loaded).
extern MenuGfx* titleGFX;
extern const MenuFrameDef* title_frame_def;
extern MenuGfx* optionsGFX;
extern const MenuFrameDef* options_frame_def;
extern OtherGfx* optionsOtherGFX;
extern ConfigGfx* configSelectGFX;
extern ConfigGfx* configGFX;

// The loaded art bundles (null while not loaded) and their frames (all null
// then). A bundle whose frame table is damaged or holds fewer frames than
// its table has records is refused whole, and its screen draws nothing.
extern RBHDirectory* rbhTitle;
extern RBHDirectory* rbhOptions;
extern const NxNFrame* TitleFrames[menulayout::kTitlePictures];
extern const NxNFrame* OptionsFrames[menulayout::kOptionsPictures];

// The slide of the controller panels' contents: 160 out, 0 in; stepped by
// the controller screens.
extern int SliderCCOffset;

// The art language of an options language word: 3 Spanish, 4 French,
// 6 Italian, every other value (0, 1, 2, 5, any value out of range) English.
int MenuArtLanguage(int language);

// By the options' language: select the language's options, panel and mark
// tables and its options and controller menus, and load the options art
// ("E:\QUELFIRE\ART\GFX\OPTS" and the others: image, palettes, bundle).
// Art already held is freed first.
void LoadOptionsGFX(void);
// Frees the options bundle when one is held; its frames become null.
void UnloadOptionsGFX(void);
// The same for the title screen, its menu and "...\TITL".
void LoadTitleGFX(void);
void UnloadTitleGFX(void);

// The title screen, and the options screen with its panels.
void BlitTitle(Viewport* vp);
void BlitOptions(Viewport* vp);
// Only the configuration panel's rows, or only the select panel's.
void BlitConfigOptions(Viewport* vp);
void BlitConfigSelectOptions(Viewport* vp);
