// The title, options and controller screens as game states: each screen
// entered, an item shot, Escape, the route through the controller panels,
// key and joystick-button bindings (refusals, Escape cancelling without
// leaving the screen, the first-step rule, the button swap), and the options
// block saved when the options menu is left, and only then.
//
// The whole game library runs over a disc without menu art (the screens
// then draw nothing), with a recording stand-in of the sound task.
#include "game/menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "bank_fixture.h"
#include "keys_fixture.h"
#include "engine/scan.h"
#include "engine/task.h"
#include "framework/aud.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/menugfx.h"
#include "framework/menuitems.h"
#include "framework/movieglue.h"
#include "framework/options.h"
#include "framework/prefs.h"
#include "framework/render.h"
#include "game/game.h"
#include "game/secret.h"
#include "media/nmp.h"
#include "media/soundtask.h"
#include "tools/ftswriter.h"

namespace {

using gametest::Keys;
using gametest::NoKeys;

constexpr int kEscape = 27;

std::vector<int> played;
int nextChannel = 0;

int RecordingSoundTask(ITask*, void*, int msg, intptr_t p1, intptr_t) {
  if (msg != SOUND_PLAY) return 0;
  played.push_back(int(p1 & 0xFF));
  return nextChannel++;
}

bool Played(int code) { return std::find(played.begin(), played.end(), code) != played.end(); }

class MenuScreens : public gametest::BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    TResourceInit(kResourcePoolSize);
    gametest::WriteGfxBank(folder());
    gametest::WriteRoomBank(folder());
    gametest::WriteCreditBank(folder());
    std::filesystem::create_directories(folder() + "/QUELFIRE/MOVIES");
    ASSERT_TRUE(tools::WriteBytes(folder() + "/QUELFIRE/MOVIES/FTS.DAT", tools::WriteFtsTables({})));
    soundTask_ = ITask{};
    soundTask_.procedure = RecordingSoundTask;
    _SOUND_SoundTask = &soundTask_;
    aud_init(0);
    GameOptions = GameOptionsRecord{};
    SetDefaultGameOptions(&GameOptions);  // player 0 mouse, player 1 keyboard
    NoKeys();
    THE_JOYSTICK[0].pos.dwButtons = 0;
    VBLcounter = 5000;
    bInputValid = 0;
    MoviePlayerInit();
    GameInit();
    played.clear();
  }
  void TearDown() override {
    StopMovie(0);
    UnloadTitleGFX();
    UnloadOptionsGFX();
    _SOUND_SoundTask = nullptr;
    TResourceClose();
    BankTest::TearDown();
  }

  static void Step(bool first = true) {
    VBLcounter += 1;
    DeltaVBL = 1;
    bInputValid = first ? 1 : 0;
    GameMain();
    bInputValid = 0;
  }
  static void StepUntil(int state, int limit = 200) {
    for (int i = 0; i < limit && GameState != state; ++i) Step();
    ASSERT_EQ(GameState, state);
  }
  static void Shoot(int p, int x, int y) {
    gun[p].sightx = int16_t(x);
    gun[p].sighty = int16_t(y);
    gun[p].flags |= GUN_SHOT_LATCHED;
    gun[p].shotx = int16_t(x);
    gun[p].shoty = int16_t(y);
  }
  // One step with a shot of player p at (x, y).
  static void ShootStep(int p, int x, int y) {
    Shoot(p, x, y);
    Step();
  }
  // One first step with these keys newly down, then none.
  static void KeyStep(std::initializer_list<int> down, bool first = true) {
    Keys(down);
    Step(first);
    NoKeys();
  }

  static void ToTitle() {
    GameState = GS_TITLE_START;
    Step();
    ASSERT_EQ(GameState, GS_TITLE);
  }
  static void ToOptions() {
    ToTitle();
    ShootStep(0, 160, 175);  // Options
    ASSERT_EQ(GameState, GS_OPTIONS_START);
    Step();
    ASSERT_EQ(GameState, GS_OPTIONS);
  }
  // Through the select panel to the configuration menu.
  static void ToConfig() {
    ToOptions();
    ShootStep(0, 100, 195);  // Configure controllers
    ASSERT_EQ(GameState, GS_SELECT_START);
    Step();
    StepUntil(GS_SELECT);
    KeyStep({kEscape});
    ASSERT_EQ(GameState, GS_SELECT_SLIDE_OUT);
    StepUntil(GS_CONFIG_START);
    StepUntil(GS_CONFIG);
  }

  static std::array<uint8_t, kGameOptionsSize> Stored() {
    std::array<uint8_t, kGameOptionsSize> image{};
    EXPECT_EQ(GPR_GetPreferencesBlock(kOptionsBlockName, image.data(), kGameOptionsSize), kGameOptionsSize);
    return image;
  }

  ITask soundTask_{};
};

