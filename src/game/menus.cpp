// The title, options and controller screens as game states: each screen's
// start state builds it (art, menu, music), its running state processes the
// menu once a step and takes a fired action's result as the next state; the
// controller panels slide in and out by 4 pixels a step; the configuration
// screen takes the key or joystick button that its items asked for.
#include "game/menus.h"

#include "engine/scan.h"
#include "framework/aud.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/menu.h"
#include "framework/menugfx.h"
#include "framework/menuitems.h"
#include "framework/movieglue.h"
#include "framework/options.h"
#include "framework/plotfn.h"
#include "framework/render.h"
#include "game/attract.h"
#include "game/hiscore.h"
#include "game/money.h"
#include "game/playerstuff.h"
#include "game/secret.h"
#include "platform/vkeys.h"

// Runs each screen as a start step that readies its menu and pictures, then a running step
// repeated until the menu gives a result, which becomes GameState. The controller screens lie over
// the options screen: the select panel's slide out leads to configuration, whose own slide out
// returns to GS_OPTIONS with the options pictures still loaded. All the slides share the two panel
// positions and SliderCCOffset, which have to move together. New bindings go straight into
// GameOptions, and the record is saved when OptionsStep leaves for a state other than
// GS_SELECT_START.
int joy_button_ids[8] = {1, 2, 4, 8, 16, 32, 64, 128};

namespace {

using namespace menulayout;

constexpr int kPanelIn = 0;      // the left panel's x when in
constexpr int kPanelOut = -160;  // ... and when out
// Has to divide the 160-pixel travel exactly, because the slides test for passing an end and do
// not clamp: 160 / 4 gives 40 moves that land on 0 or -160.
constexpr int kSlideStep = 4;
constexpr int kSliderOut = 160;

// Keyboard record 1's six bindings, in the order of ConfigState 2..7.
int32_t* KeyBinding(int n) {
  // The pointers lead into the live options record, so a write through one changes the binding at
  // once. An n outside 0 to 5 gives null, which the callers here do not test because they stay in
  // range.
  ControllerConfig& k = GameOptions.config[CONFIG_KEYBOARD1];
  int32_t* const fields[6] = {&k.up, &k.down, &k.left, &k.right, &k.fire, &k.reload};
  return n >= 0 && n < 6 ? fields[n] : nullptr;
}

void SetPanelsOut(void) {
  optionsGFX[OPT_PANEL_LEFT].x = kPanelOut;
  optionsGFX[OPT_PANEL_RIGHT].x = 320;
}

// One step of a panel sliding in; true once it is in.
bool SlideIn(void) {
  // Only the left panel is tested; the right one mirrors it, going from 320 to 160 while the left
  // goes from -160 to 0. The call that makes the last move still returns false, so true comes one
  // step later.
  if (optionsGFX[OPT_PANEL_LEFT].x < kPanelIn) {
    optionsGFX[OPT_PANEL_LEFT].x += kSlideStep;
    optionsGFX[OPT_PANEL_RIGHT].x -= kSlideStep;
    SliderCCOffset -= kSlideStep;
    return false;
  }
  return true;
}

// One step of a panel sliding out; true once it is out.
bool SlideOut(void) {
  // The reverse of SlideIn, with SliderCCOffset growing from 0 back to 160 as the panels part.
  if (optionsGFX[OPT_PANEL_LEFT].x > kPanelOut) {
    optionsGFX[OPT_PANEL_LEFT].x -= kSlideStep;
    optionsGFX[OPT_PANEL_RIGHT].x += kSlideStep;
    SliderCCOffset += kSlideStep;
    return false;
  }
  return true;
}

// One overload for each table type. The state is overwritten whatever it was, so showing a picture
// also ends its blinking.
void Show(MenuGfx* t, int i, bool on) { t[i].state = on ? GFX_SHOWN : GFX_HIDDEN; }
void Show(ConfigGfx* t, int i, bool on) { t[i].state = on ? GFX_SHOWN : GFX_HIDDEN; }
void Show(OtherGfx* t, int i, bool on) { t[i].state = on ? GFX_SHOWN : GFX_HIDDEN; }

// The wait for a key of keyboard record 1 (ConfigState 2..7).
void TakeKey(void) {
  // ConfigState doubles as the picture index, since pictures 2 to 7 show the six keys in binding
  // order. SetConfigControllerBlit has just set the picture to shown, so the blink must be set
  // again on each step of the wait and ends by itself afterwards.
  configGFX[ConfigState].state = GFX_BLINK;
  if (!bInputValid || !AnyKeyPressed()) return;
  const int k = GetKey();
  // Escape gives up the wait and leaves the old binding as it was.
  if (k == VK_ESCAPE) {
    ConfigState = CONFIGSTATE_MENU;
    return;
  }
  const int which = ConfigState - CONFIGSTATE_KEY_UP;
  for (int n = 0; n < 6; ++n) {
    // Returning with ConfigState unchanged keeps the wait going until another key is pressed. The
    // control's own present key is accepted, as n == which is passed over.
    if (n != which && *KeyBinding(n) == k) return;  // held by another control
  }
  // A key without a picture could not be shown on the panel, so it is refused and the wait goes
  // on.
  if (KeyPicture(k) < 0) return;
  *KeyBinding(which) = k;
  if (ConfigState == CONFIGSTATE_KEY_FIRE) VBLFireKey = VBLcounter;
  ClearGuns();
  ConfigState = CONFIGSTATE_MENU;
}

// The wait for a button of joystick record 1: `mine` the binding asked for,
// `other` the other one, which takes the old button when the new one was it.
void TakeButton(int record, int32_t* mine, int32_t* other) {
  configGFX[record].state = GFX_BLINK;
  if (GetJoyButtons(0) != 0) {
    for (int b = 0; b < 8; ++b) {
      if (!IsJoyButtonDown(0, joy_button_ids[b])) continue;
      // Swaps the bindings so that fire and reload never end on one button: with fire 0 and reload
      // 1, pressing button 1 for fire gives reload 0 and fire 1. When several buttons are down,
      // the highest one is kept.
      if (*other == b) *other = *mine;
      *mine = b;
    }
  }
  ConfigState = CONFIGSTATE_MENU;
}

}  // namespace

