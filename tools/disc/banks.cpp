// The sample disc's graphics banks (banks.h). A bank is built as an image
// of 8-bit texels over the texture pages its place gives it, a palette file
// of CLUTs (ids relative to the bank's CLUT row) and one tile-mosaic frame
// per entry of its frame table, each tiling pictures placed in the image.
// Pictures are drawn on canvases of palette indices. Frames share texels
// where that keeps a bank small: an animation is one picture whose texels
// are the steps at which they light, drawn through one CLUT per step;
// colour variants are one picture through CLUTs of their own; long text is
// tiled from one set of glyphs.
#include "tools/disc/banks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "game/framedefs.h"
#include "tools/canvas.h"
#include "tools/disc/pages.h"
#include "tools/disc/rng.h"
#include "tools/font.h"
#include "tools/nxnwriter.h"
#include "tools/rbhwriter.h"
#include "tools/vmcwriter.h"
#include "tools/vmpwriter.h"

namespace disc {
namespace {

using tools::Canvas;
using tools::Rgb;

constexpr uint16_t kSeeThrough = 0x8000;

// ------------------------------------------------------------ the builder

struct Size {
  int width, height;
};

struct Bank {
  const char* name;
  const BankPlace* place;
  std::vector<Size> sizes;  // of the frames, by frame number
  std::vector<Page> pages;
  std::vector<tools::VmpClut> cluts;
  int nextClut = 0;
  std::vector<tools::NxnFrame> frames;
  std::vector<bool> made;
  std::string fault;  // the first thing that went wrong
};

Bank MakeBank(const char* name, const BankPlace& place, std::vector<Size> sizes, std::vector<Page> pages) {
  Bank b{name, &place, std::move(sizes), std::move(pages), {}, 0, {}, {}, {}};
  b.frames.resize(b.sizes.size());
  b.made.assign(b.sizes.size(), false);
  return b;
}

// A CLUT of the bank; returns its id relative to the bank's CLUT row. Ids
// whose column is that of the fixed text and sprite CLUTs (40 mod 64) are
// left out.
int16_t AddClut(Bank* b, std::vector<uint16_t> colours) {
  if (b->nextClut % 64 == 40) ++b->nextClut;
  tools::VmpClut c;
  c.id = int16_t(b->nextClut++);
  c.colours = std::move(colours);
  b->cluts.push_back(std::move(c));
  return b->cluts.back().id;
}

// Copies a picture of palette indices into the bank's image.
Placed Place(Bank* b, const Canvas& pic) { return PlaceOnPages(&b->pages, pic, &b->fault); }

// Adds a placed picture's tiles to a frame at (dx, dy). Tiles added first
// lie in front.
void AddTiles(tools::NxnFrame* f, const Placed& p, int16_t clut, int dx = 0, int dy = 0) {
  for (const Piece& q : p)
    f->tiles.push_back({int16_t(dx + q.x0), int16_t(dy + q.y0), int16_t(dx + q.x1), int16_t(dy + q.y1), q.column,
                        q.row, clut, 0});
}

tools::NxnFrame EmptyFrame(const Bank& b, int index) {
  tools::NxnFrame f;
  f.x1 = int16_t(b.sizes[size_t(index)].width);
  f.y1 = int16_t(b.sizes[size_t(index)].height);
  return f;
}

void SetFrame(Bank* b, int index, tools::NxnFrame f) {
  b->frames[size_t(index)] = std::move(f);
  b->made[size_t(index)] = true;
}

// Frame `index` shows a placed picture of its own size.
void Share(Bank* b, int index, const Placed& p, int16_t clut) {
  tools::NxnFrame f = EmptyFrame(*b, index);
  AddTiles(&f, p, clut);
  SetFrame(b, index, std::move(f));
}

// Frame `index` is a new picture, which must have the frame's size.
Placed Picture(Bank* b, int index, const Canvas& pic, int16_t clut) {
  const Size s = b->sizes[size_t(index)];
  if ((pic.width != s.width || pic.height != s.height) && b->fault.empty())
    b->fault = "frame " + std::to_string(index) + " was drawn at the wrong size";
  Placed p = Place(b, pic);
  Share(b, index, p, clut);
  return p;
}

bool SaveBank(const DiscTree& tree, const Bank& b) {
  std::string fault = b.fault;
  for (size_t i = 0; i < b.made.size() && fault.empty(); ++i)
    if (!b.made[i]) fault = "frame " + std::to_string(i) + " has no picture";
  if (!fault.empty()) {
    std::fprintf(stderr, "quelfire_disc: the %s bank: %s\n", b.name, fault.c_str());
    return false;
  }
  const std::vector<tools::VmcBlock> blocks = PageBlocks(b.pages, b.place->vx, b.place->vy);
  const std::string base = std::string(kGfxFolder) + "/" + b.name;
  return WriteDiscFile(tree, base + ".VMC", tools::WriteVmc(blocks)) &&
         WriteDiscFile(tree, base + ".VMP", tools::WriteVmp({})) &&
         WriteDiscFile(tree, base + "PAL.VMP", tools::WriteVmp(b.cluts)) &&
         WriteDiscFile(tree, base + ".RBH", tools::WriteRbh(tools::NxnBundle(b.frames, b.place->tableOffset)));
}

// Pages from (column, row), `count` across.
std::vector<Page> PageRow(int column, int row, int count) {
  std::vector<Page> pages;
  for (int i = 0; i < count; ++i) pages.push_back(Page{column + kPageSide * i, row});
  return pages;
}

// ------------------------------------------------------------ colours

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGrey{128, 128, 128};
constexpr Rgb kDarkGrey{51, 51, 51};
constexpr Rgb kYellow{255, 204, 0};
constexpr Rgb kDarkYellow{102, 51, 0};
constexpr Rgb kBlue{51, 153, 255};
constexpr Rgb kDarkBlue{0, 0, 102};
constexpr Rgb kRed{204, 0, 0};
constexpr Rgb kGreen{0, 204, 51};
constexpr Rgb kBrass{204, 153, 51};
constexpr Rgb kNavy{0, 0, 51};
constexpr Rgb kSteel{153, 204, 255};

// The two players' colours.
constexpr Rgb kPlayerInk[2] = {kYellow, kBlue};
constexpr Rgb kPlayerDark[2] = {kDarkYellow, kDarkBlue};

uint16_t Px(Rgb c) { return tools::RgbFramePixel(c); }

// The art palette: index 0 see-through, 1..216 a cube of six levels of red,
// green and blue; pictures drawn in it take the nearest cube colour.
int Level6(int v) { return (v * 5 + 127) / 255; }
uint16_t Art(Rgb c) { return uint16_t(1 + 36 * Level6(c.r) + 6 * Level6(c.g) + Level6(c.b)); }

std::vector<uint16_t> ArtColours(Rgb tint = kBlack, int weight = 0) {
  std::vector<uint16_t> colours(217, kSeeThrough);
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) {
        const Rgb c{uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51)};
        colours[size_t(1 + 36 * r + 6 * g + b)] = Px(tools::Mix(c, tint, weight));
      }
  return colours;
}

// A font's palette: ink 1, shadow 2.
constexpr uint16_t kInk = 1, kShadow = 2;
std::vector<uint16_t> InkColours(Rgb ink, Rgb shadow) { return {kSeeThrough, Px(ink), Px(shadow)}; }

