// The layer's bitmap font, the layout, drawing and tracking of its window
// menu, and the scancode to virtual-key table. No display is needed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/menudraw.h"
#include "platform/vkeys.h"

namespace plat {
namespace {

constexpr uint32_t kInk = 0xFF112233;
constexpr uint32_t kPaper = 0xFFEEEEEE;

struct Canvas {
  int width, height, pitch;
  std::vector<uint32_t> pixels;
  Canvas(int w, int h, int p = 0) : width(w), height(h), pitch(p ? p : w), pixels(size_t(pitch) * h, kPaper) {}
  PixelBuffer Buffer() { return PixelBuffer{pixels.data(), width, height, pitch}; }
  uint32_t At(int x, int y) const { return pixels[size_t(y) * pitch + x]; }
  // Rows of the visible part: '#' ink, '.' paper, '?' anything else.
  std::vector<std::string> Picture() const {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
      std::string row;
      for (int x = 0; x < width; ++x) {
        uint32_t c = At(x, y);
        row += c == kInk ? '#' : c == kPaper ? '.' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }
};

TEST(Font, GlyphsSitInTheirCells) {
  Canvas a(8, 10);
  DrawGlyph(a.Buffer(), 1, 0, 'A', kInk);
  EXPECT_EQ(a.Picture(), (std::vector<std::string>{
                             "........",
                             "..###...",
                             ".#...#..",
                             ".#...#..",
                             ".#####..",
                             ".#...#..",
                             ".#...#..",
                             ".#...#..",
                             "........",
                             "........",
                         }));

  Canvas g(6, 10);  // a descender fills the cell's last two rows
  DrawGlyph(g.Buffer(), 0, 0, 'g', kInk);
  EXPECT_EQ(g.Picture(), (std::vector<std::string>{
                             "......",
                             "......",
                             "......",
                             ".####.",
                             "#...#.",
                             "#...#.",
                             "#...#.",
                             ".####.",
                             "....#.",
                             ".###..",
                         }));

  Canvas check(6, 10);
  DrawGlyph(check.Buffer(), 0, 0, kCheckMarkGlyph, kInk);
  EXPECT_EQ(check.Picture(), (std::vector<std::string>{
                                 "......",
                                 "......",
                                 "....#.",
                                 "...##.",
                                 "#.##..",
                                 "###...",
                                 ".#....",
                                 "......",
                                 "......",
                                 "......",
                             }));
}

TEST(Font, CodesWithoutAGlyphShowTheQuestionMark) {
  const uint8_t* question = GlyphRows('?');
  for (int code : {0, 8, 31, 128, 255, -5}) {
    EXPECT_EQ(GlyphRows(code), question) << code;
  }
  EXPECT_NE(GlyphRows(kCheckMarkGlyph), question);
}

TEST(Font, MeasuresMenuTexts) {
  struct Case {
    const char* text;
    int left, right;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"&Exit", 24, 0},
      {"A&&B", 18, 0},                 // "&&" is one "&"
      {"A&", 6, 0},                    // a mark at the end shows nothing
      {"Full &Screen\bF4", 66, 12},   // 11 characters, then 2 right-aligned
      {"\bF4", 0, 12},
      {"a\bb\bc", 6, 12},              // only the first "\b" divides
      {"&\bX", 0, 6},                  // a mark before "\b" marks nothing
  };
  for (const Case& c : cases) {
    TextExtent e = MeasureMenuText(c.text);
    EXPECT_EQ(e.left, c.left) << c.text;
    EXPECT_EQ(e.right, c.right) << c.text;
    EXPECT_EQ(MenuTextWidth(c.text), c.left + c.right) << c.text;
  }
}

TEST(Font, MnemonicIsUnderlinedAndDoubleAmpersandIsLiteral) {
  Canvas got(20, 10), want(20, 10);
  DrawMenuText(got.Buffer(), 1, 0, 0, "&Go", kInk);
  DrawGlyph(want.Buffer(), 1, 0, 'G', kInk);
  DrawGlyph(want.Buffer(), 7, 0, 'o', kInk);
  for (int x = 1; x <= 5; ++x) want.pixels[size_t(kUnderlineRow) * 20 + x] = kInk;  // under G only
  EXPECT_EQ(got.Picture(), want.Picture());

  Canvas amp(20, 10), ampWant(20, 10);
  DrawMenuText(amp.Buffer(), 0, 0, 0, "&&x", kInk);
  DrawGlyph(ampWant.Buffer(), 0, 0, '&', kInk);
  DrawGlyph(ampWant.Buffer(), 6, 0, 'x', kInk);
  EXPECT_EQ(amp.Picture(), ampWant.Picture());
}

TEST(Font, TextAfterBackspaceEndsAtTheGivenWidth) {
  Canvas got(40, 10), want(40, 10);
  DrawMenuText(got.Buffer(), 2, 0, 30, "A\bBC", kInk);
  DrawGlyph(want.Buffer(), 2, 0, 'A', kInk);
  DrawGlyph(want.Buffer(), 20, 0, 'B', kInk);  // 2 + 30 - 12
  DrawGlyph(want.Buffer(), 26, 0, 'C', kInk);
  EXPECT_EQ(got.Picture(), want.Picture());
}

TEST(Font, DrawingIsClippedToTheBuffer) {
  // A buffer 10 wide in rows of 16: the 6 columns past its width and
  // everything past its height stay untouched.
  Canvas c(10, 10, 16);
  c.pixels.resize(size_t(16) * 12, kPaper);
  PixelBuffer buf = c.Buffer();
  DrawMenuText(buf, -3, -4, 0, "&WWW", kInk);
  DrawMenuText(buf, 7, 6, 0, "&MM\bMM", kInk);
  FillRect(buf, -5, -5, 100, 100, kInk);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) {
      bool inside = x < 10 && y < 10;
      EXPECT_EQ(c.pixels[size_t(y) * 16 + x], inside ? kInk : kPaper) << x << "," << y;
    }
  }
}

