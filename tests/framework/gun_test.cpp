// Light-gun emulation: the trigger latch (held, released, retriggered,
// unread), the off-screen reload band, the keyboard and digital joystick
// sight kinematics, the analogue joystick modes, the mouse aimed through the
// presenting stretch (a 320 x 240 window, a stretched 1280 x 960 window and a
// letterboxed full screen), the mouse buttons, the packed gun word at its
// extremes, the reading and visibility gates of the game state, the sight
// animation and drawing, and one run driven by the headless script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/display.h"
#include "display/frame.h"
#include "display/nxn.h"
#include "display/texmem.h"
#include "display/viewport.h"
#include "engine/heap.h"
#include "engine/scan.h"
#include "framework/gun.h"
#include "framework/ob.h"
#include "framework/options.h"
#include "media/nmp.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/screenmap.h"
#include "support/platform_fixture.h"

namespace {

// What the game answers the guns in these tests.
int gState = 0;
bool gIntro = false, gExit = false;
int gStartPlayer = 0;
bool gPlayed[2], gIdle[2], gActive[2];
std::vector<int> gFramesAsked;

constexpr int VK_CTRL = 0x11, VK_ALT = 0x12, VK_LEFTKEY = 0x25, VK_UPKEY = 0x26, VK_RIGHTKEY = 0x27,
              VK_DOWNKEY = 0x28;

class GunTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    gState = 43;  // a menu: every gun is read and shown
    gIntro = gExit = false;
    gStartPlayer = 0;
    for (int p = 0; p < 2; ++p) {
      gPlayed[p] = false;
      gIdle[p] = false;
      gActive[p] = true;
    }
    gFramesAsked.clear();
    gun_hooks.GameState = [] { return gState; };
    gun_hooks.IntroSequence = []() -> BOOL { return gIntro; };
    gun_hooks.ExitSequence = []() -> BOOL { return gExit; };
    gun_hooks.TheStartPlayer = [] { return gStartPlayer; };
    gun_hooks.HasPlayed = [](int p) -> BOOL { return gPlayed[p]; };
    gun_hooks.PlayerIdle = [](int p) -> BOOL { return gIdle[p]; };
    gun_hooks.PlayerActive = [](int p) -> BOOL { return gActive[p]; };
    gun_hooks.gfx_frame = [](int n, int* w, int* h) -> const NxNFrame* {
      gFramesAsked.push_back(n);
      *w = *h = 24;  // the sights are 24 x 24
      return nullptr;
    };
    GameOptions = GameOptionsRecord{};
    SetDefaultGameOptions(&GameOptions);
    InitScanKeyboard();
    bLButtonDown = bRButtonDown = 0;
    hwndApp = nullptr;
    // An engine heap for the sight sprites, which gun_init adds to the
    // sprite-object list.
    heap_.assign(kHeapSize / sizeof(uint64_t), 0);
    GlobalMemoryInit(heap_.data(), kHeapSize);
    ob_mem_init();
  }
  void TearDown() override {
    _GlobalMemoryPool = nullptr;
    UseLowRes = 0;
    HeadlessTest::TearDown();
  }
  std::vector<uint64_t> heap_;

  // The keyboard scan's snapshot, set directly.
  static void Hold(int vk, bool down) { THE_KEYBOARD.current[vk] = down ? 0x80 : 0; }
  // A joystick scan's snapshot: its events and normalised axes.
  static void JoyEv(int id, int n, bool set) { THE_JOYSTICK[id].events[n] = set ? 1 : 0; }
  static void JoyAxes(int id, int x, int y) {
    THE_JOYSTICK[id].pos.dwXpos = DWORD(x);
    THE_JOYSTICK[id].pos.dwYpos = DWORD(y);
  }
  static void PlaceSight(int p, int x, int y) {
    gun[p].sightx = int16_t(x);
    gun[p].sighty = int16_t(y);
    gun[p].posx = x * 256;
    gun[p].posy = y * 256;
  }

  // The game window as a borderless client area of w x h at (x, y), shown
  // in a window (the display's rectangles recomputed as the shell does).
  void Windowed(int x, int y, int w, int h) {
    if (hwndApp == nullptr) {
      WNDCLASS wc{};
      wc.lpfnWndProc = DefWindowProc;
      wc.lpszClassName = "GunTest";
      ASSERT_NE(RegisterClass(&wc), 0);
      hwndApp = CreateWindowEx(0, "GunTest", "", WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr, nullptr, nullptr,
                               nullptr);
      ASSERT_NE(hwndApp, nullptr);
    } else {
      MoveWindow(hwndApp, x, y, w, h, FALSE);
    }
    nFullScreen = 0;
    nGameScrnWid = 320;
    nGameScrnHgt = 240;
    nWindowScrnWid = w;
    nWindowScrnHgt = h;
    CalcScreenRects();
  }
  void FullScreen(int w, int h, int lowRes = 0) {
    nFullScreen = 1;
    UseLowRes = lowRes;
    nGameScrnWid = 320;
    nGameScrnHgt = 240;
    nFullScrnWid = w;
    nFullScrnHgt = h;
    CalcScreenRects();
  }
  // Player 0 on the mouse, the cursor at emulated screen point (x, y).
  static POINT AimMouse(int x, int y) {
    GameOptions.controller[0] = CONTROLLER_MOUSE;
    SetCursorPos(x, y);
    gun_vb(0);
    return POINT{gun[0].sightx, gun[0].sighty};
  }
};