// An animation's palettes: texel i (1..n) lights at step i - 1 and then
// takes the ramp's colours one step after another; past the ramp's end it
// goes dark (or keeps the last colour when `persist`).
std::vector<int16_t> StepCluts(Bank* b, int n, const std::vector<Rgb>& ramp, bool persist) {
  std::vector<int16_t> ids;
  for (int step = 0; step < n; ++step) {
    std::vector<uint16_t> colours(size_t(n) + 1, kSeeThrough);
    for (int i = 1; i <= n; ++i) {
      const int age = step + 1 - i;
      if (age < 0) continue;
      if (age < int(ramp.size()))
        colours[size_t(i)] = Px(ramp[size_t(age)]);
      else if (persist)
        colours[size_t(i)] = Px(ramp.back());
    }
    ids.push_back(AddClut(b, std::move(colours)));
  }
  return ids;
}

// ------------------------------------------------------------ drawing

Canvas Blank(int w, int h) { return tools::MakeCanvas(w, h, nullptr, 0); }

// Text with a shadow one pixel right and down.
void Text(Canvas* c, int x, int y, const std::string& s, int scale, uint16_t ink, uint16_t shadow) {
  tools::DrawText(c, x + 1, y + 1, s, scale, shadow);
  tools::DrawText(c, x, y, s, scale, ink);
}
void CentredText(Canvas* c, int y, const std::string& s, int scale, Rgb ink, Rgb shadow) {
  Text(c, tools::CentredX(0, c->width, s, scale), y, s, scale, Art(ink), Art(shadow));
}
// The largest scale (up to `most`) at which `s` fits `width` less a margin.
int FitScale(const std::string& s, int width, int most) {
  int scale = most;
  while (scale > 1 && tools::TextWidth(s, scale) > width - 4) --scale;
  return scale;
}

// A plate: body, a border `thick` pixels wide.
void Plate(Canvas* c, Rgb body, Rgb border, int thick) {
  tools::FillRect(c, 0, 0, c->width, c->height, Art(body));
  tools::FrameRect(c, 0, 0, c->width, c->height, thick, Art(border));
}

// A cheap hash of a point, 0..255.
int Hash(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return int((h ^ (h >> 16)) & 255);
}

// A burst of n steps: every texel inside a ragged ellipse around (cx, cy)
// holds the step at which it lights, growing outward.
Canvas Burst(int w, int h, int n, int cx, int cy, int rx, int ry, uint32_t seed) {
  Canvas c = Blank(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      const double d = std::sqrt(dx * dx + dy * dy);
      // Ragged: the edge of each 4 x 4 cell moves in or out.
      const double edge = 0.75 + 0.25 * Hash(x / 4, y / 4, seed) / 255.0;
      if (d >= edge) continue;
      int step = 1 + int(d / edge * n);
      if (Hash(x, y, seed + 1) < 40) step += 1;
      tools::SetPixel(&c, x, y, uint16_t(std::clamp(step, 1, n)));
    }
  }
  return c;
}

// An animated burst for frames first .. first + n - 1.
void BurstFrames(Bank* b, int first, int n, uint32_t seed, const std::vector<Rgb>& ramp, bool persist) {
  const Size s = b->sizes[size_t(first)];
  const Canvas pic = Burst(s.width, s.height, n, s.width / 2, s.height * 5 / 8, s.width / 2, s.height * 5 / 8, seed);
  const Placed p = Place(b, pic);
  const std::vector<int16_t> cluts = StepCluts(b, n, ramp, persist);
  for (int k = 0; k < n; ++k) Share(b, first + k, p, cluts[size_t(k)]);
}

const std::vector<Rgb> kFire{{255, 255, 204}, {255, 255, 0}, {255, 153, 0}, {255, 51, 0}, {153, 0, 0}, {102, 51, 51}};
const std::vector<Rgb> kBlood{{255, 51, 51}, {204, 0, 0}, {153, 0, 0}};
const std::vector<Rgb> kSparkle{{255, 255, 255}, {204, 230, 255}, {102, 153, 255}, {51, 51, 153}};
const std::vector<Rgb> kAcid{{204, 255, 102}, {102, 204, 0}, {51, 102, 0}};
const std::vector<Rgb> kSmoke{{255, 204, 255}, {204, 102, 204}, {102, 51, 102}, {51, 51, 51}};

// A glyph picture: `ch` at `scale` at (x, y) with its shadow.
Canvas Glyph(int w, int h, char ch, int scale, int x, int y) {
  Canvas c = Blank(w, h);
  Text(&c, x, y, std::string(1, ch), scale, kInk, kShadow);
  return c;
}

// ------------------------------------------------------------ main bank

std::vector<Size> GfxSizes() {
  std::vector<Size> s;
  for (const FrameDef& d : gfx_frame_def) s.push_back({d.width, d.height});
  return s;
}

void MainFonts(Bank* b) {
  const int16_t yellow = AddClut(b, InkColours(kYellow, kDarkYellow));
  const int16_t blue = AddClut(b, InkColours(kBlue, kDarkBlue));
  const int16_t white = AddClut(b, InkColours(kWhite, kDarkGrey));
  // Digits 14-23, 25-34, 36-45 (12 x 14) in yellow, blue and white, each
  // run followed by its 'A' (16 x 15).
  for (int d = 0; d < 10; ++d) {
    const Placed p = Place(b, Glyph(12, 14, char('0' + d), 2, 0, 0));
    Share(b, 14 + d, p, yellow);
    Share(b, 25 + d, p, blue);
    Share(b, 36 + d, p, white);
  }
  const Placed a = Place(b, Glyph(16, 15, 'A', 2, 3, 0));
  Share(b, 24, a, yellow);
  Share(b, 35, a, blue);
  // Small digits 48-57 (8 x 8), letters 58-83 (8 x 7), a dash 84.
  for (int d = 0; d < 10; ++d) Picture(b, 48 + d, Glyph(8, 8, char('0' + d), 1, 1, 0), white);
  for (int l = 0; l < 26; ++l) Picture(b, 58 + l, Glyph(8, 7, char('A' + l), 1, 1, 0), white);
  Picture(b, 84, Glyph(8, 8, '-', 1, 1, 0), white);
  // The initials font 136-163 (16 x 18): A-Z, '.', '-'; 164 the blank.
  for (int l = 0; l < 26; ++l) Picture(b, 136 + l, Glyph(16, 18, char('A' + l), 2, 2, 1), white);
  Picture(b, 162, Glyph(16, 18, '.', 2, 2, 1), white);
  Picture(b, 163, Glyph(16, 18, '-', 2, 2, 1), white);
  Picture(b, 164, Blank(16, 18), white);
  // Big digits 258-287 (24 x 35).
  for (int d = 0; d < 10; ++d) {
    const Placed p = Place(b, Glyph(24, 35, char('0' + d), 4, 1, 3));
    Share(b, 258 + d, p, yellow);
    Share(b, 268 + d, p, blue);
    Share(b, 278 + d, p, white);
  }
  // The times sign.
  Picture(b, 336, Glyph(16, 16, 'X', 2, 3, 1), white);
  // The sights (24 x 24, centred on their hot spot (10, 11)): the cross
  // hair, then three steps of a shot's ring; yellow 328-331, blue 332-335.
  for (int step = 0; step < 4; ++step) {
    Canvas c = Blank(24, 24);
    const int cx = 10, cy = 11;
    const int r = step == 0 ? 8 : 4 + 2 * step;
    tools::FillCircle(&c, cx, cy, r, kInk);
    tools::FillCircle(&c, cx, cy, r - 2, 0);
    tools::FillRect(&c, cx, 0, 1, cy - 2, kInk);
    tools::FillRect(&c, cx, cy + 3, 1, 24 - cy - 3, kInk);
    tools::FillRect(&c, 0, cy, cx - 2, 1, kInk);
    tools::FillRect(&c, cx + 3, cy, 24 - cx - 3, 1, kInk);
    tools::SetPixel(&c, cx, cy, kInk);
    const Placed p = Place(b, c);
    Share(b, 328 + step, p, yellow);
    Share(b, 332 + step, p, blue);
  }
  // Life icons (16 x 14): a heart, yellow and blue; the second layout's
  // icons are the same.
  Canvas heart = Blank(16, 14);
  tools::FillCircle(&heart, 4, 4, 4, kShadow);
  tools::FillCircle(&heart, 11, 4, 4, kShadow);
  tools::FillTriangle(&heart, 0, 5, 15, 5, 8, 13, kShadow);
  tools::FillCircle(&heart, 4, 4, 3, kInk);
  tools::FillCircle(&heart, 11, 4, 3, kInk);
  tools::FillTriangle(&heart, 1, 5, 14, 5, 8, 12, kInk);
  const Placed h = Place(b, heart);
  Share(b, 181, h, yellow);
  Share(b, 182, h, blue);
  Share(b, 293, h, yellow);
  Share(b, 294, h, blue);
}

