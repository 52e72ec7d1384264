// Message boxes (caption, style, answers, the draw surface released around a
// box raised during a frame) and window centring, on the headless layer.
#include "engine/winutils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/resources.h"
#include "support/platform_fixture.h"

namespace {

// A draw surface that logs its locks and unlocks between the boxes shown.
struct FakeSurface final : IDirectDrawSurface {
  std::vector<std::string> log;
  bool locked = true;
  HRESULT unlockResult = DD_OK;
  DWORD lockSize = 0, lockFlags = 0;
  bool lockWhole = false;

  void NoteBoxes() {
    for (const plat::BoxRecord& b : plat::TakeShownBoxes()) log.push_back("box " + b.caption);
  }
  DWORD AddRef() override { return 1; }
  DWORD Release() override { return 0; }
  HRESULT IsLost() override { return DD_OK; }
  HRESULT Restore() override { return DD_OK; }
  HRESULT GetCaps(DDSCAPS*) override { return DD_OK; }
  HRESULT Blt(RECT*, IDirectDrawSurface*, RECT*, DWORD, DDBLTFX*) override { return DD_OK; }
  HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, void*) override {
    NoteBoxes();
    log.push_back("lock");
    lockWhole = rect == nullptr;
    lockSize = desc ? desc->dwSize : 0;
    lockFlags = flags;
    locked = true;
    return DD_OK;
  }
  HRESULT Unlock(void* data) override {
    NoteBoxes();
    log.push_back(data == nullptr ? "unlock" : "unlock part");
    if (unlockResult == DD_OK) locked = false;
    return unlockResult;
  }
};

// The surface of the frame being drawn, as the display would hand it over.
LPDIRECTDRAWSURFACE drawSurface = nullptr;
LPDIRECTDRAWSURFACE DrawSurface() { return drawSurface; }

class WinUtils : public test::HeadlessTest {
 protected:
  void SetUp() override {
    test::HeadlessTest::SetUp();
    drawSurface = nullptr;
    pBoxDrawSurface = DrawSurface;
  }
  void TearDown() override {
    pBoxDrawSurface = nullptr;
    test::HeadlessTest::TearDown();
  }
  // Runs the script's events due at time 0.
  static void Pump() {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }
};

TEST_F(WinUtils, EachBoxHasItsCaptionAndStyle) {
  FakeSurface surface;  // exists, but no frame is being drawn
  EXPECT_EQ(ErrorBox(nullptr, "File not found - '%s'", "QLSFX.RBH"), IDOK);
  EXPECT_EQ(WarningBox(nullptr, "Lock failed %d", 7), IDOK);
  EXPECT_EQ(ConfirmBox(nullptr, "Are you sure you want to exit?"), TRUE);  // first button: Yes
  std::vector<plat::BoxRecord> boxes = plat::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].text, "File not found - 'QLSFX.RBH'");
  EXPECT_EQ(boxes[0].type, MB_ICONHAND | MB_OK);
  EXPECT_EQ(boxes[1].caption, "Warning");
  EXPECT_EQ(boxes[1].text, "Lock failed 7");
  EXPECT_EQ(boxes[1].type, MB_ICONASTERISK | MB_OK);
  EXPECT_EQ(boxes[2].caption, "Confirm!");
  EXPECT_EQ(boxes[2].text, "Are you sure you want to exit?");
  EXPECT_EQ(boxes[2].type, MB_ICONQUESTION | MB_YESNO);
  EXPECT_TRUE(surface.log.empty());
}

TEST_F(WinUtils, ConfirmIsTrueOnlyForYes) {
  // No, Yes, then an index that is no button: the box closed without a choice.
  Restart("at 0 answer 1\nat 0 answer 0\nat 0 answer 5\n");
  Pump();
  EXPECT_EQ(ConfirmBox(nullptr, "a"), FALSE);
  EXPECT_EQ(ConfirmBox(nullptr, "b"), TRUE);
  EXPECT_EQ(ConfirmBox(nullptr, "c"), FALSE);
  std::vector<plat::BoxRecord> boxes = plat::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].result, IDNO);
  EXPECT_EQ(boxes[1].result, IDYES);
  EXPECT_EQ(boxes[2].result, IDNO);
}

