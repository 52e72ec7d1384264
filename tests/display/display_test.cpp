// The display manager on the headless DirectDraw layer: mode setting and its
// fallbacks, the draw-buffer choice, DirectDraw failure reports, lost
// surfaces, locking, repainting and the display start-up.
#include "display/display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "display/frame.h"
#include "display/ptranslate.h"
#include "display_fixture.h"
#include "engine/winutils.h"
#include "platform/platform.h"

namespace {

using test::DisplayTest;

// Builds the box text expected for a listed, fatal result. The location is the hexadecimal number
// without its prefix, so 0x204 appears as "204". Unknown and non-fatal results have other layouts,
// and their tests spell the text out.
std::string FatalText(const char* name, const char* description, const char* location) {
  return std::string("DirectDraw Error : (") + name + ").\n\n" + description + "\n\nCode Location    : (" + location +
         ").\n\n";
}

const char* kNoMemory = "DirectDraw does not have enough memory to perform the operation.";

// ------------------------------------------------------------ mode setting

TEST_F(DisplayTest, FullScreenTakesTheGameSizeWhenTheDriverAcceptsIt) {
  ASSERT_TRUE(DDOpen());
  // The size asked for and the size set differ on purpose: the driver is first offered 320 x 240,
  // and UseLowRes records that it accepted. The output size, the rectangles and the off-screen
  // buffers keep 640 x 480, while the front buffer checked below is 320 wide.
  ASSERT_TRUE(DDSetMode(1, 640, 480, 16));
  EXPECT_EQ(nFullScreen, 1);
  EXPECT_EQ(UseLowRes, 1);
  EXPECT_EQ(bChangingMode.load(), 0);
  EXPECT_EQ(nOutScrnWid, 640);
  EXPECT_EQ(nOutScrnHgt, 480);
  EXPECT_EQ(rectScrn.right, 640);
  EXPECT_EQ(rectScrn.bottom, 480);
  EXPECT_EQ(rectDst.right, 640);  // the full-screen mode asked for
  EXPECT_EQ(rectDst.bottom, 480);
  EXPECT_EQ(GetMenu(hwndApp), nullptr);
  EXPECT_EQ(DWORD(GetWindowLong(hwndApp, GWL_STYLE)), WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU);
  ASSERT_NE(lpBackBuffer, nullptr);
  // In full screen the back buffer is a separate surface of the flip chain; in a window both
  // pointers name the primary.
  EXPECT_NE(lpBackBuffer, lpFrontBuffer);
  EXPECT_EQ(nViewportFlags & (VPF_VIDBUFFERS | VPF_SYSBUFFERS), VPF_VIDBUFFERS | VPF_SYSBUFFERS);
  EXPECT_EQ(DDDriverCaps.dwSize, 316u);
  EXPECT_EQ(DDHELCaps.dwSize, 316u);
  DDSURFACEDESC d{};
  d.dwSize = kDDSurfaceDescSize;
  ASSERT_EQ(lpFrontBuffer->GetSurfaceDesc(&d), DD_OK);
  EXPECT_EQ(d.dwWidth, 320u);
  EXPECT_EQ(d.dwBackBufferCount, 2u);
  ASSERT_EQ(lpSysBuffer[0]->GetSurfaceDesc(&d), DD_OK);
  EXPECT_EQ(d.dwWidth, 640u);  // the off-screen buffers have the requested size
  EXPECT_EQ(d.dwHeight, 480u);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(DisplayTest, RefusedGameSizeGivesTheRequestedModeAndStretchedBlits) {
  plat::DDFaults f;
  // Only 320 x 240 is refused, so the mode set has to try again with the 640 x 480 it was asked
  // for. UseLowRes then stays 0, which later makes the draw-buffer choice treat the frame as
  // stretched.
  f.refuseModeWidth = 320;
  f.refuseModeHeight = 240;
  plat::SetDDFaults(f);
  ASSERT_TRUE(DDOpen());
  ASSERT_TRUE(DDSetMode(1, 640, 480, 16));
  EXPECT_EQ(UseLowRes, 0);
  DDSURFACEDESC d{};
  d.dwSize = kDDSurfaceDescSize;
  ASSERT_EQ(lpFrontBuffer->GetSurfaceDesc(&d), DD_OK);
  EXPECT_EQ(d.dwWidth, 640u);
  EXPECT_EQ(d.dwHeight, 480u);
}

TEST_F(DisplayTest, FlipChainOfTwoRefusedFallsBackToOne) {
  plat::DDFaults f;
  // The value is the chain length to refuse: 2 rejects only the chain with two back buffers, so
  // the second try with one succeeds. The failure cases further down use -1 to reject both
  // lengths.
  f.failFlipChain = 2;
  plat::SetDDFaults(f);
  ASSERT_TRUE(DDOpen());
  ASSERT_TRUE(DDSetMode(1, 640, 480, 16));
  DDSURFACEDESC d{};
  d.dwSize = kDDSurfaceDescSize;
  ASSERT_EQ(lpFrontBuffer->GetSurfaceDesc(&d), DD_OK);
  EXPECT_EQ(d.dwBackBufferCount, 1u);
  EXPECT_NE(lpBackBuffer, nullptr);
  EXPECT_TRUE(Boxes().empty());
}

// A refused step is reported with its location; the window is destroyed.
TEST_F(DisplayTest, FailedModeStepsAreReportedAndEndTheProgram) {
  struct Case {
    const char* what;
    int full, width;
    plat::DDFaults faults;
    std::string text;
  };
  plat::DDFaults chain;
  chain.failFlipChain = -1;
  plat::DDFaults mode;
  mode.refuseModeWidth = 320;
  mode.refuseModeHeight = 240;
  plat::DDFaults primary;
  primary.failSurfaceCaps = DDSCAPS_PRIMARYSURFACE;
  // The expected locations tell the steps apart: 201 is the display mode, 204 the full-screen flip
  // chain and 206 the windowed primary. Width 800 stands for 800 x 600, which the layer refuses as
  // well, so neither the game size nor the requested one is left.
  const Case cases[] = {
      {"no flip chain at all", 1, 640, chain, FatalText("DDERR_OUTOFVIDEOMEMORY", kNoMemory, "204")},
      {"neither mode", 1, 800, mode,
       FatalText("DDERR_INVALIDMODE", "DirectDraw does not support the requested mode.", "201")},
      {"no windowed primary", 0, 320, primary, FatalText("DDERR_OUTOFVIDEOMEMORY", kNoMemory, "206")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A failure destroys the window, so the next case needs a complete restart. The faults go in
    // after it, because restarting replaces the platform layer, and before the display is opened.
    Start();
    plat::SetDDFaults(c.faults);
    ASSERT_TRUE(DDOpen());
    EXPECT_FALSE(DDSetMode(c.full, c.width, c.width * 3 / 4, 16));
    EXPECT_EQ(bChangingMode.load(), 0);
    EXPECT_EQ(hwndApp, nullptr);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, c.text);
  }
}

TEST_F(DisplayTest, NoOffScreenPairIsFatal) {
  plat::DDFaults f;
  // The caps act as a mask that a surface must match in full. This one bit matches both off-screen
  // pairs; adding the video-memory bit, as the next test does, spares the pair in system memory.
  f.failSurfaceCaps = DDSCAPS_OFFSCREENPLAIN;
  plat::SetDDFaults(f);
  ASSERT_TRUE(DDOpen());
  EXPECT_FALSE(DDSetMode(0, 320, 240, 16));
  EXPECT_EQ(hwndApp, nullptr);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Fatal Error no VIDEO or SYSTEM Buffers Allocated");
}

TEST_F(DisplayTest, OnlyTheSystemPairWhenVideoMemoryRunsOut) {
  plat::DDFaults f;
  f.failSurfaceCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
  plat::SetDDFaults(f);
  ASSERT_TRUE(DDOpen());
  ASSERT_TRUE(DDSetMode(0, 320, 240, 16));
  EXPECT_EQ(nViewportFlags & (VPF_VIDBUFFERS | VPF_SYSBUFFERS), uint32_t(VPF_SYSBUFFERS));
  EXPECT_EQ(lpVidBuffer[0], nullptr);
  EXPECT_EQ(lpVidBuffer[1], nullptr);
  // With the video pair missing, the choice falls to the system pair whatever the driver can blit.
  EXPECT_EQ(DDGetDrawBuffer(0), lpSysBuffer[0]);
}

TEST_F(DisplayTest, WindowedModeUsesThePrimaryAndTheClientRectangle) {
  // The menu has to be loaded before the mode set, because that is the step that attaches it to
  // the window.
  hmenuApp = LoadMenu(plat::InstanceOf(&AppResources), "AppMenu");
  ASSERT_NE(hmenuApp, nullptr);
  ASSERT_TRUE(DDOpen());
  ASSERT_TRUE(DDSetMode(0, 320, 240, 16));
  EXPECT_EQ(nFullScreen, 0);
  EXPECT_EQ(lpBackBuffer, lpFrontBuffer);
  EXPECT_EQ(nOutScrnBpp, 16);
  EXPECT_EQ(GetMenu(hwndApp), hmenuApp);
  EXPECT_EQ(DWORD(GetWindowLong(hwndApp, GWL_STYLE)), WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW);
  // The client area lies at (100, 100), 320 x 240.
  EXPECT_EQ(rectDst.left, 100);
  EXPECT_EQ(rectDst.top, 100);
  EXPECT_EQ(rectDst.right, 420);
  EXPECT_EQ(rectDst.bottom, 340);
  EXPECT_EQ(rectSrc.right, 320);
  EXPECT_EQ(rectSrc.bottom, 240);

  // The window procedure follows the move (WM_MOVE) while the program runs.
  bAppRunning = 1;
  // The new size is centred on the screen: on a screen 1024 wide the left edge would be (1024 -
  // 640) / 2 = 192. The destination rectangle is in screen coordinates, so it has to follow the
  // move as well as the new size.
  SetGameScreenWindowSize(640, 480, 1);
  bAppRunning = 0;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - 640) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - 480) / 2;
  EXPECT_EQ(nWindowXPos, x);
  EXPECT_EQ(nWindowYPos, y);
  RECT client;
  GetClientRect(hwndApp, &client);
  EXPECT_EQ(client.right - client.left, 640);
  EXPECT_EQ(client.bottom - client.top, 480);
  EXPECT_EQ(rectDst.left, x);
  EXPECT_EQ(rectDst.bottom, y + 480);
  // The menu handle is a global that the fixture does not reset itself, so it is cleared here to
  // keep this menu off the windows of later tests.
  hmenuApp = nullptr;
}

