// The money (money.h): player states, paid starts and continues, the
// continue count-down panels and the credit and start prompts.
#include "game/money.h"

#include "framework/aud.h"
#include "framework/coin.h"
#include "framework/gameloop.h"
#include "framework/ob.h"
#include "framework/render.h"
#include "game/blit.h"
#include "game/game.h"
#include "game/gfx.h"

// Keeps a state for each player and draws what follows from it. AttemptToStart takes an idle
// player into play for a credit, StopPlayer turns an active one into a waiting one, and the wait
// ends in AttemptToContinue, in EndGamePlayer or when the count-down runs out. HandleMoney, called
// repeatedly, reads those states to set the labels and prompts and to move the panels and their
// count. InitMoney has to run first, because it creates the screen objects the rest use.
int PlayerState[2];
int PlayerContinues[2];
// One stamp serves both players, so either player's stop starts the guard time in
// AttemptToContinue afresh for both.
uint32_t StopPlayerVBL = 0;
int GameOver = 0;
ContinueSlider cont_slider_ctl[2];

Ob* credit_obptr = nullptr;
Ob* freeplay_obptr = nullptr;
Ob* prompt_obptr[2] = {};
Ob* continue_obptr[2] = {};

namespace {

constexpr uint32_t kNoColour = 0xFFFFFFFFu;

// Main-bank frames.
constexpr int kCreditLabelFrame = 46;
constexpr int kFreePlayLabelFrame = 47;
// Prompt and panel frames come in pairs, player 0's first, so adding p picks the player's own
// picture.
constexpr int kPromptFrame = 206;       // + p: the prompt as made
constexpr int kPromptNoCreditFrame = 208;  // + p: this player cannot pay
constexpr int kPromptStartFrame = 210;  // + p: this player can start
constexpr int kContinuePanelFrame = 291;  // + p
constexpr int kLeftDigitsFrame = 258;
constexpr int kRightDigitsFrame = 268;

constexpr int16_t kLabelPriority = 4000;
constexpr int16_t kPanelPriority = 3000;
constexpr int16_t kMadeHidden = 15;

constexpr int kContinueSound = 20;
// A continue is refused this soon after a player began to wait, so that the
// shot that lost the last life cannot also pay for the continue.
constexpr uint32_t kContinueGuardVBLs = 16;
constexpr uint32_t kPromptBlinkBit = 32;
constexpr int kPanelY = 140;
constexpr int kRightEdge = 319;

bool ValidPlayer(int p) { return p == 0 || p == 1; }

const FrameDef& Def(int frame) { return gfx_frame_def[size_t(frame)]; }

// Only the hidden bit changes; the object's other flags are read back and kept.
void ShowOb(Ob* ob) { ob_set_flags(ob, int16_t(ob_get_flags(ob) & ~OB_HIDDEN)); }
void HideOb(Ob* ob) { ob_set_flags(ob, int16_t(ob_get_flags(ob) | OB_HIDDEN)); }
void ShowIf(Ob* ob, bool shown) { shown ? ShowOb(ob) : HideOb(ob); }

// A hidden OB_PLAIN object showing main-bank frame `frame` (its descriptor's
// size) at (x, y) with the hot spot (hx, hy).
Ob* MakeOb(int frame, int x, int y, int hx, int hy, int16_t priority) {
  Ob* ob = ob_add(OB_PLAIN);
  if (ob == nullptr) return nullptr;
  const FrameDef& d = Def(frame);
  const ObDef def{int16_t(x), int16_t(y), int16_t(d.width), int16_t(d.height), int16_t(hx), int16_t(hy),
                  gfx_frames[frame], 0, kMadeHidden};
  ob_init(ob, &def);
  ob_set_priority(ob, priority);
  return ob;
}

// Coin mode: a credit costs coins (free play costs nothing).
bool CoinMode(void) { return cn_price() > 0; }

// The credit counts are on screen in play, on the mission-select screen and
// under a pause panel opened from play.
bool CreditDisplayOn(void) {
  return GameState == GS_PLAY || GameState == GS_MISSION_SELECT ||
         (GameState == GS_PAUSE && TopOfStateStack() == GS_PLAY);
}

void PlacePanel(int p) {
  const int slide = cont_slider_ctl[p].slide;
  // The slide is the distance moved in from the player's own edge: at 40, player 0's panel is at x
  // 40 and player 1's at 279.
  ob_set_x(continue_obptr[p], int16_t(p == 0 ? slide : kRightEdge - slide));
}

void CreditLabels(void) {
  const bool on = CreditDisplayOn();
  if (CoinMode()) {
    blitCreds = on ? 1 : 0;
    ShowIf(credit_obptr, on);
    HideOb(freeplay_obptr);
  } else {
    ShowIf(freeplay_obptr, on);
    HideOb(credit_obptr);
  }
}

void Prompts(void) {
  // With the game over, both prompts show the no-credit picture steadily, whatever credits remain.
  if (GameOver) {
    for (int p = 0; p < 2; ++p) {
      ob_set_GFX(prompt_obptr[p], kPromptNoCreditFrame + p);
      ShowOb(prompt_obptr[p]);
    }
    return;
  }
  const bool someoneActive = NumActive() > 0;
  for (int p = 0; p < 2; ++p) {
    if (PlayerState[p] == PLAYER_ACTIVE) {
      HideOb(prompt_obptr[p]);
      continue;
    }
    // Whole credits are in the upper 16 bits, so a part credit does not count: 0x18000 gives 1,
    // while 0x8000 gives 0 and cannot pay.
    const bool cannotPay = CoinMode() && (cn_credits(p) >> 16) == 0;
    ob_set_GFX(prompt_obptr[p], (cannotPay ? kPromptNoCreditFrame : kPromptStartFrame) + p);
    // Steady while somebody plays; otherwise it blinks, 32 VBLs hidden and 32 shown. A player
    // waiting to continue gets the prompt too, since only active players are skipped above.
    ShowIf(prompt_obptr[p], someoneActive || (VBLcounter & kPromptBlinkBit) != 0);
  }
}

void ContinuePanel(int p) {
  ContinueSlider& c = cont_slider_ctl[p];
  const int bit = 1 << p;
  const bool waiting = PlayerState[p] == PLAYER_CONTINUE_WAIT;
  // State 0 is a panel at rest or sliding back, state 1 a panel sliding out or counting down.
  if (c.state == 0) {
    if (waiting) {
      c.state = 1;
      // Both clocks restart, so a second player who begins to wait also gives the first a fresh
      // full tick.
      cont_slider_ctl[0].lastTick = cont_slider_ctl[1].lastTick = VBLcounter;
      c.count = kContinueSeconds;
      ShowContinue |= bit;
      aud_put(kContinueSound);
    } else if (c.slide == 0) {
      HideOb(continue_obptr[p]);
    } else {
      // Goes back at 8 pixels a VBL, twice the speed out, scaled by the VBLs passed so that slow
      // frames do not slow it. At 0 the next call hides the panel.
      c.slide -= 8 * DeltaVBL;
      if (c.slide < 0) c.slide = 0;
      PlacePanel(p);
    }
  } else if (c.state == 1) {
    if (!waiting) {
      // Continued or out of the game: the panel slides back.
      ShowContinue &= ~bit;
      c.state = 0;
      return;
    }
    ShowOb(continue_obptr[p]);
    // Ticks are taken only once the panel has passed its outer position, though the time spent
    // sliding counts towards the first of them.
    if (c.slide <= kContinueSlideOut) {
      c.slide += 4 * DeltaVBL;
      PlacePanel(p);
    } else if (VBLcounter - c.lastTick >= kContinueTickVBLs) {
      c.lastTick = VBLcounter;
      // Zero stays up for a tick of its own: a count of 2 goes to 1, then 0, and the third tick
      // ends the wait.
      if (c.count > 0) {
        --c.count;
      } else {
        PlayerState[p] = PLAYER_IDLE;
        // The game ends only when the other player is idle too; one still playing or waiting keeps
        // it going.
        if (PlayerState[0] == PLAYER_IDLE && PlayerState[1] == PLAYER_IDLE) GameOver = 1;
      }
      aud_put(kContinueSound);
      ShowContinue |= bit;
    }
  }
}

}  // namespace