// ---------------------------------------------------------------- title

TEST_F(MenuScreens, TheTitleIsBuiltAndStartNamesThePlayerWhoShot) {
  KeyCodeIndex = 5;
  ToTitle();
  EXPECT_EQ(KeyCodeIndex, 0);
  EXPECT_TRUE(Played(AUD_LOOP_SELECT1));
  Step();
  EXPECT_EQ(bBlitTitle, 1);
  EXPECT_EQ(titleGFX[0].state, GFX_SHOWN);
  EXPECT_EQ(titleGFX[1].state, GFX_SHOWN);

  played.clear();
  ShootStep(1, 160, 150);  // Start, by the right player
  EXPECT_EQ(GameState, GS_START_HIT);
  EXPECT_EQ(TheStartPlayer, 1);
  EXPECT_EQ(bBlitTitle, 0);
  EXPECT_TRUE(Played(AUD_SELECT_P2));
}

TEST_F(MenuScreens, EscapeOnTheTitleGoesBackToAttractMode) {
  ToTitle();
  KeyStep({kEscape}, false);  // keys count only in the first step
  EXPECT_EQ(GameState, GS_TITLE);
  KeyStep({kEscape});
  EXPECT_EQ(GameState, GS_ATTRACT);
  EXPECT_EQ(StateIndex, 0);
}

TEST_F(MenuScreens, ExitOpensTheQueryOverTheLoadedTitle) {
  ToTitle();
  Step();
  played.clear();
  ShootStep(0, 160, 198);  // Exit
  EXPECT_EQ(GameState, GS_QUERY_EXIT_START);
  EXPECT_EQ(TopOfStateStack(), GS_TITLE);
  EXPECT_EQ(bBlitTitle, 1);  // the title stays up under the query
}

// -------------------------------------------------------------- options

TEST_F(MenuScreens, AnOptionsItemChangesTheRecordAndLeavingSavesIt) {
  ToOptions();
  EXPECT_GE(options_menu_chan, 0);  // the options music's channel
  ASSERT_EQ(GPR_LenOfPreferencesBlock(kOptionsBlockName), 0);

  ShootStep(0, 50, 55);  // the difficulty item: 2 -> 3
  EXPECT_EQ(GameState, GS_OPTIONS);
  EXPECT_EQ(GameOptions.difficulty, 3);
  Step();
  EXPECT_EQ(bBlitOptions, 1);
  EXPECT_EQ(optionsGFX[95 + 3].state, GFX_SHOWN);
  EXPECT_EQ(optionsGFX[95 + 2].state, GFX_HIDDEN);
  // Lives 4: four marks; effects 128: marks for 0, 31, 62, 93, 124.
  EXPECT_EQ(optionsOtherGFX[3].state, GFX_SHOWN);
  EXPECT_EQ(optionsOtherGFX[4].state, GFX_HIDDEN);
  EXPECT_EQ(optionsOtherGFX[7 + 4].state, GFX_SHOWN);
  EXPECT_EQ(optionsOtherGFX[7 + 5].state, GFX_HIDDEN);
  EXPECT_EQ(optionsGFX[16].state, GFX_SHOWN);  // sound on
  EXPECT_EQ(optionsGFX[15].state, GFX_HIDDEN);
  EXPECT_EQ(GPR_LenOfPreferencesBlock(kOptionsBlockName), 0);  // nothing saved yet

  played.clear();
  KeyStep({kEscape});
  EXPECT_EQ(GameState, GS_TITLE_START);
  EXPECT_EQ(bBlitOptions, 0);
  const auto image = Stored();
  EXPECT_EQ(image[0], 0x01);  // version 257
  EXPECT_EQ(image[1], 0x01);
  EXPECT_EQ(image[32], 3);  // difficulty
  EXPECT_EQ(image[33], 0);
  EXPECT_EQ(image[36], 4);  // lives
  EXPECT_EQ(image[380], 1);  // arcade rooms
  std::array<uint8_t, kGameOptionsSize> expected{};
  GameOptionsToBytes(&GameOptions, expected.data());
  EXPECT_EQ(image, expected);
}

