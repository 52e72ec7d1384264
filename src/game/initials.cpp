// Initials entry and the score pages (initials.h): one frame of the entry
// for both players (cursors, gun boxes, count-down, scores, underlines and
// letters; a shot cell enters, blanks, deletes or ends), and one score page
// with its background picture.
#include "game/initials.h"

#include "display/vmc.h"
#include "framework/aud.h"
#include "framework/gameloop.h"
#include "framework/gamehooks.h"
#include "framework/gun.h"
#include "framework/ob.h"
#include "framework/plotfn.h"
#include "game/blit.h"
#include "game/framedefs.h"
#include "game/gfx.h"
#include "game/hiscore.h"
#include "game/player.h"

namespace {

// ---- the entry screen

constexpr uint32_t kSecondVBLs = 60;
// Must stay kEntrySeconds * kSecondVBLs (30 * 60), or the forced end and the displayed zero no
// longer fall on the same frame.
constexpr uint32_t kEntryVBLs = 1800;  // 30 seconds
constexpr int kEntrySeconds = 30;
constexpr uint32_t kBlinkBit = 0x20;

struct EntryLayout {
  uint32_t colour;  // BlitNum colour word
  uint8_t red, green, blue;
  int16_t letterX[3];  // the initials and their underlines
  int scoreX, scoreFlags;
  int sound;
};
constexpr EntryLayout kEntry[2] = {
    {0xF83F, 255, 255, 0, {60, 76, 92}, 88, 1, AUD_SELECT_P1},
    {0x07C1, 0, 0, 255, {212, 228, 244}, 176, 0, AUD_SELECT_P2},
};
constexpr int kLetterY = 174;
constexpr int kUnderlineY = 192, kUnderlineHeight = 2;
// Two pixels less than a glyph: 14 for a 16-pixel glyph, while the letters stand 16 apart.
constexpr int kUnderlineWidth = gfx_frame_def[HS_GLYPH_FRAME].width - 2;
constexpr int kGunBox = 2;
constexpr int kScoreY = 14, kScoreDigits = 7, kScoreFont = 48;
constexpr int kCountX = 148, kCountY = 196, kCountDigits = 2, kCountFont = 36;

// The next initial goes to `count`, which stops at the last position.
void Enter(HSEntryCtrl& c, int32_t letter) {
  c.letter[c.count] = letter;
  // At position 2 the count stays, so a further initial overwrites the third: shooting A, B, C, D
  // leaves A, B, D.
  if (c.count < 2) ++c.count;
}

// Because `count` stays at 2 whether or not the third letter is filled, position 2 needs two
// cases. From A, B, C the first delete clears C, the second clears B and steps back to 1, the
// third clears A. A blank shot as the third initial looks like an empty one, so the next delete
// takes the second letter. At position 0 nothing happens.
void Delete(HSEntryCtrl& c) {
  if (c.count == 1) {
    c.letter[0] = HS_BLANK;
    c.count = 0;
  } else if (c.count == 2) {
    if (c.letter[2] == HS_BLANK) {
      c.letter[1] = HS_BLANK;
      c.count = 1;
    } else {
      c.letter[2] = HS_BLANK;
    }
  }
}

void End(int p) {
  HSEntryCtrl& c = HSctrl[p];
  c.done = 1;
  // Cleared first, so a player who placed in only one table keeps no old highlight in the other.
  HShighlight[p] = Tournhighlight[p] = -1;
  if (c.hsIndex != -1) {
    for (int k = 0; k < 3; ++k) HSlist[c.hsIndex].letter[k] = c.letter[k];
    HShighlight[p] = c.hsIndex;
  }
  if (c.tournIndex != -1) {
    for (int k = 0; k < 3; ++k) Tournlist[c.tournIndex].letter[k] = c.letter[k];
    Tournhighlight[p] = c.tournIndex;
  }
  // Runs once per finishing player and writes both tables whole. When the first of two players
  // ends, the other's new entry is stored with the initials its reused node held before.
  SaveHS();
  ob_set_flags(hscursor_obptr[p], int16_t(ob_get_flags(hscursor_obptr[p]) | OB_HIDDEN));
}

void Shoot(int p, int cell) {
  HSEntryCtrl& c = HSctrl[p];
  // Cells below kHSGlyphs have the same numbers as the glyphs, so the cell is stored as the letter
  // directly.
  if (cell < kHSGlyphs) {
    Enter(c, cell);
  } else if (cell == HSCELL_BLANK) {
    Enter(c, HS_BLANK);
  } else if (cell == HSCELL_DELETE) {
    Delete(c);
  } else {
    End(p);
  }
}

void EntryFrame(Viewport* vp, int p, bool timeUp) {
  HSEntryCtrl& c = HSctrl[p];
  const EntryLayout& l = kEntry[p];
  if (c.hsIndex == -1 && c.tournIndex == -1) {
    c.done = 1;
    return;
  }
  const GunData& g = gun_data[p];
  // When time is up the aim is replaced by cell 31, which Shoot takes as an end; the letters
  // entered so far are kept.
  const int cell = timeUp ? kHSCells - 1 : HScell(g.x, g.y);
  if (!c.done) {
    Ob* cursor = hscursor_obptr[p];
    // The cursor snaps to the cell's centre, while the box below marks the exact aim.
    ob_set_x(cursor, hscellcoord[size_t(cell)].x);
    ob_set_y(cursor, hscellcoord[size_t(cell)].y);
    ob_set_flags(cursor, int16_t(ob_get_flags(cursor) & ~OB_HIDDEN));
    drawABox(vp, int16_t(g.x), int16_t(g.y), kGunBox, kGunBox, l.red, l.green, l.blue);
    if (g.trigger || timeUp) {
      aud_put(l.sound);
      Shoot(p, cell);
    }
  }
  BlitNum(vp, 320, l.scoreX, kScoreY, uint32_t(player[p].score), kScoreDigits, l.scoreFlags, kScoreFont,
          l.colour);
  // Tested again because Shoot may have ended the entry earlier in this same frame.
  if (!c.done) {
    // The current position's underline blinks, 32 VBLs on and 32 off.
    for (int k = 0; k < 3; ++k)
      if ((VBLcounter & kBlinkBit) || c.count != k)
        drawABox(vp, l.letterX[k], kUnderlineY, kUnderlineWidth, kUnderlineHeight, l.red, l.green, l.blue);
  }
  for (int k = 0; k < 3; ++k)
    if (c.letter[k] != HS_BLANK) BlitHSchar(vp, l.letterX[k], kLetterY, c.letter[k], uint32_t(-1));
}

// ---- the score pages

constexpr int kFirstRowY = 48, kRowStep = 38, kRowsEndY = 238;
constexpr int kRankX = 48, kRankDigits = 2;
constexpr int kInitialsX[3] = {100, 120, 140};
constexpr int kPageScoreX = 172;
constexpr uint32_t kScoreCap = 9999999;
constexpr int kLeftFont = 14, kRightFont = 25, kPlainFont = 36;
constexpr int kPageSkip = 5;  // page 1 starts at rank 6

}  // namespace