int KeyPicture(int vk) {
  // Digits and letters lie in one unbroken run of pictures: '0' (48) gives 21, '9' gives 30, 'A'
  // (65) gives 31 and 'Z' gives 56.
  if (vk >= '0' && vk <= '9') return vk - 27;
  if (vk >= 'A' && vk <= 'Z') return vk - 34;
  switch (vk) {
    case VK_MENU: return OPT_KEY_ALT;
    case VK_SHIFT: return OPT_KEY_SHIFT;
    case VK_SPACE: return OPT_KEY_SPACE;
    case VK_CONTROL: return OPT_KEY_CTRL;
    // The keypad's 8, 6, 2 and 4 share the arrows' pictures but remain separate key codes, so
    // TakeKey sees them as different keys.
    case VK_UP: case VK_NUMPAD0 + 8: return OPT_KEY_UP;
    case VK_RIGHT: case VK_NUMPAD0 + 6: return OPT_KEY_RIGHT;
    case VK_DOWN: case VK_NUMPAD0 + 2: return OPT_KEY_DOWN;
    case VK_LEFT: case VK_NUMPAD0 + 4: return OPT_KEY_LEFT;
    default: return -1;
  }
}

// ------------------------------------------------------------- pictures

void SetOptionsBlit(void) {
  Show(optionsGFX, OPT_BACKGROUND, true);
  for (int d = 0; d < 5; ++d) Show(optionsGFX, OPT_DIFFICULTY0 + d, d == GameOptions.difficulty);
  // Pictures 0 to 6 of this table are the lives marks: with 3 lives, marks 0, 1 and 2 are lit.
  for (int k = 0; k < 7; ++k) Show(optionsOtherGFX, k, k + 1 <= GameOptions.lives);
  Show(optionsGFX, OPT_SOUND_OFF, GameOptions.sound == 0);
  Show(optionsGFX, OPT_SOUND_ON, GameOptions.sound != 0);
  // Nine marks for each volume, one for every 31 units: a volume of 100 lights the marks for 0,
  // 31, 62 and 93, and all nine are lit from 248 up. The first mark stays lit at volume 0.
  for (int k = 0; k < 9; ++k) {
    Show(optionsOtherGFX, 7 + k, 31 * k <= GameOptions.fxvolume);
    Show(optionsOtherGFX, 16 + k, 31 * k <= GameOptions.musicvolume);
  }
}

