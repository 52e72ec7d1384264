// The layout of the menu art: for each of the four art languages, where
// every picture of the title bank and of the options bank lies on the
// 320 x 240 screen, its layer and its size, the rows of the two controller
// panels, and the main-bank marks of the options screen. Constant data only
// (no other header of the program), shared by the menu graphics module,
// which copies it into its picture tables, and by the sample disc's writer
// of the menu art, which draws every frame at its size and place, so that
// the art and the tables that place it cannot disagree.
//
// Frame i of a bank is the picture of record i of its table. The options
// bank's frames 21-92 are pieces of the controller panels, drawn through
// the panel rows (a row names its frame, its panel and its place in it);
// their records place nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace menulayout {

// The art languages, in the order of the tables' prefixes e_, s_, f_, i_.
enum MenuArtLanguage : int {
  MENU_ENGLISH = 0,
  MENU_SPANISH = 1,
  MENU_FRENCH = 2,
  MENU_ITALIAN = 3,
  kMenuLanguages = 4,
};

// The art banks' base names below "QUELFIRE\ART\GFX", by art language.
constexpr const char* kTitleArt[kMenuLanguages] = {"TITL", "STIT", "FTIT", "ITIT"};
constexpr const char* kOptionsArt[kMenuLanguages] = {"OPTS", "SOPT", "FOPT", "IOPT"};

// Where both banks' images and palettes go: word column 256, row 256 of the
// word view (texture page 18 on), two texels a word; palettes on CLUT row
// 412 (title) and 400 (options). A bank's palette file holds its ids moved
// there already.
constexpr int16_t kArtVx = 256, kArtVy = 256, kArtTexelsPerWord = 2;
constexpr uint16_t kArtCx = 0;
constexpr uint16_t kTitleCy = 412, kOptionsCy = 400;
// The art keeps to texture pages 18-23 (texel columns 0..1535 of its place,
// rows 0..255): clear of the main bank below and of the ROOM bank, the
// still backgrounds above.
constexpr int kArtColumns = 1536, kArtRows = 256;

// One picture record and its frame: top-left corner, layer, size.
struct Picture {
  int32_t x, y, layer, width, height;
};

// One controller-panel row: panel (0 left, else right), frame of the
// options bank, x offset in the panel, y.
struct PanelRow {
  int32_t panel, frame, xoff, y;
};

// One main-bank picture of the options screen.
struct OtherRow {
  int32_t frame, x, y;
};

constexpr int kTitlePictures = 6;
constexpr int kOptionsPictures = 100;
constexpr int kConfigSelectRows = 18;
constexpr int kConfigRows = 27;
constexpr int kOtherRows = 25;

// ------------------------------------------------------------ title bank

// Record 0 the background, 1 the panel with the three choices, 2-4 the
// highlights of Start, Options and Exit, 5 the picture blinked while the
// arcade-rooms flag is 0.
enum : int {
  TITLE_BACKGROUND = 0,
  TITLE_PANEL = 1,
  TITLE_START = 2,
  TITLE_OPTIONS = 3,
  TITLE_EXIT = 4,
  TITLE_EXTRA = 5,
};

constexpr Picture kTitle[kMenuLanguages][kTitlePictures] = {
    {{0, 0, 0, 320, 240}, {101, 137, 1, 128, 80}, {114, 139, 2, 104, 32}, {101, 163, 2, 136, 24},
     {129, 187, 2, 72, 24}, {60, 40, 2, 200, 40}},
    {{0, 0, 0, 320, 240}, {98, 140, 1, 128, 56}, {96, 140, 2, 136, 24}, {104, 159, 2, 120, 24},
     {126, 177, 2, 72, 24}, {50, 40, 2, 304, 56}},
    {{0, 0, 0, 320, 240}, {100, 136, 1, 120, 64}, {99, 137, 2, 128, 24}, {111, 159, 2, 104, 24},
     {112, 177, 2, 96, 24}, {80, 50, 2, 304, 56}},
    {{0, 0, 0, 320, 240}, {114, 137, 1, 96, 64}, {124, 140, 2, 80, 24}, {116, 159, 2, 88, 24},
     {134, 176, 2, 56, 24}, {60, 40, 2, 304, 56}},
};

// ------------------------------------------------------------ options bank