// ------------------------------------------------------------ the trigger

// Tokens: "F" a frame with fire held, "." one with it released, "t"
// gun_retrigger, "r1"/"r0" ReadGuns expecting a trigger or none.
TEST_F(GunTest, TriggerLatchSequences) {
  const char* cases[] = {
      "F r1 F r0 F r0",       // a held trigger fires once
      "F r1 . r0 F r1",       // again after a release
      "F F r1 F r0",          // a shot not yet read blocks the next; one delivery
      "F r1 t F r1 t F r1",   // auto-fire: retriggered after each read
      "F t F r1 F r1",        // retriggered before the read: fires once it was read
      ". r0 . r0",            // nothing held, nothing delivered
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    gun[0] = GunState{};
    PlaceSight(0, 160, 120);
    GameOptions.controller[0] = CONTROLLER_KEYBOARD;
    std::string s = c;
    for (size_t i = 0; i < s.size(); ++i) {
      char t = s[i];
      if (t == 'F' || t == '.') {
        Hold(VK_CTRL, t == 'F');
        gun_vb(0);
      } else if (t == 't') {
        gun_retrigger(0);
      } else if (t == 'r') {
        ReadGuns();
        EXPECT_EQ(gun_data[0].trigger, s[++i] - '0') << "at token " << i;
        EXPECT_EQ(gun_data[0].reload, 0);
      }
    }
  }
}

TEST_F(GunTest, ShotIsDeliveredWhereItWasTaken) {
  GameOptions.controller[0] = CONTROLLER_KEYBOARD;
  PlaceSight(0, 100, 100);
  Hold(VK_CTRL, true);
  gun_vb(0);  // the shot at (100, 100)
  Hold(VK_CTRL, false);
  Hold(VK_RIGHTKEY, true);
  gun_vb(0);
  gun_vb(0);  // the sight moved on
  ASSERT_GT(gun[0].sightx, 100);
  ReadGuns();
  EXPECT_EQ(gun_data[0].trigger, 1);
  EXPECT_EQ(gun_data[0].x, 100);
  EXPECT_EQ(gun_data[0].y, 100);
  ReadGuns();  // nothing latched: the sight now
  EXPECT_EQ(gun_data[0].trigger, 0);
  EXPECT_EQ(gun_data[0].x, gun[0].sightx);
}

