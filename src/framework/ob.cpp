// The sprite-object list (see ob.h). Every call ignores a NULL object, so a
// caller that got no object from a full heap goes on without one.
#include "framework/ob.h"

#include "display/nxn.h"
#include "engine/heap.h"
#include "framework/gamehooks.h"

// Keeps the drawable objects in a circular doubly linked list whose root is a bare link, so
// linking and unlinking need no special case for an empty list or either end. ob_add puts a zeroed
// object at the tail, ob_init and the setters fill it in, and ob_set_priority moves it to its
// place. ob_plot walks from the head until it is back at the root.
ObLink obroot = {&obroot, &obroot};

namespace {

constexpr int16_t kAddedPriority = 0x7FFF;
constexpr int16_t kFullScale = 32;

void Unlink(ObLink* l) {
  l->prev->next = l->next;
  l->next->prev = l->prev;
  // Linked to itself, the object can be unlinked again without touching the list.
  l->next = l->prev = l;
}

// Links `l` in front of `at` (the root itself for the tail).
void LinkBefore(ObLink* l, ObLink* at) {
  l->next = at;
  l->prev = at->prev;
  at->prev->next = l;
  // Written last, because the two steps before it still need the old predecessor of `at`.
  at->prev = l;
}

}  // namespace

void ob_mem_init(void) { obroot.next = obroot.prev = &obroot; }

// Each ob_free unlinks the head, so the loop ends once the root points at itself.
void ob_mem_close(void) {
  while (obroot.next != &obroot) ob_free(static_cast<Ob*>(obroot.next));
  ob_mem_init();
}

Ob* ob_add(uint8_t type) {
  auto* ob = static_cast<Ob*>(MallocAttrib(sizeof(Ob), MEMF_ZERO));
  if (ob == nullptr) return nullptr;
  ob->priority = kAddedPriority;
  ob->img = nullptr;
  ob->hscale = ob->vscale = kFullScale;
  ob->type = type;
  // The tail is used despite the high priority, so the object takes its ordered place only through
  // ob_set_priority.
  LinkBefore(ob, &obroot);
  return ob;
}

void ob_free(Ob* ob) {
  if (ob == nullptr) return;
  Unlink(ob);
  MemoryFree(nullptr, ob);
}

void ob_init(Ob* ob, const ObDef* def) {
  if (ob == nullptr || def == nullptr) return;
  ob->x = def->x;
  ob->y = def->y;
  ob->pixw = def->pixw;
  ob->pixh = def->pixh;
  ob->xhotspot = def->xhotspot;
  ob->yhotspot = def->yhotspot;
  ob->img = def->img;
  ob->flags = def->flags;
  ob->hscale = ob->vscale = kFullScale;
}

void ob_set_priority(Ob* ob, int16_t priority) {
  if (ob == nullptr) return;
  // Taken out first, so that the search cannot stop at the object itself and link it to itself.
  Unlink(ob);
  ob->priority = priority;
  ObLink* at = obroot.next;
  while (at != &obroot && static_cast<Ob*>(at)->priority > priority) at = at->next;
  // Among equals the latest goes in front: setting 5 in a list of 9, 5, 2 gives 9, new 5, old 5,
  // 2.
  LinkBefore(ob, at);
}

void ob_set_img(Ob* ob, const NxNFrame* img) {
  if (ob) ob->img = img;
}
void ob_set_x(Ob* ob, int16_t x) {
  if (ob) ob->x = x;
}
void ob_set_y(Ob* ob, int16_t y) {
  if (ob) ob->y = y;
}
void ob_set_pixw(Ob* ob, int16_t pixw) {
  if (ob) ob->pixw = pixw;
}
void ob_set_pixh(Ob* ob, int16_t pixh) {
  if (ob) ob->pixh = pixh;
}
void ob_set_xhotspot(Ob* ob, int16_t xhotspot) {
  if (ob) ob->xhotspot = xhotspot;
}
void ob_set_yhotspot(Ob* ob, int16_t yhotspot) {
  if (ob) ob->yhotspot = yhotspot;
}
void ob_set_hscale(Ob* ob, int16_t hscale) {
  if (ob) ob->hscale = hscale;
}
void ob_set_vscale(Ob* ob, int16_t vscale) {
  if (ob) ob->vscale = vscale;
}
void ob_set_flags(Ob* ob, int16_t flags) {
  if (ob) ob->flags = flags;
}
int16_t ob_get_flags(const Ob* ob) { return ob ? ob->flags : 0; }
void ob_set_type(Ob* ob, uint8_t type) {
  if (ob) ob->type = type;
}
uint8_t ob_get_type(const Ob* ob) { return ob ? ob->type : 0; }

void ob_set_pixdepth(Ob*, int16_t) {}
void ob_set_dwidth(Ob*, int16_t) {}
void ob_set_iheight(Ob*, int16_t) {}
void ob_set_iwidth(Ob*, int16_t) {}

void ob_plot(Viewport* vp) {
  BlitPlotCount(vp);
  for (ObLink* l = obroot.next; l != &obroot; l = l->next) {
    const Ob* ob = static_cast<const Ob*>(l);
    if ((ob->flags & OB_HIDDEN) || ob->img == nullptr) continue;
    if (ob->type == OB_PLAIN) {
      PlotNxNSprFrame(vp, ob->img, int16_t(ob->x - ob->xhotspot), int16_t(ob->y - ob->yhotspot), 0, 0,
                      (ob->flags & OB_MIRROR) ? 1 : 0);
    } else if (ob->type == OB_SCALED) {
      // The hot spot scales with the picture (truncated toward zero).
      scaleNxNSpriteFrame(vp, ob->img, int16_t(ob->x - ob->xhotspot * ob->hscale / 32),
                          int16_t(ob->y - ob->yhotspot * ob->vscale / 32), 0, 0, ob->hscale, ob->vscale);
    }
  }
}
