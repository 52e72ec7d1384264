// The players' panels, heads-up display and query panels (playerstuff.h).
#include "game/playerstuff.h"

#include <algorithm>
#include <initializer_list>

#include "engine/heap.h"
#include "framework/aud.h"
#include "framework/gamehooks.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/ob.h"
#include "framework/options.h"
#include "framework/render.h"
#include "game/anim.h"
#include "game/blit.h"
#include "game/fts.h"
#include "game/game.h"
#include "game/gfx.h"
#include "game/money.h"
#include "game/pause.h"
#include "game/player.h"
#include "game/postit.h"

const ScreenPoint player_life_coords[2][kLifeCoords] = {
    {{4, 223}, {16, 223}, {28, 223}, {40, 223}, {52, 223}, {4, 209}, {16, 209}, {28, 209}, {40, 209}, {52, 209}},
    {{300, 223}, {288, 223}, {276, 223}, {264, 223}, {252, 223},
     {300, 209}, {288, 209}, {276, 209}, {264, 209}, {252, 209}},
};

const ScreenPoint japanese_life_coords[2][kLifeCoords] = {
    {{4, 4}, {16, 4}, {28, 4}, {40, 4}, {52, 4}, {64, 4}, {76, 4}, {88, 4}, {100, 4}, {112, 4}},
    {{300, 4}, {288, 4}, {276, 4}, {264, 4}, {252, 4}, {240, 4}, {228, 4}, {216, 4}, {204, 4}, {192, 4}},
};

const ScreenPoint ShellCoords[2][kShellCoords] = {
    {{108, 216}, {100, 218}, {92, 218}, {84, 214}, {76, 206}, {68, 204}, {60, 204},
     {52, 204}, {44, 204}, {36, 204}, {28, 204}, {20, 204}, {12, 204}, {4, 204}},
    {{204, 216}, {212, 218}, {220, 218}, {228, 214}, {236, 206}, {244, 204}, {252, 204},
     {260, 204}, {268, 204}, {276, 204}, {284, 204}, {292, 204}, {300, 204}, {308, 204}},
};

const SliderDef slider_def[2] = {
    {6, 4, -96, 0, 8, 1, -64, 0, 8, 1},
    {34, 4, 320, 224, -8, 1, 64, 0, -8, 1},
};

SliderCtl slider_ctl[2];
ReloadSliderCtl reload_slider_ctl[2];

Ob* reload_obptr[2] = {};
Ob* crack_obptr[2] = {};
Ob* slider_obptr[2] = {};
Ob* slider_text_obptr[2] = {};
Ob* pClassifiedObj = nullptr;
Ob* pJapanesePlate = nullptr;
Ob* pBonusPlate = nullptr;