TEST_F(GunTest, ReloadBandAtTheOutermostTwoPixels) {
  struct Row {
    int x, y, trigger, reload;
  } rows[] = {
      {2, 2, 1, 0},     {317, 237, 1, 0}, {160, 120, 1, 0}, {0, 120, 0, 1},   {1, 120, 0, 1},
      {318, 120, 0, 1}, {319, 120, 0, 1}, {320, 120, 0, 1}, {160, 0, 0, 1},   {160, 1, 0, 1},
      {160, 238, 0, 1}, {160, 239, 0, 1}, {160, 240, 0, 1}, {319, 239, 0, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
    PlaceSight(1, r.x, r.y);
    gun_fire(1);
    ReadGuns();
    EXPECT_EQ(gun_data[1].trigger, r.trigger);
    EXPECT_EQ(gun_data[1].reload, r.reload);
    EXPECT_EQ(gun_data[1].x, r.x);
    EXPECT_EQ(gun_data[1].y, r.y);
  }
  // A reload latched with a shot on the picture: a reload only.
  PlaceSight(1, 160, 120);
  gun_fire(1);
  gun_reload(1);
  ReadGuns();
  EXPECT_EQ(gun_data[1].trigger, 0);
  EXPECT_EQ(gun_data[1].reload, 1);
}

TEST_F(GunTest, ReloadKeyLatchesEveryFrameAndClearGunsDiscards) {
  GameOptions.controller[1] = CONTROLLER_KEYBOARD;
  PlaceSight(1, 160, 120);
  Hold(VK_ALT, true);
  gun_vb(1);
  ReadGuns();
  EXPECT_EQ(gun_data[1].reload, 1);
  gun_vb(1);  // still held: latched again
  ReadGuns();
  EXPECT_EQ(gun_data[1].reload, 1);
  Hold(VK_ALT, false);
  Hold(VK_CTRL, true);
  gun_vb(1);
  ClearGuns();
  EXPECT_EQ(gun_data[1].trigger, 0);
  ReadGuns();
  EXPECT_EQ(gun_data[1].trigger, 0);
  EXPECT_EQ(gun_data[1].reload, 0);
}

// ------------------------------------------------- digital sight movement

TEST_F(GunTest, KeyboardSightAcceleratesStopsAndReachesTheEdge) {
  GameOptions.controller[0] = CONTROLLER_KEYBOARD;
  PlaceSight(0, 0, 120);
  Hold(VK_RIGHTKEY, true);
  // v = (v + 0x600) * 3 / 4: 1152, 2016, 2664; x = 1152, 3168, 5832.
  const int expect[] = {4, 12, 22};
  for (int x : expect) {
    gun_vb(0);
    EXPECT_EQ(gun[0].sightx, x);
    EXPECT_EQ(gun[0].sighty, 120);
  }
  EXPECT_EQ(gun[0].velx, 2664);
  Hold(VK_RIGHTKEY, false);
  gun_vb(0);  // released: stops at once
  EXPECT_EQ(gun[0].sightx, 22);
  EXPECT_EQ(gun[0].velx, 0);

  Hold(VK_RIGHTKEY, true);
  for (int i = 0; i < 100; ++i) gun_vb(0);
  EXPECT_EQ(gun[0].sightx, 320);
  EXPECT_LE(gun[0].velx, 0x1200);
  EXPECT_GT(gun[0].velx, 0x1100);
  Hold(VK_CTRL, true);
  gun_vb(0);
  ReadGuns();  // a shot at the right edge is a reload
  EXPECT_EQ(gun_data[0].trigger, 0);
  EXPECT_EQ(gun_data[0].reload, 1);
  EXPECT_EQ(gun_data[0].x, 320);
}

TEST_F(GunTest, UpWinsOverDownAndTheSecondKeySetIsItsOwn) {
  GameOptions.config[CONFIG_KEYBOARD2] = ControllerConfig{};
  GameOptions.config[CONFIG_KEYBOARD2].up = 'W';
  GameOptions.config[CONFIG_KEYBOARD2].down = 'S';
  GameOptions.config[CONFIG_KEYBOARD2].fire = ' ';
  GameOptions.controller[1] = 1;
  PlaceSight(1, 160, 120);
  Hold('W', true);
  Hold('S', true);
  Hold(VK_DOWNKEY, true);  // keyboard record 1's: not this player's
  gun_vb(1);
  // vy = -0x600 * 3 / 4 = -1152; 30720 - 1152 = 29568, 115.5 pixels.
  EXPECT_EQ(gun[1].sighty, 115);
  EXPECT_EQ(player_controls[1], CTL_UP | CTL_DOWN);
  Hold(' ', true);
  gun_vb(1);
  EXPECT_EQ(player_controls[1] & CTL_FIRE, CTL_FIRE);
}

TEST_F(GunTest, DigitalJoystickDirectionsInvertAndButtons) {
  GameOptions.controller[0] = CONTROLLER_JOYSTICK;
  ControllerConfig& j = GameOptions.config[CONFIG_JOYSTICK1];  // digital, fire button 0, reload 1
  JoyEv(0, JOY_EV_UP, true);
  JoyEv(0, JOY_EV_LEFT, true);
  gun_vb(0);
  EXPECT_EQ(player_controls[0], CTL_UP | CTL_LEFT);
  j.invert = 1;
  gun_vb(0);
  EXPECT_EQ(player_controls[0], CTL_DOWN | CTL_LEFT);
  JoyEv(0, JOY_EV_UP, false);
  JoyEv(0, JOY_EV_LEFT, false);
  JoyEv(0, JOY_EV_DOWN, true);
  JoyEv(0, JOY_EV_RIGHT, true);
  JoyEv(0, JOY_EV_BUTTON1, true);
  JoyEv(0, JOY_EV_BUTTON1 + 1, true);
  gun_vb(0);
  EXPECT_EQ(player_controls[0], CTL_UP | CTL_RIGHT | CTL_FIRE | CTL_RELOAD);
  // A key binding when the kind is not a joystick button.
  j.firekind = 0;
  j.fire = VK_CTRL;
  gun_vb(0);
  EXPECT_EQ(player_controls[0] & CTL_FIRE, 0u);
  Hold(VK_CTRL, true);
  gun_vb(0);
  EXPECT_EQ(player_controls[0] & CTL_FIRE, CTL_FIRE);
  // A stored button past the eight button events is never down (event 9 + 8
  // would be the point of view).
  j.firekind = BIND_JOY_BUTTON;
  j.fire = 8;
  JoyEv(0, 17, true);
  gun_vb(0);
  EXPECT_EQ(player_controls[0] & CTL_FIRE, 0u);
}

// --------------------------------------------------- analogue joysticks

TEST_F(GunTest, AbsoluteJoystickMapsTheStickOntoTheScreen) {
  GameOptions.controller[0] = CONTROLLER_JOYSTICK;
  ControllerConfig& j = GameOptions.config[CONFIG_JOYSTICK1];
  j.joymode = 1;
  struct Row {
    int ax, ay, invert, x, y;
  } rows[] = {
      {-100, -100, 0, 0, 0},  {0, 0, 0, 160, 120}, {100, 100, 0, 320, 240}, {50, -50, 0, 240, 60},
      {-100, -100, 1, 0, 240}, {0, 100, 1, 160, 0},
      // Outside the scan's range: held at the edge, never wrapped.
      {300, -1000, 0, 320, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.ax << "," << r.ay << " invert " << r.invert);
    j.invert = r.invert;
    JoyAxes(0, r.ax, r.ay);
    gun_vb(0);
    EXPECT_EQ(gun[0].sightx, r.x);
    EXPECT_EQ(gun[0].sighty, r.y);
  }
}

TEST_F(GunTest, RelativeJoystickMovesTheSight) {
  GameOptions.controller[0] = CONTROLLER_JOYSTICK;
  ControllerConfig& j = GameOptions.config[CONFIG_JOYSTICK1];
  j.joymode = 2;
  struct Row {
    int ax, ay, invert, dx, dy;
  } rows[] = {
      {15, -15, 0, 0, 0},   // 15 / 8 = 1, one step toward 0: 0
      {16, -16, 0, 1, -1},  // 2 - 1
      {100, 100, 0, 11, 11},
      {-100, 100, 1, -11, -11},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.ax << "," << r.ay);
    PlaceSight(0, 160, 120);
    j.invert = r.invert;
    JoyAxes(0, r.ax, r.ay);
    gun_vb(0);
    EXPECT_EQ(gun[0].sightx, 160 + r.dx);
    EXPECT_EQ(gun[0].sighty, 120 + r.dy);
  }
  j.invert = 0;
  PlaceSight(0, 315, 5);
  JoyAxes(0, 100, -100);
  gun_vb(0);
  EXPECT_EQ(gun[0].sightx, 320);
  EXPECT_EQ(gun[0].sighty, 0);
}

