// The sample disc's attract pictures (attract.h). A still picture is drawn
// once in palette indices (a cube of six levels of red, green and blue) and
// written twice: as texels with their palette for texture memory, and
// through the same palette as the full-screen picture, so that the door
// that closes over the FRM ends on exactly the picture then drawn from
// texture memory. A movie's first frame is the movie's frame 0, drawn from
// its scene in movie pixels, exactly as the movie itself shows it. (The score
// pages' first frame, "HS1.FRM", comes with the score pictures.)
#include "tools/disc/attract.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "tools/canvas.h"
#include "tools/disc/movies.h"
#include "tools/disc/scene.h"
#include "tools/font.h"
#include "tools/frmwriter.h"
#include "tools/vmcwriter.h"
#include "tools/vmpwriter.h"

namespace disc {

namespace {

using tools::Canvas;
using tools::Rgb;

constexpr int kWidth = tools::kFrmWidth, kHeight = tools::kFrmHeight;
constexpr int kPaletteSize = 256;  // the cube fills 0..215, the rest is black

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kYellow{255, 204, 0};
constexpr Rgb kRed{204, 0, 0};

// ------------------------------------------------------------ the palette

int Level6(int v) { return (v * 5 + 127) / 255; }
// The palette index of the cube colour nearest to c.
uint16_t Idx(Rgb c) { return uint16_t(36 * Level6(c.r) + 6 * Level6(c.g) + Level6(c.b)); }

std::vector<uint16_t> PaletteColours() {
  std::vector<uint16_t> colours(kPaletteSize, tools::RgbFramePixel(kBlack));
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        colours[size_t(36 * r + 6 * g + b)] = tools::RgbFramePixel({uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51)});
  return colours;
}

// ------------------------------------------------------------ drawing

// The largest scale up to `most` at which text fits `width`.
int FitScale(const std::string& text, int width, int most) {
  int scale = most;
  while (scale > 1 && tools::TextWidth(text, scale) > width) --scale;
  return scale;
}

// Text centred across the picture, at the largest scale up to `most` that
// fits `width`.
void Centred(Canvas* c, int y, const std::string& text, int most, uint16_t ink, uint16_t outline,
             int width = kWidth - 12) {
  const int scale = FitScale(text, width, most);
  tools::DrawTextOutlined(c, tools::CentredX(0, kWidth, text, scale), y, text, scale, ink, outline, scale > 2 ? 2 : 1);
}

// Rows from `top` to `bottom`, each in its nearest palette colour.
void Bands(Canvas* c, Rgb top, Rgb bottom) {
  for (int y = 0; y < kHeight; ++y) tools::FillRect(c, 0, y, kWidth, 1, Idx(tools::Mix(top, bottom, y * 256 / kHeight)));
}

// The picture's name on a plate at the bottom.
void NamePlate(Canvas* c, const std::string& name, int scale, uint16_t plate, uint16_t ink) {
  const int h = tools::kLineAdvance * scale + 4;
  const int w = tools::TextWidth(name, scale) + 12;
  const int x = (kWidth - w) / 2, y = kHeight - h - 4;
  tools::FillRect(c, x, y, w, h, plate);
  tools::DrawText(c, x + 6, y + 3, name, scale, ink);
}

// ---------------------------------------------------------- the stills

enum Emblem : uint8_t { EMBLEM_NONE, EMBLEM_RING, EMBLEM_TRIANGLE, EMBLEM_DIAMOND };

struct Still {
  const char* name;
  Rgb top, bottom;  // the background's bands
  Rgb ink, accent;
  Emblem emblem;
  const char* heading;
  std::vector<const char*> lines;
};

const Still kStills[] = {
    {"LEGAL2", {0, 0, 51}, {0, 51, 102}, kWhite, kYellow, EMBLEM_NONE, "NOTICE",
     {"QUELFIRE (C) VELMORA", "", "THIS IS THE SAMPLE DISC:", "EVERY PICTURE AND SOUND", "ON IT IS GENERATED",
      "BY THE DISC TOOL."}},
    {"ZANLOGO", {0, 0, 0}, {51, 0, 51}, kWhite, {255, 102, 0}, EMBLEM_RING, "ZAN", {"PRESENTS"}},
    {"VELMORA", {0, 51, 51}, {0, 0, 0}, kWhite, {0, 204, 204}, EMBLEM_TRIANGLE, "VELMORA", {"ENTERTAINMENT"}},
    {"KORA", {51, 0, 0}, {0, 0, 0}, kWhite, {255, 204, 51}, EMBLEM_DIAMOND, "KORA", {"STUDIOS"}},
    {"ADVISORY", {51, 0, 0}, {0, 0, 0}, kWhite, kYellow, EMBLEM_NONE, "ADVISORY",
     {"THIS GAME SHOWS", "CARTOON VIOLENCE.", "", "TAKE A BREAK", "EVERY HOUR OF PLAY."}},
    {"S_ADVISE", {51, 0, 0}, {0, 0, 0}, kWhite, kYellow, EMBLEM_NONE, "AVISO",
     {"ESTE JUEGO MUESTRA", "VIOLENCIA DE DIBUJOS.", "", "DESCANSA", "CADA HORA DE JUEGO."}},
    {"F_ADVISE", {51, 0, 0}, {0, 0, 0}, kWhite, kYellow, EMBLEM_NONE, "AVERTISSEMENT",
     {"CE JEU MONTRE", "UNE VIOLENCE DESSINEE.", "", "FAITES UNE PAUSE", "CHAQUE HEURE DE JEU."}},
    {"I_ADVISE", {51, 0, 0}, {0, 0, 0}, kWhite, kYellow, EMBLEM_NONE, "AVVERTENZA",
     {"QUESTO GIOCO MOSTRA", "VIOLENZA DA CARTONE.", "", "FAI UNA PAUSA", "OGNI ORA DI GIOCO."}},
};

void DrawEmblem(Canvas* c, Emblem emblem, uint16_t accent, uint16_t dark) {
  constexpr int cx = kWidth / 2, cy = 84;
  switch (emblem) {
    case EMBLEM_RING:
      tools::FillCircle(c, cx, cy, 58, accent);
      tools::FillCircle(c, cx, cy, 44, dark);
      break;
    case EMBLEM_TRIANGLE:
      tools::FillTriangle(c, cx, cy - 62, cx - 70, cy + 50, cx + 70, cy + 50, accent);
      tools::FillTriangle(c, cx, cy - 36, cx - 44, cy + 36, cx + 44, cy + 36, dark);
      break;
    case EMBLEM_DIAMOND:
      tools::FillTriangle(c, cx, cy - 60, cx - 80, cy, cx + 80, cy, accent);
      tools::FillTriangle(c, cx, cy + 60, cx - 80, cy, cx + 80, cy, accent);
      tools::FillEllipse(c, cx, cy, 50, 26, dark);
      break;
    case EMBLEM_NONE:
      break;
  }
}

// A still in palette indices.
Canvas PaintStill(const Still& s) {
  Canvas c = tools::MakeCanvas(kWidth, kHeight, nullptr, 0);
  Bands(&c, s.top, s.bottom);
  const uint16_t ink = Idx(s.ink), accent = Idx(s.accent), dark = Idx(kBlack);
  if (s.emblem == EMBLEM_NONE) {
    // A notice: its heading in a bar, the lines below it, in a frame.
    tools::FrameRect(&c, 6, 6, kWidth - 12, kHeight - 12, 2, accent);
    tools::FillRect(&c, 14, 16, kWidth - 28, 40, Idx(kRed));
    Centred(&c, 22, s.heading, 4, accent, dark, kWidth - 44);
    int y = 70;
    for (const char* line : s.lines) {
      Centred(&c, y, line, 2, ink, dark);
      y += 2 * tools::kLineAdvance + 2;
    }
  } else {
    // A logo: its emblem with the word over it, a line beneath.
    DrawEmblem(&c, s.emblem, accent, dark);
    Centred(&c, 62, s.heading, 6, ink, dark);
    for (const char* line : s.lines) Centred(&c, 158, line, 2, accent, dark);
  }
  NamePlate(&c, s.name, 2, dark, ink);
  return c;
}

bool WriteStill(const DiscTree& tree, const Still& s) {
  const Canvas c = PaintStill(s);
  const std::vector<uint16_t> colours = PaletteColours();
  tools::Bytes texels(c.pixels.size());
  std::vector<uint16_t> frame(c.pixels.size());
  for (size_t i = 0; i < c.pixels.size(); ++i) {
    texels[i] = uint8_t(c.pixels[i]);
    frame[i] = colours[c.pixels[i]];
  }
  tools::VmpClut clut;
  clut.id = kStillClut;
  clut.colours = colours;
  const std::string base = std::string(kGfxFolder) + "/" + s.name;
  return WriteDiscFile(tree, base + ".VMC",
                       tools::WriteVmc(tools::VmcBlocksFromTexels(kStillVx, kStillVy, kWidth, kHeight, texels))) &&
         WriteDiscFile(tree, base + ".VMP", tools::WriteVmp({clut})) &&
         WriteDiscFile(tree, base + ".FRM", tools::WriteFrm(frame));
}

// ----------------------------------------------------- the first frames

// Frame 0 of a disc movie, in movie pixels, exactly as the movie shows it
// (its title is on it): the door closes onto it and the movie starts with
// the same picture.
bool MovieFirstFrame(const char* name, Canvas* out) {
  const MovieInfo* info = FindMovie(std::string(name) + ".NMM");
  if (info == nullptr) return false;
  const Scene scene = SceneOf(*info);
  DrawFrame(scene, DrawBackdrop(scene), 0, out);
  return true;
}

bool WriteFirstFrame(const DiscTree& tree, const char* name) {
  Canvas c;
  if (!MovieFirstFrame(name, &c)) {
    std::fprintf(stderr, "quelfire_disc: no movie for the first frame %s\n", name);
    return false;
  }
  return WriteDiscFile(tree, std::string(kGfxFolder) + "/" + name + ".FRM", tools::WriteFrm(c.pixels));
}

}  // namespace

const std::vector<const char*> kAttractStills = [] {
  std::vector<const char*> names;
  for (const Still& s : kStills) names.push_back(s.name);
  return names;
}();
const std::vector<const char*> kAttractFirstFrames = {"TITL", "1M1S", "SHOO", "2M1S", "POWR", "3M1S", "BONS"};

namespace {

bool WriteOne(const DiscTree& tree, size_t index) {
  if (index < std::size(kStills)) return WriteStill(tree, kStills[index]);
  return WriteFirstFrame(tree, kAttractFirstFrames[index - std::size(kStills)]);
}

}  // namespace

bool WriteAttractPictures(const DiscTree& tree) {
  return ForEachJob(tree.jobs, std::size(kStills) + kAttractFirstFrames.size(), WriteOne, tree);
}

}  // namespace disc