void SetSelectControllerBlit(int on) {
  // The two panel pictures are shared with the configuration screen, so each screen turns them off
  // along with its own pictures.
  if (!on) {
    Show(optionsGFX, OPT_PANEL_RIGHT, false);
    Show(optionsGFX, OPT_PANEL_LEFT, false);
    for (int i = 0; i < num_config_select_gfx; ++i) Show(configSelectGFX, i, false);
    return;
  }
  Show(optionsGFX, OPT_PANEL_RIGHT, true);
  Show(optionsGFX, OPT_PANEL_LEFT, true);
  for (int i : {0, 2, 4, 6, 8, 9, 11, 13, 15, 17}) Show(configSelectGFX, i, true);
  // All six marks go dark before the chosen ones are lit, or a player's earlier choice would stay
  // marked.
  for (int i : {1, 3, 5, 10, 12, 14}) Show(configSelectGFX, i, false);
  // Each player's mark: mouse, keyboard, joystick rows of its column.
  for (int p = 0; p < 2; ++p) {
    // Marks are two apart from the base: player 0 uses 1, 3 and 5, player 1 uses 10, 12 and 14, so
    // player 1 on the joystick lights 14.
    const int base = p == 0 ? 1 : 10;
    switch (GameOptions.controller[p]) {
      case CONTROLLER_MOUSE: Show(configSelectGFX, base, true); break;
      case CONTROLLER_KEYBOARD: Show(configSelectGFX, base + 2, true); break;
      case CONTROLLER_JOYSTICK: Show(configSelectGFX, base + 4, true); break;
      default: break;
    }
  }
}

void SetConfigControllerBlit(int on) {
  if (!on) {
    Show(optionsGFX, OPT_PANEL_RIGHT, false);
    Show(optionsGFX, OPT_PANEL_LEFT, false);
    for (int i = 0; i < num_config_gfx; ++i) Show(configGFX, i, false);
    return;
  }
  Show(configGFX, 24, true);
  Show(configGFX, 26, true);
  for (int p = 0; p < 2; ++p) {
    switch (GameOptions.controller[p]) {
      case CONTROLLER_MOUSE: {
        for (int i : {8, 9, 10}) Show(configGFX, i, true);
        // The four pictures work as two pairs, 11 with 14 and 12 with 13, and exactly one pair is
        // shown.
        const bool leftFires = GameOptions.config[CONFIG_MOUSE].fire == 0;
        Show(configGFX, 11, leftFires);
        Show(configGFX, 14, leftFires);
        Show(configGFX, 12, !leftFires);
        Show(configGFX, 13, !leftFires);
        break;
      }
      case CONTROLLER_KEYBOARD:
        for (int i = 0; i <= 7; ++i) Show(configGFX, i, true);
        for (int n = 0; n < 6; ++n) {
          const int pic = KeyPicture(*KeyBinding(n));
          // The frame is looked up afresh on each call, so a new binding appears on the next step.
          // A key with no picture leaves the previous frame in place.
          if (pic >= 0) configGFX[2 + n].frame = pic;
        }
        break;
      case CONTROLLER_JOYSTICK: {
        // Pictures 17 and 20 appear only during a wait for a button: they are hidden here, and
        // TakeButton, called later in the step, sets the one concerned to blink.
        Show(configGFX, 17, false);
        Show(configGFX, 20, false);
        for (int i : {15, 16, 18, 19, 21, 22}) Show(configGFX, i, true);
        const ControllerConfig& j = GameOptions.config[CONFIG_JOYSTICK1];
        // Bindings count from 0 but the pictures count from 1, so binding 0 is shown as the digit
        // 1.
        configGFX[19].frame = OPT_KEY_DIGIT0 + 1 + j.fire;
        configGFX[22].frame = OPT_KEY_DIGIT0 + 1 + j.reload;
        break;
      }
      default:
        break;
    }
  }
  Show(optionsGFX, OPT_PANEL_RIGHT, true);
  Show(optionsGFX, OPT_PANEL_LEFT, true);
}