TEST_F(GunTest, SecondJoystickReadsItsOwnAxesAndRecord) {
  GameOptions.controller[1] = 3;
  ControllerConfig& j2 = GameOptions.config[CONFIG_JOYSTICK2];
  j2 = ControllerConfig{};
  j2.joymode = 1;
  j2.firekind = BIND_JOY_BUTTON;
  j2.fire = 2;
  JoyAxes(0, 100, 100);
  JoyAxes(1, -100, 0);
  JoyEv(0, JOY_EV_BUTTON1 + 2, true);  // joystick 0's button: not this player's
  gun_vb(1);
  EXPECT_EQ(gun[1].sightx, 0);
  EXPECT_EQ(gun[1].sighty, 120);
  EXPECT_EQ(player_controls[1], 0u);
  JoyEv(1, JOY_EV_BUTTON1 + 2, true);
  gun_vb(1);
  EXPECT_EQ(player_controls[1], CTL_FIRE);
}

// ------------------------------------------------------------------ mouse

struct Aim {
  int px, py;  // the pointer, emulated screen pixels
  int x, y;    // the sight expected
};

void ExpectAims(const std::vector<Aim>& rows, POINT (*aim)(int, int)) {
  for (const Aim& a : rows) {
    SCOPED_TRACE(testing::Message() << "pointer " << a.px << "," << a.py);
    POINT s = aim(a.px, a.py);
    EXPECT_EQ(s.x, a.x);
    EXPECT_EQ(s.y, a.y);
  }
}