const char kHS1Picture[] = "E:\\QUELFIRE\\ART\\GFX\\HS1";
const char kHS2Picture[] = "E:\\QUELFIRE\\ART\\GFX\\HS2";
const char kTournPicture[] = "E:\\QUELFIRE\\ART\\GFX\\TOURN";

// Points beyond the grid fall into its edge cells. For (100, 100) only the column start 76 is
// passed, giving column 1; 100 is below 138 and 106 but not 74, giving row 1, so cell 9.
int HScell(int x, int y) {
  int column = 0;
  for (int from : kHSColumnFrom)
    if (x >= from) ++column;
  int row = kHSRows - 1;
  // Goes upwards so that the topmost matching row is the one kept.
  for (int r = kHSRows - 2; r >= 0; --r)
    if (y < kHSRowBelow[r]) row = r;
  return row * kHSColumns + column;
}

void BlitHSchar(Viewport* vp, int x, int y, int glyph, uint32_t) {
  if (glyph < 0 || glyph > HSCELL_BLANK) return;
  BlitGFX(vp, 0, int16_t(x), int16_t(y), gfx_frames[HS_GLYPH_FRAME + glyph], 0, 0, -1, 0);
}

void WriteEE(void) {}

int HandleHighScore(Viewport* vp) {
  // Unsigned subtraction keeps the difference right even when VBLcounter wraps.
  const uint32_t elapsed = VBLcounter - hsVBL;
  // Held at 0 should a frame come late after the entry was forced to end.
  const uint32_t secs = elapsed / kSecondVBLs;
  const uint32_t left = secs < uint32_t(kEntrySeconds) ? uint32_t(kEntrySeconds) - secs : 0;
  BlitNum(vp, 320, kCountX, kCountY, left, kCountDigits, 1, kCountFont, uint32_t(-1));
  const bool timeUp = elapsed >= kEntryVBLs;
  // Must precede EntryFrame, which takes aim and trigger from gun_data.
  ReadGuns();
  for (int p = 0; p < 2; ++p) EntryFrame(vp, p, timeUp);
  return HSctrl[0].done && HSctrl[1].done ? 0 : 1;
}

void DisplayHighScores(Viewport* vp, int page) {
  const HSEntry* list = HSlist;
  const int* highlight = HShighlight;
  const char* picture = kHS1Picture;
  int32_t at = HShead;
  int rank = 1;
  if (page == 1) {
    picture = kHS2Picture;
    // Rank follows the links, not the array order, so rank 6 is reached by five steps from the
    // head.
    for (int k = 0; k < kPageSkip && at != -1; ++k) at = HSlist[at].next;
    rank = kPageSkip + 1;
  } else if (page == 2) {
    list = Tournlist;
    highlight = Tournhighlight;
    picture = kTournPicture;
    at = Tournhead;
  }
  // The picture is loaded only while the flag is 0; a change of page shows its own background only
  // if the flag was cleared before.
  if (bDrawBackground == 0) {
    bDrawBackground = 1;
    CDReadVRAM(picture);
  }
  // Five rows at most, at y 48, 86, 124, 162 and 200.
  for (int y = kFirstRowY; y < kRowsEndY && at != -1; y += kRowStep, ++rank) {
    const HSEntry& e = list[at];
    // Highlights are array indices like `at`; -1 matches no row, since the loop stops at -1.
    const int font = at == highlight[0] ? kLeftFont : at == highlight[1] ? kRightFont : kPlainFont;
    BlitNum(vp, 320, kRankX, y, uint32_t(rank), kRankDigits, 1, font, uint32_t(-1));
    for (int k = 0; k < 3; ++k)
      BlitHSchar(vp, kInitialsX[k], y, e.letter[k] == HS_BLANK ? HSCELL_BLANK : e.letter[k], uint32_t(-1));
    // A negative score becomes a huge unsigned value and so also shows as 9999999, the most seven
    // digits hold.
    const uint32_t score = uint32_t(e.score) > kScoreCap ? kScoreCap : uint32_t(e.score);
    BlitNum(vp, 320, kPageScoreX, y, score, kScoreDigits, 1, font, uint32_t(-1));
    at = e.next;
  }
}