// ---------------------------------------------------------------- title

StepResult TitleStartStep(void) {
  StopMovie(0);
  bDrawBackground = 0;
  aud_put(AUD_STOP_LOOPS);
  HidePrompt();
  HideAllSpecialObjects();
  AttractVBL = 0;
  ShowHighScoreScreen = 0;
  HShighlight[0] = HShighlight[1] = -1;
  Tournhighlight[0] = Tournhighlight[1] = -1;
  LoadTitleGFX();
  // Everything starts hidden; TitleStep shows the background and panel once its menu has run
  // without a result.
  for (int i = 0; i < num_title_gfx; ++i) titleGFX[i].state = GFX_HIDDEN;
  InitMenu(pTitleMenu);
  ClearGuns();
  KeyCodeIndex = 0;
  aud_put(AUD_LOOP_SELECT1);
  GameState = GS_TITLE;
  return STEP_END;
}

StepResult TitleStep(void) {
  ProcessKeyCode();
  // A result of -1 means that the fired action names no next state, so the title carries on.
  if (ProcessMenu(pTitleMenu) && pTitleMenu->result != -1) {
    const int result = pTitleMenu->result;
    // PushState is called while GameState still holds the title. The early return skips the
    // unloading and the music stop below, which the title needs when the query closes.
    if (result == GS_QUERY_EXIT_START) {
      // The exit query opens over the title, which stays loaded.
      PushState();
      GameState = result;
      return STEP_END;
    }
    GameState = result;
    ClearGuns();
    Flush();
    // Drawing is switched off before the pictures are unloaded, so the title is not drawn from art
    // that has gone.
    bBlitTitle = 0;
    UnloadTitleGFX();
    aud_put(AUD_STOP_SELECT1);
    return STEP_END;
  }
  titleGFX[TITLE_BACKGROUND].state = GFX_SHOWN;
  titleGFX[TITLE_PANEL].state = GFX_SHOWN;
  bBlitTitle = 1;
  return STEP_END;
}

// -------------------------------------------------------------- options

StepResult OptionsStartStep(void) {
  StopMovie(0);
  LoadOptionsGFX();
  for (int i = 0; i < num_title_gfx; ++i) optionsGFX[i].state = GFX_HIDDEN;
  InitMenu(pOptionsMenu);
  ClearGuns();
  options_menu_chan = aud_put(AUD_LOOP_SELECT2);
  GameState = GS_OPTIONS;
  return STEP_END;
}

StepResult OptionsStep(void) {
  if (ProcessMenu(pOptionsMenu) && pOptionsMenu->result != -1) {
    GameState = pOptionsMenu->result;
    // Controller select slides in over this screen, so the pictures, the drawing flag and the
    // music are left alone. Changes made there are saved when the options are finally left.
    if (GameState != GS_SELECT_START) {
      // Leaving the options: the record is saved, changed or not.
      bBlitOptions = 0;
      UnloadOptionsGFX();
      SaveGameOptions();
      aud_put(AUD_STOP_SELECT2);
    }
    return STEP_END;
  }
  SetOptionsBlit();
  bBlitOptions = 1;
  return STEP_END;
}

// ------------------------------------------------------ controller select

StepResult SelectStartStep(void) {
  InitMenu(pSelectControllerMenu);
  ClearGuns();
  SetOptionsBlit();
  bBlitOptions = 1;
  // The offset and the panels must start from the same end of the travel, as the slide only adds
  // to and subtracts from them.
  SliderCCOffset = kSliderOut;
  SetPanelsOut();
  GameState = GS_SELECT_SLIDE_IN;
  return STEP_END;
}

StepResult SelectSlideInStep(void) {
  SetOptionsBlit();
  SetSelectControllerBlit(1);
  bBlitOptions = 1;
  if (SlideIn()) {
    SliderCCOffset = 0;
    GameState = GS_SELECT;
  }
  return STEP_END;
}