TEST_F(DisplayTest, SwitchingTogglesBetweenFullScreenAndTheGameSizedWindow) {
  ASSERT_TRUE(DDOpen());
  ASSERT_TRUE(DDSetMode(0, 320, 240, 16));
  // Switching uses fixed sizes for the two states, 640 x 480 in full screen and 320 x 240 in a
  // window, so two switches return to the starting mode.
  ASSERT_TRUE(DDSwitchFullScreen());
  EXPECT_EQ(nFullScreen, 1);
  EXPECT_EQ(nOutScrnWid, 640);
  ASSERT_TRUE(DDSwitchFullScreen());
  EXPECT_EQ(nFullScreen, 0);
  EXPECT_EQ(nOutScrnWid, 320);
  EXPECT_EQ(nOutScrnHgt, 240);
}

TEST_F(DisplayTest, SurfacesAndPicturesAreClearedExceptDuringTheLogo) {
  struct Case {
    int logo, full;
    int fills, flips;
  };
  // Full screen: 4 fills of the back buffer, each with a flip, and one per
  // off-screen buffer; a window has only the off-screen buffers.
  const Case cases[] = {{0, 1, 8, 4}, {0, 0, 4, 0}, {120, 1, 0, 0}, {120, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "logo " << c.logo << " full " << c.full);
    Start();
    // This must follow Start, which sets the logo count back to 0, and precede the mode set, which
    // reads it to decide whether to clear the surfaces.
    nShowDevelopLogo = c.logo;
    ASSERT_TRUE(DDOpen());
    ASSERT_TRUE(DDSetMode(c.full, c.full ? 640 : 320, c.full ? 480 : 240, 16));
    // The totals are compared exactly, which works because the restart gives every case fresh
    // counts.
    const plat::DDStats s = plat::GetDDStats();
    EXPECT_EQ(s.fills, c.fills);
    EXPECT_EQ(s.flips, c.flips);
    if (c.fills) {
      EXPECT_EQ(s.lastFillColor, 0u);
    }
  }
  // The frame pictures start black and are replaced by every mode set.
  ASSERT_NE(lpPreTransBuffer1, nullptr);
  ASSERT_NE(lpPreTransBuffer2, nullptr);
  EXPECT_EQ(output, lpPreTransBuffer1);
  EXPECT_EQ(lpPreTransBuffer, lpPreTransBuffer1);
  EXPECT_EQ(oldoutput, lpPreTransBuffer2);
  // Both pictures get a non-black pixel, so a picture carried over into the new mode would show.
  // The last case left the logo count at 120 and nothing here resets it: the pictures come up
  // black even then, unlike the surfaces.
  lpPreTransBuffer1[5] = 0x7FFF;
  lpPreTransBuffer2[5] = 0x7FFF;
  ASSERT_TRUE(DDSetMode(0, 320, 240, 16));
  EXPECT_EQ(lpPreTransBuffer1[5], 0);
  EXPECT_EQ(lpPreTransBuffer2[5], 0);
}

