// The SDL2 implementation on SDL's dummy drivers (chosen below, so no display
// or sound device is needed): a window with a
// menu lives through its whole life without error, a display mode goes full
// screen and back, the vertical-blank wait keeps to the display's refresh on
// the real clock, and message boxes that cannot be shown answer with their
// first button.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/ddraw.h"
#include "platform/platform.h"
#include "platform/resources.h"
#include "platform/win32.h"

namespace {

// Every test of this file runs SDL on its dummy drivers.
[[maybe_unused]] const bool kDummyDrivers = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  return true;
}();

int gPaints = 0;
int gDestroys = 0;

LRESULT TestProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) ++gPaints;
  if (msg == WM_DESTROY) ++gDestroys;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void PumpAll() {
  MSG m;
  for (int pass = 0; pass < 20; ++pass) {
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
}

constexpr plat::MenuItemResource kFileItems[] = {
    {"&Quit\bF4", 101, 0},
    {nullptr, 0, MF_SEPARATOR},
    {"&Checked", 102, MF_CHECKED},
};
constexpr plat::MenuItemResource kHelpItems[] = {{"&About", 400, MF_GRAYED}};
constexpr plat::PopupResource kPopups[] = {{"&File", kFileItems, 3}, {"&Help", kHelpItems, 1}};
constexpr plat::MenuResource kMenus[] = {{"TestMenu", kPopups, 2}};
const plat::ResourceModule kModule = {kMenus, 1};

TEST(SdlVideo, WindowWithMenuLivesAndDies) {
  ASSERT_TRUE(plat::SdlDisplayAvailable());
  plat::Options options;
  options.headless = false;
  options.virtualClock = false;
  ASSERT_TRUE(plat::Start(options));

  HINSTANCE instance = plat::InstanceOf(&kModule);
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = TestProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "SdlSmoke";
  ASSERT_NE(RegisterClass(&wc), 0);

  HWND hwnd = CreateWindowEx(WS_EX_APPWINDOW, "SdlSmoke", "Smoke", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
                             40, 30, 320, 240 + plat::kMenuBarHeight, nullptr, nullptr, instance, nullptr);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_NE(plat::SdlWindow(), nullptr);
  HMENU menu = LoadMenu(instance, "TestMenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(SetMenu(hwnd, menu));
  EXPECT_TRUE(DrawMenuBar(hwnd));
  PumpAll();

  RECT client{};
  ASSERT_TRUE(GetClientRect(hwnd, &client));
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 240);  // the dummy display keeps the size asked for
  int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);

  std::vector<uint16_t> picture(size_t(320) * 240);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint16_t(i * 37);
  plat::PresentPicture(picture.data(), 320, 240, 320);
  plat::PresentPicture(picture.data(), 160, 120, 320);  // a smaller picture in the same rows
  ShowCursor(FALSE);
  ShowCursor(TRUE);
  EXPECT_TRUE(SetWindowPos(hwnd, nullptr, 10, 10, 640, 480 + plat::kMenuBarHeight, SWP_NOZORDER));
  plat::PresentPicture(picture.data(), 320, 240, 320);
  ShowWindow(hwnd, SW_HIDE);
  plat::PresentPicture(picture.data(), 320, 240, 320);  // hidden: kept, not shown
  ShowWindow(hwnd, SW_SHOW);
  PumpAll();

  EXPECT_TRUE(DestroyWindow(hwnd));
  EXPECT_EQ(plat::SdlWindow(), nullptr);
  EXPECT_EQ(gDestroys, 1);
  plat::PresentPicture(picture.data(), 320, 240, 320);  // no window: nothing happens
  PumpAll();
  plat::Stop();
  EXPECT_FALSE(plat::IsStarted());
}

// A display mode makes the window full screen showing the emulated screen;
// restoring the desktop gives the window its place and size back.
TEST(SdlVideo, DisplayModeGoesFullScreenAndBack) {
  ASSERT_TRUE(plat::SdlDisplayAvailable());
  plat::Options options;
  options.headless = false;
  options.virtualClock = false;
  ASSERT_TRUE(plat::Start(options));
  WNDCLASS wc{};
  wc.lpfnWndProc = TestProc;
  wc.lpszClassName = "SdlModes";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND hwnd = CreateWindowEx(WS_EX_APPWINDOW, "SdlModes", "Modes", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
                             40, 30, 320, 240, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  PumpAll();
  int desktopWidth = GetSystemMetrics(SM_CXSCREEN), desktopHeight = GetSystemMetrics(SM_CYSCREEN);

  LPDIRECTDRAW dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  ASSERT_EQ(dd->SetCooperativeLevel(hwnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 16), DD_OK);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
  EXPECT_TRUE(SetWindowPos(hwnd, nullptr, 0, 0, 640, 480, SWP_NOZORDER));  // the window covers the screen

  DDSURFACEDESC desc{};
  desc.dwSize = kDDSurfaceDescSize;
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  desc.dwBackBufferCount = 1;
  LPDIRECTDRAWSURFACE front = nullptr, back = nullptr;
  ASSERT_EQ(dd->CreateSurface(&desc, &front, nullptr), DD_OK);
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = 0x001F;
  ASSERT_EQ(back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  int w = 0, h = 0;
  EXPECT_TRUE(plat::LastPresentedPicture(nullptr, &w, &h));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  PumpAll();

  back->Release();
  front->Release();
  ASSERT_EQ(dd->RestoreDisplayMode(), DD_OK);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), desktopWidth);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), desktopHeight);
  EXPECT_TRUE(SetWindowPos(hwnd, nullptr, 50, 60, 320, 240, SWP_NOZORDER));
  PumpAll();
  RECT client{};
  ASSERT_TRUE(GetClientRect(hwnd, &client));
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 240);
  EXPECT_EQ(dd->Release(), 0u);
  EXPECT_TRUE(DestroyWindow(hwnd));
  plat::Stop();
}