enum : int {
  OPT_BACKGROUND = 0,
  // The highlights of the options items (layer 1).
  OPT_DIFF_LEFT = 1,
  OPT_DIFF_RIGHT = 2,
  OPT_LIVES_LEFT = 3,
  OPT_LIVES_RIGHT = 4,
  OPT_FX_LEFT = 5,
  OPT_FX_RIGHT = 6,
  OPT_MUSIC_LEFT = 7,
  OPT_MUSIC_RIGHT = 8,
  OPT_CONFIG_RIGHT = 9,
  OPT_CONFIG = 10,
  OPT_DIFF = 11,
  OPT_FX = 12,
  OPT_EXIT = 13,
  OPT_LIVES = 14,
  OPT_SOUND_OFF = 15,  // the sound switch's two values
  OPT_SOUND_ON = 16,
  OPT_MUSIC = 17,
  OPT_SOUND = 18,
  // The controller panels (layer 2), right and left.
  OPT_PANEL_RIGHT = 19,
  OPT_PANEL_LEFT = 20,
  // Key pictures (keycaps): digits 0-9, letters A-Z, then Alt, two spares,
  // Shift, Space, Ctrl; the arrows. Joystick button b is shown as the digit
  // b + 1, frame 22 + b.
  OPT_KEY_DIGIT0 = 21,
  OPT_KEY_LETTER_A = 31,
  OPT_KEY_ALT = 57,
  OPT_KEY_SPARE1 = 58,
  OPT_KEY_SPARE2 = 59,
  OPT_KEY_SHIFT = 60,
  OPT_KEY_SPACE = 61,
  OPT_KEY_CTRL = 62,
  // Pieces of the configuration panel.
  OPT_KEYBOARD_HEADER = 63,
  OPT_KEY_LABELS = 64,  // up, down, left, right, fire, reload, one to a row
  OPT_MOUSE_HEADER = 65,
  OPT_MOUSE_PICTURE = 66,
  OPT_MOUSE_HINT = 67,
  OPT_MOUSE_LEFT_FIRE = 68,
  OPT_MOUSE_LEFT_RELOAD = 69,
  OPT_MOUSE_RIGHT_FIRE = 70,
  OPT_KEY_UP = 71,
  OPT_KEY_RIGHT = 72,
  OPT_KEY_DOWN = 73,
  OPT_KEY_LEFT = 74,
  OPT_CONFIG_EXIT_MARK = 75,
  OPT_CONFIG_EXIT_LABEL = 76,
  OPT_MOUSE_RIGHT_RELOAD = 77,
  OPT_JOY_HEADER = 78,
  OPT_JOY_FIRE_LABEL = 79,
  OPT_JOY_BOX = 80,
  OPT_JOY_RELOAD_LABEL = 81,
  OPT_JOY_HINT = 82,
  // Pieces of the controller-select panel.
  OPT_SELECT_HEADER_LEFT = 83,
  OPT_SELECT_HEADER_RIGHT = 84,
  OPT_SELECT_KEYBOARD_MARK = 85,
  OPT_SELECT_JOYSTICK_MARK = 86,
  OPT_SELECT_MOUSE_MARK = 87,
  OPT_SELECT_MOUSE_LABEL = 88,
  OPT_SELECT_JOYSTICK_LABEL = 89,
  OPT_SELECT_KEYBOARD_LABEL = 90,
  OPT_SELECT_EXIT_MARK = 91,
  OPT_SELECT_EXIT_LABEL = 92,
  // Layer-1 pictures by the difficulty row: two spares, then the five
  // difficulty values 0-4.
  OPT_SPARE1 = 93,
  OPT_SPARE2 = 94,
  OPT_DIFFICULTY0 = 95,
};

// Sizes shared by several pieces.
constexpr int kKeyWidth = 32, kKeyHeight = 14;
constexpr int kColumnWidth = 93;  // a configuration item's width in its panel
constexpr int kLineHeight = 10;   // one line of panel text
constexpr int kMarkWidth = 72, kMarkHeight = 16;
constexpr int kArrowWidth = 30, kArrowHeight = 28;