TEST_F(GunTest, MouseInA320By240WindowIsPixelForPixel) {
  Windowed(100, 50, 320, 240);
  ExpectAims({{100, 50, 0, 0},
              {101, 51, 1, 1},
              {260, 170, 160, 120},
              {417, 287, 317, 237},
              {419, 289, 319, 239},
              {420, 290, 319, 239},  // past the client area: the last column and row
              {99, 49, 0, 0},
              {900, 10, 319, 0}},
             AimMouse);
}

TEST_F(GunTest, MouseInAStretchedWindowAimsWhereThePointerIs) {
  // 1280 x 960: four window pixels to a picture pixel.
  Windowed(0, 0, 1280, 960);
  ExpectAims({{0, 0, 0, 0},
              {3, 3, 0, 0},
              {4, 7, 1, 1},
              {8, 8, 2, 2},
              {640, 480, 160, 120},
              {643, 483, 160, 120},
              {1023, 767, 255, 191}},
             AimMouse);
  // The same window further up and left, so the desktop reaches its far
  // corner: the last picture pixels, and the reload band's inner edge.
  Windowed(-256, -192, 1280, 960);
  ExpectAims({{1023, 767, 319, 239},
              {1015, 759, 317, 237},
              {1016, 760, 318, 238},
              {0, 0, 64, 48}},
             AimMouse);
}

TEST_F(GunTest, MouseInALetterboxedFullScreenAimsWhereThePointerIs) {
  // The 640 x 480 mode on a 1920 x 1080 display: the emulated screen is
  // 1440 x 1080 real pixels at x = 240, 4.5 real pixels to a picture pixel.
  FullScreen(640, 480);
  const plat::ScreenMap shown = plat::MakeScreenMap(640, 480, 1920, 1080, 1920, 1080);
  struct Row {
    int rx, ry, x, y;  // the real pointer, the sight expected
  } rows[] = {
      {240, 0, 0, 0},       {246, 6, 1, 1},       {249, 9, 2, 2},     {960, 540, 160, 120},
      {1679, 1079, 319, 239}, {100, 500, 0, 111}, {1800, 1000, 319, 222},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "real pointer " << r.rx << "," << r.ry);
    int sx = 0, sy = 0;
    plat::WindowToScreen(shown, r.rx, r.ry, &sx, &sy);  // as the SDL video maps the pointer
    POINT s = AimMouse(sx, sy);
    EXPECT_EQ(s.x, r.x);
    EXPECT_EQ(s.y, r.y);
  }
}

TEST_F(GunTest, MouseInTheGamesOwnFullScreenModeAimsWhereThePointerIs) {
  // 640 x 480 asked for, the 320 x 240 mode taken: the picture fills the
  // emulated screen one for one, which a 1024 x 768 display shows at 3.2 real
  // pixels to a picture pixel.
  FullScreen(640, 480, 1);
  const plat::ScreenMap shown = plat::MakeScreenMap(320, 240, 1024, 768, 1024, 768);
  struct Row {
    int rx, ry, x, y;  // the real pointer, the sight expected
  } rows[] = {{0, 0, 0, 0}, {512, 384, 160, 120}, {1000, 700, 312, 218}, {1023, 767, 319, 239}, {100, 100, 31, 31}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "real pointer " << r.rx << "," << r.ry);
    int sx = 0, sy = 0;
    plat::WindowToScreen(shown, r.rx, r.ry, &sx, &sy);
    POINT s = AimMouse(sx, sy);
    EXPECT_EQ(s.x, r.x);
    EXPECT_EQ(s.y, r.y);
  }
}