TEST_F(DisplayTest, ReenteredModeSetShowsItsBoxAndGoesOn) {
  ASSERT_TRUE(DDOpen());
  // Raising the flag by hand imitates a mode set that is still under way. The call reports it but
  // does not refuse: it completes the mode and lowers the flag on its way out.
  bChangingMode = 1;
  EXPECT_TRUE(DDSetMode(0, 320, 240, 16));
  EXPECT_EQ(bChangingMode.load(), 0);
  EXPECT_NE(lpFrontBuffer, nullptr);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "DDSetMode is not re-entrant");
  EXPECT_EQ(boxes[0].caption, "Error");
}

TEST_F(DisplayTest, RemovingSurfacesReleasesEveryOne) {
  ASSERT_TRUE(DDOpen());
  ASSERT_TRUE(DDSetMode(1, 640, 480, 16));
  DDRemoveSurfaces();
  EXPECT_EQ(lpBackBuffer, nullptr);
  EXPECT_EQ(lpFrontBuffer, nullptr);
  EXPECT_EQ(lpClipper, nullptr);
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(lpSysBuffer[i], nullptr);
    EXPECT_EQ(lpVidBuffer[i], nullptr);
  }
  // The primary can be made again: the old one is gone.
  ASSERT_TRUE(DDSetMode(0, 320, 240, 16));
}

// ------------------------------------------------------------ draw buffer