void MainAnimations(Bank* b) {
  BurstFrames(b, 0, 14, 1, kFire, false);       // explosions
  BurstFrames(b, 85, 22, 2, kBlood, true);      // deaths
  BurstFrames(b, 116, 20, 3, kSparkle, false);  // innocents
  BurstFrames(b, 167, 10, 4, kBlood, true);     // splats
  BurstFrames(b, 183, 9, 5, kFire, false);      // explosions
  BurstFrames(b, 212, 5, 6, kAcid, true);       // splats
  BurstFrames(b, 217, 9, 7, kFire, false);
  BurstFrames(b, 226, 6, 8, kSmoke, false);
  BurstFrames(b, 251, 2, 9, kSmoke, true);
  BurstFrames(b, 253, 4, 10, kFire, false);  // sparks
  // The screen crack (168 x 240) grows over nine steps: each ray is drawn in
  // segments, segment s lighting at step s.
  Canvas crack = Blank(168, 240);
  Rng rng{17};
  for (int ray = 0; ray < 10; ++ray) {
    int x = 84, y = 110;
    const int dx = rng.Between(-9, 9), dy = rng.Between(-13, 13);
    for (int s = 1; s <= 9; ++s) {
      const int nx = x + dx + rng.Between(-4, 4), ny = y + dy + rng.Between(-4, 4);
      tools::DrawLine(&crack, x, y, nx, ny, uint16_t(s));
      tools::DrawLine(&crack, x + 1, y, nx + 1, ny, uint16_t(s));
      if (s % 3 == 0) tools::DrawLine(&crack, nx, ny, nx + rng.Between(-12, 12), ny + rng.Between(-12, 12), uint16_t(s));
      x = nx, y = ny;
    }
  }
  tools::FillCircle(&crack, 84, 110, 5, 1);
  const Placed p = Place(b, crack);
  const std::vector<int16_t> cluts = StepCluts(b, 9, {{230, 240, 255}}, true);
  for (int k = 0; k < 9; ++k) Share(b, 232 + k, p, cluts[size_t(k)]);
}