void InitMoney(void) {
  PlayerState[0] = PlayerState[1] = PLAYER_IDLE;
  const FrameDef& credit = Def(kCreditLabelFrame);
  // Centred across the 320-pixel screen, with the label's lower edge on the bottom line of 240.
  credit_obptr = MakeOb(kCreditLabelFrame, (320 - credit.width) / 2, 240 - credit.height, 0, 0, kLabelPriority);
  const FrameDef& freeplay = Def(kFreePlayLabelFrame);
  freeplay_obptr =
      MakeOb(kFreePlayLabelFrame, (320 - freeplay.width) / 2, 240 - freeplay.height, 0, 0, kLabelPriority);
  for (int p = 0; p < 2; ++p) {
    const FrameDef& prompt = Def(kPromptFrame + p);
    // The hot spot is at half the width, so the prompts are centred on x 70 and 250, each with its
    // lower edge at 235.
    prompt_obptr[p] =
        MakeOb(kPromptFrame + p, 70 + 180 * p, 235 - prompt.height, prompt.width / 2, 0, kPanelPriority);
    // Player 0's panel hangs left of the screen, player 1's right of it.
    const FrameDef& panel = Def(kContinuePanelFrame + p);
    // Player 0's hot spot is the panel's right edge and player 1's the left edge, so x places the
    // edge that leads into the screen.
    continue_obptr[p] = MakeOb(kContinuePanelFrame + p, p == 0 ? 0 : kRightEdge, kPanelY, p == 0 ? panel.width : 0,
                               panel.height / 2, kPanelPriority);
    cont_slider_ctl[p].state = 0;
    cont_slider_ctl[p].slide = 0;
  }
  GameOver = 0;
}