TEST_F(DisplayTest, DrawBufferChoice) {
  ASSERT_TRUE(DDOpen());
  ASSERT_TRUE(DDSetMode(0, 320, 240, 16));
  enum Pick { VID, SYS, NONE };
  struct Case {
    uint32_t pairs;
    DWORD caps;
    int clientW, clientH;
    int full, lowRes;
    Pick pick;
  };
  const uint32_t both = VPF_VIDBUFFERS | VPF_SYSBUFFERS;
  // The video pair is picked only if the driver can do the blit that will present it. In a window,
  // a 320 x 240 client needs the plain blit and other sizes need the stretching one. In full
  // screen UseLowRes decides instead: the sixth row has a 320 x 240 client but still counts as
  // stretched, so it gets the system pair.
  const Case cases[] = {
      {both, DDCAPS_BLT, 320, 240, 0, 0, VID},                        // 1:1 blit in a window
      {both, DDCAPS_BLT, 640, 480, 0, 0, SYS},                        // a stretch the driver lacks
      {both, DDCAPS_BLT | DDCAPS_BLTSTRETCH, 640, 480, 0, 0, VID},    // the driver stretches
      {both, DDCAPS_BLTSTRETCH, 640, 480, 0, 0, VID},
      {both, DDCAPS_BLT, 320, 240, 1, 1, VID},                        // full screen at the game size
      {both, DDCAPS_BLT, 320, 240, 1, 0, SYS},                        // full screen stretched
      {both, 0, 320, 240, 0, 0, SYS},                                 // the driver cannot blit
      {VPF_SYSBUFFERS, DDCAPS_BLT | DDCAPS_BLTSTRETCH, 320, 240, 0, 0, SYS},
      {VPF_VIDBUFFERS, DDCAPS_BLT | DDCAPS_BLTSTRETCH, 320, 240, 0, 0, VID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pairs " << c.pairs << " caps " << c.caps << " client " << c.clientW
                                    << " full " << c.full << " lowres " << c.lowRes);
    // The surfaces of both pairs exist throughout; only the flags claim that a pair is missing.
    // Masking first keeps the other viewport flags as the mode set left them.
    nViewportFlags = (nViewportFlags & ~both) | c.pairs;
    DDDriverCaps.dwCaps = c.caps;
    nWindowScrnWid = c.clientW;
    nWindowScrnHgt = c.clientH;
    nFullScreen = c.full;
    UseLowRes = c.lowRes;
    for (int n = 0; n < 2; n++) EXPECT_EQ(DDGetDrawBuffer(n), c.pick == VID ? lpVidBuffer[n] : lpSysBuffer[n]);
  }
  EXPECT_TRUE(Boxes().empty());

  nViewportFlags &= ~both;
  // With no pair left there is nothing to draw to, which counts as fatal: the caller gets null and
  // the window is already destroyed.
  EXPECT_EQ(DDGetDrawBuffer(0), nullptr);
  EXPECT_EQ(hwndApp, nullptr);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Fatal Error - Couldn't find a vaild draw buffer to use.");
}

TEST_F(DisplayTest, LockAndUnlockTheDrawBuffer) {
  ASSERT_TRUE(DDOpen());
  ASSERT_TRUE(DDSetMode(0, 320, 240, 16));

  // A mode set leaves no draw buffer chosen, so both calls must warn and return false instead of
  // using a null surface.
  EXPECT_FALSE(DDLockDrawSurface());
  EXPECT_FALSE(DDUnlockDrawSurface());
  // Taking the boxes also empties the record, so the later checks see only what was shown since.
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Called DDLockDrawSurface() with no draw buffer");
  EXPECT_EQ(boxes[1].text, "Called DDUnlockDrawSurface() with no draw buffer");

  // Choosing the buffer by hand stands in for the start of a frame. From here the locked flag
  // decides: a second lock or an unneeded unlock succeeds without doing anything.
  lpDrawBuffer = lpSysBuffer[0];
  EXPECT_TRUE(DDUnlockDrawSurface());  // not locked: nothing to do
  ASSERT_TRUE(DDLockDrawSurface());
  EXPECT_TRUE(nViewportFlags & VPF_LOCKED);
  EXPECT_NE(ddsdDrawBuffer.lpSurface, nullptr);
  EXPECT_EQ(ddsdDrawBuffer.ddpfPixelFormat.dwRGBBitCount, 16u);
  EXPECT_TRUE(DDLockDrawSurface());  // already locked
  ASSERT_TRUE(DDUnlockDrawSurface());
  EXPECT_FALSE(nViewportFlags & VPF_LOCKED);
  EXPECT_TRUE(Boxes().empty());

  plat::DDFaults f;
  // A fault pairs a result with the number of calls it hits. With 1, the first lock fails and the
  // retry below goes through.
  f.lock = {DDERR_SURFACEBUSY, 1};
  plat::SetDDFaults(f);
  EXPECT_FALSE(DDLockDrawSurface());
  EXPECT_FALSE(nViewportFlags & VPF_LOCKED);
  ASSERT_TRUE(DDLockDrawSurface());
  f = plat::DDFaults{};
  f.unlock = {DDERR_NOTLOCKED, 1};
  plat::SetDDFaults(f);
  EXPECT_FALSE(DDUnlockDrawSurface());
  // The flag has to survive the failed unlock. Were it cleared, the retry at the end would take
  // the surface for unlocked and report success without releasing it.
  EXPECT_TRUE(nViewportFlags & VPF_LOCKED);  // still counted as locked
  boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Surface is could not be locked.");
  EXPECT_EQ(boxes[0].caption, "Warning");
  EXPECT_EQ(boxes[1].text, "Surface is could not be un-locked.");
  EXPECT_TRUE(DDUnlockDrawSurface());
  EXPECT_FALSE(nViewportFlags & VPF_LOCKED);
}