void MainPictures(Bank* b, int16_t art) {
  // Credits and free-play labels.
  {
    Canvas c = Blank(48, 16);
    Plate(&c, kNavy, kYellow, 1);
    CentredText(&c, 4, "CREDITS", 1, kYellow, kBlack);
    Picture(b, 46, c, art);
    Canvas f = Blank(32, 12);
    Plate(&f, kNavy, kYellow, 1);
    CentredText(&f, 2, "FREE", 1, kYellow, kBlack);
    Picture(b, 47, f, art);
  }
  // Kill-lead meter: right player ahead, level, left player ahead; the bar.
  {
    Canvas right = Blank(8, 7), level = Blank(8, 7), left = Blank(8, 7);
    tools::FillTriangle(&right, 1, 0, 1, 6, 7, 3, Art(kBlue));
    tools::FillTriangle(&level, 4, 0, 0, 3, 7, 3, Art(kWhite));
    tools::FillTriangle(&level, 0, 3, 7, 3, 4, 6, Art(kWhite));
    tools::FillTriangle(&left, 6, 0, 6, 6, 0, 3, Art(kYellow));
    Picture(b, 107, right, art);
    Picture(b, 108, level, art);
    Picture(b, 109, left, art);
    Canvas bar = Blank(84, 12);
    tools::FillRect(&bar, 0, 0, 42, 12, Art(kDarkYellow));
    tools::FillRect(&bar, 42, 0, 42, 12, Art(kDarkBlue));
    tools::FrameRect(&bar, 0, 0, 84, 12, 1, Art(kWhite));
    tools::FillRect(&bar, 41, 0, 2, 12, Art(kWhite));
    Picture(b, 110, bar, art);
  }
  // Debris chunks.
  {
    const Rgb colours[5] = {kGrey, {153, 102, 51}, kDarkGrey, {204, 153, 102}, {102, 102, 102}};
    for (int i = 0; i < 5; ++i) {
      Canvas c = Blank(8, 8);
      const uint16_t ink = Art(colours[i]);
      switch (i) {
        case 0: tools::FillRect(&c, 1, 1, 6, 5, ink); break;
        case 1: tools::FillTriangle(&c, 0, 7, 7, 7, 3, 0, ink); break;
        case 2: tools::FillCircle(&c, 4, 4, 3, ink); break;
        case 3: tools::FillTriangle(&c, 0, 0, 7, 2, 2, 7, ink); break;
        default: tools::FillRect(&c, 0, 3, 8, 2, ink), tools::FillRect(&c, 3, 0, 2, 8, ink); break;
      }
      tools::SetPixel(&c, 2, 2, Art(kWhite));
      Picture(b, 111 + i, c, art);
    }
  }
  // Initials cursors.
  for (int p = 0; p < 2; ++p) {
    const int frame = 165 + p;
    const Size s = b->sizes[size_t(frame)];
    Canvas c = Blank(s.width, s.height);
    const int mid = s.width / 2;
    tools::FillTriangle(&c, mid, 0, 0, s.height / 2, s.width - 1, s.height / 2, Art(kPlayerInk[p]));
    tools::FillRect(&c, mid - 2, s.height / 2, 4, s.height - s.height / 2, Art(kPlayerInk[p]));
    Picture(b, frame, c, art);
  }
  // Shotgun shells on the panel, and the casings ejected.
  for (int i = 0; i < 3; ++i) {
    const int h = 16 + i;
    Canvas shell = Blank(8, h);
    tools::FillRect(&shell, 1, 0, 6, h - 4, Art(kRed));
    tools::FillRect(&shell, 2, 1, 1, h - 6, Art({255, 102, 102}));
    tools::FillRect(&shell, 0, h - 4, 8, 4, Art(kBrass));
    Picture(b, 177 + i, shell, art);
    Canvas casing = Blank(8, h);
    tools::FillRect(&casing, 1, 2, 6, h - 2, Art(kBrass));
    tools::FillRect(&casing, 0, 0, 8, 2, Art({255, 204, 102}));
    tools::FillRect(&casing, 2, 3, 1, h - 5, Art({255, 255, 153}));
    Picture(b, 303 + i, casing, art);
  }
  // The shell plate behind the shells.
  {
    Canvas c = Blank(116, 33);
    Plate(&c, kDarkGrey, kGrey, 2);
    Picture(b, 180, c, art);
  }
  // Message slider panels and texts.
  for (int p = 0; p < 2; ++p) {
    const int frame = 192 + p;
    const Size s = b->sizes[size_t(frame)];
    Canvas c = Blank(s.width, s.height);
    Plate(&c, kPlayerDark[p], kPlayerInk[p], 2);
    Picture(b, frame, c, art);
  }
  struct Words {
    int frame;
    const char* text;
    int player;
  };
  const Words slider[] = {
      {194, "1000", 0},  {195, "1000", 1},  {196, "1000", 0},   {197, "1000", 1},   {198, "BONUS", 0},
      {199, "BONUS", 1}, {200, "DAMAGE", 0}, {201, "DAMAGE", 1}, {202, "LEADER", 0}, {203, "LEADER", 1},
      {204, "STREAK", 0}, {205, "STREAK", 1}, {295, "BONUS", 0}, {296, "BONUS", 1},  {297, "STREAK", 0},
      {298, "STREAK", 1}, {206, "PLAYER 1", 0}, {207, "PLAYER 2", 1}, {208, "GAME OVER", 0},
      {209, "GAME OVER", 1}, {210, "PRESS START", 0}, {211, "PRESS START", 1},
  };
  for (const Words& w : slider) {
    const Size s = b->sizes[size_t(w.frame)];
    Canvas c = Blank(s.width, s.height);
    CentredText(&c, (s.height - 7) / 2, w.text, 1, kPlayerInk[w.player], kBlack);
    Picture(b, w.frame, c, art);
  }
  // Bullet marks: one hole, ten frames.
  {
    Canvas c = Blank(32, 24);
    tools::FillEllipse(&c, 16, 12, 7, 5, Art(kGrey));
    tools::FillEllipse(&c, 16, 12, 4, 3, Art(kBlack));
    tools::DrawLine(&c, 16, 12, 2, 3, Art(kGrey));
    tools::DrawLine(&c, 16, 12, 29, 5, Art(kGrey));
    tools::DrawLine(&c, 16, 12, 6, 22, Art(kGrey));
    tools::DrawLine(&c, 16, 12, 27, 21, Art(kGrey));
    const Placed p = Place(b, c);
    for (int k = 0; k < 10; ++k) Share(b, 241 + k, p, art);
  }
  // The classified plate.
  {
    Canvas c = Blank(100, 89);
    Plate(&c, {255, 255, 204}, kRed, 3);
    tools::FrameRect(&c, 6, 6, 88, 77, 1, Art(kRed));
    CentredText(&c, 26, "TOP", 2, kRed, {153, 102, 102});
    CentredText(&c, 50, "CLASSIFIED", 1, kRed, {153, 102, 102});
    Picture(b, 257, c, art);
  }
  // Reload and continue panels; the left player's hang off the left edge.
  for (int p = 0; p < 2; ++p) {
    Canvas c = Blank(112, 130);
    Plate(&c, kPlayerDark[p], kPlayerInk[p], 3);
    CentredText(&c, 24, "RELOAD", 2, kWhite, kBlack);
    CentredText(&c, 56, "SHOOT", 1, kPlayerInk[p], kBlack);
    CentredText(&c, 68, "OFF SCREEN", 1, kPlayerInk[p], kBlack);
    // An arrow pointing off the screen's edge.
    const int tip = p == 0 ? 16 : 95, base = p == 0 ? 40 : 71;
    tools::FillTriangle(&c, tip, 100, base, 88, base, 112, Art(kWhite));
    tools::FillRect(&c, p == 0 ? 40 : 47, 96, 24, 9, Art(kWhite));
    Picture(b, 288 + p, c, art);
    Canvas k = Blank(112, 130);
    Plate(&k, kPlayerDark[p], kPlayerInk[p], 3);
    CentredText(&k, 20, "CONTINUE", 1, kWhite, kBlack);
    tools::FrameRect(&k, 36, 44, 40, 44, 2, Art(kPlayerInk[p]));
    CentredText(&k, 100, "SHOOT TO", 1, kPlayerInk[p], kBlack);
    CentredText(&k, 110, "PLAY ON", 1, kPlayerInk[p], kBlack);
    Picture(b, 291 + p, k, art);
  }
  // Plates with a word.
  struct PlateText {
    int frame;
    const char* text;
    Rgb body, border, ink;
  };
  const PlateText plates[] = {
      {290, "QUELFIRE", kNavy, kSteel, kYellow},
      {299, "SHOOT THE STARS", kNavy, kYellow, kWhite},
      {300, "BONUS ROOM", kNavy, kYellow, kWhite},
      {301, "HITS", kNavy, kSteel, kWhite},
      {302, "BONUS", kNavy, kSteel, kWhite},
  };
  for (const PlateText& t : plates) {
    const Size s = b->sizes[size_t(t.frame)];
    Canvas c = Blank(s.width, s.height);
    Plate(&c, t.body, t.border, s.height >= 30 ? 2 : 1);
    const int scale = FitScale(t.text, s.width, s.height >= 30 ? 2 : 1);
    CentredText(&c, (s.height - 7 * scale) / 2, t.text, scale, t.ink, kBlack);
    Picture(b, t.frame, c, art);
  }
  // An emblem.
  {
    Canvas c = Blank(112, 128);
    tools::FillCircle(&c, 56, 64, 54, Art(kYellow));
    tools::FillCircle(&c, 56, 64, 48, Art(kNavy));
    tools::FillTriangle(&c, 56, 24, 30, 96, 82, 96, Art(kYellow));
    tools::FillTriangle(&c, 56, 104, 30, 40, 82, 40, Art(kYellow));
    Picture(b, 306, c, art);
  }
  // The statistics panel, the same at every step of its opening.
  {
    Canvas c = Blank(160, 240);
    Plate(&c, kNavy, kSteel, 2);
    CentredText(&c, 16, "STATS", 2, kYellow, kBlack);
    tools::FillRect(&c, 12, 40, 136, 1, Art(kSteel));
    const Placed p = Place(b, c);
    for (int k = 307; k <= 327; ++k) Share(b, k, p, art);
  }
}

// The pause and exit panels of each language, with their two choices, and
// each choice's highlighted picture (drawn over the panel where a sight
// points). A panel comes to rest with its top 36 rows above the screen, in
// the middle of it; a choice's picture lies at its screen place.
void MainPanels(Bank* b, int16_t art) {
  struct Choice {
    int frame;
    const char* word;
    int shift, y;
  };
  struct Panel {
    int frame;
    const char* title;
    Choice first, second;
  };
  const Panel panels[] = {
      {337, "PAUSED", {338, "CONTINUE", 4, 66}, {339, "QUIT", 3, 92}},
      {340, "EXIT GAME?", {341, "YES", 1, 65}, {342, "NO", 3, 92}},
      {343, "PAUSE", {344, "CONTINUER", 1, 64}, {345, "QUITTER", 14, 91}},
      {346, "QUITTER?", {347, "OUI", 30, 64}, {348, "NON", 20, 91}},
      {349, "PAUSA", {350, "CONTINUAR", 3, 64}, {351, "SALIR", 7, 91}},
      {352, "SALIR?", {353, "SI", -2, 64}, {354, "NO", 0, 91}},
      {355, "PAUSA", {356, "CONTINUA", 10, 64}, {357, "ESCI", 1, 91}},
      {358, "USCIRE?", {359, "SI", -1, 64}, {360, "NO", 0, 91}},
  };
  for (const Panel& p : panels) {
    const Size ps = b->sizes[size_t(p.frame)];
    const int panelX = (320 - ps.width) / 2, panelY = -36;
    Canvas c = Blank(ps.width, ps.height);
    Plate(&c, kNavy, kSteel, 3);
    const int titleScale = FitScale(p.title, ps.width, 2);
    CentredText(&c, 48, p.title, titleScale, kYellow, kBlack);
    for (const Choice& ch : {p.first, p.second}) {
      const Size cs = b->sizes[size_t(ch.frame)];
      const int x = (320 - cs.width) / 2 + ch.shift - panelX, y = ch.y - panelY;
      const int scale = FitScale(ch.word, cs.width + 4, 2);
      const std::string word = ch.word;
      Text(&c, x + (cs.width - tools::TextWidth(word, scale)) / 2, y + (cs.height - 7 * scale) / 2, word, scale,
           Art(kWhite), Art(kBlack));
      Canvas hl = Blank(cs.width, cs.height);
      Plate(&hl, kYellow, kWhite, 1);
      Text(&hl, (cs.width - tools::TextWidth(word, scale)) / 2, (cs.height - 7 * scale) / 2, word, scale,
           Art(kRed), Art(kDarkYellow));
      Picture(b, ch.frame, hl, art);
    }
    Picture(b, p.frame, c, art);
  }
}

