// Test helper for the display manager and the pixel table: the headless
// layer (5:6:5 surfaces, or 5:5:5 on request), an engine heap for the frame
// pictures, and the game window as the shell creates it, with the shell's
// window procedure. The DirectDraw object and surfaces are released and the
// window destroyed afterwards. No start-up mode callback is set: a test that
// opens the display sets its own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "display/display.h"
#include "engine/heap.h"
#include "shell/shell.h"
#include "platform/platform.h"
#include "support/platform_fixture.h"

namespace test {

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  void TearDown() override { Finish(); }

  // (Re)starts everything; `script` gives box answers ("at 0 answer 1").
  void Start(const std::string& script = "", bool pixels555 = false) {
    Finish();
    platform_ = std::make_unique<HeadlessPlatform>(script);
    ASSERT_TRUE(platform_->started());
    if (pixels555) {
      platform_->Stop();
      plat::Options o;
      o.headless = true;
      o.virtualClock = true;
      o.scriptText = script;
      o.pixels555 = true;
      ASSERT_TRUE(plat::Start(o));
      ownPlatform_ = true;
    }
    heap_.assign(kHeapSize + 8, 0);
    GlobalMemoryInit(Aligned(), kHeapSize);
    nShowDevelopLogo = 0;
    pDefaultModeCallback = nullptr;

    WNDCLASS wc{};
    wc.lpfnWndProc = AppWndProc;
    wc.lpszClassName = szAppName;
    ASSERT_NE(RegisterClass(&wc), 0);
    hwndApp = CreateWindowEx(WS_EX_APPWINDOW, szAppName, szAppName, kGameWindowStyle, -1024, 0, 0, 0, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(hwndApp, nullptr);
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the script's events at time 0
    plat::TakeShownBoxes();
  }

  void Finish() {
    if (!platform_) return;
    ViewportClose();
    if (hwndApp) DestroyWindow(hwndApp);
    hwndApp = nullptr;
    if (ownPlatform_) plat::Stop();
    ownPlatform_ = false;
    platform_.reset();
  }

  static std::vector<plat::BoxRecord> Boxes() { return plat::TakeShownBoxes(); }

  // The first pixel of a surface.
  static uint16_t FirstPixel(LPDIRECTDRAWSURFACE s) {
    DDSURFACEDESC d{};
    d.dwSize = kDDSurfaceDescSize;
    if (s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return 0xDEAD;
    uint16_t v = *static_cast<uint16_t*>(d.lpSurface);
    s->Unlock(nullptr);
    return v;
  }
  static void FillSurface(LPDIRECTDRAWSURFACE s, DWORD colour) {
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = colour;
    ASSERT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  }

 private:
  void* Aligned() {
    auto p = reinterpret_cast<uintptr_t>(heap_.data());
    return reinterpret_cast<void*>((p + 7) & ~uintptr_t(7));
  }
  std::unique_ptr<HeadlessPlatform> platform_;
  bool ownPlatform_ = false;
  std::vector<uint8_t> heap_;
};

}  // namespace test