// --------------------------------------------------------------- DDError

TEST_F(DisplayTest, TheErrorTableListsEveryResultOnceWithFourNotFatal) {
  ASSERT_EQ(nDDErrors, 90);
  EXPECT_EQ(DDErrors[0].code, DDERR_ALREADYINITIALIZED);
  EXPECT_EQ(DDErrors[nDDErrors - 1].code, DDERR_NOTPALETTIZED);
  std::string notFatal;
  for (int i = 0; i < nDDErrors; i++) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: 0 means the name begins with "DDERR_".
    EXPECT_EQ(std::string(DDErrors[i].name).rfind("DDERR_", 0), 0u);
    // Comparing with all earlier entries finds a repeated code, which would leave two names and
    // two fatal marks for one result.
    for (int j = 0; j < i; j++) EXPECT_NE(DDErrors[i].code, DDErrors[j].code) << DDErrors[i].name;
    if (!DDErrors[i].fatal) notFatal += std::string(DDErrors[i].name) + " ";
  }
  EXPECT_EQ(notFatal, "DDERR_ALREADYINITIALIZED DDERR_SURFACELOST DDERR_VERTICALBLANKINPROGRESS DDERR_WASSTILLDRAWING ");
}

TEST_F(DisplayTest, FatalAndUnknownResultsDestroyTheWindow) {
  struct Case {
    HRESULT code;
    int location;
    std::string text;
  };
  // The last two codes are not in the table. Their text carries the code in hexadecimal in place
  // of a name and has no description, and they are treated as fatal like the listed ones.
  const Case cases[] = {
      {DDERR_GENERIC, 0x204, FatalText("DDERR_GENERIC", "Generic failure.", "204")},
      {DDERR_UNSUPPORTED, 0x999, FatalText("DDERR_UNSUPPORTED", "Action not supported.", "999")},
      {HRESULT(0x12345678), 0x1, "DirectDraw Error : (UNKNOWN, 12345678)\n\nCode Location    : (1).\n\n"},
      {HRESULT(0x88760001u), 0x20a, "DirectDraw Error : (UNKNOWN, 88760001)\n\nCode Location    : (20a).\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Start();
    EXPECT_EQ(DDError(c.code, c.location), 1);
    EXPECT_EQ(hwndApp, nullptr);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].type, unsigned(MB_ICONHAND | MB_OK));
    EXPECT_EQ(boxes[0].text, c.text);
  }
}

TEST_F(DisplayTest, NonFatalResultAsksWhetherToExit) {
  const std::string text =
      "DirectDraw Error : (DDERR_SURFACELOST).\n\nAccess to this surface is being refused because the surface memory "
      "is gone. The DirectDrawSurface object representing this surface should have Restore called on it.\n\nCode "
      "Location    : (205).\n\nWould you like to exit.\n";
  // Yes: the window goes.
  Start("at 0 answer 0\n");
  // The return value tells a fatal result from a non-fatal one, not whether the program goes on:
  // it is 0 here although the window has been destroyed.
  EXPECT_EQ(DDError(DDERR_SURFACELOST, 0x205), 0);
  EXPECT_EQ(hwndApp, nullptr);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Confirm!");
  EXPECT_EQ(boxes[0].text, text);

  // No: the surfaces are restored and the game goes on.
  Start("at 0 answer 1\n");
  ASSERT_TRUE(DDOpen());
  ASSERT_TRUE(DDSetMode(0, 320, 240, 16));
  plat::LoseAllSurfaces();
  EXPECT_EQ(DDError(DDERR_SURFACELOST, 0x205), 0);
  EXPECT_NE(hwndApp, nullptr);
  EXPECT_EQ(lpFrontBuffer->IsLost(), DD_OK);
  EXPECT_EQ(lpSysBuffer[1]->IsLost(), DD_OK);
  EXPECT_EQ(bAppPaused.load(), 0);

  // No, and the restore fails: the game pauses.
  Start("at 0 answer 1\n");
  ASSERT_TRUE(DDOpen());
  ASSERT_TRUE(DDSetMode(0, 320, 240, 16));
  plat::LoseAllSurfaces();
  plat::DDFaults f;
  // A count of -1 makes every restore fail, so no later attempt can hide the first failure.
  f.restore = {DDERR_GENERIC, -1};
  plat::SetDDFaults(f);
  bAppPaused = 0;
  // The code is deliberately not the lost-surface one: answering No leads to a restore after other
  // non-fatal results too. The pause flag is cleared just before, so the 1 read below must come
  // from this call.
  EXPECT_EQ(DDError(DDERR_WASSTILLDRAWING, 0x1), 0);
  EXPECT_NE(hwndApp, nullptr);
  EXPECT_EQ(bAppPaused.load(), 1);
  bAppPaused = 0;
}

// ------------------------------------------------------- lost surfaces

