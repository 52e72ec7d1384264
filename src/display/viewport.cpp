// Viewports and render items: creation and deletion, origin, rectangle,
// back colour, enable count and fade level, and the two per-frame passes
// that run the render items and draw the viewports.
#include "display/viewport.h"

#include "engine/events.h"
#include "engine/heap.h"

namespace {

// Clip bounds relative to the origin: the rectangle seen from the origin.
void SetClipBounds(Viewport* vp) {
  vp->clip.left = -vp->originX;
  vp->clip.top = -vp->originY;
  vp->clip.right = (vp->rect.right - vp->rect.left) - vp->originX;
  vp->clip.bottom = (vp->rect.bottom - vp->rect.top) - vp->originY;
}

void ViewportChanged(Viewport* vp) { ProcessEventsParam(EVLIST_VIEWPORT_CHANGED, reinterpret_cast<intptr_t>(vp)); }

Viewport* AsViewport(NodeHeader* node) { return reinterpret_cast<Viewport*>(node); }

}  // namespace

Viewport* CreateViewport(int16_t id, const RECT* rect, int16_t buckets, int16_t priority, intptr_t user) {
  if (RootVPRes == nullptr || rect == nullptr) return nullptr;
  auto* vp = static_cast<Viewport*>(MemoryCalloc(ResourceMemory, sizeof(Viewport)));
  if (vp == nullptr) return nullptr;
  LinkedListInit(&vp->node);
  LinkedListInit(&vp->rids);
  vp->id = id;
  vp->rect = *rect;
  vp->fadeLevel = 0;
  vp->fadeTarget = 0;
  vp->buckets = buckets;
  vp->user = user;
  vp->colourCountdown = 2;
  vp->node.tag = TAG_VIEWPORT;
  vp->node.priority = priority;
  vp->node.owner = nullptr;
  vp->originX = vp->originY = 0;
  SetClipBounds(vp);
  // A viewport without its ordering table could not be drawn: refused.
  if (!CreateViewportExtra(vp)) {
    MemoryFree(ResourceMemory, vp);
    return nullptr;
  }
  LinkedListAddNodePri(&vp->node, RootVPRes);
  ViewportChanged(vp);
  return vp;
}

void DeleteViewport(Viewport* vp) {
  if (vp == nullptr) return;
  LinkedListRemove(&vp->node);
  DeleteViewportExtra(vp);
  MemoryFree(ResourceMemory, vp);
}

void SetViewportOrigin(Viewport* vp, int16_t x, int16_t y) {
  if (vp == nullptr) return;
  vp->originX = x;
  vp->originY = y;
  SetClipBounds(vp);
  ViewportChanged(vp);
}

void SetViewportRect(Viewport* vp, const RECT* rect) {
  if (vp == nullptr || rect == nullptr) return;
  vp->rect = *rect;
  SetClipBounds(vp);
  ViewportChanged(vp);
}

void GetViewportRect(Viewport* vp, RECT* rect) {
  if (vp == nullptr || rect == nullptr) return;
  *rect = vp->rect;
}

void SetViewportBackColour(Viewport* vp, VPColour colour, uint16_t flags) {
  if (vp == nullptr) return;
  vp->back = colour;
  vp->flags = uint16_t((vp->flags & 0xFFF0) | flags);
  vp->colourCountdown = 2;
}

void EnableViewport(Viewport* vp, uint8_t enable) {
  if (vp == nullptr) return;
  if (enable != 0) {
    if (vp->disable != 0) --vp->disable;
  } else {
    ++vp->disable;
  }
}

int EnumViewports(void (*fn)(Viewport* vp, intptr_t user), intptr_t user) {
  if (RootVPRes == nullptr || fn == nullptr) return 0;
  int n = 0;
  for (NodeHeader* at = RootVPRes->next; at != RootVPRes;) {
    NodeHeader* next = at->next;  // fn may delete the viewport it is given
    fn(AsViewport(at), user);
    ++n;
    at = next;
  }
  return n;
}

