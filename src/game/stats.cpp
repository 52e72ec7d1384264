// The statistics panels (stats.h).
#include "game/stats.h"

#include <algorithm>

#include "engine/heap.h"
#include "framework/gameloop.h"
#include "framework/gamehooks.h"
#include "framework/ob.h"
#include "framework/render.h"
#include "game/blit.h"
#include "game/gfx.h"
#include "game/player.h"

const int stat_frame[kStatFrames] = {307, 308, 309, 310, 311, 312, 313, 314, 315, 316, 317,
                                     318, 319, 320, 321, 322, 323, 324, 325, 326, 327};
int stat_index[2] = {-1, -1};
Ob* stat_obptr[2] = {nullptr, nullptr};
const uint32_t PlayerColor[2] = {0xF83F, 0x07C1};

namespace {

constexpr int kLastStep = kStatFrames - 1;  // 20
constexpr int kSpare = 160;                 // the first unused argument of the blits
constexpr int kLetters = 48;                // the small mixed font: digits, then A-Z
constexpr int kScoreDigits = 14;            // the large digits of the score
constexpr uint32_t kLabelColour = 63;       // green
constexpr uint32_t kNoColour = uint32_t(-1);

// One figure of the panel: its label and where the label and the value go
// (x relative to the panel's column).
struct StatRow {
  const char* label;
  int labelY, valueY;
  int32_t PlayerRecord::*field;
  int32_t cap;  // shown at most, -1 for no cap
  int digits;
  int valueX;
  int font;
};
constexpr StatRow kStatRows[] = {
    {"ACCURACY", 58, 58, &PlayerRecord::hitPercent, -1, 3, 68, kLetters},
    {"KILLS", 72, 72, &PlayerRecord::kills, 999, 3, 68, kLetters},
    {"STREAK", 86, 86, &PlayerRecord::bestStreak, -1, 4, 60, kLetters},
    {"SHOTS", 100, 100, &PlayerRecord::shots, 999, 3, 68, kLetters},
    {"DAMAGE", 114, 114, &PlayerRecord::breakablesHit, 999, 3, 68, kLetters},
    {"SCORE", 132, 146, &PlayerRecord::score, 9999999, 7, 8, kScoreDigits},
};

void Show(Ob* ob, bool shown) {
  const int16_t flags = ob_get_flags(ob);
  ob_set_flags(ob, int16_t(shown ? flags & ~OB_HIDDEN : flags | OB_HIDDEN));
}

}  // namespace

int StatsTransition(int dir, int p) {
  if (p < 0 || p > 1 || !HasPlayed(p)) return 0;
  Ob* ob = stat_obptr[p];
  int& index = stat_index[p];
  if (dir == 0) {
    if (index > kLastStep) return 0;
    if (++index > kLastStep) return 0;
    // Side by side when both have played, else centred.
    const bool other = HasPlayed(1 - p) != 0;
    ob_set_x(ob, int16_t(p == 0 ? (other ? 80 : 160) : (other ? 240 : 160)));
    if (index == 0) Show(ob, true);
  } else if (dir == 1) {
    if (index < 0 || --index < 0) {
      Show(ob, false);
      return 0;
    }
  } else if (index < 0 || index > kLastStep) {
    // Closed or fully open: no frame of the animation to show again.
    return 0;
  }
  ob_set_GFX(ob, stat_frame[index]);
  return 1;
}

void BlitStats(Viewport* vp, int p) {
  if (p < 0 || p > 1) return;
  blitStats &= ~(1 << p);
  if (!HasPlayed(p)) return;
  const bool other = HasPlayed(1 - p) != 0;
  const int x = p == 0 ? (other ? 32 : 112) : (other ? 192 : 112);
  const PlayerRecord& r = player[p];
  for (const StatRow& row : kStatRows) {
    BlitString(vp, kSpare, x, row.labelY, row.label, kLetters, kLabelColour);
    int32_t value = r.*row.field;
    if (row.cap >= 0) value = std::min(value, row.cap);
    BlitNum(vp, kSpare, x + row.valueX, row.valueY, uint32_t(value), row.digits, 1, row.font, PlayerColor[p]);
  }
}

void BlitDemo(Viewport* vp) {
  if (VBLcounter & 0x20) BlitString(vp, kSpare, 144, 0, "DEMO", kLetters, kNoColour);
}

void BlitSecretTimer(Viewport* vp, int t) {
  BlitNum(vp, kSpare, 0, 0, uint32_t(t / 60), 3, 0, kLetters, kNoColour);
  BlitNum(vp, kSpare, 80, 0, RealTimerTickOver.load(std::memory_order_relaxed) / 60, 6, 0, kLetters, kNoColour);
}

void BlitTmInput(Viewport* vp, int a, int b) {
  BlitNum(vp, kSpare, 0, 14, uint32_t(a), 8, 0, kLetters, kNoColour);
  BlitNum(vp, kSpare, 80, 14, uint32_t(b), 8, 0, kLetters, kNoColour);
  if (b > 0) BlitNum(vp, kSpare, 160, 14, uint32_t(int64_t(a) * 100 / b), 8, 0, kLetters, kNoColour);
}
