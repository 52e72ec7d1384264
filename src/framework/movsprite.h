// The movie-frame sprites: the targets of a movie frame, turned from the
// frame's "CRET" records and the "DATA" images of the ring buffer into
// sprites drawn over the movie picture. Each shown frame fills one of two
// buffers of 250 slots (with texture pages and CLUTs of its own) while the
// other, filled at the frame before, is drawn. Also a few small services of
// the game framework (ButtonPressed, QuitGame, PBKIdle).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct AlienRecord;
struct Viewport;

// One slot: the decoded sprite of one record.
struct FrameObject {
  uint8_t* dest;        // first texel of the decoded image in texture memory
  const uint8_t* src;   // the record's image in the ring buffer
  int16_t x, y;         // screen position of the top-left pixel
  int16_t w, h;         // size in pixels
  int16_t rowbytes;     // bytes of one packed 4-bit row, ((w + 7) & ~7) / 2
  uint8_t active;       // nonzero draws the slot (setActive)
  uint8_t flash;        // nonzero: the next insertion into this slot draws white
  uint8_t drawn;        // set once the slot's buffer has been drawn
  uint8_t valid;        // holds an image inserted in this buffer's last frame
  int32_t packedsize;   // h x rowbytes
  int32_t paddedsize;   // packedsize raised to a multiple of 32
  int16_t u, v;         // texel column (4 x the record's column, 0..1020) and row
  int16_t tpage;        // texture page
  int16_t clut;         // ClutId the slot is drawn with
  int16_t slot;         // slot number
  int32_t frame;        // CurFrameDisplayed at insertion
  int16_t id;           // the record's id
};

constexpr int kFrameObjects = 250;
// The first texture page of the sprites: buffer t uses pages 18 + 2t and
// 19 + 2t while the texture column stays below 512.
constexpr int kFrameObjectPage = 18;

// The two buffers, the one being filled and its index (0 for Objects1).
extern FrameObject Objects1[kFrameObjects];
extern FrameObject Objects2[kFrameObjects];
extern FrameObject* Objects;
extern int tpage_dblbuf;

// 1 while the buffer filled last holds a frame to draw.
extern int16_t validObjects;
// A target segment is playing (set by the game flow, cleared by the movie
// glue when a movie ends).
extern uint8_t SegPlay;

// One image byte as two 8-bit texels, low nibble first: entry b is
// (b & 15) | ((b >> 4) << 8), stored little-endian.
constexpr std::array<uint16_t, 256> MakeNib2Char() {
  std::array<uint16_t, 256> t{};
  for (int b = 0; b < 256; ++b) t[std::size_t(b)] = uint16_t((b & 15) | ((b >> 4) << 8));
  return t;
}
inline constexpr std::array<uint16_t, 256> nib2char = MakeNib2Char();

// The CLUT id of slot `slot` of buffer `buffer`: 360 + 64 x (250 x buffer + slot).
constexpr int FrameObjectClut(int buffer, int slot) { return 360 + 64 * (kFrameObjects * buffer + slot); }

// Once at start-up: the 500 slot CLUTs (16 colours each) and the five
// single-colour CLUTs of white flashing and coloured text.
void InitCreatureCluts(void);

// Fills slot `slot` of the buffer being filled from a record: its palette
// into the slot's CLUT, its run-length image decoded into texture memory.
// A record that cannot be placed whole (a slot outside 0..249, an image
// outside the ring buffer, rows that would leave texture memory, an empty
// size, a slot CLUT that was never registered) leaves the slot invalid and
// writes nothing.
void objInsert(const AlienRecord* record, int16_t slot);
// Set the active, flash or valid byte of a slot of the buffer being filled.
void setActive(int16_t slot, uint8_t value);
void setFlash(int16_t slot, uint8_t value);
void setValid(int16_t slot, uint8_t value);

// The per-frame step, called by the movie frame callback for every shown
// frame: clears the buffer being filled, hands the frame's records
// (pAlienData) to the game, and swaps the buffers.
void processObjs(void);
// Draws the valid, active slots of the buffer filled last.
void do_blit_objs(Viewport* vp);

// Decodes a slot's image (its 32-byte palette skipped) into texture memory
// at its dest, row by row 256 bytes apart. Reads stop at the end of the ring
// buffer in use and writes at the end of texture memory.
void ASM_UnRunLength(FrameObject* slot);
void unRunLength(FrameObject* slot);

// 1 when the last input scan saw a key pressed, the left mouse button down
// or joystick 0's first button down; else 0.
int ButtonPressed(void);
// Sends the window's Exit command (101).
void QuitGame(void);
// Dispatches every message waiting in the window's queue.
void PBKIdle(void);
// Accepted and ignored.
void start_please_wait(void);
void stop_please_wait(void);