namespace {

constexpr uint32_t kNoColour = 0xFFFFFFFFu;
constexpr int16_t kMadeHidden = OB_HIDDEN;
constexpr int kJapanese = 1;  // the language with a heads-up layout of its own

// Main-bank frames.
constexpr int kReloadPanelFrame = 288;  // + p
constexpr int kCrackFirstFrame = 232;
constexpr int kCrackLastFrame = 240;
constexpr int kStatPanelFrame = 307;
constexpr int kSliderPanelFrame = 192;  // + p
constexpr int kSliderTextFrame = 194;   // + p, the text as made
constexpr int kClassifiedFrame = 257;
constexpr int kJapanesePlateFrame = 300;
constexpr int kShellPlateFrame = 180;
constexpr int kLifeIconFrame = 181;          // + p
constexpr int kJapaneseLifeIconFrame = 293;  // + p
constexpr int kTimesSignFrame = 336;
constexpr int kLivesDigitsFrame = 48;
constexpr int kMarkerRightFrame = 107;  // the right player leads
constexpr int kMarkerEvenFrame = 108;
constexpr int kMarkerLeftFrame = 109;
constexpr int kMeterBarFrame = 110;

constexpr int16_t kPanelPriority = 3000;
constexpr int16_t kStatPriority = 2900;
constexpr int16_t kSliderPanelPriority = 3002;
constexpr int16_t kSliderTextPriority = 3001;

constexpr int kSliderSound = 19;
constexpr int kReloadSound = 22;

constexpr int kRightEdge = 319;
constexpr int16_t kOffScreenX = 399;  // where a slider's sprites start

// The crack steps a frame every 4 VBLs.
constexpr uint32_t kCrackStepVBLs = 4;
// The slider holds its message this long; a streak's pop-up number shows
// for a second.
constexpr uint32_t kSliderHoldVBLs = 60;
constexpr int kStreakPointsPerHit = 10;
constexpr int kAwardPoints = 1000;
// An empty clip is refilled by itself after this long in a mission.
constexpr uint32_t kReloadRefillVBLs = 300;
constexpr int kReloadSlideIn = 90;
// The lives drawn one icon each; more show an icon, the times sign and a
// count.
constexpr int kLivesShownSingly = 5;
// The kill-lead meter: 3 pixels per kill of lead, an award beyond 36.
constexpr int kMeterPixelsPerKill = 3;
constexpr int kMeterAward = 36;
constexpr int kBreakablesAward = 40;
// The vault movie shows no shells and no meter.
constexpr int kVaultMovie = 3;
// The choices blink while this bit of the real-time clock is set.
constexpr uint32_t kBlinkBit = 0x10;
// The bands in which a sight makes a choice blink (inclusive).
constexpr int kYesBlinkTop = 65;
constexpr int kContinueBlinkTop = 66;

const NxNFrame* Gfx(int frame) { return frame >= 0 && frame < kGfxFrames ? gfx_frames[frame] : nullptr; }
const FrameDef& Def(int frame) { return gfx_frame_def[size_t(frame)]; }
int Width(int frame) { return frame >= 0 && frame < kGfxFrames ? Def(frame).width : 0; }

void ShowOb(Ob* ob) { ob_set_flags(ob, int16_t(ob_get_flags(ob) & ~OB_HIDDEN)); }
void HideOb(Ob* ob) { ob_set_flags(ob, int16_t(ob_get_flags(ob) | OB_HIDDEN)); }

// A hidden OB_PLAIN object showing `img`, w x h, at (x, y) with the hot
// spot (hx, hy).
Ob* MakeOb(const NxNFrame* img, int w, int h, int x, int y, int hx, int hy, int16_t priority) {
  Ob* ob = ob_add(OB_PLAIN);
  if (ob == nullptr) return nullptr;
  const ObDef def{int16_t(x), int16_t(y), int16_t(w), int16_t(h), int16_t(hx), int16_t(hy), img, 0, kMadeHidden};
  ob_init(ob, &def);
  ob_set_priority(ob, priority);
  return ob;
}

// The same for main-bank frame `frame` at its descriptor's size.
Ob* MakeGfxOb(int frame, int x, int y, int hx, int hy, int16_t priority) {
  return MakeOb(Gfx(frame), Def(frame).width, Def(frame).height, x, y, hx, hy, priority);
}

bool Japanese(void) { return GameOptions.language == kJapanese; }

const WeaponDef* WeaponOf(int weapon) {
  return weapon >= 0 && weapon < kWeaponCount ? &weapon_defs[weapon] : nullptr;
}

// The heads-up display's shells, meter and awards belong to a mission
// movie in play (or under the pause panel opened from it), not to the vault.
bool MissionHud(void) {
  const bool play = GameState == GS_PLAY || (GameState == GS_PAUSE && TopOfStateStack() == GS_PLAY);
  return play && MovieNum != kVaultMovie;
}

// --------------------------------------------------------------- the crack

int CrackX(int p) {
  if (NumActive() == 1) return 80;
  return p == 0 ? 20 : 140;
}

void CrackStep(int p) {
  PlayerRecord& pl = player[p];
  if (pl.crackFrame < kCrackLastFrame) {
    if (VBLcounter - uint32_t(pl.crackTime) >= kCrackStepVBLs) {
      pl.crackTime = int32_t(VBLcounter);
      ++pl.crackFrame;
      ob_set_x(crack_obptr[p], int16_t(CrackX(p)));
      ob_set_GFX(crack_obptr[p], pl.crackFrame);
    }
  } else {
    HideOb(crack_obptr[p]);
  }
}

// ------------------------------------------------------ the message slider

// The text's two pictures of each award: A while it slides, B while it
// holds (+ p for the right player).
int SliderPicture(int kind, bool held, int p) {
  int frame = 0;
  switch (kind) {
    case SLIDER_STREAK:
      frame = Japanese() ? (held ? 295 : 297) : (held ? 198 : 204);
      break;
    case SLIDER_BREAKABLES:
      frame = held ? 194 : 200;
      break;
    default:
      frame = held ? 196 : 202;
      break;
  }
  return frame + p;
}

bool SliderDue(const SliderCtl& s, int interval) { return VBLcounter - s.time >= uint32_t(interval); }

// Starts the slider on the first pending award (streak, then breakables,
// then kill lead), paying its bonus; false when none is pending.
bool StartSlider(int p) {
  PlayerRecord& pl = player[p];
  SliderCtl& s = slider_ctl[p];
  int bonus = 0;
  if (pl.streakAwardPending) {
    pl.streakAwardPending = 0;
    s.kind = SLIDER_STREAK;
    bonus = kStreakPointsPerHit * pl.lastLongStreak;
  } else if (pl.breakablesAwardPending) {
    pl.breakablesAwardPending = 0;
    s.kind = SLIDER_BREAKABLES;
    bonus = kAwardPoints;
  } else if (pl.killLeadAwardPending) {
    pl.killLeadAwardPending = 0;
    s.kind = SLIDER_KILL_LEAD;
    bonus = kAwardPoints;
  } else {
    return false;
  }
  pl.score += bonus;
  pl.waveScore += bonus;
  const SliderDef& d = slider_def[p];
  ob_set_GFX(slider_text_obptr[p], SliderPicture(s.kind, false, p));
  ob_set_x(slider_obptr[p], kOffScreenX);
  ob_set_x(slider_text_obptr[p], kOffScreenX);
  ShowOb(slider_obptr[p]);
  ShowOb(slider_text_obptr[p]);
  s.state = 1;
  s.panelX = d.panelFrom;
  s.textOffset = d.textFrom;
  s.time = VBLcounter;
  aud_put(kSliderSound);
  return true;
}

void MovePanel(int p, int step) {
  SliderCtl& s = slider_ctl[p];
  s.time = VBLcounter;
  s.panelX += step;
  ob_set_x(slider_obptr[p], int16_t(s.panelX));
}

void MoveText(int p, int step) {
  SliderCtl& s = slider_ctl[p];
  s.time = VBLcounter;
  s.textOffset += step;
  ob_set_x(slider_text_obptr[p], int16_t(slider_def[p].textX + s.panelX + s.textOffset));
}

// One step of player p's slider.
void SliderStep(int p) {
  SliderCtl& s = slider_ctl[p];
  const SliderDef& d = slider_def[p];
  switch (s.state) {
    case 0:
      StartSlider(p);
      break;
    case 1:
      if (!SliderDue(s, d.panelInterval)) break;
      MovePanel(p, d.panelStep);
      if (s.panelX == d.panelTo) {
        s.state = 2;
        aud_put(kSliderSound);
      }
      break;
    case 2:
      if (!SliderDue(s, d.textInterval)) break;
      MoveText(p, d.textStep);
      if (s.textOffset == d.textTo) {
        s.state = 3;
        ob_set_GFX(slider_text_obptr[p], SliderPicture(s.kind, true, p));
        if (s.kind == SLIDER_STREAK) {
          PostNum(p == 0 ? 60 : 270, 45, uint32_t(player[p].lastLongStreak), 4, p == 0 ? 14 : 25, 0);
        }
      }
      break;
    case 3:
      if (!SliderDue(s, int(kSliderHoldVBLs))) break;
      s.time = VBLcounter;
      s.state = 4;
      ob_set_GFX(slider_text_obptr[p], SliderPicture(s.kind, false, p));
      break;
    case 4:
      if (!SliderDue(s, d.textInterval)) break;
      MoveText(p, -d.textStep);
      if (s.textOffset == d.textFrom) s.state = 5;
      break;
    case 5:
      if (!SliderDue(s, d.panelInterval)) break;
      MovePanel(p, -d.panelStep);
      if (s.panelX == d.panelFrom) {
        s.state = 0;
        HideOb(slider_obptr[p]);
        HideOb(slider_text_obptr[p]);
      }
      break;
    default:
      break;
  }
}

// -------------------------------------------------------- the reload panel

void PlaceReload(int p) {
  const int offset = reload_slider_ctl[p].offset;
  ob_set_x(reload_obptr[p], int16_t(p == 0 ? offset : kRightEdge - offset));
}

int Magazine(int weapon) {
  const WeaponDef* w = WeaponOf(weapon);
  return w != nullptr ? w->magazine : 0;
}

void ReloadStep(int p) {
  ReloadSliderCtl& r = reload_slider_ctl[p];
  PlayerRecord& pl = player[p];
  const bool empty = GameState == GS_PLAY && !IntroSequence && !ExitSequence && PlayerActive(p) && pl.shells <= 0;
  if (r.state == 0) {
    if (empty) {
      r.state = 1;
      r.requestTime = VBLcounter;
      aud_put(kReloadSound);
    } else if (r.offset == 0) {
      HideOb(reload_obptr[p]);
    } else {
      r.offset = std::max(0, r.offset - 8 * DeltaVBL);
      PlaceReload(p);
    }
    return;
  }
  if (!empty) {
    r.state = 0;
    return;
  }
  ShowOb(reload_obptr[p]);
  if (r.offset <= kReloadSlideIn) {
    r.offset += 4 * DeltaVBL;
    PlaceReload(p);
  }
  if (VBLcounter - r.requestTime >= kReloadRefillVBLs) {
    pl.shells = Magazine(pl.weapon);
    pl.retriggerTime = 0;
    for (int i = 0; i < 4; ++i) aud_put(kReloadSound);
  }
}

// ------------------------------------------------------ the heads-up display

void BlitShells(Viewport* vp, int p) {
  const PlayerRecord& pl = player[p];
  const WeaponDef* w = WeaponOf(pl.weapon);
  if (w != nullptr) {
    const int shells = std::min(pl.shells, kShellCoords);
    const NxNFrame* shell = Gfx(w->side[p].shell_frame);
    for (int i = 0; i < shells; ++i) BlitGFX(vp, 0, ShellCoords[p][i].x, ShellCoords[p][i].y, shell, 0, 0, -1, 0);
  }
  const FrameDef& plate = Def(kShellPlateFrame);
  const int y = 236 - plate.height;
  if (p == 0) {
    BlitGFX(vp, 0, 0, int16_t(y), Gfx(kShellPlateFrame), 0, 0, -1, 0);
  } else {
    BlitGFX(vp, 0, int16_t(kRightEdge - plate.width), int16_t(y), Gfx(kShellPlateFrame), 0, 0, -1, 1);
  }
}

void BlitLives(Viewport* vp, int p) {
  const ScreenPoint* at = Japanese() ? japanese_life_coords[p] : player_life_coords[p];
  const NxNFrame* icon = Gfx((Japanese() ? kJapaneseLifeIconFrame : kLifeIconFrame) + p);
  const int lives = player[p].lives;
  if (lives <= kLivesShownSingly) {
    for (int i = 0; i < lives; ++i) BlitGFX(vp, 0, at[i].x, at[i].y, icon, 0, 0, -1, 0);
    return;
  }
  // The left player's sign and count move right a little; both move down.
  BlitGFX(vp, 0, at[0].x, at[0].y, icon, 0, 0, -1, 0);
  BlitGFX(vp, 0, int16_t(at[1].x + (p == 0 ? 4 : 0)), int16_t(at[1].y + 4), Gfx(kTimesSignFrame), 0, 0, -1, 0);
  BlitNum(vp, 0, at[2].x + (p == 0 ? 2 : 0), at[2].y + 4, uint32_t(lives), 2, 0, kLivesDigitsFrame, kNoColour);
}

// The kill-lead meter between two players; a lead beyond the award wins it.
void BlitKillLead(Viewport* vp) {
  PlayerRecord& left = player[0];
  PlayerRecord& right = player[1];
  int d = kMeterPixelsPerKill * (right.waveKills - left.waveKills);
  if (d > kMeterAward || d < -kMeterAward) {
    PlayerRecord& winner = d > 0 ? right : left;
    ++winner.killLeadAwards;
    winner.killLeadAwardPending = 1;
    left.waveKills = right.waveKills = 0;
    d = 0;
  }
  const int marker = d > 0 ? kMarkerRightFrame : d < 0 ? kMarkerLeftFrame : kMarkerEvenFrame;
  BlitGFX(vp, 0, int16_t(156 + d), 4, Gfx(marker), 0, 0, -1, 0);
  BlitGFX(vp, 0, 116, 4, Gfx(kMeterBarFrame), 0, 0, -1, 0);
}

void BreakablesAward(int p) {
  PlayerRecord& pl = player[p];
  if (pl.waveBreakables <= kBreakablesAward) return;
  pl.breakablesAwardPending = 1;
  pl.waveBreakables = 0;
  ++pl.breakableAwards;
}

// ------------------------------------------------------- the query panels

// One choice of a query panel: its frame, where it is drawn and the band in
// which a sight makes it blink.
struct Choice {
  int frame, x, y, top, bottom;
};

// For every gun (of a player who has played, when asked), each choice whose
// band holds the sight is drawn while the blink is on.
void BlinkChoices(Viewport* vp, bool playedOnly, const Choice& upper, const Choice& lower) {
  if ((RealTimerTickOver.load(std::memory_order_relaxed) & kBlinkBit) == 0) return;
  for (int p = 0; p < kPlayers; ++p) {
    if (playedOnly && !HasPlayed(p)) continue;
    for (const Choice* c : {&upper, &lower}) {
      if (!QueryChoiceHit(c->frame, c->top, c->bottom, gun_data[p].x, gun_data[p].y)) continue;
      BlitGFX(vp, 0, int16_t(c->x), int16_t(c->y), Gfx(c->frame), 0, 0, -1, 0);
    }
  }
}

}  // namespace