TEST_F(WinUtils, ABoxDuringAFrameLeavesTheSurfaceLockedAgain) {
  Restart("at 0 answer 0\nat 0 answer 0\nat 0 answer 1\n");
  Pump();
  FakeSurface surface;
  drawSurface = &surface;
  ErrorBox(nullptr, "x");
  WarningBox(nullptr, "y");
  EXPECT_EQ(ConfirmBox(nullptr, "z"), FALSE);
  surface.NoteBoxes();
  std::vector<std::string> expected = {"unlock", "box Error",    "lock", "unlock", "box Warning",
                                       "lock",   "unlock", "box Confirm!", "lock"};
  EXPECT_EQ(surface.log, expected);
  EXPECT_TRUE(surface.locked);
  EXPECT_TRUE(surface.lockWhole);
  EXPECT_EQ(surface.lockSize, kDDSurfaceDescSize);
  EXPECT_EQ(surface.lockFlags, DDLOCK_WAIT);
}

TEST_F(WinUtils, NoRelockAfterAFailedUnlock) {
  FakeSurface surface;
  drawSurface = &surface;
  surface.unlockResult = DDERR_SURFACELOST;
  ErrorBox(nullptr, "lost");
  surface.unlockResult = DD_OK;
  ErrorBox(nullptr, "back");
  surface.NoteBoxes();
  std::vector<std::string> expected = {"unlock", "box Error", "unlock", "box Error", "lock"};
  EXPECT_EQ(surface.log, expected);
}

TEST_F(WinUtils, SurfaceCallsOnlyWithADrawBuffer) {
  FakeSurface surface;
  UnLockSurfaces();
  ReLockSurfaces();
  EXPECT_TRUE(surface.log.empty());
  // Before the display opens there is no draw buffer to ask for.
  pBoxDrawSurface = nullptr;
  drawSurface = &surface;
  UnLockSurfaces();
  ReLockSurfaces();
  ErrorBox(nullptr, "display closed");
  EXPECT_TRUE(surface.log.empty());
  EXPECT_EQ(plat::TakeShownBoxes().size(), 1u);
  pBoxDrawSurface = DrawSurface;
  UnLockSurfaces();
  ReLockSurfaces();
  std::vector<std::string> expected = {"unlock", "lock"};
  EXPECT_EQ(surface.log, expected);
}

TEST_F(WinUtils, LongTextIsCutToTheBuffer) {
  std::string big(10000, 'x');
  ErrorBox(nullptr, "[%s]", big.c_str());
  std::vector<plat::BoxRecord> boxes = plat::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "[" + std::string(4094, 'x'));
}

LRESULT TestWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

const plat::MenuItemResource kItems[] = {{"&Quit", 100, 0}};
const plat::PopupResource kPopups[] = {{"&File", kItems, 1}};
const plat::MenuResource kMenus[] = {{"TestMenu", kPopups, 1}};
const plat::ResourceModule kModule = {kMenus, 1};

HWND MakeWindow(bool withMenu) {
  WNDCLASS wc{};
  wc.lpfnWndProc = TestWindowProc;
  wc.lpszClassName = "WinUtilsTest";
  RegisterClass(&wc);
  HMENU menu = withMenu ? LoadMenu(plat::InstanceOf(&kModule), "TestMenu") : nullptr;
  return CreateWindowEx(0, "WinUtilsTest", "test", WS_POPUP, 0, 0, 10, 10, nullptr, menu, nullptr, nullptr);
}

TEST_F(WinUtils, CentreOnTheScreen) {
  // The headless screen is 1024 x 768.
  HWND w = MakeWindow(false);
  ASSERT_NE(w, nullptr);
  struct Case {
    int width, height, x, y;
  } cases[] = {
      {300, 200, 362, 284},
      {640, 480, 192, 144},
      {1100, 900, -38, -66},
      {1125, 869, -50, -50},        // odd differences truncate towards zero
      {65536 + 300, 200, 362, 284},  // the width is taken as 16 bits
  };
  for (const Case& c : cases) {
    SetWindowPos(w, nullptr, 5, 5, c.width, c.height, SWP_NOZORDER);
    CentreWindow(w, nullptr);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, c.x) << c.width << "x" << c.height;
    EXPECT_EQ(r.top, c.y) << c.width << "x" << c.height;
    EXPECT_EQ(r.right - r.left, c.width);  // size unchanged
    EXPECT_EQ(r.bottom - r.top, c.height);
  }
}

TEST_F(WinUtils, CentreOnAParentsClientArea) {
  // The window is its own parent: its client area is the rectangle below the
  // 20-pixel menu bar, 20 pixels shorter than the window.
  HWND w = MakeWindow(true);
  ASSERT_NE(w, nullptr);
  SetWindowPos(w, nullptr, 100, 50, 300, 200, SWP_NOZORDER);
  CentreWindow(w, w);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 100);     // 100 + (300 - 300) / 2
  EXPECT_EQ(r.top, 70 - 10);  // 70 + (180 - 200) / 2
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 200);
}

}  // namespace