bool WriteMainBank(const DiscTree& tree) {
  // Pages 0-15 (the top row of texture memory) and 16-17.
  std::vector<Page> pages = PageRow(0, 0, 16);
  for (Page& p : PageRow(0, kPageSide, 2)) pages.push_back(std::move(p));
  Bank b = MakeBank("GFX", kGfxBank, GfxSizes(), std::move(pages));
  const int16_t art = AddClut(&b, ArtColours());
  MainFonts(&b);
  MainAnimations(&b);
  MainPictures(&b, art);
  MainPanels(&b, art);
  return SaveBank(tree, b);
}

// ------------------------------------------------------------ ROOM bank

std::vector<Size> RoomSizes() {
  std::vector<Size> s{{kRoomPlateWidth, kRoomPlateHeight}};
  auto add = [&](const auto& table) {
    for (const FrameDef& d : table) s.push_back({d.width, d.height});
  };
  add(shark_frame_def);
  add(heads_frame_def);
  for (int i = 0; i < kRoomCardFrames; ++i) s.push_back({kCardWidth, kCardHeight});
  add(duck2_frame_def);
  add(carrace_frame_def);
  add(horserace_frame_def);
  add(clown_frame_def);
  add(ledge_frame_def);
  add(compubrick_frame_def);
  add(board_frame_def);
  add(sub_frame_def);
  add(rock_frame_def);
  return s;
}

// A person seen from the front: head, body, legs, in `size`.
Canvas Figure(int w, int h, Rgb skin, Rgb coat, Rgb legs) {
  Canvas c = Blank(w, h);
  const int head = std::max(3, h / 8);
  tools::FillCircle(&c, w / 2, head + 1, head, Art(skin));
  tools::FillRect(&c, w / 4, 2 * head + 2, w / 2, h / 2 - head, Art(coat));
  tools::FillRect(&c, w / 4, 2 * head + 2 + h / 2 - head, w / 5, h - (2 * head + 2 + h / 2 - head), Art(legs));
  tools::FillRect(&c, w - w / 4 - w / 5, 2 * head + 2 + h / 2 - head, w / 5, h - (2 * head + 2 + h / 2 - head),
                  Art(legs));
  return c;
}

