// The credits viewports of the render module (render.h): made by
// SetupCreditViewport, which nothing in the program calls, and deleted by
// DeleteCreditViewport when a player starts and when attract mode ends.
// Kept apart from RID_Game so that a program can link the render callback
// with a stand-in of DeleteCreditViewport.
#include "display/viewport.h"
#include "engine/misc.h"
#include "framework/gamehooks.h"
#include "framework/gameloop.h"
#include "framework/render.h"

namespace {

constexpr int16_t kCreditViewportId = 16;
constexpr int16_t kCreditBuckets = 256;

// One credits viewport (its priority also its user value), optionally
// filled black, fade target 255 at rate 0, and its render item.
Viewport* MakeViewport(int left, int top, int right, int bottom, int16_t priority, bool fillBlack, RIDCallback callback,
                       RID** rid) {
  RECT rect;
  KESetRect(&rect, left, top, right, bottom);
  Viewport* vp = CreateViewport(kCreditViewportId, &rect, kCreditBuckets, priority, priority);
  if (fillBlack) SetViewportBackColour(vp, VPColour{0, 0, 0}, VIEWPORT_FILL_BACKCOLOUR);
  SetViewportFade(vp, 255, 0);
  *rid = CreateRID(vp, 0, callback, 0);
  return vp;
}

}  // namespace

void SetupCreditViewport(void) {
  QLData.creditViewport = MakeViewport(8, 57, 312, 187, -2, true, RID_Credit, &QLData.creditRid);
  QLData.creditLogoViewport = MakeViewport(8, 8, 312, 232, -1, false, RID_CreditLogo, &QLData.creditLogoRid);
}

void DeleteCreditViewport(void) {
  if (QLData.creditRid) DeleteRID(QLData.creditRid);
  QLData.creditRid = nullptr;
  if (QLData.creditViewport) DeleteViewport(QLData.creditViewport);
  QLData.creditViewport = nullptr;
  if (QLData.creditLogoRid) DeleteRID(QLData.creditLogoRid);
  QLData.creditLogoRid = nullptr;
  if (QLData.creditLogoViewport) DeleteViewport(QLData.creditLogoViewport);
  QLData.creditLogoViewport = nullptr;
}