void InitPlayerStuff(void) {
  for (int i = 0; i < kPlayers; ++i) {
    // The reload panel starts just outside the screen's edge.
    reload_obptr[i] = MakeGfxOb(kReloadPanelFrame + i, i == 0 ? 0 : kRightEdge, 140, i == 0 ? 112 : 0, 65,
                                kPanelPriority);
    reload_slider_ctl[i] = ReloadSliderCtl{};
    crack_obptr[i] = MakeGfxOb(kCrackFirstFrame, 160 * i, 0, 0, 0, kPanelPriority);
    stat_obptr[i] = MakeOb(Gfx(kStatPanelFrame), 160, 240, 160 * i + 80, 0, 80, 0, kStatPriority);
    stat_index[i] = -1;
    slider_obptr[i] = MakeGfxOb(kSliderPanelFrame + i, 0, 4, 0, 0, kSliderPanelPriority);
    slider_text_obptr[i] =
        MakeGfxOb(kSliderTextFrame + i, 0, slider_def[i].textY + 4, 0, 0, kSliderTextPriority);
    slider_ctl[i].state = 0;
  }
  pClassifiedObj = MakeGfxOb(kClassifiedFrame, 178, 113, 0, 0, kPanelPriority);
  pJapanesePlate = MakeGfxOb(kJapanesePlateFrame, 160, 60, 130, 20, kPanelPriority);
  pBonusPlate = MakeOb(RoomFrames[kRoomPlateFrame], kRoomPlateWidth, kRoomPlateHeight, 160, 120, 160, 74,
                       kPanelPriority);
  // Languages without a pause and exit panel layout of their own (no panel
  // frame set) show language 0's.
  if (_PanPause == 0) SetQueryPanelLayout(0);
}