void HandleMoney(void) {
  CreditLabels();
  Prompts();
  // Has to follow Prompts, which may just have shown them. The continue panels still run in these
  // states.
  if (IntroSequence || ExitSequence || GameState >= GS_TITLE_START) {
    HideOb(prompt_obptr[0]);
    HideOb(prompt_obptr[1]);
  }
  ContinuePanel(0);
  ContinuePanel(1);
}

// A player number other than 0 or 1 answers 0 in all three tests, so callers need not check it
// first.
int PlayerIdle(int p) { return ValidPlayer(p) && PlayerState[p] == PLAYER_IDLE; }
int PlayerActive(int p) { return ValidPlayer(p) && PlayerState[p] == PLAYER_ACTIVE; }
int PlayerContinueWait(int p) { return ValidPlayer(p) && PlayerState[p] == PLAYER_CONTINUE_WAIT; }
int NumActive(void) { return PlayerActive(0) + PlayerActive(1); }
int NumContinueWait(void) { return PlayerContinueWait(0) + PlayerContinueWait(1); }
int NumIdle(void) { return PlayerIdle(0) + PlayerIdle(1); }

int AttemptToStart(int p) {
  // The state is tested before the debit, so a player who is not idle is not charged.
  if (!PlayerIdle(p) || !cn_debit(p, 1)) return 0;
  PlayerState[p] = PLAYER_ACTIVE;
  PlayerContinues[p] = 0;
  return 1;
}

int AttemptToContinue(int p) {
  // Unsigned subtraction keeps the elapsed time right when the counter wraps. A continue 16 VBLs
  // after the stop is refused, one at 17 is allowed.
  if (!PlayerContinueWait(p) || VBLcounter - StopPlayerVBL <= kContinueGuardVBLs) return 0;
  if (!cn_debit(p, 1)) {
    // An old stamp makes the next tick due at once, so trying to continue without a credit hurries
    // the count-down along.
    cont_slider_ctl[p].lastTick = 0;
    return 0;
  }
  PlayerState[p] = PLAYER_ACTIVE;
  ++PlayerContinues[p];
  return 1;
}

int StopPlayer(int p) {
  if (!PlayerActive(p)) return 0;
  PlayerState[p] = PLAYER_CONTINUE_WAIT;
  StopPlayerVBL = VBLcounter;
  return 1;
}

int EndGamePlayer(int p) {
  // Works from play and from the wait alike. GameOver is left alone, as only an expired count-down
  // sets it.
  if (!ValidPlayer(p) || PlayerState[p] == PLAYER_IDLE) return 0;
  PlayerState[p] = PLAYER_IDLE;
  return 1;
}

void KillContinue(int p) {
  // The wait is not ended here: the count drops to zero and the panel's next tick makes the player
  // idle.
  if (ValidPlayer(p)) cont_slider_ctl[p].count = 0;
}

void BlitContinue(int p) {
  if (ValidPlayer(p)) ShowContinue |= 1 << p;
}

void ClearContinue(int p) {
  if (ValidPlayer(p)) ShowContinue &= ~(1 << p);
}

void BlitContinueNum(Viewport* vp, int p) {
  // Any number other than 1 is taken as player 0, so the index stays in range.
  const int q = p == 1 ? 1 : 0;
  const Ob* panel = continue_obptr[q];
  if (panel == nullptr) return;
  // Taking off the hot spot gives the panel's top-left corner, so the digits travel with the panel
  // as it slides.
  const int left = panel->x - panel->xhotspot, top = panel->y - panel->yhotspot;
  const uint32_t count = uint32_t(cont_slider_ctl[q].count);
  if (q == 0) {
    BlitNum(vp, 0, left + 24, top + 42, count, 2, 1, kLeftDigitsFrame, kNoColour);
  } else {
    BlitNum(vp, 0, left + 44, top + 42, count, 2, 0, kRightDigitsFrame, kNoColour);
  }
}

void HidePrompt(void) {
  // Holds only until the next HandleMoney, which decides afresh whether the prompts show.
  HideOb(prompt_obptr[0]);
  HideOb(prompt_obptr[1]);
}
