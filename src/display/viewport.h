// Viewports and render items. A viewport is a drawing area of the frame with
// its own origin, clip bounds, fill mode, back colour and ordering table; a
// render item is a callback attached to a viewport that adds primitives to it
// once per frame. Both are engine records in priority-ordered lists.
#pragma once

#include <cstdint>

#include "display/frame.h"
#include "engine/lists.h"
#include "platform/win32.h"

// Viewport flags; the low four bits are the fill mode.
enum : uint16_t {
  VIEWPORT_FILL_BACKCOLOUR = 0x01,
  VIEWPORT_FILL_TRANSPARENT = 0x04,
  VIEWPORT_FILL_MODE = 0x0F,
};

// A back colour, passed by value.
struct VPColour {
  uint8_t blue, green, red;
};

struct RID;
using RIDCallback = void (*)(Viewport* vp, RID* rid);

struct Viewport {
  NodeHeader node;   // in RootVPRes, ascending priority; tag TAG_VIEWPORT
  int32_t buckets;   // ordering-table size
  void* cameraData;  // the dormant camera's; null otherwise
  void* cameraTask;
  RECT clip;         // clip bounds, relative to the origin
  uint16_t disable;  // 0 = enabled
  uint16_t latch;    // disable count as it stood at the end of the last frame
  uint16_t flags;
  int16_t id;
  RECT rect;         // on the frame; right and bottom exclusive
  int32_t originX, originY;  // relative to the rectangle's top-left corner
  NodeHeader rids;   // head of the render items, ascending priority
  int16_t fadeRate;
  intptr_t user;
  int16_t fadeLevel, fadeTarget;
  VPColour back;
  uint8_t colourCountdown;
  Prim** ot;         // `buckets` heads; bucket 0 nearest
  RECT prevRect;     // copies taken after each frame's callbacks
  RECT prevClip;
  int32_t prevOriginX, prevOriginY;
};

struct RID {
  NodeHeader node;  // in its viewport's list, ascending priority; tag TAG_RID
  intptr_t user;
  RIDCallback callback;
};

Viewport* CreateViewport(int16_t id, const RECT* rect, int16_t buckets, int16_t priority, intptr_t user);
void DeleteViewport(Viewport* vp);
void SetViewportOrigin(Viewport* vp, int16_t x, int16_t y);
void SetViewportRect(Viewport* vp, const RECT* rect);
void GetViewportRect(Viewport* vp, RECT* rect);
// Replaces the low four flag bits by `flags`.
void SetViewportBackColour(Viewport* vp, VPColour colour, uint16_t flags);
// Nonzero `enable` takes back one disable; zero adds one.
void EnableViewport(Viewport* vp, uint8_t enable);
// Calls fn for every viewport in list order (fn may delete the one it gets);
// returns the number visited.
int EnumViewports(void (*fn)(Viewport* vp, intptr_t user), intptr_t user);

RID* CreateRID(Viewport* vp, int16_t priority, RIDCallback callback, intptr_t user);
void DeleteRID(RID* rid);
void SetRIDCallback(RID* rid, RIDCallback callback);
void SetRIDUserData(RID* rid, intptr_t user);

// The fade level, stepped toward its target by UpdateVPFade. Nothing here
// advances it by itself.
void SetViewportFade(Viewport* vp, int16_t target, int16_t rate);
int GetViewportFade(Viewport* vp);
int SetViewportFadeRate(Viewport* vp, int16_t rate);
int GetViewportFadeRate(Viewport* vp);
void UpdateVPFade(Viewport* vp);
BOOL IsViewportFading(Viewport* vp);
void ViewportColourChange(Viewport* vp);

// The per-frame passes: run every enabled viewport's render items, then draw
// every enabled viewport.
void PrepareViewports(void);
void ProcessViewports(void);