TEST_F(GunTest, MouseInvertButtonsAndKeyBindings) {
  Windowed(0, 0, 320, 240);
  ControllerConfig& m = GameOptions.config[CONFIG_MOUSE];  // fire left, reload right
  m.invert = 1;
  ExpectAims({{10, 0, 10, 239}, {10, 100, 10, 140}, {10, 239, 10, 1}}, AimMouse);
  m.invert = 0;
  AimMouse(160, 120);
  EXPECT_EQ(player_controls[0], 0u);
  bLButtonDown = 1;
  gun_vb(0);
  EXPECT_EQ(player_controls[0], CTL_FIRE);
  bLButtonDown = 0;
  bRButtonDown = 1;
  gun_vb(0);
  EXPECT_EQ(player_controls[0], CTL_RELOAD);
  ReadGuns();
  EXPECT_EQ(gun_data[0].reload, 1);
  // Fire on a key instead of a button.
  bRButtonDown = 0;
  m.firekind = 0;
  m.fire = VK_CTRL;
  bLButtonDown = 1;
  gun_vb(0);
  EXPECT_EQ(player_controls[0], 0u);
  Hold(VK_CTRL, true);
  gun_vb(0);
  EXPECT_EQ(player_controls[0], CTL_FIRE);
}

TEST(ScreenToPicture, RefusesEmptyRectanglesAndSurvivesFarPoints) {
  RECT empty{10, 10, 10, 50};
  POINT p{7, 8};
  EXPECT_FALSE(ScreenToPicture(&empty, 320, 240, &p));
  EXPECT_EQ(p.x, 7);
  RECT r{0, 0, 640, 480};
  EXPECT_FALSE(ScreenToPicture(&r, 0, 240, &p));
  p = POINT{-2000000000, 2000000000};
  EXPECT_TRUE(ScreenToPicture(&r, 320, 240, &p));
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 239);
  // A rectangle of another shape than the picture stretches each axis.
  RECT wide{0, 0, 640, 240};
  p = POINT{639, 239};
  EXPECT_TRUE(ScreenToPicture(&wide, 320, 240, &p));
  EXPECT_EQ(p.x, 319);
  EXPECT_EQ(p.y, 239);
}

// -------------------------------------------------------- the packed word

TEST_F(GunTest, PackedWordKeepsItsFieldsApart) {
  struct Row {
    int x, y;
    bool shot, reload;
    uint32_t word;
  } rows[] = {
      {0, 0, false, false, 0x00000000},
      {320, 240, false, false, 0x000140F0},
      {511, 255, false, false, 0x0001FFFF},
      {511, 255, true, true, 0x0301FFFF},
      {0, 0, true, false, 0x01000000},
      {0, 0, false, true, 0x02000000},
      // Values that do not fit are cut to their fields, never spilling into
      // the neighbour or a latch bit.
      {512, 256, false, false, 0x00000000},
      {-1, -1, false, false, 0x0001FFFF},
      {32767, -32768, false, false, 0x0001FF00},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
    gun[0] = GunState{};
    gun[0].sightx = gun[0].shotx = int16_t(r.x);
    gun[0].sighty = gun[0].shoty = int16_t(r.y);
    if (r.shot) gun[0].flags |= GUN_SHOT_LATCHED;
    if (r.reload) gun[0].flags |= GUN_RELOAD_LATCHED;
    EXPECT_EQ(ctl_rd_gun(0), r.word);
    EXPECT_EQ(ctl_rd_gun(0) & (GUNWORD_SHOT | GUNWORD_RELOAD), 0u);  // the latches were cleared
  }
  // The shot position, not the sight, while a shot is latched.
  gun[0] = GunState{};
  gun[0].shotx = 5;
  gun[0].shoty = 6;
  gun[0].sightx = 300;
  gun[0].sighty = 200;
  gun[0].flags = GUN_SHOT_LATCHED | GUN_TRIGGER_HELD;
  EXPECT_EQ(ctl_rd_gun(0), 0x01000506u);
  EXPECT_EQ(gun[0].flags, GUN_TRIGGER_HELD);
}

// ------------------------------------------------------ gates of the game

