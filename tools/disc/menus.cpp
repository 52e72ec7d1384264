// The sample disc's menu art (menus.h). Each bank is an image of 8-bit
// texels on the texture pages of the menus' place, one palette (the art
// palette: see-through, then a cube of six levels of red, green and blue)
// and one tile-mosaic frame per record of its layout. Words are drawn with
// the sample data's font in the bank's language; a highlight repeats the
// word it lights at the same place in bright colours with an outline, so
// that it covers the plain word beneath it while it blinks.
#include "tools/disc/menus.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/menulayout.h"
#include "tools/canvas.h"
#include "tools/disc/pages.h"
#include "tools/font.h"
#include "tools/nxnwriter.h"
#include "tools/rbhwriter.h"
#include "tools/vmcwriter.h"
#include "tools/vmpwriter.h"

namespace disc {
namespace {

namespace ml = menulayout;
using tools::Canvas;
using tools::Rgb;

constexpr int kPages = ml::kArtColumns / kPageSide;
constexpr uint16_t kSeeThrough = 0x8000;
constexpr int16_t kArtClut = 0;  // the one palette, relative to the bank's CLUT row

// ------------------------------------------------------------ the builder

struct Size {
  int width, height;
};

struct Bank {
  const char* name;
  uint16_t cy;
  std::vector<Size> sizes;  // of the frames, by frame number
  std::vector<Page> pages;
  std::vector<tools::NxnFrame> frames;
  std::vector<bool> made;
  std::string fault;  // the first thing that went wrong
};

Bank MakeBank(const char* name, uint16_t cy, std::vector<Size> sizes) {
  Bank b{name, cy, std::move(sizes), {}, {}, {}, {}};
  for (int p = 0; p < kPages; ++p) b.pages.push_back(Page{kPageSide * p, 0});
  b.frames.resize(b.sizes.size());
  b.made.assign(b.sizes.size(), false);
  return b;
}

// Copies a picture of palette indices into the bank's image.
Placed Place(Bank* b, const Canvas& pic) { return PlaceOnPages(&b->pages, pic, &b->fault); }

// Frame `index` shows a placed picture.
void Share(Bank* b, int index, const Placed& p) {
  tools::NxnFrame f;
  f.x1 = int16_t(b->sizes[size_t(index)].width);
  f.y1 = int16_t(b->sizes[size_t(index)].height);
  for (const Piece& q : p)
    f.tiles.push_back({int16_t(q.x0), int16_t(q.y0), int16_t(q.x1), int16_t(q.y1), q.column, q.row, kArtClut, 0});
  b->frames[size_t(index)] = std::move(f);
  b->made[size_t(index)] = true;
}

// Frame `index` is a new picture, which must have the frame's size.
Placed Picture(Bank* b, int index, const Canvas& pic) {
  const Size s = b->sizes[size_t(index)];
  if ((pic.width != s.width || pic.height != s.height) && b->fault.empty())
    b->fault = "frame " + std::to_string(index) + " was drawn at the wrong size";
  Placed p = Place(b, pic);
  Share(b, index, p);
  return p;
}

// ------------------------------------------------------------ colours

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGrey{153, 153, 153};
constexpr Rgb kDarkGrey{51, 51, 51};
constexpr Rgb kYellow{255, 204, 0};
constexpr Rgb kRed{204, 0, 0};
constexpr Rgb kNavy{0, 0, 51};
constexpr Rgb kDeepBlue{0, 0, 102};
constexpr Rgb kSteel{153, 204, 255};
constexpr Rgb kGreen{0, 153, 51};
constexpr Rgb kLightGreen{102, 255, 102};
constexpr Rgb kTeal{0, 51, 51};
constexpr Rgb kCyan{0, 204, 204};
constexpr Rgb kPlayerInk[2] = {kYellow, {51, 153, 255}};
constexpr Rgb kPlayerDark[2] = {{102, 51, 0}, {0, 51, 153}};

int Level6(int v) { return (v * 5 + 127) / 255; }
// The palette index of the cube colour nearest to c.
uint16_t Art(Rgb c) { return uint16_t(1 + 36 * Level6(c.r) + 6 * Level6(c.g) + Level6(c.b)); }

tools::VmpClut ArtPalette(uint16_t cy) {
  tools::VmpClut c;
  c.id = int16_t(kArtClut + (cy << 6));
  c.colours.assign(217, kSeeThrough);
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        c.colours[size_t(1 + 36 * r + 6 * g + b)] =
            tools::RgbFramePixel({uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51)});
  return c;
}

// Notes a word that does not fit the width it is given.
void CheckFits(Bank* b, const std::string& s, int scale, int width) {
  if (tools::TextWidth(s, scale) > width && b->fault.empty()) b->fault = "\"" + s + "\" does not fit its picture";
}

bool SaveBank(const DiscTree& tree, const Bank& b) {
  std::string fault = b.fault;
  for (size_t i = 0; i < b.made.size() && fault.empty(); ++i)
    if (!b.made[i]) fault = "frame " + std::to_string(i) + " has no picture";
  if (!fault.empty()) {
    std::fprintf(stderr, "quelfire_disc: the %s menu bank: %s\n", b.name, fault.c_str());
    return false;
  }
  const std::vector<tools::VmcBlock> blocks = PageBlocks(b.pages, ml::kArtVx, ml::kArtVy);
  const std::string base = std::string(kGfxFolder) + "/" + b.name;
  return WriteDiscFile(tree, base + ".VMC", tools::WriteVmc(blocks)) &&
         WriteDiscFile(tree, base + ".VMP", tools::WriteVmp({ArtPalette(b.cy)})) &&
         WriteDiscFile(tree, base + ".RBH", tools::WriteRbh(tools::NxnBundle(b.frames, 0)));
}

// ------------------------------------------------------------ drawing

Canvas Blank(int w, int h) { return tools::MakeCanvas(w, h, nullptr, 0); }

constexpr int TextHeight(int scale) { return tools::kGlyphHeight * scale; }

// The largest scale (up to `most`) at which `s` fits `width`.
int FitScale(const std::string& s, int width, int most) {
  int scale = most;
  while (scale > 1 && tools::TextWidth(s, scale) > width) --scale;
  return scale;
}

// Plain text: ink with a shadow one pixel right and down.
void Text(Canvas* c, int x, int y, const std::string& s, int scale, Rgb ink) {
  tools::DrawText(c, x + 1, y + 1, s, scale, Art(kBlack));
  tools::DrawText(c, x, y, s, scale, Art(ink));
}
// Lit text: bright ink in a dark outline.
void Lit(Canvas* c, int x, int y, const std::string& s, int scale, Rgb ink = kYellow, Rgb outline = kRed) {
  tools::DrawTextOutlined(c, x, y, s, scale, Art(ink), Art(outline), 1);
}

// Where a word goes in a picture record: centred, or from its left edge.
struct WordPlace {
  int x, y, scale;
};
// Both keep a pixel clear at each side for the lit word's outline.
WordPlace Centred(const ml::Picture& r, const std::string& s, int most = 2) {
  const int scale = FitScale(s, r.width - 2, most);
  return {r.x + (r.width - tools::TextWidth(s, scale)) / 2, r.y + (r.height - TextHeight(scale)) / 2, scale};
}
WordPlace FromLeft(const ml::Picture& r, const std::string& s, int most = 2) {
  const int scale = FitScale(s, r.width - 2, most);
  return {r.x + 1, r.y + (r.height - TextHeight(scale)) / 2, scale};
}

void Plate(Canvas* c, int x, int y, int w, int h, Rgb body, Rgb border, int thick) {
  tools::FillRect(c, x, y, w, h, Art(body));
  tools::FrameRect(c, x, y, w, h, thick, Art(border));
}

// An arrow filling a w x h box, pointing left or right.
void Arrow(Canvas* c, int x, int y, int w, int h, bool right, Rgb ink) {
  const int m = 3;
  if (right)
    tools::FillTriangle(c, x + m, y + m, x + m, y + h - 1 - m, x + w - 1 - m, y + h / 2, Art(ink));
  else
    tools::FillTriangle(c, x + w - 1 - m, y + m, x + w - 1 - m, y + h - 1 - m, x + m, y + h / 2, Art(ink));
}

// A sky of rows from `top` to `bottom` over the whole canvas, and a row of
// dark buildings with lit windows along its foot.
void Skyline(Canvas* c, Rgb top, Rgb bottom, int base) {
  for (int y = 0; y < c->height; ++y)
    tools::FillRect(c, 0, y, c->width, 1, Art(tools::Mix(top, bottom, y * 256 / c->height)));
  const uint16_t wall = Art({0, 0, 0}), window = Art({255, 204, 51});
  int x = 0;
  for (int k = 0; x < c->width; ++k) {
    const int w = 24 + (k * 37) % 29, h = 30 + (k * 53) % 61;
    tools::FillRect(c, x, base - h, w - 2, c->height - base + h, wall);
    for (int wy = base - h + 6; wy < c->height - 4; wy += 9)
      for (int wx = x + 4; wx < x + w - 6; wx += 7)
        if (((wx * 7 + wy * 13 + k) % 5) == 0) tools::FillRect(c, wx, wy, 3, 4, window);
    x += w;
  }
}

// ------------------------------------------------------------ words

struct TitleWords {
  const char* start;
  const char* options;
  const char* exit;
  const char* extra;  // blinked while the arcade rooms are off
  const char* hint;
};
constexpr TitleWords kTitleWords[ml::kMenuLanguages] = {
    {"START", "OPTIONS", "EXIT", "CLASSIC ROOMS", "SHOOT TO CHOOSE"},
    {"JUGAR", "OPCIONES", "SALIR", "SALAS CLASICAS", "DISPARA PARA ELEGIR"},
    {"JOUER", "OPTIONS", "QUITTER", "SALLES CLASSIQUES", "TIREZ POUR CHOISIR"},
    {"GIOCA", "OPZIONI", "ESCI", "STANZE CLASSICHE", "SPARA PER SCEGLIERE"},
};

struct OptionsWords {
  const char* title;
  const char* difficulty;
  const char* lives;
  const char* sound;
  const char* effects;
  const char* music;
  const char* controllers;
  const char* exit;
  const char* off;
  const char* on;
  const char* level[5];
  const char* player[2];
  const char* mouse;
  const char* keyboard;
  const char* joystick;
  const char* done;
  const char* keys[6];  // up, down, left, right, fire, reload
  const char* swap;
  const char* mouseButtons[4];  // left fire, left reload, right fire, right reload
  const char* joyFire;
  const char* joyReload;
  const char* joyHint;
};
constexpr OptionsWords kOptionsWords[ml::kMenuLanguages] = {
    {"OPTIONS", "DIFFICULTY", "LIVES", "SOUND", "EFFECTS", "MUSIC", "CONTROLLERS", "EXIT", "OFF", "ON",
     {"EASIEST", "EASY", "NORMAL", "HARD", "HARDEST"}, {"PLAYER 1", "PLAYER 2"}, "MOUSE", "KEYBOARD", "JOYSTICK",
     "DONE", {"UP", "DOWN", "LEFT", "RIGHT", "FIRE", "RELOAD"}, "SHOOT TO SWAP",
     {"LEFT FIRE", "LEFT RELOAD", "RIGHT FIRE", "RIGHT RELOAD"}, "FIRE BUTTON", "RELOAD BUTTON", "AIM AND PRESS"},
    {"OPCIONES", "DIFICULTAD", "VIDAS", "SONIDO", "EFECTOS", "MUSICA", "CONTROLES", "SALIR", "NO", "SI",
     {"MUY FACIL", "FACIL", "NORMAL", "DIFICIL", "EXPERTO"}, {"JUGADOR 1", "JUGADOR 2"}, "RATON", "TECLADO",
     "JOYSTICK", "LISTO", {"ARRIBA", "ABAJO", "IZQUIERDA", "DERECHA", "DISPARO", "RECARGA"}, "DISPARA CAMBIO",
     {"IZQ DISPARO", "IZQ RECARGA", "DER DISPARO", "DER RECARGA"}, "BOTON DISPARO", "BOTON RECARGA",
     "APUNTA Y PULSA"},
    {"OPTIONS", "DIFFICULTE", "VIES", "SON", "EFFETS", "MUSIQUE", "COMMANDES", "SORTIE", "NON", "OUI",
     {"FACILE", "ASSEZ FACILE", "NORMAL", "DIFFICILE", "EXPERT"}, {"JOUEUR 1", "JOUEUR 2"}, "SOURIS", "CLAVIER",
     "MANETTE", "FINI", {"HAUT", "BAS", "GAUCHE", "DROITE", "TIR", "RECHARGE"}, "TIR INVERSE",
     {"GAUCHE TIR", "GAUCHE RECHARGE", "DROIT TIR", "DROIT RECHARGE"}, "BOUTON TIR", "BOUTON RECHARGE",
     "VISEZ APPUYEZ"},
    {"OPZIONI", "DIFFICOLTA", "VITE", "SUONO", "EFFETTI", "MUSICA", "CONTROLLI", "ESCI", "NO", "SI",
     {"FACILISSIMO", "FACILE", "NORMALE", "DIFFICILE", "ESPERTO"}, {"GIOCATORE 1", "GIOCATORE 2"}, "MOUSE",
     "TASTIERA", "JOYSTICK", "FATTO", {"SU", "GIU", "SINISTRA", "DESTRA", "FUOCO", "RICARICA"}, "SPARA SCAMBIA",
     {"SIN FUOCO", "SIN RICARICA", "DES FUOCO", "DES RICARICA"}, "TASTO FUOCO", "TASTO RICARICA", "MIRA E PREMI"},
};

template <size_t N>
std::vector<Size> SizesOf(const ml::Picture (&p)[N]) {
  std::vector<Size> s;
  for (const ml::Picture& r : p) s.push_back({r.width, r.height});
  return s;
}
template <size_t N>
std::vector<Size> SizesOf(const std::array<ml::Picture, N>& p) {
  std::vector<Size> s;
  for (const ml::Picture& r : p) s.push_back({r.width, r.height});
  return s;
}

// ------------------------------------------------------------ title banks

bool WriteTitleBank(const DiscTree& tree, int lang) {
  const ml::Picture(&L)[ml::kTitlePictures] = ml::kTitle[lang];
  const TitleWords& w = kTitleWords[lang];
  Bank b = MakeBank(ml::kTitleArt[lang], ml::kTitleCy, SizesOf(L));

  // The background: a night sky over the city, the game's name, the hint.
  Canvas bg = Blank(320, 240);
  Skyline(&bg, {0, 0, 51}, {102, 0, 102}, 200);
  const std::string name = "QUELFIRE";
  tools::DrawTextOutlined(&bg, tools::CentredX(0, 320, name, 4), 6, name, 4, Art(kYellow), Art(kRed), 2);
  const int hintScale = FitScale(w.hint, 312, 2);
  tools::DrawTextOutlined(&bg, tools::CentredX(0, 320, w.hint, hintScale), 239 - TextHeight(hintScale) - 2, w.hint,
                          hintScale, Art(kWhite), Art(kBlack), 1);
  Picture(&b, ml::TITLE_BACKGROUND, bg);

  // The panel with the three choices in plain white, each where its
  // highlight lights it.
  const ml::Picture& pr = L[ml::TITLE_PANEL];
  Canvas panel = Blank(pr.width, pr.height);
  Plate(&panel, 0, 0, pr.width, pr.height, kDeepBlue, kSteel, 2);
  const int choices[3] = {ml::TITLE_START, ml::TITLE_OPTIONS, ml::TITLE_EXIT};
  const std::string words[3] = {w.start, w.options, w.exit};
  for (int k = 0; k < 3; ++k) {
    const WordPlace at = Centred(L[choices[k]], words[k]);
    Text(&panel, at.x - pr.x, at.y - pr.y, words[k], at.scale, kWhite);
  }
  Picture(&b, ml::TITLE_PANEL, panel);
  for (int k = 0; k < 3; ++k) {
    const ml::Picture& r = L[choices[k]];
    Canvas lit = Blank(r.width, r.height);
    const WordPlace at = Centred(r, words[k]);
    Lit(&lit, at.x - r.x, at.y - r.y, words[k], at.scale);
    Picture(&b, choices[k], lit);
  }

  // The extra picture, centred on the part of it that lies on the screen.
  const ml::Picture& er = L[ml::TITLE_EXTRA];
  Canvas extra = Blank(er.width, er.height);
  const int visible = std::min(er.width, 320 - er.x);
  const int scale = FitScale(w.extra, visible - 4, 2);
  Lit(&extra, tools::CentredX(0, visible, w.extra, scale), (er.height - TextHeight(scale)) / 2, w.extra, scale,
      kWhite, kRed);
  Picture(&b, ml::TITLE_EXTRA, extra);
  return SaveBank(tree, b);
}

// ------------------------------------------------------------ options banks

// A picture of `r`'s size holding one lit word, placed as `at` says.
Canvas WordPicture(const ml::Picture& r, const std::string& s, const WordPlace& at) {
  Canvas c = Blank(r.width, r.height);
  Lit(&c, at.x - r.x, at.y - r.y, s, at.scale);
  return c;
}

// A line of panel text, centred.
Canvas Line(int w, int h, const std::string& s, Rgb ink = kWhite) {
  Canvas c = Blank(w, h);
  Text(&c, tools::CentredX(0, w, s, 1), (h - TextHeight(1)) / 2, s, 1, ink);
  return c;
}

// A key cap with a word or an arrow (0 none, else 'U', 'D', 'L', 'R').
Canvas Keycap(const std::string& s, char arrow) {
  Canvas c = Blank(ml::kKeyWidth, ml::kKeyHeight);
  Plate(&c, 0, 0, c.width, c.height, kDarkGrey, kGrey, 1);
  const uint16_t ink = Art(kWhite);
  const int cx = c.width / 2, cy = c.height / 2;
  switch (arrow) {
    case 'U': tools::FillTriangle(&c, cx, 3, cx - 5, 10, cx + 5, 10, ink); break;
    case 'D': tools::FillTriangle(&c, cx, 10, cx - 5, 3, cx + 5, 3, ink); break;
    case 'L': tools::FillTriangle(&c, cx - 6, cy, cx + 4, 2, cx + 4, 11, ink); break;
    case 'R': tools::FillTriangle(&c, cx + 6, cy, cx - 4, 2, cx - 4, 11, ink); break;
    default: tools::DrawText(&c, tools::CentredX(0, c.width, s, 1), 4, s, 1, ink); break;
  }
  return c;
}

Canvas Mark(int w, int h, Rgb body, Rgb border, int thick) {
  Canvas c = Blank(w, h);
  Plate(&c, 0, 0, w, h, body, border, thick);
  return c;
}

// A controller panel: the player's colour round it and down its outer side.
Canvas Panel(int player) {
  Canvas c = Blank(160, 224);
  Plate(&c, 0, 0, 160, 224, kNavy, kPlayerInk[player], 2);
  const int bandX = player == 0 ? 4 : 112;
  tools::FillRect(&c, bandX, 4, 44, 216, Art(kPlayerDark[player]));
  const std::string digit = player == 0 ? "1" : "2";
  tools::DrawTextOutlined(&c, bandX + (44 - tools::TextWidth(digit, 5)) / 2, 90, digit, 5, Art(kPlayerInk[player]),
                          Art(kBlack), 1);
  return c;
}

Canvas MousePicture() {
  Canvas c = Blank(28, 36);
  tools::FillEllipse(&c, 14, 20, 12, 15, Art(kGrey));
  tools::FillRect(&c, 3, 6, 22, 10, Art(kGrey));
  tools::FillRect(&c, 13, 5, 2, 12, Art(kDarkGrey));  // between the buttons
  tools::FillRect(&c, 3, 15, 22, 2, Art(kDarkGrey));
  tools::FillRect(&c, 5, 7, 7, 7, Art(kYellow));           // left button
  tools::FillRect(&c, 16, 7, 7, 7, Art({51, 153, 255}));   // right button
  tools::DrawLine(&c, 14, 0, 14, 5, Art(kGrey));
  return c;
}

bool WriteOptionsBank(const DiscTree& tree, int lang) {
  const std::array<ml::Picture, ml::kOptionsPictures>& L = ml::kOptions[lang];
  const OptionsWords& w = kOptionsWords[lang];
  Bank b = MakeBank(ml::kOptionsArt[lang], ml::kOptionsCy, SizesOf(L));

  // The items' words: left-aligned labels, the exit centred.
  struct Word {
    int record;
    std::string text;
    bool centred;
  };
  const Word words[] = {{ml::OPT_DIFF, w.difficulty, false},  {ml::OPT_LIVES, w.lives, false},
                        {ml::OPT_SOUND, w.sound, false},       {ml::OPT_FX, w.effects, false},
                        {ml::OPT_MUSIC, w.music, false},       {ml::OPT_CONFIG, w.controllers, false},
                        {ml::OPT_EXIT, w.exit, true}};
  const int lefts[] = {ml::OPT_DIFF_LEFT, ml::OPT_LIVES_LEFT, ml::OPT_FX_LEFT, ml::OPT_MUSIC_LEFT};
  const int rights[] = {ml::OPT_DIFF_RIGHT, ml::OPT_LIVES_RIGHT, ml::OPT_FX_RIGHT, ml::OPT_MUSIC_RIGHT,
                        ml::OPT_CONFIG_RIGHT};
  auto place = [&](const Word& wd) {
    const WordPlace at = wd.centred ? Centred(L[wd.record], wd.text) : FromLeft(L[wd.record], wd.text);
    CheckFits(&b, wd.text, at.scale, L[wd.record].width);
    return at;
  };

  // The background: the screen's name, every label and arrow in plain
  // colours, and the recesses where the values are shown.
  Canvas bg = Blank(320, 240);
  for (int y = 0; y < 240; ++y) tools::FillRect(&bg, 0, y, 320, 1, Art(tools::Mix({0, 0, 102}, {0, 0, 0}, y * 256 / 240)));
  const int titleScale = FitScale(w.title, 312, 3);
  tools::DrawTextOutlined(&bg, tools::CentredX(0, 320, w.title, titleScale), 10, w.title, titleScale, Art(kYellow),
                          Art(kRed), 1);
  auto recess = [&](int x0, int y0, int x1, int y1) { Plate(&bg, x0, y0, x1 - x0, y1 - y0, kNavy, kDeepBlue, 1); };
  recess(155, 44, 289, 70);   // difficulty
  recess(154, 75, 289, 99);   // lives
  recess(196, 102, 248, 126); // sound
  recess(213, 129, 289, 155); // effects
  recess(213, 157, 289, 183); // music
  for (const Word& wd : words) {
    const WordPlace at = place(wd);
    Text(&bg, at.x, at.y, wd.text, at.scale, kWhite);
  }
  for (int r : lefts) Arrow(&bg, L[r].x, L[r].y, L[r].width, L[r].height, false, kSteel);
  for (int r : rights) Arrow(&bg, L[r].x, L[r].y, L[r].width, L[r].height, true, kSteel);
  Picture(&b, ml::OPT_BACKGROUND, bg);

  // The highlights.
  for (const Word& wd : words) Picture(&b, wd.record, WordPicture(L[wd.record], wd.text, place(wd)));
  for (int r : lefts) {
    Canvas c = Blank(L[r].width, L[r].height);
    Arrow(&c, -1, -1, L[r].width + 2, L[r].height + 2, false, kRed);
    Arrow(&c, 0, 0, L[r].width, L[r].height, false, kYellow);
    Picture(&b, r, c);
  }
  for (int r : rights) {
    Canvas c = Blank(L[r].width, L[r].height);
    Arrow(&c, -1, -1, L[r].width + 2, L[r].height + 2, true, kRed);
    Arrow(&c, 0, 0, L[r].width, L[r].height, true, kYellow);
    Picture(&b, r, c);
  }
  // The sound switch's values and the difficulty levels.
  Picture(&b, ml::OPT_SOUND_OFF, WordPicture(L[ml::OPT_SOUND_OFF], w.off, Centred(L[ml::OPT_SOUND_OFF], w.off)));
  Picture(&b, ml::OPT_SOUND_ON, WordPicture(L[ml::OPT_SOUND_ON], w.on, Centred(L[ml::OPT_SOUND_ON], w.on)));
  for (int d = 0; d < 5; ++d) {
    const ml::Picture& r = L[ml::OPT_DIFFICULTY0 + d];
    Picture(&b, ml::OPT_DIFFICULTY0 + d, WordPicture(r, w.level[d], Centred(r, w.level[d])));
  }
  for (int r : {ml::OPT_SPARE1, ml::OPT_SPARE2}) {
    Canvas c = Blank(L[r].width, L[r].height);
    tools::FillCircle(&c, 4, 4, 3, Art(kGrey));
    Picture(&b, r, c);
  }

  // The controller panels and their pieces.
  Picture(&b, ml::OPT_PANEL_RIGHT, Panel(1));
  Picture(&b, ml::OPT_PANEL_LEFT, Panel(0));
  for (int d = 0; d < 10; ++d) Picture(&b, ml::OPT_KEY_DIGIT0 + d, Keycap(std::string(1, char('0' + d)), 0));
  for (int l = 0; l < 26; ++l) Picture(&b, ml::OPT_KEY_LETTER_A + l, Keycap(std::string(1, char('A' + l)), 0));
  Picture(&b, ml::OPT_KEY_ALT, Keycap("ALT", 0));
  Picture(&b, ml::OPT_KEY_SPARE1, Keycap("-", 0));
  Picture(&b, ml::OPT_KEY_SPARE2, Keycap("-", 0));
  Picture(&b, ml::OPT_KEY_SHIFT, Keycap("SHIFT", 0));
  Picture(&b, ml::OPT_KEY_SPACE, Keycap("SPACE", 0));
  Picture(&b, ml::OPT_KEY_CTRL, Keycap("CTRL", 0));
  Picture(&b, ml::OPT_KEY_UP, Keycap("", 'U'));
  Picture(&b, ml::OPT_KEY_RIGHT, Keycap("", 'R'));
  Picture(&b, ml::OPT_KEY_DOWN, Keycap("", 'D'));
  Picture(&b, ml::OPT_KEY_LEFT, Keycap("", 'L'));

  auto line = [&](int r, const std::string& s) {
    CheckFits(&b, s, 1, L[r].width);
    Picture(&b, r, Line(L[r].width, L[r].height, s));
  };
  line(ml::OPT_KEYBOARD_HEADER, w.keyboard);
  line(ml::OPT_MOUSE_HEADER, w.mouse);
  line(ml::OPT_JOY_HEADER, w.joystick);
  line(ml::OPT_SELECT_HEADER_LEFT, w.player[0]);
  line(ml::OPT_SELECT_HEADER_RIGHT, w.player[1]);
  {
    const ml::Picture& r = L[ml::OPT_KEY_LABELS];
    Canvas c = Blank(r.width, r.height);
    for (int k = 0; k < 6; ++k) {
      CheckFits(&b, w.keys[k], 1, r.width - 2);
      Text(&c, 2, 16 * k + 4, w.keys[k], 1, kWhite);
    }
    Picture(&b, ml::OPT_KEY_LABELS, c);
  }
  Picture(&b, ml::OPT_MOUSE_PICTURE, MousePicture());
  line(ml::OPT_MOUSE_HINT, w.swap);
  line(ml::OPT_MOUSE_LEFT_FIRE, w.mouseButtons[0]);
  line(ml::OPT_MOUSE_LEFT_RELOAD, w.mouseButtons[1]);
  line(ml::OPT_MOUSE_RIGHT_FIRE, w.mouseButtons[2]);
  line(ml::OPT_MOUSE_RIGHT_RELOAD, w.mouseButtons[3]);
  line(ml::OPT_JOY_FIRE_LABEL, w.joyFire);
  line(ml::OPT_JOY_RELOAD_LABEL, w.joyReload);
  line(ml::OPT_JOY_HINT, w.joyHint);
  Picture(&b, ml::OPT_JOY_BOX, Mark(ml::kColumnWidth, 64, kTeal, kCyan, 2));
  {
    const Placed mark = Place(&b, Mark(ml::kMarkWidth, ml::kMarkHeight, kGreen, kLightGreen, 1));
    for (int r : {ml::OPT_CONFIG_EXIT_MARK, ml::OPT_SELECT_KEYBOARD_MARK, ml::OPT_SELECT_JOYSTICK_MARK,
                  ml::OPT_SELECT_MOUSE_MARK, ml::OPT_SELECT_EXIT_MARK})
      Share(&b, r, mark);
  }
  line(ml::OPT_CONFIG_EXIT_LABEL, w.done);
  line(ml::OPT_SELECT_EXIT_LABEL, w.done);
  line(ml::OPT_SELECT_MOUSE_LABEL, w.mouse);
  line(ml::OPT_SELECT_KEYBOARD_LABEL, w.keyboard);
  line(ml::OPT_SELECT_JOYSTICK_LABEL, w.joystick);
  return SaveBank(tree, b);
}

// ------------------------------------------------------------ all eight

bool WriteMenuBank(const DiscTree& tree, size_t index) {
  const int lang = int(index / 2);
  return index % 2 == 0 ? WriteTitleBank(tree, lang) : WriteOptionsBank(tree, lang);
}

}  // namespace

bool WriteMenuArt(const DiscTree& tree) { return ForEachJob(tree.jobs, 2 * ml::kMenuLanguages, WriteMenuBank, tree); }

}  // namespace disc