void RoomPictures(Bank* b, int16_t art, const int16_t tint[2]) {
  // The bonus plate, over which the tally is drawn.
  {
    Canvas c = Blank(kRoomPlateWidth, kRoomPlateHeight);
    Plate(&c, {51, 0, 102}, kYellow, 3);
    CentredText(&c, 6, "BONUS ROOM", 2, kYellow, kBlack);
    Picture(b, kRoomPlateFrame, c, art);
  }
  // Sharks (facing left): four poses of the tail; swimmers (facing right):
  // three strokes.
  {
    std::vector<Placed> poses;
    for (int pose = 0; pose < 4; ++pose) {
      Canvas c = Blank(80, 44);
      tools::FillEllipse(&c, 36, 26, 30, 10, Art(kGrey));
      tools::FillEllipse(&c, 36, 30, 24, 5, Art({204, 204, 204}));
      tools::FillTriangle(&c, 30, 16, 44, 16, 40, 2, Art(kGrey));
      const int sway = (pose == 1 ? 6 : pose == 3 ? -6 : 0);
      tools::FillTriangle(&c, 64, 26, 79, 14 + sway, 79, 38 + sway, Art(kGrey));
      tools::FillCircle(&c, 14, 23, 2, Art(kBlack));
      tools::DrawLine(&c, 8, 30, 20, 31, Art(kWhite));
      poses.push_back(Place(b, c));
    }
    for (int k = 0; k < 28; ++k) Share(b, kRoomSharkFirst + k, poses[size_t(k % 4)], art);
    std::vector<Placed> strokes;
    for (int pose = 0; pose < 3; ++pose) {
      Canvas c = Blank(92, 36);
      tools::FillRect(&c, 0, 20, 92, 16, Art({0, 102, 204}));
      tools::FillEllipse(&c, 44, 22, 24, 6, Art({255, 204, 153}));
      tools::FillRect(&c, 30, 18, 30, 8, Art(kRed));
      tools::FillCircle(&c, 74, 18, 7, Art({255, 204, 153}));
      const int ax = 20 + 22 * pose;
      tools::DrawLine(&c, 50, 18, ax, 4, Art({255, 204, 153}));
      tools::DrawLine(&c, 51, 18, ax + 1, 4, Art({255, 204, 153}));
      strokes.push_back(Place(b, c));
    }
    for (int k = 0; k < 18; ++k) Share(b, kRoomSharkFirst + 28 + k, strokes[size_t(k % 3)], art);
  }
  // Falling heads.
  {
    const Rgb faces[6] = {{255, 204, 153}, {204, 153, 102}, {153, 102, 51}, {255, 153, 153}, {204, 204, 153},
                          {153, 204, 153}};
    for (int k = 0; k < 6; ++k) {
      Canvas c = Blank(64, 64);
      tools::FillCircle(&c, 32, 34, 26, Art(faces[k]));
      tools::FillRect(&c, 8, 4, 48, 10 + 2 * k, Art(k % 2 ? kDarkGrey : kRed));
      tools::FillCircle(&c, 22, 30, 4, Art(kWhite));
      tools::FillCircle(&c, 42, 30, 4, Art(kWhite));
      tools::FillCircle(&c, 22, 30, 2, Art(kBlack));
      tools::FillCircle(&c, 42, 30, 2, Art(kBlack));
      tools::FillEllipse(&c, 32, 46, 10, 4, Art(kRed));
      Picture(b, kRoomHeadsFirst + k, c, art);
    }
  }
  // Cards: the back, then each face and its two taken forms (the face
  // tinted with the taker's colour).
  {
    Canvas back = Blank(kCardWidth, kCardHeight);
    Plate(&back, kDarkBlue, kWhite, 2);
    for (int y = 6; y < kCardHeight - 6; y += 6)
      for (int x = 6 + (y / 6) % 2 * 3; x < kCardWidth - 6; x += 6) tools::SetPixel(&back, x, y, Art(kSteel));
    Picture(b, kRoomCardFirst, back, art);
    struct Face {
      int face;
      Rgb colour;
      int shape;
    };
    const Face faces[] = {{1, kYellow, 0}, {4, kRed, 1},      {7, kGreen, 2},        {10, kBlue, 3},
                          {13, {204, 102, 0}, 4}, {16, {153, 0, 204}, 5}, {19, {0, 153, 153}, 6}, {22, kDarkGrey, 7}};
    for (const Face& f : faces) {
      Canvas c = Blank(kCardWidth, kCardHeight);
      Plate(&c, kWhite, kDarkGrey, 2);
      const uint16_t ink = Art(f.colour);
      const int cx = kCardWidth / 2, cy = kCardHeight / 2;
      switch (f.shape) {
        case 0:  // the odd card: a star
          tools::FillTriangle(&c, cx, cy - 18, cx - 16, cy + 10, cx + 16, cy + 10, ink);
          tools::FillTriangle(&c, cx, cy + 18, cx - 16, cy - 8, cx + 16, cy - 8, ink);
          break;
        case 1:  // a heart: the extra life
          tools::FillCircle(&c, cx - 8, cy - 6, 9, ink);
          tools::FillCircle(&c, cx + 8, cy - 6, 9, ink);
          tools::FillTriangle(&c, cx - 17, cy - 3, cx + 17, cy - 3, cx, cy + 18, ink);
          break;
        case 2: tools::FillCircle(&c, cx, cy, 15, ink); break;
        case 3: tools::FillRect(&c, cx - 13, cy - 13, 26, 26, ink); break;
        case 4: tools::FillTriangle(&c, cx, cy - 16, cx - 16, cy + 14, cx + 16, cy + 14, ink); break;
        case 5:
          tools::FillTriangle(&c, cx, cy - 18, cx - 14, cy, cx + 14, cy, ink);
          tools::FillTriangle(&c, cx, cy + 18, cx - 14, cy, cx + 14, cy, ink);
          break;
        case 6: tools::FillEllipse(&c, cx, cy, 16, 9, ink); break;
        default:
          tools::FillRect(&c, cx - 4, cy - 16, 8, 32, ink);
          tools::FillRect(&c, cx - 16, cy - 4, 32, 8, ink);
          break;
      }
      const Placed p = Place(b, c);
      Share(b, kRoomCardFirst + f.face, p, art);
      Share(b, kRoomCardFirst + f.face + 1, p, tint[0]);
      Share(b, kRoomCardFirst + f.face + 2, p, tint[1]);
    }
  }
  // Ducks on sticks, two poses of the wing.
  for (int k = 0; k < 2; ++k) {
    Canvas c = Blank(32, 68);
    tools::FillRect(&c, 14, 36, 4, 32, Art({153, 102, 51}));
    tools::FillEllipse(&c, 16, 26, 13, 9, Art(kYellow));
    tools::FillCircle(&c, 22, 12, 7, Art(kYellow));
    tools::FillTriangle(&c, 28, 11, 31, 14, 28, 16, Art({255, 102, 0}));
    tools::SetPixel(&c, 23, 10, Art(kBlack));
    tools::FillEllipse(&c, 12, k == 0 ? 22 : 30, 7, 4, Art({204, 153, 0}));
    Picture(b, kRoomDuck2First + k, c, art);
  }
  // Race buttons (two beats of a pulse), shared by both races.
  std::vector<Placed> buttons;
  for (int k = 0; k < 2; ++k) {
    Canvas c = Blank(48, 48);
    tools::FillCircle(&c, 24, 24, 22, Art(k == 0 ? kRed : Rgb{255, 102, 102}));
    tools::FillCircle(&c, 24, 24, 15, Art(kWhite));
    tools::FillCircle(&c, 24, 24, 9, Art(kRed));
    buttons.push_back(Place(b, c));
  }
  for (int k = 0; k < 2; ++k) {
    Share(b, kRoomCarRaceFirst + k, buttons[size_t(k)], art);
    Share(b, kRoomHorseRaceFirst + k, buttons[size_t(k)], art);
  }
  // Cars (facing right), one per lane: the same car through each player's tint.
  {
    Canvas c = Blank(120, 33);
    tools::FillRect(&c, 4, 12, 112, 12, Art(kGrey));
    tools::FillRect(&c, 34, 2, 46, 11, Art(kGrey));
    tools::FillRect(&c, 40, 4, 16, 8, Art(kSteel));
    tools::FillRect(&c, 60, 4, 16, 8, Art(kSteel));
    tools::FillCircle(&c, 26, 25, 7, Art(kBlack));
    tools::FillCircle(&c, 94, 25, 7, Art(kBlack));
    tools::FillRect(&c, 110, 14, 6, 4, Art(kYellow));
    const Placed p = Place(b, c);
    Share(b, kRoomCarRaceFirst + 2, p, tint[0]);
    Share(b, kRoomCarRaceFirst + 3, p, tint[1]);
  }
  // Horses (facing right), two strides, through each player's tint.
  {
    std::vector<Placed> strides;
    for (int k = 0; k < 2; ++k) {
      Canvas c = Blank(112, 60);
      const uint16_t coat = Art({153, 102, 51});
      tools::FillEllipse(&c, 52, 30, 32, 12, coat);
      tools::FillRect(&c, 80, 12, 10, 22, coat);
      tools::FillEllipse(&c, 94, 12, 13, 6, coat);
      const int s = k == 0 ? 8 : -8;
      tools::DrawLine(&c, 30, 38, 30 - s, 59, coat);
      tools::DrawLine(&c, 31, 38, 31 - s, 59, coat);
      tools::DrawLine(&c, 74, 38, 74 + s, 59, coat);
      tools::DrawLine(&c, 75, 38, 75 + s, 59, coat);
      tools::FillRect(&c, 44, 4, 12, 16, Art(kGrey));  // the jockey, in the tint
      tools::FillCircle(&c, 50, 3, 3, Art({255, 204, 153}));
      strides.push_back(Place(b, c));
    }
    for (int k = 0; k < 2; ++k) {
      Share(b, kRoomHorseRaceFirst + 2 + k, strides[size_t(k)], tint[0]);
      Share(b, kRoomHorseRaceFirst + 4 + k, strides[size_t(k)], tint[1]);
    }
  }
  // Clown room: the button; each player's balloon grows over ten steps and
  // bursts at the eleventh.
  {
    Canvas button = Blank(16, 16);
    tools::FillCircle(&button, 8, 8, 7, Art(kRed));
    tools::FillCircle(&button, 8, 8, 4, Art(kWhite));
    Picture(b, kRoomClownFirst, button, art);
    Canvas balloon = Blank(88, 88);
    for (int step = 10; step >= 1; --step) tools::FillEllipse(&balloon, 44, 40, 4 * step, 9 * step / 2, uint16_t(step));
    tools::DrawLine(&balloon, 44, 86, 44, 84, 10);
    const Placed grow = Place(b, balloon);
    Canvas burst = Blank(88, 88);
    Rng rng{5};
    for (int i = 0; i < 14; ++i) {
      const int x = rng.Between(10, 76), y = rng.Between(10, 76);
      tools::FillTriangle(&burst, x, y, x + rng.Between(-8, 8), y + 6, x + 6, y + rng.Between(-8, 8), 10);
    }
    const Placed pop = Place(b, burst);
    const Rgb colours[2] = {kRed, kBlue};
    for (int p = 0; p < 2; ++p) {
      const std::vector<int16_t> steps = StepCluts(b, 10, {tools::Mix(colours[p], kWhite, 96), colours[p]}, true);
      for (int k = 0; k < 10; ++k) Share(b, kRoomClownFirst + 1 + 11 * p + k, grow, steps[size_t(k)]);
      Share(b, kRoomClownFirst + 11 + 11 * p, pop, steps[9]);
    }
  }
  // Ledge walkers: a gunman, a bystander, a crate.
  {
    Canvas gunman = Figure(48, 51, {255, 204, 153}, kDarkGrey, kBlack);
    tools::FillRect(&gunman, 36, 20, 12, 3, Art(kBlack));
    Picture(b, kRoomLedgeFirst, gunman, art);
    Picture(b, kRoomLedgeFirst + 1, Figure(36, 48, {255, 204, 153}, kGreen, kBlue), art);
    Canvas crate = Blank(48, 40);
    Plate(&crate, {153, 102, 51}, {102, 51, 0}, 3);
    tools::DrawLine(&crate, 0, 0, 47, 39, Art({102, 51, 0}));
    tools::DrawLine(&crate, 47, 0, 0, 39, Art({102, 51, 0}));
    Picture(b, kRoomLedgeFirst + 2, crate, art);
  }
  // The brick wall's reflector and its two bricks.
  {
    Canvas ball = Blank(22, 22);
    tools::FillCircle(&ball, 11, 11, 10, Art(kSteel));
    tools::FillCircle(&ball, 8, 8, 3, Art(kWhite));
    Picture(b, kRoomCompuBrickFirst, ball, art);
    const Rgb bricks[2] = {{204, 51, 0}, {153, 0, 51}};
    for (int k = 0; k < 2; ++k) {
      Canvas c = Blank(27, 23);
      Plate(&c, bricks[k], {102, 51, 51}, 2);
      Picture(b, kRoomCompuBrickFirst + 1 + k, c, art);
    }
  }
  // A board hole's target.
  {
    Canvas c = Blank(35, 35);
    tools::FillCircle(&c, 17, 17, 17, Art(kWhite));
    tools::FillCircle(&c, 17, 17, 12, Art(kRed));
    tools::FillCircle(&c, 17, 17, 7, Art(kWhite));
    tools::FillCircle(&c, 17, 17, 3, Art(kRed));
    Picture(b, kRoomBoardFirst, c, art);
  }
  // Submarines: two turns of the screw over five frames.
  {
    std::vector<Placed> turns;
    for (int k = 0; k < 2; ++k) {
      Canvas c = Blank(78, 23);
      tools::FillEllipse(&c, 38, 15, 32, 7, Art({102, 102, 51}));
      tools::FillRect(&c, 30, 4, 14, 6, Art({102, 102, 51}));
      tools::FillRect(&c, 36, 0, 2, 5, Art(kGrey));
      tools::FillRect(&c, 72, k == 0 ? 10 : 14, 5, 6, Art(kGrey));
      turns.push_back(Place(b, c));
    }
    for (int k = 0; k < 5; ++k) Share(b, kRoomSubFirst + k, turns[size_t(k % 2)], art);
  }
  // Rocks tumbling: four turns over sixteen frames.
  {
    std::vector<Placed> turns;
    for (int k = 0; k < 4; ++k) {
      Canvas c = Blank(80, 64);
      tools::FillEllipse(&c, 40, 32, 36 - 4 * (k % 2), 28 + 2 * (k % 2), Art({102, 102, 102}));
      tools::FillCircle(&c, 26 + 8 * k, 22 + 4 * (k % 3), 6, Art({153, 153, 153}));
      tools::FillCircle(&c, 56 - 6 * k, 42 - 3 * (k % 2), 5, Art(kDarkGrey));
      turns.push_back(Place(b, c));
    }
    for (int k = 0; k < 16; ++k) Share(b, kRoomRockFirst + k, turns[size_t(k % 4)], art);
  }
}