namespace detail {

constexpr std::array<Picture, kOptionsPictures> OptionsPictures(int language) {
  std::array<Picture, kOptionsPictures> p{};
  const bool french = language == MENU_FRENCH;
  p[OPT_BACKGROUND] = {0, 0, 0, 320, 240};
  p[OPT_DIFF_LEFT] = {120, 43, 1, kArrowWidth, kArrowHeight};
  p[OPT_DIFF_RIGHT] = {290, 43, 1, kArrowWidth, kArrowHeight};
  p[OPT_LIVES_LEFT] = {122, 73, 1, kArrowWidth, kArrowHeight};
  p[OPT_LIVES_RIGHT] = {289, 73, 1, kArrowWidth, kArrowHeight};
  p[OPT_FX_LEFT] = {182, 128, 1, kArrowWidth, kArrowHeight};
  p[OPT_FX_RIGHT] = {290, 128, 1, kArrowWidth, kArrowHeight};
  p[OPT_MUSIC_LEFT] = {182, 156, 1, kArrowWidth, kArrowHeight};
  p[OPT_MUSIC_RIGHT] = {290, 156, 1, kArrowWidth, kArrowHeight};
  p[OPT_CONFIG_RIGHT] = french ? Picture{183, 182, 1, kArrowWidth, kArrowHeight}
                               : Picture{235, 182, 1, kArrowWidth, kArrowHeight};
  p[OPT_CONFIG] = french ? Picture{2, 182, 1, 178, 24} : Picture{2, 182, 1, 232, 24};
  p[OPT_DIFF] = {3, 46, 1, 120, 24};
  p[OPT_FX] = {2, 130, 1, 180, 24};
  p[OPT_EXIT] = french ? Picture{111, 209, 1, 96, 24} : Picture{136, 209, 1, 72, 24};
  p[OPT_LIVES] = {5, 75, 1, 64, 24};
  p[OPT_SOUND_OFF] = {198, 104, 1, 48, 20};
  p[OPT_SOUND_ON] = {198, 104, 1, 48, 20};
  p[OPT_MUSIC] = {2, 157, 1, 168, 24};
  p[OPT_SOUND] = {3, 102, 1, 80, 24};
  p[OPT_PANEL_RIGHT] = {160, 8, 2, 160, 224};
  p[OPT_PANEL_LEFT] = {0, 8, 2, 160, 224};
  for (int f = OPT_KEY_DIGIT0; f <= OPT_KEY_CTRL; ++f) p[f] = {0, 0, 4, kKeyWidth, kKeyHeight};
  for (int f = OPT_KEY_UP; f <= OPT_KEY_LEFT; ++f) p[f] = {0, 0, 4, kKeyWidth, kKeyHeight};
  p[OPT_KEYBOARD_HEADER] = {0, 0, 4, 66, 16};
  p[OPT_KEY_LABELS] = {0, 0, 4, 58, 96};
  p[OPT_MOUSE_HEADER] = {0, 0, 4, 66, 16};
  p[OPT_MOUSE_PICTURE] = {0, 0, 4, 28, 36};
  for (int f : {OPT_MOUSE_HINT, OPT_MOUSE_LEFT_FIRE, OPT_MOUSE_LEFT_RELOAD, OPT_MOUSE_RIGHT_FIRE,
                OPT_MOUSE_RIGHT_RELOAD, OPT_JOY_FIRE_LABEL, OPT_JOY_RELOAD_LABEL, OPT_JOY_HINT})
    p[f] = {0, 0, 4, kColumnWidth, kLineHeight};
  p[OPT_CONFIG_EXIT_MARK] = {0, 0, 3, kMarkWidth, kMarkHeight};
  p[OPT_CONFIG_EXIT_LABEL] = {0, 0, 4, 64, 16};
  p[OPT_JOY_HEADER] = {0, 0, 4, 66, 16};
  p[OPT_JOY_BOX] = {0, 0, 3, kColumnWidth, 64};
  p[OPT_SELECT_HEADER_LEFT] = {0, 0, 4, 66, 16};
  p[OPT_SELECT_HEADER_RIGHT] = {0, 0, 4, 66, 16};
  for (int f : {OPT_SELECT_KEYBOARD_MARK, OPT_SELECT_JOYSTICK_MARK, OPT_SELECT_MOUSE_MARK, OPT_SELECT_EXIT_MARK})
    p[f] = {0, 0, 3, kMarkWidth, kMarkHeight};
  p[OPT_SELECT_MOUSE_LABEL] = {0, 0, 4, 44, 16};
  p[OPT_SELECT_JOYSTICK_LABEL] = {0, 0, 4, 66, 16};
  p[OPT_SELECT_KEYBOARD_LABEL] = {0, 0, 4, 70, 16};
  p[OPT_SELECT_EXIT_LABEL] = {0, 0, 4, 64, 16};
  p[OPT_SPARE1] = {160, 42, 1, 8, 8};
  p[OPT_SPARE2] = {190, 42, 1, 8, 8};
  for (int d = 0; d < 5; ++d) p[OPT_DIFFICULTY0 + d] = {166, 46, 1, 112, 20};
  return p;
}

constexpr std::array<PanelRow, kConfigSelectRows> ConfigSelectRows() {
  std::array<PanelRow, kConfigSelectRows> r{};
  const PanelRow left[9] = {{0, OPT_SELECT_HEADER_LEFT, 12, 16},    {0, OPT_SELECT_MOUSE_MARK, 9, 60},
                            {0, OPT_SELECT_MOUSE_LABEL, 23, 60},    {0, OPT_SELECT_KEYBOARD_MARK, 9, 100},
                            {0, OPT_SELECT_KEYBOARD_LABEL, 10, 100}, {0, OPT_SELECT_JOYSTICK_MARK, 9, 140},
                            {0, OPT_SELECT_JOYSTICK_LABEL, 12, 140}, {0, OPT_SELECT_EXIT_MARK, 9, 200},
                            {0, OPT_SELECT_EXIT_LABEL, 13, 200}};
  for (int i = 0; i < 9; ++i) {
    r[std::size_t(i)] = left[i];
    r[std::size_t(9 + i)] = left[i];
    r[std::size_t(9 + i)].panel = 1;
  }
  r[9].frame = OPT_SELECT_HEADER_RIGHT;
  return r;
}

// Keyboard rows 0-7 (header, labels, the six keys), mouse rows 8-14, joystick
// rows 15-22, then the two exits of each panel. The controller screens put
// each player's rows into that player's panel.
constexpr std::array<PanelRow, kConfigRows> ConfigRows() {
  std::array<PanelRow, kConfigRows> r{};
  r[0] = {0, OPT_KEYBOARD_HEADER, 12, 16};
  r[1] = {0, OPT_KEY_LABELS, 2, 66};
  const int keys[6] = {OPT_KEY_UP, OPT_KEY_DOWN, OPT_KEY_LEFT, OPT_KEY_RIGHT, OPT_KEY_CTRL, OPT_KEY_ALT};
  for (int k = 0; k < 6; ++k) r[std::size_t(2 + k)] = {0, keys[k], 60, 67 + 16 * k};
  r[8] = {0, OPT_MOUSE_HEADER, 12, 16};
  r[9] = {0, OPT_MOUSE_PICTURE, 34, 66};
  r[10] = {0, OPT_MOUSE_HINT, 2, 134};
  r[11] = {0, OPT_MOUSE_LEFT_FIRE, 2, 104};
  r[12] = {0, OPT_MOUSE_LEFT_RELOAD, 2, 104};
  r[13] = {0, OPT_MOUSE_RIGHT_FIRE, 2, 115};
  r[14] = {0, OPT_MOUSE_RIGHT_RELOAD, 2, 115};
  r[15] = {0, OPT_JOY_HEADER, 12, 16};
  r[16] = {0, OPT_JOY_FIRE_LABEL, 2, 72};
  r[17] = {0, OPT_JOY_BOX, 2, 64};
  r[18] = {0, OPT_JOY_HINT, 2, 48};
  r[19] = {0, OPT_KEY_DIGIT0 + 1, 32, 90};
  r[20] = {0, OPT_JOY_BOX, 2, 132};
  r[21] = {0, OPT_JOY_RELOAD_LABEL, 2, 140};
  r[22] = {0, OPT_KEY_DIGIT0 + 2, 32, 158};
  r[23] = {0, OPT_CONFIG_EXIT_MARK, 9, 200};
  r[24] = {0, OPT_CONFIG_EXIT_LABEL, 13, 200};
  r[25] = {1, OPT_CONFIG_EXIT_MARK, 9, 200};
  r[26] = {1, OPT_CONFIG_EXIT_LABEL, 13, 200};
  return r;
}

constexpr std::array<OtherRow, kOtherRows> OtherRows() {
  std::array<OtherRow, kOtherRows> r{};
  for (int k = 0; k < 7; ++k) r[std::size_t(k)] = {181, 160 + 18 * k, 78};
  for (int k = 0; k < 9; ++k) {
    r[std::size_t(7 + k)] = {177, 220 + 7 * k, 133};
    r[std::size_t(16 + k)] = {177, 220 + 7 * k, 159};
  }
  return r;
}

}  // namespace detail

// The options bank's records by language: Spanish and Italian place them as
// English does; French moves the controller and exit items' pictures.
inline constexpr std::array<Picture, kOptionsPictures> kOptions[kMenuLanguages] = {
    detail::OptionsPictures(MENU_ENGLISH), detail::OptionsPictures(MENU_SPANISH),
    detail::OptionsPictures(MENU_FRENCH), detail::OptionsPictures(MENU_ITALIAN)};

// The panel rows and the marks, the same in every language.
inline constexpr std::array<PanelRow, kConfigSelectRows> kConfigSelect = detail::ConfigSelectRows();
inline constexpr std::array<PanelRow, kConfigRows> kConfig = detail::ConfigRows();
inline constexpr std::array<OtherRow, kOtherRows> kOther = detail::OtherRows();

// A panel row's x on the screen: the left panel's contents from 54, the
// right panel's from 170, both moved out by the slide offset.
constexpr int PanelX(int panel, int xoff, int slide) { return panel == 0 ? 54 - slide + xoff : slide + 170 + xoff; }

}  // namespace menulayout