RID* CreateRID(Viewport* vp, int16_t priority, RIDCallback callback, intptr_t user) {
  if (vp == nullptr) return nullptr;
  auto* rid = static_cast<RID*>(MallocAttrib(sizeof(RID), MEMF_RESOURCE));
  if (rid == nullptr) return nullptr;
  LinkedListInit(&rid->node);
  rid->node.priority = priority;
  rid->node.tag = TAG_RID;
  rid->user = user;
  rid->callback = callback;
  LinkedListAddNodePri(&rid->node, &vp->rids);
  return rid;
}

void DeleteRID(RID* rid) {
  if (rid == nullptr) return;
  LinkedListRemove(&rid->node);
  MemoryFree(nullptr, rid);
}

void SetRIDCallback(RID* rid, RIDCallback callback) {
  if (rid != nullptr) rid->callback = callback;
}

void SetRIDUserData(RID* rid, intptr_t user) {
  if (rid != nullptr) rid->user = user;
}

void SetViewportFade(Viewport* vp, int16_t target, int16_t rate) {
  if (vp == nullptr) return;
  vp->fadeTarget = target;
  vp->fadeRate = rate;
}

int GetViewportFade(Viewport* vp) { return vp != nullptr ? vp->fadeLevel : -1; }

int SetViewportFadeRate(Viewport* vp, int16_t rate) {
  if (vp == nullptr) return -1;
  const int old = vp->fadeRate;
  vp->fadeRate = rate;
  return old;
}

int GetViewportFadeRate(Viewport* vp) { return vp != nullptr ? vp->fadeRate : -1; }

void UpdateVPFade(Viewport* vp) {
  if (vp == nullptr) return;
  const int level = vp->fadeLevel, target = vp->fadeTarget;
  if (level < target) {
    const int stepped = level + vp->fadeRate;
    vp->fadeLevel = int16_t(stepped > target ? target : stepped);
    vp->colourCountdown = 3;
  } else if (level > target) {
    const int stepped = level - vp->fadeRate;
    vp->fadeLevel = int16_t(stepped < target ? target : stepped);
    vp->colourCountdown = 3;
  }
  if (vp->colourCountdown != 0) {
    --vp->colourCountdown;
    ViewportColourChange(vp);
  }
}

BOOL IsViewportFading(Viewport* vp) {
  if (vp != nullptr && vp->colourCountdown == 0 && vp->fadeLevel == vp->fadeTarget) return FALSE;
  return TRUE;
}

void ViewportColourChange(Viewport*) {}

// Both passes read the next link after the work on the current record, so
// a callback may add or remove other records but not its own.
void PrepareViewports(void) {
  if (RootVPRes == nullptr) return;
  for (NodeHeader* at = RootVPRes->next; at != RootVPRes; at = at->next) {
    Viewport* vp = AsViewport(at);
    if (vp->ot == nullptr || vp->latch != 0) continue;
    for (NodeHeader* r = vp->rids.next; r != &vp->rids; r = r->next) {
      RID* rid = reinterpret_cast<RID*>(r);
      if (rid->callback != nullptr) rid->callback(vp, rid);
    }
  }
  for (NodeHeader* at = RootVPRes->next; at != RootVPRes; at = at->next) {
    Viewport* vp = AsViewport(at);
    vp->prevRect = vp->rect;
    vp->prevClip = vp->clip;
    vp->prevOriginX = vp->originX;
    vp->prevOriginY = vp->originY;
  }
}

void ProcessViewports(void) {
  if (RootVPRes == nullptr) return;
  for (NodeHeader* at = RootVPRes->next; at != RootVPRes; at = at->next) {
    Viewport* vp = AsViewport(at);
    if (vp->disable == 0) {
      ProcessViewport(vp);
    } else if (vp->ot != nullptr) {
      // Records pushed this frame onto a viewport that is not drawn would
      // otherwise stay linked into the next frame, after their pool records
      // have been handed out again.
      for (int b = 0; b < vp->buckets; ++b) vp->ot[b] = nullptr;
    }
  }
  for (NodeHeader* at = RootVPRes->next; at != RootVPRes; at = at->next) {
    Viewport* vp = AsViewport(at);
    vp->latch = vp->disable;
  }
}