TEST_F(MenuScreens, TheExitItemSavesAnUnchangedRecordToo) {
  ToOptions();
  ShootStep(0, 170, 225);  // Exit
  EXPECT_EQ(GameState, GS_TITLE_START);
  std::array<uint8_t, kGameOptionsSize> expected{};
  GameOptionsToBytes(&GameOptions, expected.data());
  EXPECT_EQ(Stored(), expected);
}

// --------------------------------------------------- controller screens

TEST_F(MenuScreens, TheControllerRouteSlidesThePanelsAndSavesNothing) {
  ToOptions();
  ShootStep(0, 250, 196);  // the controller arrow
  ASSERT_EQ(GameState, GS_SELECT_START);
  Step();
  EXPECT_EQ(GameState, GS_SELECT_SLIDE_IN);
  EXPECT_EQ(SliderCCOffset, 160);
  EXPECT_EQ(optionsGFX[20].x, -160);
  EXPECT_EQ(optionsGFX[19].x, 320);
  for (int i = 0; i < 40; ++i) Step();
  EXPECT_EQ(optionsGFX[20].x, 0);
  EXPECT_EQ(optionsGFX[19].x, 160);
  EXPECT_EQ(SliderCCOffset, 0);
  StepUntil(GS_SELECT, 2);
  // The marks: left player mouse (1), right keyboard (12).
  Step();
  EXPECT_EQ(configSelectGFX[1].state, GFX_SHOWN);
  EXPECT_EQ(configSelectGFX[12].state, GFX_SHOWN);
  EXPECT_EQ(configSelectGFX[3].state, GFX_HIDDEN);

  // The left player takes the keyboard; the right gets the mouse.
  ShootStep(1, 100, 107);
  EXPECT_EQ(GameState, GS_SELECT);
  EXPECT_EQ(GameOptions.controller[0], 0);
  EXPECT_EQ(GameOptions.controller[1], 4);
  gun[1].sightx = gun[1].sighty = 0;  // off the items: nothing hovers
  Step();
  EXPECT_EQ(configSelectGFX[3].state, GFX_SHOWN);
  EXPECT_EQ(configSelectGFX[10].state, GFX_SHOWN);
  EXPECT_EQ(configSelectGFX[1].state, GFX_HIDDEN);

  KeyStep({kEscape});
  EXPECT_EQ(GameState, GS_SELECT_SLIDE_OUT);
  StepUntil(GS_CONFIG_START);
  EXPECT_EQ(optionsGFX[20].x, -160);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(configSelectGFX[i].state, GFX_HIDDEN) << i;
  Step();
  EXPECT_EQ(GameState, GS_CONFIG_SLIDE_IN);
  for (int i = 0; i <= 7; ++i) EXPECT_EQ(configGFX[i].panel, 0) << i;  // keyboard rows: left
  for (int i = 8; i <= 14; ++i) EXPECT_EQ(configGFX[i].panel, 1) << i;  // mouse rows: right
  StepUntil(GS_CONFIG);
  EXPECT_EQ(ConfigState, CONFIGSTATE_MENU);
  EXPECT_EQ(SliderCCOffset, 0);

  KeyStep({kEscape});
  EXPECT_EQ(GameState, GS_CONFIG_SLIDE_OUT);
  StepUntil(GS_OPTIONS);
  EXPECT_EQ(SliderCCOffset, 160);
  EXPECT_EQ(configGFX[0].state, GFX_HIDDEN);
  EXPECT_EQ(GPR_LenOfPreferencesBlock(kOptionsBlockName), 0);
}

TEST_F(MenuScreens, AKeyIsBoundAndTheKeyPictureFollows) {
  GameOptions.controller[0] = 0;  // left player on the keyboard
  GameOptions.controller[1] = 4;
  ToConfig();
  ShootStep(0, 100, 73);  // left column: up
  ASSERT_EQ(ConfigState, CONFIGSTATE_KEY_UP);
  Step();
  EXPECT_EQ(configGFX[2].state, GFX_BLINK);

  KeyStep({'W'}, false);  // only the first step of a batch takes a key
  EXPECT_EQ(ConfigState, CONFIGSTATE_KEY_UP);
  KeyStep({'W'});
  EXPECT_EQ(ConfigState, CONFIGSTATE_MENU);
  EXPECT_EQ(GameOptions.config[CONFIG_KEYBOARD1].up, 'W');
  EXPECT_EQ(GameState, GS_CONFIG);
  Step();
  EXPECT_EQ(configGFX[2].frame, 'W' - 34);
}