TEST_F(GunTest, ReadGunsGatesByStateSequenceAndActivity) {
  struct Row {
    int state;
    bool intro, exit, active, read;
  } rows[] = {
      {0, true, false, false, true},   {1, false, false, true, true},  {1, false, false, false, false},
      {1, true, false, true, false},   {1, false, true, true, false},  {42, false, true, false, true},
      {40, true, true, false, true},   {43, true, false, false, false}, {43, false, false, false, true},
      {5, false, false, false, true},  {54, false, false, false, true}, {7, false, false, false, false},
      {7, false, false, true, true},   {47, false, false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "state " << r.state << " intro " << r.intro << " exit " << r.exit
                                    << " active " << r.active);
    gState = 43;
    ReadGuns();  // clear
    gun_data[0].x = gun_data[0].y = 7;
    gState = r.state;
    gIntro = r.intro;
    gExit = r.exit;
    gActive[0] = r.active;
    PlaceSight(0, 100, 90);
    gun_fire(0);
    gun_data[0].trigger = 1;
    ReadGuns();
    EXPECT_EQ(gun_data[0].trigger, r.read ? 1 : 0);
    EXPECT_EQ(gun_data[0].x, r.read ? 100 : 7);
    // Left latched: delivered at the next reading that is let through.
    EXPECT_EQ((gun[0].flags & GUN_SHOT_LATCHED) != 0, !r.read);
    gIntro = gExit = false;
    gState = 43;
    ReadGuns();
    EXPECT_EQ(gun_data[0].trigger, r.read ? 0 : 1);
  }
}

TEST_F(GunTest, SightShownByStatePlayerAndPause) {
  struct Row {
    int state, player, start;
    bool played, idle, paused, shown;
  } rows[] = {
      {43, 0, 1, false, true, false, true},  {50, 1, 0, false, true, true, true},
      {7, 0, 0, false, true, false, true},   {7, 1, 0, false, true, false, false},
      {7, 1, 0, true, true, false, true},    {42, 0, 0, false, true, false, true},
      {42, 1, 0, false, true, false, false}, {42, 1, 0, false, false, false, true},
      {40, 1, 0, false, true, false, true},  {1, 0, 0, false, true, false, false},
      {1, 0, 0, false, false, false, true},  {1, 0, 0, false, false, true, false},
      {15, 1, 0, false, false, false, true}, {38, 1, 0, false, false, false, true},
      {39, 1, 0, false, false, false, false}, {0, 0, 0, true, false, false, false},
      {5, 0, 0, true, false, false, false},
  };
  gun_init();
  NMPPlayer paused{};
  paused.state = NMP_PAUSED;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "state " << r.state << " player " << r.player);
    gState = r.state;
    gStartPlayer = r.start;
    gPlayed[r.player] = r.played;
    gIdle[r.player] = r.idle;
    pNMP = r.paused ? &paused : nullptr;
    gun_vb(r.player);
    EXPECT_EQ((ob_get_flags(gun_obptr[r.player]) & OB_HIDDEN) == 0, r.shown);
  }
  pNMP = nullptr;
}

TEST_F(GunTest, ControllerOutsideTheCodesHasNoControls) {
  gun_init();
  GameOptions.controller[0] = 7;
  PlaceSight(0, 33, 44);
  Hold(VK_CTRL, true);
  Hold(VK_RIGHTKEY, true);
  gun_vb(0);
  EXPECT_EQ(player_controls[0], 0u);
  EXPECT_EQ(gun[0].sightx, 33);
  EXPECT_EQ(gun[0].flags, 0);
  EXPECT_EQ(gun_obptr[0]->x, 33);
  EXPECT_EQ(gun_obptr[0]->y, 44);
  EXPECT_EQ(ob_get_flags(gun_obptr[0]) & OB_HIDDEN, 0);  // shown by the menu state
}

// ------------------------------------------------------- sight animation

TEST_F(GunTest, SightSpritesAndAnimation) {
  gun_init();
  EXPECT_EQ(gFramesAsked, (std::vector<int>{328, 332}));
  // Two plain sprite objects of the list, hidden, at priority 30000; the
  // second, re-prioritised last to an equal priority, goes in front.
  ASSERT_NE(gun_obptr[0], nullptr);
  ASSERT_NE(gun_obptr[1], nullptr);
  EXPECT_EQ(obroot.next, gun_obptr[1]);
  EXPECT_EQ(gun_obptr[1]->next, gun_obptr[0]);
  EXPECT_EQ(gun_obptr[0]->next, &obroot);
  for (const Ob* s : gun_obptr) {
    EXPECT_EQ(ob_get_type(s), OB_PLAIN);
    EXPECT_EQ(s->priority, 30000);
    EXPECT_EQ(s->pixw, 24);
    EXPECT_EQ(s->xhotspot, 10);  // 24 / 2 - 2
    EXPECT_EQ(s->yhotspot, 11);  // 24 / 2 - 1
    EXPECT_EQ(ob_get_flags(s), 15);
  }
  // Idle, shot (step 1), three steps, idle again; a second shot while the
  // last step shows starts over at step 1.
  gFramesAsked.clear();
  GameOptions.controller[1] = CONTROLLER_KEYBOARD;
  gun_vb(1);
  TriggerSightAnim(1);
  for (int i = 0; i < 4; ++i) gun_vb(1);
  TriggerSightAnim(1);
  TriggerSightAnim(1);
  TriggerSightAnim(1);  // 1, 2, 3
  EXPECT_EQ(SightAnim[1], 3);
  TriggerSightAnim(1);  // 4 wraps to 1
  EXPECT_EQ(SightAnim[1], 1);
  gun_vb(1);
  EXPECT_EQ(gFramesAsked, (std::vector<int>{332, 333, 334, 335, 332, 333}));
  BlitCursors(nullptr);  // no pictures: nothing is drawn
}