void HandlePlayerStuff(void) {
  for (int p = 0; p < kPlayers; ++p) {
    CrackStep(p);
    if (player[p].invulnerability > 0) --player[p].invulnerability;
  }
  SliderStep(0);
  SliderStep(1);
  ReloadStep(0);
  ReloadStep(1);
}

void StartCrack(int p) {
  if (p != 0 && p != 1) return;
  player[p].crackFrame = kCrackFirstFrame;
  ob_set_x(crack_obptr[p], int16_t(CrackX(p)));
  ob_set_GFX(crack_obptr[p], kCrackFirstFrame);
  ShowOb(crack_obptr[p]);
  player[p].crackTime = int32_t(VBLcounter);
}

void HideAllSpecialObjects(void) {
  for (int p = 0; p < kPlayers; ++p) {
    HideOb(crack_obptr[p]);
    HideOb(stat_obptr[p]);
  }
  KillAllAnim();
}

void BlitMisc(Viewport* vp) {
  const bool mission = MissionHud();
  if (mission) {
    for (int p = 0; p < kPlayers; ++p)
      if (PlayerActive(p)) BlitShells(vp, p);
  }
  for (int p = 0; p < kPlayers; ++p)
    if (PlayerActive(p)) BlitLives(vp, p);
  if (mission && PlayerActive(0) && PlayerActive(1)) BlitKillLead(vp);
  if (mission) {
    for (int p = 0; p < kPlayers; ++p)
      if (PlayerActive(p)) BreakablesAward(p);
  }
  BlitPostits(vp);
}