// ------------------------------------------------------------------ menus

// The program's menu: Game (Exit), Modes (Full Screen/F4, separator, two
// window sizes), Help (About).
struct MenuFixture : ::testing::Test {
  HMENU__ game, modes, help, bar;
  void SetUp() override {
    game.items = {{"&Exit", 101, 0, nullptr}};
    modes.items = {{"Full &Screen\bF4", 200, 0, nullptr},
                   {"", 0, MF_SEPARATOR, nullptr},
                   {"Set 320x240 size Window", 202, 0, nullptr},
                   {"Set 640x480 size Window", 203, 0, nullptr}};
    help.items = {{"&About", 400, 0, nullptr}};
    bar.items = {{"&Game", 0, MF_POPUP, &game}, {"&Modes", 0, MF_POPUP, &modes}, {"&Help", 0, MF_POPUP, &help}};
  }
};

TEST_F(MenuFixture, BarEntriesAndHitTesting) {
  std::vector<MenuRect> e = LayoutBar(&bar);
  ASSERT_EQ(e.size(), 3u);
  // Text widths 24, 30, 24, each with 6 on both sides.
  EXPECT_EQ(e[0].x, 0);
  EXPECT_EQ(e[0].w, 36);
  EXPECT_EQ(e[1].x, 36);
  EXPECT_EQ(e[1].w, 42);
  EXPECT_EQ(e[2].x, 78);
  EXPECT_EQ(e[2].w, 36);
  EXPECT_EQ(e[1].h, kMenuBarHeight);

  struct Point {
    int x, y, entry;
  };
  const Point points[] = {{0, 0, 0},    {35, 10, 0}, {36, 10, 1}, {77, 19, 1}, {78, 5, 2},
                          {113, 5, 2},  {114, 5, -1}, {10, 20, -1}, {10, -1, -1}, {-1, 5, -1}};
  for (const Point& p : points) EXPECT_EQ(HitBar(&bar, p.x, p.y), p.entry) << p.x << "," << p.y;
  EXPECT_EQ(HitBar(nullptr, 0, 0), -1);
}

TEST_F(MenuFixture, PopupLayoutBelowItsEntry) {
  std::vector<MenuRect> e = LayoutBar(&bar);
  PopupLayout l = LayoutPopup(&modes, e[1], 640);
  // Widest left part 23 characters (138), right part "F4" (12) after a gap
  // of 12: 162; frame 1 + check column 16 + 162 + margin 12 + 1 = 192.
  EXPECT_EQ(l.textWidth, 162);
  EXPECT_EQ(l.frame.x, 36);
  EXPECT_EQ(l.frame.y, 20);
  EXPECT_EQ(l.frame.w, 192);
  EXPECT_EQ(l.frame.h, 62);  // 2 * (1 + 2) + 16 + 8 + 16 + 16
  EXPECT_EQ(l.textX, 53);
  ASSERT_EQ(l.rows.size(), 4u);
  EXPECT_EQ(l.rows[0].y, 23);
  EXPECT_EQ(l.rows[1].y, 39);
  EXPECT_EQ(l.rows[1].h, 8);
  EXPECT_EQ(l.rows[2].y, 47);
  EXPECT_EQ(l.rows[3].y, 63);

  struct Point {
    int x, y, row;
  };
  const Point points[] = {{40, 23, 0},  {40, 38, 0},  {40, 39, 1},  {40, 47, 2},  {226, 78, 3},
                          {227, 78, -1}, {40, 22, -1}, {36, 30, -1}, {40, 79, -1}, {10, 30, -1}};
  for (const Point& p : points) EXPECT_EQ(HitPopup(l, p.x, p.y), p.row) << p.x << "," << p.y;

  // Moved left to fit a narrow window, never past its left edge.
  EXPECT_EQ(LayoutPopup(&modes, e[1], 200).frame.x, 8);
  EXPECT_EQ(LayoutPopup(&modes, e[2], 100).frame.x, 0);
}