TEST_F(DisplayTest, LostSurfacesAreRestoredAndFilledWithFour) {
  for (int full = 0; full < 2; full++) {
    SCOPED_TRACE(full ? "full screen" : "window");
    Start();
    ASSERT_TRUE(DDOpen());
    ASSERT_TRUE(DDSetMode(full, full ? 640 : 320, full ? 480 : 240, 16));
    plat::LoseAllSurfaces();
    // A mode set fills with 0 and a restore with 4, so the value of a pixel shows which of them
    // touched the surface last.
    ASSERT_TRUE(DDRestoreSurfaces());
    EXPECT_EQ(lpFrontBuffer->IsLost(), DD_OK);
    EXPECT_EQ(lpBackBuffer->IsLost(), DD_OK);
    for (int i = 0; i < 2; i++) {
      EXPECT_EQ(FirstPixel(lpSysBuffer[i]), 4);
      EXPECT_EQ(FirstPixel(lpVidBuffer[i]), 4);
    }
    if (full) {
      EXPECT_EQ(FirstPixel(lpBackBuffer), 4);  // in a window the back buffer is the desktop
    }
    EXPECT_EQ(plat::GetDDStats().lastFillColor, 4u);
    EXPECT_EQ(nViewportFlags & VPF_VIDBUFFERS, uint32_t(VPF_VIDBUFFERS));
  }
}

TEST_F(DisplayTest, RestoreFailuresAndFailedFills) {
  ASSERT_TRUE(DDOpen());
  ASSERT_TRUE(DDSetMode(0, 320, 240, 16));
  EXPECT_TRUE(DDRestoreSurfaces());  // nothing lost
  // Still the 0 from the mode set: surfaces that were not lost are not filled again, so their
  // picture survives the call.
  EXPECT_EQ(FirstPixel(lpSysBuffer[0]), 0);

  plat::LoseAllSurfaces();
  plat::DDFaults f;
  // The primary is restored first, so the single failure lands on it and the call gives up before
  // it reaches the off-screen buffers.
  f.restore = {DDERR_GENERIC, 1};
  plat::SetDDFaults(f);
  EXPECT_FALSE(DDRestoreSurfaces());
  EXPECT_EQ(lpSysBuffer[0]->IsLost(), DDERR_SURFACELOST);  // it stopped at the primary

  // Every fill fails: a video buffer's failed fill clears the video pair.
  f = plat::DDFaults{};
  f.blt = {DDERR_GENERIC, -1};
  plat::SetDDFaults(f);
  // A failed fill does not make the restore fail. It only takes the video pair out of use, and the
  // system pair stays available even though its fills fail too.
  EXPECT_TRUE(DDRestoreSurfaces());
  EXPECT_EQ(nViewportFlags & VPF_VIDBUFFERS, 0u);
  EXPECT_EQ(nViewportFlags & VPF_SYSBUFFERS, uint32_t(VPF_SYSBUFFERS));
}

// ------------------------------------------------------------ repainting

TEST_F(DisplayTest, RepaintShowsTheLastPresentedBuffer) {
  ASSERT_TRUE(DDOpen());
  ASSERT_TRUE(DDSetMode(0, 320, 240, 16));
  // With both blit abilities set, the choice falls on the video pair whatever the client size, so
  // the test knows which buffer a repaint reads.
  DDDriverCaps.dwCaps = DDCAPS_BLT | DDCAPS_BLTSTRETCH;
  // The current index names the buffer to be drawn next, so the one presented last is the other of
  // the two. With 0 here, the repaint must show lpVidBuffer[1].
  nCurBuffer = 0;
  const int before = plat::GetDDStats().blits;

  bValidFrame = 0;  // no frame yet, or a dropped one
  DDRePaintScreen();
  EXPECT_EQ(plat::GetDDStats().blits, before);

  bValidFrame = 1;
  FillSurface(lpVidBuffer[1], 0x1234);
  DDRePaintScreen();
  EXPECT_EQ(plat::GetDDStats().blits, before + 1);
  EXPECT_EQ(lpDrawBuffer, nullptr);  // the shown buffer is not made the draw buffer
  std::vector<uint16_t> shown;
  int w = 0, h = 0;
  ASSERT_TRUE(plat::LastPresentedPicture(&shown, &w, &h));
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 240);
  EXPECT_EQ(shown[0], 0x1234);
  EXPECT_EQ(shown[320 * 240 - 1], 0x1234);

  // A repaint during a mode set would meet surfaces that are being replaced, so the flag has to
  // stop it even though the frame is valid.
  bChangingMode = 1;
  DDRePaintScreen();
  bChangingMode = 0;
  EXPECT_EQ(plat::GetDDStats().blits, before + 1);

  // A failed blit from the video pair sends later frames to the system pair.
  plat::DDFaults f;
  f.blt = {DDERR_GENERIC, 1};
  // Naming the caps of the source limits the fault to blits out of the video pair, the case in
  // which a repaint gives that pair up.
  f.bltSourceCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
  plat::SetDDFaults(f);
  DDRePaintScreen();
  EXPECT_EQ(nViewportFlags & VPF_VIDBUFFERS, 0u);
  EXPECT_EQ(DDGetDrawBuffer(0), lpSysBuffer[0]);
}

TEST_F(DisplayTest, RepaintAtTheGameSizeGoesToTheBackBuffer) {
  ASSERT_TRUE(DDOpen());
  ASSERT_TRUE(DDSetMode(1, 640, 480, 16));
  ASSERT_EQ(UseLowRes, 1);
  nWindowScrnWid = 320;
  nWindowScrnHgt = 240;
  // Now index 1 is drawn next, so the frame presented last sits in buffer 0, which is the one
  // filled below.
  nCurBuffer = 1;
  bValidFrame = 1;
  FillSurface(lpVidBuffer[0], 0x0ABC);
  DDRePaintScreen();
  EXPECT_EQ(FirstPixel(lpBackBuffer), 0x0ABC);
  EXPECT_EQ(FirstPixel(lpFrontBuffer), 0);  // shown after the next flip
}

