// The sprite-object list: one object per on-screen picture the game manages
// (panels, icons, sights, debris, death animations, bonus-room targets,
// high-score letters), kept in one priority-ordered list rooted at obroot and
// drawn, head first and so in front, once a frame by ob_plot. An object's
// picture is a tile-mosaic frame of a graphics bank.
#pragma once

#include <cstdint>

struct NxNFrame;
struct Viewport;

// Flags: a hidden object is not drawn; a mirrored one (OB_PLAIN only) is
// drawn reflected left to right. Other bits are kept and ignored.
constexpr int16_t OB_HIDDEN = 0x01;
constexpr int16_t OB_MIRROR = 0x10;

// Types: drawn 1:1, or scaled in 1/32 steps. Any other type is never drawn.
constexpr uint8_t OB_PLAIN = 1;
constexpr uint8_t OB_SCALED = 2;

// The links of the circular list; the root has nothing else.
struct Ob;
struct ObLink {
  ObLink* next;
  ObLink* prev;
};

// One object (a zeroed engine-heap block).
struct Ob : ObLink {
  int16_t priority;          // higher nearer the head; 0x7FFF when added
  const NxNFrame* img;       // the picture; NULL draws nothing
  int16_t x, y;              // screen position of the hot spot
  int16_t pixw, pixh;        // picture size, kept for the game, not used to draw
  int16_t xhotspot, yhotspot;  // the hot spot inside the picture
  int16_t unused;
  int16_t hscale, vscale;    // 1/32 (32 = full size), for OB_SCALED
  int16_t flags;             // OB_HIDDEN, OB_MIRROR
  uint8_t type;              // OB_PLAIN, OB_SCALED
};

// The initialiser the game's tables hold.
struct ObDef {
  int16_t x, y, pixw, pixh, xhotspot, yhotspot;
  const NxNFrame* img;
  int16_t unused;  // not read
  int16_t flags;
};

// The list root: empty when its next link points at itself.
extern ObLink obroot;

// Makes the list empty; once at start-up (OrboInit).
void ob_mem_init(void);
// Frees every object and leaves the list empty.
void ob_mem_close(void);

// A new object at the tail of the list: priority 0x7FFF, no picture, at
// (0, 0) with hot spot (0, 0), full size, no flags, the given type. NULL,
// with nothing linked, when the heap has no room.
Ob* ob_add(uint8_t type);
// Unlinks and frees an object.
void ob_free(Ob* ob);
// Copies position, size, hot spot, picture and flags from `def` and resets
// both scales to 32; priority, type and links stay.
void ob_init(Ob* ob, const ObDef* def);
// Re-inserts the object before the first one (from the head) whose priority
// is less than or equal to `priority`, or at the tail when none is.
void ob_set_priority(Ob* ob, int16_t priority);

void ob_set_img(Ob* ob, const NxNFrame* img);
void ob_set_x(Ob* ob, int16_t x);
void ob_set_y(Ob* ob, int16_t y);
void ob_set_pixw(Ob* ob, int16_t pixw);
void ob_set_pixh(Ob* ob, int16_t pixh);
void ob_set_xhotspot(Ob* ob, int16_t xhotspot);
void ob_set_yhotspot(Ob* ob, int16_t yhotspot);
void ob_set_hscale(Ob* ob, int16_t hscale);
void ob_set_vscale(Ob* ob, int16_t vscale);
void ob_set_flags(Ob* ob, int16_t flags);
int16_t ob_get_flags(const Ob* ob);  // 0 for NULL
void ob_set_type(Ob* ob, uint8_t type);
uint8_t ob_get_type(const Ob* ob);   // 0 for NULL
// Accepted and ignored: nothing in the drawing depends on them.
void ob_set_pixdepth(Ob* ob, int16_t value);
void ob_set_dwidth(Ob* ob, int16_t value);
void ob_set_iheight(Ob* ob, int16_t value);
void ob_set_iwidth(Ob* ob, int16_t value);

// Draws every object that is not hidden and has a picture, head to tail,
// into bucket 0 of the viewport (so the head lies in front). Calls the HUD's
// BlitPlotCount first.
void ob_plot(Viewport* vp);