bool WriteRoomBank(const DiscTree& tree) {
  // Pages 26-31: from word column 1280, row 256, to the right edge.
  Bank b = MakeBank("ROOM", kRoomBank, RoomSizes(), PageRow(0, 0, 6));
  const int16_t art = AddClut(&b, ArtColours());
  const int16_t tint[2] = {AddClut(&b, ArtColours(kYellow, 128)), AddClut(&b, ArtColours(kBlue, 128))};
  RoomPictures(&b, art, tint);
  return SaveBank(tree, b);
}

// ------------------------------------------------------------ CRED bank

// The credits pages' pictures: 0 and 6 the first page's text (6 above 0),
// 7 the second's, 1 the third's; 2, 10, 8 the pages' titles; 3, 11, 9 the
// bars behind them; 4 the window over the text; 5 the backdrop.
const Size kCreditSizes[kCreditFrames] = {{248, 384}, {248, 384}, {132, 24},  {320, 56},
                                          {320, 240}, {320, 240}, {248, 361}, {248, 456},
                                          {132, 24},  {320, 56},  {104, 24},  {320, 56}};

// The window the text scrolls through, on screen.
constexpr int kWindowTop = 57, kWindowBottom = 187, kWindowLeft = 8, kWindowRight = 312;
constexpr int kLineStep = 20;

const char* const kPage0Top[] = {"QUELFIRE", "", "GAME DESIGN", "VELMORA STUDIO", "", "PROGRAMMING",
                                 "THE ENGINE TEAM", "", "ART AND ANIMATION", "THE ART TEAM", "", "MOVIES",
                                 "THE FILM CREW", "", "STUNTS", "THE STUNT TEAM", "", "DIRECTOR"};
const char* const kPage0Bottom[] = {"THE FILM CREW", "", "CAST", "THE GUNMEN", "THE BYSTANDERS", "", "SETS",
                                    "THE SET BUILDERS", "", "TESTING", "THE TEST TEAM", "", "PRODUCER",
                                    "VELMORA STUDIO", "", "", "", "", ""};
const char* const kPage1[] = {"MUSIC", "THE SOUND TEAM", "", "SOUND EFFECTS", "THE SOUND TEAM", "", "VOICES",
                              "THE CAST", "", "PC VERSION", "THE PORT TEAM", "", "SPECIAL THANKS", "OUR FAMILIES",
                              "OUR FRIENDS", "ALL OUR PLAYERS", "", "", "", "", "", "", ""};
const char* const kPage2[] = {"THANK YOU", "FOR PLAYING", "", "", "INSERT COIN", "TO PLAY AGAIN", "", "", "SEE YOU",
                              "NEXT TIME", "", "", "", "", "", "", "", "", ""};

// The glyphs of the credits text, each placed once.
struct GlyphSet {
  Placed glyph[128];
};

GlyphSet MakeGlyphs(Bank* b) {
  GlyphSet g;
  for (int ch = 32; ch < 127; ++ch) {
    if (ch == ' ' || !tools::FontHasGlyph(char(ch))) continue;
    g.glyph[ch] = Place(b, Glyph(11, 15, char(ch), 2, 0, 0));
  }
  return g;
}

// One line of text centred in a frame `width` wide at row y.
void TextLine(tools::NxnFrame* f, const GlyphSet& g, const std::string& s, int width, int y, int16_t clut) {
  int x = tools::CentredX(0, width, s, 2);
  for (char ch : s) {
    if (ch > 32 && ch < 127) AddTiles(f, g.glyph[int(ch)], clut, x, y);
    x += tools::kGlyphAdvance * 2;
  }
}