StepResult SelectStep(void) {
  // The marks are set before the menu runs, so a choice made in this step shows from the next one.
  SetSelectControllerBlit(1);
  if (ProcessMenu(pSelectControllerMenu) && pSelectControllerMenu->result != -1) {
    GameState = pSelectControllerMenu->result;
    return STEP_END;
  }
  SetOptionsBlit();
  bBlitOptions = 1;
  return STEP_END;
}

StepResult SelectSlideOutStep(void) {
  SetOptionsBlit();
  SetSelectControllerBlit(1);
  bBlitOptions = 1;
  // The panel pictures go dark only when the slide is complete; ConfigStartStep then brings the
  // same two panels in again.
  if (SlideOut()) {
    SetSelectControllerBlit(0);
    SliderCCOffset = kSliderOut;
    GameState = GS_CONFIG_START;
  }
  return STEP_END;
}

// ------------------------------------------------- controller configuration

StepResult ConfigStartStep(void) {
  InitMenu(pConfigControllerMenu);
  ClearGuns();
  SetOptionsBlit();
  SetPanelsOut();
  SliderCCOffset = kSliderOut;
  bBlitOptions = 1;
  // Each player's controller rows go into that player's panel.
  for (int p = 0; p < 2; ++p) {
    // An empty range, so a player with no known controller assigns no pictures.
    int first = 0, last = -1;
    switch (GameOptions.controller[p]) {
      case CONTROLLER_MOUSE: first = 8, last = 14; break;
      case CONTROLLER_KEYBOARD: first = 0, last = 7; break;
      case CONTROLLER_JOYSTICK: first = 15, last = 22; break;
      default: break;
    }
    for (int i = first; i <= last; ++i) configGFX[i].panel = p;
  }
  GameState = GS_CONFIG_SLIDE_IN;
  return STEP_END;
}

StepResult ConfigSlideInStep(void) {
  SetOptionsBlit();
  SetConfigControllerBlit(1);
  bBlitOptions = 1;
  if (SlideIn()) {
    // Starts at the menu, so that no wait for a key or button can carry over from an earlier
    // visit.
    ConfigState = CONFIGSTATE_MENU;
    SliderCCOffset = 0;
    GameState = GS_CONFIG;
  }
  return STEP_END;
}

StepResult ConfigStep(void) {
  SetOptionsBlit();
  // Must come before the switch: it resets the pictures to shown or hidden, and the waits below
  // then set theirs to blink.
  SetConfigControllerBlit(1);
  ControllerConfig& joy = GameOptions.config[CONFIG_JOYSTICK1];
  switch (ConfigState) {
    // The menu runs only in this state, so a key pressed to be bound does not also work the menu.
    case CONFIGSTATE_MENU:
      if (ProcessMenu(pConfigControllerMenu) && pConfigControllerMenu->result != -1) {
        GameState = pConfigControllerMenu->result;
        return STEP_END;
      }
      bBlitOptions = 1;
      break;
    case CONFIGSTATE_KEY_UP:
    case CONFIGSTATE_KEY_DOWN:
    case CONFIGSTATE_KEY_LEFT:
    case CONFIGSTATE_KEY_RIGHT:
    case CONFIGSTATE_KEY_FIRE:
    case CONFIGSTATE_KEY_RELOAD:
      TakeKey();
      break;
    case CONFIGSTATE_JOY_FIRE:
      TakeButton(17, &joy.fire, &joy.reload);
      break;
    case CONFIGSTATE_JOY_RELOAD:
      TakeButton(20, &joy.reload, &joy.fire);
      break;
    default:
      break;
  }
  return STEP_END;
}

StepResult ConfigSlideOutStep(void) {
  SetOptionsBlit();
  SetConfigControllerBlit(1);
  bBlitOptions = 1;
  if (SlideOut()) {
    SetConfigControllerBlit(0);
    // Goes to the running state, not the start state, so the options pictures are not loaded again
    // and the music does not restart.
    GameState = GS_OPTIONS;
    SliderCCOffset = kSliderOut;
  }
  return STEP_END;
}