// The game's window is made with no size, off the desktop, and then given a
// full-screen mode: it is shown then, covering its whole display, even where
// no window manager takes SDL's full-screen request.
TEST(SdlVideo, AWindowOfNoSizeCoversTheDisplayInFullScreen) {
  ASSERT_TRUE(plat::SdlDisplayAvailable());
  plat::Options options;
  options.headless = false;
  options.virtualClock = false;
  ASSERT_TRUE(plat::Start(options));
  WNDCLASS wc{};
  wc.lpfnWndProc = TestProc;
  wc.lpszClassName = "SdlNoSize";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND hwnd = CreateWindowEx(WS_EX_APPWINDOW, "SdlNoSize", "Game", WS_POPUP | WS_VISIBLE, -1024, 0, 0, 0, nullptr,
                             nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  PumpAll();
  if (SDL_Window* w = plat::SdlWindow()) {
    EXPECT_EQ(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN, 0u);
  }

  LPDIRECTDRAW dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  ASSERT_EQ(dd->SetCooperativeLevel(hwnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 16), DD_OK);
  PumpAll();
  SDL_Window* w = plat::SdlWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_NE(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN, 0u);
  SDL_Rect bounds{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
  int x = -1, y = -1, width = 0, height = 0;
  SDL_GetWindowPosition(w, &x, &y);
  SDL_GetWindowSize(w, &width, &height);
  EXPECT_EQ(x, bounds.x);
  EXPECT_EQ(y, bounds.y);
  EXPECT_EQ(width, bounds.w);
  EXPECT_EQ(height, bounds.h);

  ASSERT_EQ(dd->RestoreDisplayMode(), DD_OK);
  PumpAll();
  EXPECT_EQ(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN, 0u);  // no size on the desktop: hidden again
  EXPECT_EQ(dd->Release(), 0u);
  EXPECT_TRUE(DestroyWindow(hwnd));
  plat::Stop();
}

// A window's frame loop that waits for the vertical blank before each present
// runs at the display's refresh, not as fast as it can: whether or not the
// renderer's vsync waits, six frames take at least four refreshes.
TEST(SdlVideo, VerticalBlankWaitKeepsFramesToTheRefresh) {
  ASSERT_TRUE(plat::SdlDisplayAvailable());
  plat::Options options;
  options.headless = false;
  options.virtualClock = false;
  ASSERT_TRUE(plat::Start(options));
  WNDCLASS wc{};
  wc.lpfnWndProc = TestProc;
  wc.lpszClassName = "SdlRefresh";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND hwnd = CreateWindowEx(WS_EX_APPWINDOW, "SdlRefresh", "Refresh", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
                             40, 30, 320, 240, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  PumpAll();
  LPDIRECTDRAW dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  std::vector<uint16_t> picture(size_t(320) * 240, 0x07E0);
  plat::Clock& clock = plat::GetClock();
  const uint64_t start = clock.NowMs();
  for (int frame = 0; frame < 6; ++frame) {
    ASSERT_EQ(dd->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DD_OK);
    plat::PresentPicture(picture.data(), 320, 240, 320);
  }
  EXPECT_GE(clock.NowMs() - start, 4 * 1000 / 60u);
  EXPECT_EQ(dd->Release(), 0u);
  EXPECT_TRUE(DestroyWindow(hwnd));
  plat::Stop();
}

TEST(SdlDialogs, BoxesThatCannotBeShownAnswerTheirFirstButton) {
  std::unique_ptr<plat::Dialogs> dialogs = plat::MakeSdlDialogs();
  ASSERT_NE(dialogs, nullptr);
  struct Case {
    UINT type;
    int result;
  };
  const Case cases[] = {{MB_OK, IDOK},
                        {MB_OKCANCEL | MB_ICONEXCLAMATION, IDOK},
                        {MB_YESNO | MB_ICONQUESTION, IDYES},
                        {MB_OK | MB_ICONHAND, IDOK}};
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(dialogs->Box("Some text.", "A caption", c.type), c.result) << c.type;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "A caption: Some text.\n");
  }
}

}  // namespace