template <size_t N>
void TextFrame(Bank* b, int index, const GlyphSet& g, const char* const (&lines)[N], bool startsHeading,
               int16_t heading, int16_t body) {
  tools::NxnFrame f = EmptyFrame(*b, index);
  const Size s = b->sizes[size_t(index)];
  for (size_t i = 0; i < N && int(i + 1) * kLineStep <= s.height; ++i) {
    // A line after a blank one is a heading.
    const bool head = i == 0 ? startsHeading : lines[i - 1][0] == '\0';
    TextLine(&f, g, lines[i], s.width, int(i) * kLineStep + 2, head ? heading : body);
  }
  if (f.tiles.empty() && b->fault.empty()) b->fault = "a credits page has no text";
  SetFrame(b, index, std::move(f));
}

bool WriteCreditBank(const DiscTree& tree) {
  // Pages 22 and 23: word columns 768-1023 of the lower row, that is 1024
  // texels right of the bank's place (page 18, the movie sprites' first).
  Bank b = MakeBank("CRED", kCreditBank, std::vector<Size>(std::begin(kCreditSizes), std::end(kCreditSizes)),
                    PageRow(1024, 0, 2));
  const int16_t white = AddClut(&b, InkColours(kWhite, kDarkGrey));
  const int16_t yellow = AddClut(&b, InkColours(kYellow, kDarkYellow));
  const int16_t art = AddClut(&b, ArtColours());
  const GlyphSet glyphs = MakeGlyphs(&b);

  // The backdrop: a strip of a gradient in bands of four rows, tiled across.
  constexpr int kBands = 60;
  std::vector<uint16_t> bands(kBands + 1, kSeeThrough);
  for (int i = 0; i < kBands; ++i) bands[size_t(i) + 1] = Px(tools::Mix({0, 0, 102}, {102, 0, 51}, i * 256 / kBands));
  const int16_t gradient = AddClut(&b, std::move(bands));
  Canvas strip = Blank(16, 240);
  for (int y = 0; y < 240; ++y) tools::FillRect(&strip, 0, y, 16, 1, uint16_t(1 + y * kBands / 240));
  const Placed sky = Place(&b, strip);
  {
    tools::NxnFrame f = EmptyFrame(b, 5);
    for (int x = 0; x < 320; x += 16) AddTiles(&f, sky, gradient, x, 0);
    SetFrame(&b, 5, std::move(f));
  }
  // The window: the backdrop again above and below the text's window (so
  // the text shows only inside it), with a frame round the window.
  {
    Canvas line = Blank(16, 16);
    tools::FillRect(&line, 0, 0, 16, 16, Art(kSteel));
    const Placed rule = Place(&b, line);
    tools::NxnFrame f = EmptyFrame(b, 4);
    auto box = [&](int x0, int y0, int x1, int y1) {
      for (int y = y0; y < y1; y += 16)
        for (int x = x0; x < x1; x += 16) {
          tools::NxnTile t{int16_t(x), int16_t(y), int16_t(std::min(x + 16, x1)), int16_t(std::min(y + 16, y1)),
                           rule[0].column, rule[0].row, art, 0};
          f.tiles.push_back(t);
        }
    };
    box(kWindowLeft - 2, kWindowTop - 2, kWindowRight + 2, kWindowTop);
    box(kWindowLeft - 2, kWindowBottom, kWindowRight + 2, kWindowBottom + 2);
    box(kWindowLeft - 2, kWindowTop, kWindowLeft, kWindowBottom);
    box(kWindowRight, kWindowTop, kWindowRight + 2, kWindowBottom);
    for (int x = 0; x < 320; x += 16) {
      f.tiles.push_back(
          {int16_t(x), 0, int16_t(x + 16), int16_t(kWindowTop - 2), sky[0].column, sky[0].row, gradient, 0});
      f.tiles.push_back({int16_t(x), int16_t(kWindowBottom + 2), int16_t(x + 16), 240, sky[0].column,
                         uint16_t(sky[0].row + kWindowBottom + 2), gradient, 0});
    }
    SetFrame(&b, 4, std::move(f));
  }
  // The scrolling text; frame 0 goes on below frame 6.
  TextFrame(&b, 6, glyphs, kPage0Top, true, yellow, white);
  TextFrame(&b, 0, glyphs, kPage0Bottom, false, yellow, white);
  TextFrame(&b, 7, glyphs, kPage1, true, yellow, white);
  TextFrame(&b, 1, glyphs, kPage2, true, yellow, white);
  // Each page's title on its bar. The bar lies in front of the title, so it
  // leaves the title's place open; the title brings the bar's colour along.
  struct Title {
    int bar, title, x;
    const char* text;
    Rgb colour;
  };
  const Title titles[] = {{3, 2, 94, "THE CREW", {153, 0, 0}},
                          {11, 10, 108, "THANKS", {0, 102, 51}},
                          {9, 8, 94, "THE END", {51, 0, 153}}};
  constexpr int kBarY = 4, kTitleY = 12;
  for (const Title& t : titles) {
    Canvas block = Blank(16, 40);
    Plate(&block, t.colour, t.colour, 1);
    tools::FillRect(&block, 0, 0, 16, 2, Art(kSteel));
    tools::FillRect(&block, 0, 38, 16, 2, Art(kSteel));
    const Placed piece = Place(&b, block);
    const uint16_t column = piece[0].column, row = piece[0].row;
    const int titleWidth = b.sizes[size_t(t.title)].width, titleHeight = b.sizes[size_t(t.title)].height;
    const int open0 = t.x, open1 = t.x + titleWidth;
    const int cut0 = kTitleY - kBarY, cut1 = cut0 + titleHeight;  // rows of the block behind the title
    tools::NxnFrame bar = EmptyFrame(b, t.bar);
    for (int x = 16; x < 304; x += 16) {
      if (x + 16 <= open0 || x >= open1) {
        bar.tiles.push_back({int16_t(x), kBarY, int16_t(x + 16), kBarY + 40, column, row, art, 0});
        continue;
      }
      // Above and below the title, and beside it within this column.
      bar.tiles.push_back({int16_t(x), kBarY, int16_t(x + 16), int16_t(kBarY + cut0), column, row, art, 0});
      bar.tiles.push_back({int16_t(x), int16_t(kBarY + cut1), int16_t(x + 16), kBarY + 40, column,
                           uint16_t(row + cut1), art, 0});
      if (x < open0)
        bar.tiles.push_back({int16_t(x), int16_t(kBarY + cut0), int16_t(open0), int16_t(kBarY + cut1), column,
                             uint16_t(row + cut0), art, 0});
      if (x + 16 > open1)
        bar.tiles.push_back({int16_t(open1), int16_t(kBarY + cut0), int16_t(x + 16), int16_t(kBarY + cut1), column,
                             uint16_t(row + cut0), art, 0});
    }
    SetFrame(&b, t.bar, std::move(bar));
    tools::NxnFrame title = EmptyFrame(b, t.title);
    TextLine(&title, glyphs, t.text, titleWidth, 5, yellow);
    for (int x = 0; x < titleWidth; x += 16)
      title.tiles.push_back({int16_t(x), 0, int16_t(std::min(x + 16, titleWidth)), int16_t(titleHeight), column,
                             uint16_t(row + cut0), art, 0});
    SetFrame(&b, t.title, std::move(title));
  }
  return SaveBank(tree, b);
}

// ------------------------------------------------------------ all three

bool (*const kBankWriters[])(const DiscTree& tree) = {WriteMainBank, WriteRoomBank, WriteCreditBank};

bool WriteBank(const DiscTree& tree, size_t index) { return kBankWriters[index](tree); }

}  // namespace

bool WriteGraphicsBanks(const DiscTree& tree) {
  return ForEachJob(tree.jobs, std::size(kBankWriters), WriteBank, tree);
}

}  // namespace disc