TEST_F(GunTest, BlitCursorsDrawsTheShownSightsAtTheirHotSpots) {
  ASSERT_TRUE(AllocPrimPool(16));
  // One 24 x 24 tile: the sight pictures as the main bank would give them.
  alignas(8) static uint8_t bytes[sizeof(NxNFrame) + sizeof(NxNTile)];
  NxNFrame* frame = reinterpret_cast<NxNFrame*>(bytes);
  frame->count = 1;
  frame->x1 = frame->y1 = 24;
  frame->tile[0] = NxNTile{0, 0, 24, 24, 0, 0, WHITE_CLUT, 0, NXN_RELOCATED, 0};
  static const NxNFrame* sFrame;
  sFrame = frame;
  gun_hooks.gfx_frame = [](int, int* w, int* h) {
    *w = *h = 24;
    return sFrame;
  };
  gun_init();
  GameOptions.controller[0] = GameOptions.controller[1] = 7;  // sights stay where placed
  PlaceSight(0, 100, 80);
  gun_vb(0);  // shown: a menu state
  gState = 1;
  gIdle[1] = true;
  gun_vb(1);  // hidden: an idle player in play
  Prim* ot[4] = {};
  Viewport vp{};
  vp.buckets = 4;
  vp.ot = ot;
  BlitCursors(&vp);
  ASSERT_NE(ot[0], nullptr);
  EXPECT_EQ(ot[0]->next, nullptr);  // one sight only
  EXPECT_EQ(ot[0]->spr.x, 100 - 10);
  EXPECT_EQ(ot[0]->spr.y, 80 - 11);
  EXPECT_EQ(ot[0]->spr.w, 24);
  // Members of the sprite-object list: ob_plot draws the shown one too, at
  // the same place.
  ot[0] = nullptr;
  ob_plot(&vp);
  ASSERT_NE(ot[0], nullptr);
  EXPECT_EQ(ot[0]->next, nullptr);
  EXPECT_EQ(ot[0]->spr.x, 100 - 10);
  EXPECT_EQ(ot[0]->spr.y, 80 - 11);
  FreePrimPool();
}

// --------------------------------------------------- through the platform

TEST_F(GunTest, ScriptedKeysAndJoystickReachTheGuns) {
  Restart(
      "at 0 joy 0 axes 65535 0 buttons 0x1 pov -1\n"
      "at 0 key 0x27 down\n"
      "at 0 key 0x11 down\n"
      "at 100 key 0x11 up\n");
  auto runTo = [](uint64_t ms) {
    uint64_t now = plat::GetClock().NowMs();
    if (now < ms) Sleep(DWORD(ms - now));
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  };
  runTo(0);  // the script's events at time 0
  InitScanKeyboard();
  ASSERT_TRUE(InitScanJoystick(0));
  auto frame = [&](uint64_t ms) {
    runTo(ms);
    ScanKeyboard();
    ScanJoystick(0);
    gun_vb(0);
    gun_vb(1);
  };
  GameOptions.controller[0] = CONTROLLER_KEYBOARD;
  GameOptions.controller[1] = CONTROLLER_JOYSTICK;
  GameOptions.config[CONFIG_JOYSTICK1].joymode = 1;
  PlaceSight(0, 150, 120);
  frame(10);
  EXPECT_EQ(gun[0].sightx, 154);  // 150 + 1152 / 256
  EXPECT_EQ(gun[1].sightx, 320);
  EXPECT_EQ(gun[1].sighty, 0);
  ReadGuns();
  EXPECT_EQ(gun_data[0].trigger, 1);
  EXPECT_EQ(gun_data[1].reload, 1);  // the joystick's shot at the edge
  frame(200);
  EXPECT_EQ(player_controls[0], CTL_RIGHT);
}

}  // namespace