TEST_F(MenuScreens, ABindingRefusesUsedAndUnbindableKeysAndOneEscapeCancelsIt) {
  GameOptions.controller[0] = 0;
  GameOptions.controller[1] = 4;
  ToConfig();
  ShootStep(1, 100, 153);  // left column: reload (either player may shoot it)
  ASSERT_EQ(ConfigState, CONFIGSTATE_KEY_RELOAD);

  KeyStep({38});  // bound to up: ignored
  EXPECT_EQ(ConfigState, CONFIGSTATE_KEY_RELOAD);
  KeyStep({0x70});  // F1 has no picture: ignored
  EXPECT_EQ(ConfigState, CONFIGSTATE_KEY_RELOAD);
  KeyStep({18});  // Alt: its own key again is taken
  EXPECT_EQ(ConfigState, CONFIGSTATE_MENU);

  ShootStep(0, 100, 153);
  ASSERT_EQ(ConfigState, CONFIGSTATE_KEY_RELOAD);
  Keys({kEscape});
  Step();
  EXPECT_EQ(ConfigState, CONFIGSTATE_MENU);
  EXPECT_EQ(GameState, GS_CONFIG);
  // The same snapshot in the batch's other steps, and the next frame with
  // Escape still held, leave the screen where it is.
  Step(false);
  Step(false);
  EXPECT_EQ(GameState, GS_CONFIG);
  THE_KEYBOARD.previous[kEscape] = 0x80;
  Step();
  NoKeys();
  EXPECT_EQ(GameState, GS_CONFIG);
  EXPECT_EQ(GameOptions.config[CONFIG_KEYBOARD1].reload, 18);
  EXPECT_EQ(GameOptions.config[CONFIG_KEYBOARD1].up, 38);
}

TEST_F(MenuScreens, AJoystickBindingTakesTheHeldButtonAndSwapsWithTheOther) {
  GameOptions.controller[0] = 2;  // left player on the joystick
  GameOptions.controller[1] = 4;
  ToConfig();
  ControllerConfig& joy = GameOptions.config[CONFIG_JOYSTICK1];
  ASSERT_EQ(joy.fire, 0);
  ASSERT_EQ(joy.reload, 1);

  // Fire to the reload button (button 2): the two swap.
  ConfigState = CONFIGSTATE_JOY_FIRE;
  THE_JOYSTICK[0].pos.dwButtons = 2;
  Step(false);  // any step takes a button
  EXPECT_EQ(ConfigState, CONFIGSTATE_MENU);
  EXPECT_EQ(joy.fire, 1);
  EXPECT_EQ(joy.reload, 0);
  Step();
  EXPECT_EQ(configGFX[19].frame, 22 + 1);
  EXPECT_EQ(configGFX[22].frame, 22 + 0);

  // Reload to button 5; nothing held gives the menu back unchanged.
  ConfigState = CONFIGSTATE_JOY_RELOAD;
  THE_JOYSTICK[0].pos.dwButtons = 16;
  Step(false);
  EXPECT_EQ(joy.reload, 4);
  EXPECT_EQ(joy.fire, 1);
  ConfigState = CONFIGSTATE_JOY_FIRE;
  THE_JOYSTICK[0].pos.dwButtons = 0;
  Step(false);
  EXPECT_EQ(ConfigState, CONFIGSTATE_MENU);
  EXPECT_EQ(joy.fire, 1);
}

TEST(KeyPictures, TheBindableKeysAndTheirFrames) {
  struct Case {
    int vk, frame;
  };
  const Case cases[] = {{'0', 21}, {'9', 30}, {'A', 31}, {'Z', 56}, {18, 57}, {16, 60}, {32, 61}, {17, 62},
                        {38, 71},  {104, 71}, {39, 72},  {102, 72}, {40, 73}, {98, 73}, {37, 74}, {100, 74},
                        {27, -1},  {0x70, -1}, {'a', -1}, {96, -1}, {13, -1}};
  for (const Case& c : cases) EXPECT_EQ(KeyPicture(c.vk), c.frame) << c.vk;
}

}  // namespace