void BlitQueryExit(Viewport* vp) {
  if (!bQueryExit || ContinueState != 0) return;
  ReadGuns();
  if (QueryExitState == QUERY_EXIT_WAIT) {
    BlinkChoices(vp, false, {_PanExitYes, _PanExitYesX, _PanExitYesY, kYesBlinkTop, kQueryUpperBottom},
                 {_PanExitNo, _PanExitNoX, _PanExitNoY, kQueryLowerTop, kQueryLowerBottom});
  }
  BlitGFX(vp, 0, int16_t((320 - Width(_PanExit)) / 2), int16_t(QueryExitY), Gfx(_PanExit), 0, 0, -1, 0);
}

void BlitQueryQuit(Viewport* vp) {
  if (!bQueryQuit || ContinueState != 0) return;
  ReadGuns();
  if (QueryQuitState == QUERY_QUIT_WAIT) {
    BlinkChoices(vp, true, {_PanPauseCont, _PanPauseContX, _PanPauseContY, kContinueBlinkTop, kQueryUpperBottom},
                 {_PanPauseQuit, _PanPauseQuitX, _PanPauseQuitY, kQueryLowerTop, kQueryLowerBottom});
  }
  BlitGFX(vp, 0, int16_t((320 - Width(_PanPause)) / 2), int16_t(QueryQuitY), Gfx(_PanPause), 0, 0, -1, 0);
}

// The sprite list's per-frame hook of the heads-up display: nothing to count.
void BlitPlotCount(Viewport*) {}