TEST_F(MenuFixture, PopupDrawing) {
  modes.items[0].flags |= MF_CHECKED;
  modes.items[2].flags |= MF_GRAYED;
  PopupLayout l = LayoutPopup(&modes, LayoutBar(&bar)[1], 640);
  Canvas c(l.frame.w, l.frame.h);
  DrawPopup(c.Buffer(), &modes, l, -1);
  // Frame coordinates: row 0 at y 3, its text cell at y 6, texts at x 17.
  EXPECT_EQ(c.At(0, 0), kMenuBorder);
  EXPECT_EQ(c.At(191, 61), kMenuBorder);
  EXPECT_EQ(c.At(5, 5), kMenuFace);
  EXPECT_EQ(c.At(10, 8), kMenuText);                                // the check mark's top stroke
  for (int x = 17; x <= 21; ++x) EXPECT_EQ(c.At(x, 7), kMenuText);  // the top of "F"
  for (int x = 47; x <= 51; ++x) EXPECT_EQ(c.At(x, 14), kMenuText);  // "S" underlined
  for (int x = 167; x <= 171; ++x) EXPECT_EQ(c.At(x, 7), kMenuText);  // "F4" ends at 17 + 162
  EXPECT_EQ(c.At(176, 7), kMenuText);                                   // the top of "4"
  EXPECT_EQ(c.At(5, 22), kMenuShadow);                                  // the separator
  EXPECT_EQ(c.At(17, 32), kMenuGrayText);  // "S" of the greyed row 2 (cell at y 30): its second row "#...."

  DrawPopup(c.Buffer(), &modes, l, 3);  // row 3 highlighted
  EXPECT_EQ(c.At(2, 44), kMenuHighlight);
  EXPECT_EQ(c.At(17, 48), kMenuHighlightText);  // its "S" (cell at y 46)
  EXPECT_EQ(c.At(2, 5), kMenuFace);                     // row 0 no longer highlighted
}

TEST_F(MenuFixture, BarDrawingMarksTheOpenEntry) {
  Canvas c(200, kMenuBarHeight);
  DrawBar(c.Buffer(), &bar, 1);
  EXPECT_EQ(c.At(20, 2), kMenuFace);
  EXPECT_EQ(c.At(37, 2), kMenuHighlight);
  EXPECT_EQ(c.At(37, 0), kMenuFace);
  EXPECT_EQ(c.At(150, 10), kMenuFace);
  // "M" of "&Modes" at x 42, its cell at y 5: the left stroke, and the
  // underline at y 13.
  EXPECT_EQ(c.At(42, 6), kMenuHighlightText);
  EXPECT_EQ(c.At(44, 13), kMenuHighlightText);
  // "G" of "&Game" at x 6 in black: its top row is ".###.".
  EXPECT_EQ(c.At(6, 6), kMenuFace);
  EXPECT_EQ(c.At(7, 6), kMenuText);
}

TEST_F(MenuFixture, MouseTracking) {
  MenuTrack t = TrackBegin(&bar, 1, 640);
  EXPECT_FALSE(t.done);
  EXPECT_EQ(TrackPopup(t), &modes);
  EXPECT_EQ(t.hot, -1);

  EXPECT_EQ(TrackButton(t, false, 50, 10), TrackStep::Stay);  // the release of the opening press
  TrackMouseMove(t, 40, 30);
  EXPECT_EQ(t.hot, 0);
  TrackMouseMove(t, 40, 42);  // over the separator
  EXPECT_EQ(t.hot, -1);
  TrackMouseMove(t, 300, 300);
  EXPECT_EQ(t.hot, -1);

  modes.items[3].flags |= MF_GRAYED;
  EXPECT_EQ(TrackButton(t, true, 40, 70), TrackStep::Stay);
  EXPECT_EQ(TrackButton(t, false, 40, 70), TrackStep::Stay);  // greyed: not chosen
  EXPECT_EQ(TrackButton(t, false, 40, 42), TrackStep::Stay);  // separator: not chosen
  EXPECT_FALSE(t.done);

  EXPECT_EQ(TrackButton(t, true, 10, 10), TrackStep::Opened);  // another bar entry
  EXPECT_EQ(t.open, 0);
  EXPECT_EQ(TrackPopup(t), &game);
  EXPECT_EQ(TrackButton(t, true, 50, 10), TrackStep::Opened);
  EXPECT_EQ(TrackButton(t, true, 40, 50), TrackStep::Stay);
  EXPECT_EQ(TrackButton(t, false, 40, 50), TrackStep::Done);
  EXPECT_TRUE(t.done);
  EXPECT_EQ(t.chosen, 202u);
}