TEST_F(DisplayTest, VidToSysCopyKeepsTheLastFrameInBothSystemBuffers) {
  ASSERT_TRUE(DDOpen());
  ASSERT_TRUE(DDSetMode(0, 320, 240, 16));
  nCurBuffer = 0;
  FillSurface(lpVidBuffer[1], 0x0ABC);
  // Both system buffers receive the same frame, so whichever index is used next after a change to
  // the system pair holds the last picture shown.
  VidToSysCopy();
  EXPECT_EQ(lpDrawBuffer, nullptr);
  EXPECT_EQ(FirstPixel(lpSysBuffer[0]), 0x0ABC);
  EXPECT_EQ(FirstPixel(lpSysBuffer[1]), 0x0ABC);
}

// -------------------------------------- the draw buffer after its surfaces

// The buffer presented last is read by a repaint and by the copy into the
// system pair, and a frame whose vertical-blank wait fails goes unpresented.
// None of them may leave it as the draw buffer: a mode set releases every
// surface, and the next message box would unlock the released one.
TEST_F(DisplayTest, NoDrawBufferOutlivesItsSurfaces) {
  struct Step {
    const char* what;
    void (*run)();
  };
  // Each of the three steps is followed by each of the two endings below, giving six runs. The
  // steps touch a buffer in different ways, and the endings would both make use of a pointer left
  // behind.
  const Step before[] = {
      {"a repaint", [] { DDRePaintScreen(); }},
      {"a copy into the system pair", [] { VidToSysCopy(); }},
      {"a frame whose vertical-blank wait fails",
       [] {
         plat::DDFaults f;
         f.waitForVerticalBlank = {DDERR_GENERIC, 1};
         plat::SetDDFaults(f);
         // The frame waits for the vertical blank only with this flag set; without it the fault
         // would never be met and the frame would be presented as usual.
         nViewportFlags |= VPF_WAITVBL;
         ProcessScreenStart();
         ProcessScreenFinish();
         // The faults are taken back so that the ending that follows meets only those it sets
         // itself.
         plat::SetDDFaults(plat::DDFaults{});
       }},
  };
  struct After {
    const char* what;
    void (*run)();
    const char* box;
  };
  const After after[] = {
      {"a mode set whose off-screen pairs fail",
       [] {
         plat::DDFaults f;
         f.failSurfaceCaps = DDSCAPS_OFFSCREENPLAIN;
         plat::SetDDFaults(f);
         EXPECT_FALSE(DDSetMode(0, 320, 240, 16));
       },
       "Fatal Error no VIDEO or SYSTEM Buffers Allocated"},
      {"a switch to full screen and a warning",
       [] {
         EXPECT_TRUE(DDSwitchFullScreen());
         WarningBox(hwndApp, "after the switch");
       },
       "after the switch"},
  };
  for (const Step& b : before) {
    for (const After& a : after) {
      SCOPED_TRACE(std::string(b.what) + ", then " + a.what);
      Start();
      ASSERT_TRUE(DDOpen());
      ASSERT_TRUE(DDSetMode(0, 320, 240, 16));
      bValidFrame = 1;
      b.run();
      EXPECT_EQ(lpDrawBuffer, nullptr);
      a.run();
      EXPECT_EQ(lpDrawBuffer, nullptr);
      auto boxes = Boxes();
      // Exactly one box, the one from the ending, also shows that the failed wait was not reported
      // to the player.
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, a.box);
    }
  }
}

// A failed unlock leaves the surface counted as locked. The next frame's
// draw buffer is another surface (and after a mode set the old one is gone):
// it is locked itself and receives the picture.
TEST_F(DisplayTest, ALockLeftByAFailedUnlockServesNoOtherSurface) {
  for (bool modeSet : {false, true}) {
    SCOPED_TRACE(modeSet ? "a mode set between the frames" : "the next frame");
    Start();
    ASSERT_TRUE(DDOpen());
    ASSERT_TRUE(DDSetMode(0, 320, 240, 16));
    // The table turns picture pixels into screen pixels. Mapping to a different value shows that
    // the pixel found at the end went through the table and was not copied straight across.
    PTranslate[0x1234] = 0x5678;
    auto paint = [] {
      // The globals are read when the lambda runs, so painting again after a mode set fills the
      // new pictures and not the old ones.
      for (FramePixel* p : {lpPreTransBuffer1, lpPreTransBuffer2}) std::fill(p, p + kFrameWidth * kFrameHeight, 0x1234);
    };
    paint();
    plat::DDFaults f;
    f.unlock = {DDERR_GENERIC, 1};
    plat::SetDDFaults(f);
    ProcessScreenStart();
    ProcessScreenFinish();
    EXPECT_TRUE(nViewportFlags & VPF_LOCKED);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Surface is could not be un-locked.");
    plat::SetDDFaults(plat::DDFaults{});
    if (modeSet) {
      ASSERT_TRUE(DDSwitchFullScreen());
      // The mode set has replaced the pictures with black ones, so without this the last pixel
      // check would find no trace of the pattern.
      paint();
    }

    // The choice is asked for before the frame starts, to have something independent to compare
    // the frame's own draw buffer with.
    LPDIRECTDRAWSURFACE next = DDGetDrawBuffer(nCurBuffer);
    ProcessScreenStart();
    ASSERT_EQ(lpDrawBuffer, next);
    ProcessScreenFinish();
    EXPECT_FALSE(nViewportFlags & VPF_LOCKED);
    EXPECT_EQ(FirstPixel(next), 0x5678);
    EXPECT_TRUE(Boxes().empty());
  }
}