TEST_F(MenuFixture, ClicksThatLeaveTheMenu) {
  struct Click {
    int x, y;
  };
  for (Click c : {Click{300, 300}, Click{50, 10}, Click{150, 10}}) {  // elsewhere, the open entry, past the bar
    MenuTrack t = TrackBegin(&bar, 1, 640);
    EXPECT_EQ(TrackButton(t, true, c.x, c.y), TrackStep::Done) << c.x;
    EXPECT_EQ(t.chosen, 0u);
  }
  EXPECT_TRUE(TrackBegin(&bar, 3, 640).done);
  EXPECT_TRUE(TrackBegin(&bar, -1, 640).done);
  EXPECT_TRUE(TrackBegin(nullptr, 0, 640).done);
}

TEST_F(MenuFixture, KeyTracking) {
  MenuTrack t = TrackBegin(&bar, 1, 640);
  const int downs[] = {0, 2, 3, 0};  // the separator is skipped, and the end wraps round
  for (int want : downs) {
    TrackKey(t, VK_DOWN);
    EXPECT_EQ(t.hot, want);
  }
  TrackKey(t, VK_UP);
  EXPECT_EQ(t.hot, 3);
  modes.items[3].flags |= MF_GRAYED;
  EXPECT_EQ(TrackKey(t, VK_RETURN), TrackStep::Stay);  // greyed: highlighted but not chosen

  EXPECT_EQ(TrackKey(t, VK_RIGHT), TrackStep::Opened);
  EXPECT_EQ(t.open, 2);
  EXPECT_EQ(t.hot, 0);
  EXPECT_EQ(TrackKey(t, VK_RIGHT), TrackStep::Opened);
  EXPECT_EQ(t.open, 0);
  EXPECT_EQ(TrackKey(t, VK_LEFT), TrackStep::Opened);
  EXPECT_EQ(t.open, 2);
  EXPECT_EQ(TrackKey(t, 'A'), TrackStep::Stay);
  EXPECT_EQ(TrackKey(t, VK_RETURN), TrackStep::Done);
  EXPECT_EQ(t.chosen, 400u);

  MenuTrack e = TrackBegin(&bar, 0, 640);
  EXPECT_EQ(TrackKey(e, VK_ESCAPE), TrackStep::Done);
  EXPECT_EQ(e.chosen, 0u);
}

// ------------------------------------------------------------ virtual keys

TEST(VirtualKeys, ScancodesToCodes) {
  // Scancodes are USB keyboard usage numbers.
  struct Case {
    int scancode, vk;
  };
  const Case cases[] = {
      {4, 0x41},   {5, 0x42},   {29, 0x5A},                            // A, B, Z
      {30, 0x31},  {38, 0x39},  {39, 0x30},                            // 1, 9, 0
      {40, 0x0D},  {41, 0x1B},  {42, 0x08},  {43, 0x09},  {44, 0x20},  // Return, Escape, Backspace, Tab, Space
      {58, 0x70},  {61, 0x73},  {67, 0x79},  {69, 0x7B},               // F1, F4, F10, F12
      {79, 0x27},  {80, 0x25},  {81, 0x28},  {82, 0x26},               // Right, Left, Down, Up
      {224, 0x11}, {228, 0x11},                                        // Ctrl, both sides
      {225, 0x10}, {229, 0x10},                                        // Shift
      {226, 0x12}, {230, 0x12},                                        // Alt
      {88, 0x0D},  {89, 0x61},  {98, 0x60},                            // keypad Enter, 1, 0
      {51, 0xBA},                                                      // ;
      {0, 0},      {57, 0},     {227, 0},    {-1, 0},     {512, 0},  {100000, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromScancode(c.scancode), c.vk) << c.scancode;
}

TEST(VirtualKeys, SidedModifiers) {
  struct Case {
    int scancode, vk;
  };
  const Case cases[] = {{225, 0xA0}, {229, 0xA1}, {224, 0xA2}, {228, 0xA3},
                        {226, 0xA4}, {230, 0xA5}, {4, 0},      {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(SidedVirtualKeyFromScancode(c.scancode), c.vk) << c.scancode;
}

}  // namespace
}  // namespace plat