// ------------------------------------------------------------- start-up

int modeCallbacks = 0;
void StartInFullScreen() {
  // The result of the mode set is dropped because the callback returns nothing; the opening code
  // has to find out by other means whether a display exists.
  ++modeCallbacks;
  DDSetMode(1, 640, 480, 16);
}

TEST_F(DisplayTest, OpenSetsTheCallbacksModeAndBuildsThePixelTable) {
  pDefaultModeCallback = StartInFullScreen;
  ASSERT_TRUE(ViewportOpen(0, 3000));
  EXPECT_EQ(modeCallbacks, 1);
  EXPECT_NE(lpdd, nullptr);
  EXPECT_EQ(nFullScreen, 1);
  EXPECT_EQ(nOutScrnWid, 640);
  EXPECT_NE(PrimPool, nullptr);
  EXPECT_EQ(CurPrim, PrimPool);
  EXPECT_EQ(nPrimPoolRecords, 3000);
  // White with five bits per colour must become white on the 5:6:5 surface, with all sixteen bits
  // set.
  EXPECT_EQ(PTranslate[0x7FFF], 0xFFFFu);
  EXPECT_TRUE(Boxes().empty());
  // The message boxes now release the draw buffer.
  ASSERT_NE(pBoxDrawSurface, nullptr);
  lpDrawBuffer = lpSysBuffer[1];
  // The message boxes ask through this hook for the surface to release. Closing has to remove the
  // hook together with the draw buffer, or a later box would reach for a released surface.
  EXPECT_EQ(pBoxDrawSurface(), lpSysBuffer[1]);
  ViewportClose();
  EXPECT_EQ(pBoxDrawSurface, nullptr);
  EXPECT_EQ(lpDrawBuffer, nullptr);
  EXPECT_EQ(lpdd, nullptr);
  EXPECT_EQ(lpFrontBuffer, nullptr);
  EXPECT_EQ(PrimPool, nullptr);
  EXPECT_EQ(lpPreTransBuffer1, nullptr);
}

TEST_F(DisplayTest, OpenWithoutAModeCallbackSetsNoModeAndStops) {
  // The fixture leaves the callback null. DirectDraw is opened all the same, but with no mode
  // there are no surfaces, so opening returns false without a box and before the primitive pool is
  // made.
  EXPECT_FALSE(ViewportOpen(0, 3000));
  EXPECT_NE(lpdd, nullptr);
  EXPECT_EQ(lpFrontBuffer, nullptr);
  EXPECT_EQ(PrimPool, nullptr);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(DisplayTest, OpenStopsAfterADisplayFailure) {
  struct Case {
    const char* what;
    plat::DDFaults faults;
    std::string text;
    const char* script;
  };
  plat::DDFaults create;
  create.createResult = DDERR_NODIRECTDRAWHW;
  plat::DDFaults again;
  again.createResult = DDERR_ALREADYINITIALIZED;
  plat::DDFaults primary;
  primary.failSurfaceCaps = DDSCAPS_PRIMARYSURFACE;
  const Case cases[] = {
      {"no DirectDraw object", create,
       FatalText("DDERR_NODIRECTDRAWHW",
                 "A hardware only DirectDraw object creation was attempted but the driver did not support any hardware.",
                 "1"),
       ""},
      // Not fatal, and the player chooses to go on: without an object the
      // program still cannot.
      {"no object, not fatal", again,
       "DirectDraw Error : (DDERR_ALREADYINITIALIZED).\n\nThis object is already initialized.\n\nCode Location    : "
       "(1).\n\nWould you like to exit.\n",
       "at 0 answer 1\n"},
      {"the first mode set fails", primary, FatalText("DDERR_OUTOFVIDEOMEMORY", kNoMemory, "206"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.script);
    pDefaultModeCallback = [] { DDSetMode(0, 320, 240, 16); };
    plat::SetDDFaults(c.faults);
    // The three cases stop at different points, yet all must return false with a single box:
    // creation refused outright, creation refused but the player going on, and a mode set failing
    // inside a callback that cannot report it.
    EXPECT_FALSE(ViewportOpen(0, 3000));
    EXPECT_EQ(hwndApp, nullptr);
    EXPECT_EQ(PrimPool, nullptr);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    // Whatever the shell does next finds no surfaces to touch.
    DDRePaintScreen();
    // With no surfaces at all there is nothing lost, so the restore counts as a success, and the
    // repaint before it must return without touching a null pointer.
    EXPECT_TRUE(DDRestoreSurfaces());
  }
}

}  // namespace
