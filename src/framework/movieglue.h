// The movie glue: the game's layer over the movie player. It names the 35
// movies, opens one with the game's three callbacks, stops it at a chosen
// frame, parks a mission movie while a bonus room plays its own, and keeps
// the game data that travels inside the movie file: the sprite images
// ("DATA" hunks, in a ring buffer) and the per-frame target records ("CRET"
// hunks, in a creature block). Window thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "media/nmm.h"
#include "media/streamer.h"

// A movie: a named variable holding the movie's path, written for drive E:
// (the first character is replaced by the data drive when it is opened).
// Callers pass the address of the variable.
using MovieDescriptor = const char*;

extern MovieDescriptor m1s1Movie, m1s2Movie, m1s3Movie, m2s1Movie, m2s2Movie, m2s3Movie, m3s1Movie,
    m3s2Movie;
extern MovieDescriptor logoMovie, titleMovie, mselMovie, shooMovie, powerupMovie, damageMovie,
    gameoverMovie;
extern MovieDescriptor secretbMovie, secretkMovie, secretdMovie, secreteMovie, secretlMovie,
    secretnMovie, secretgMovie, secretiMovie, secretjMovie, secretvMovie;
extern MovieDescriptor door01Movie, door02Movie, door03Movie, door04Movie, door05Movie, door06Movie,
    door07Movie, door08Movie, door09Movie, door10Movie;

// The 35 descriptors in their fixed order (0 m1s1Movie .. 34 door10Movie).
constexpr int kMovieCount = 35;
extern MovieDescriptor* const MovieTable[kMovieCount];

// One target of a movie frame, 16 bytes as carried in a "CRET" hunk.
struct AlienRecord {
  int16_t id;        // 0   0..4095: the target's state and frame-to-shoot index
  int8_t type;       // 2   0: the type the frame-to-shoot table gives
  uint8_t cue;       // 3   sound cue 1..16
  int16_t w;         // 4   width in pixels
  int16_t h;         // 6   height in pixels
  int16_t x;         // 8   screen pixels
  int16_t y;         // 10
  uint16_t image;    // 12  sprite data at ringBuffer + 16 x image
  uint8_t column;    // 14  texture column / 4
  uint8_t row;       // 15  texture row
};
static_assert(sizeof(AlienRecord) == 16, "AlienRecord is 16 bytes");

// A creature block: 16,384 bytes, holding the records of one frame.
constexpr uint32_t kAlienBlockBytes = 16384;
constexpr int kMaxAlienRecords = int((kAlienBlockBytes - 4) / sizeof(AlienRecord));  // 1,023

// The "CRET" payload: a word not read, the record count, the records.
struct AlienBlock {
  int16_t unused;    // 0
  uint16_t count;    // 2   records that follow
  AlienRecord records[kMaxAlienRecords];  // 4
};
static_assert(offsetof(AlienBlock, records) == 4, "records follow the 4-byte head");
static_assert(sizeof(AlienBlock) <= kAlienBlockBytes, "a block fits its 16,384 bytes");

// The two ring buffers of sprite images, 512,000 bytes each; ringBuffer is
// the one in use.
constexpr uint32_t kRingBufferBytes = 512000;
extern uint8_t NormalringBuffer[kRingBufferBytes];
extern uint8_t SecretringBuffer[kRingBufferBytes];
extern uint8_t* ringBuffer;

// The two creature blocks (from the heap, made by MoviePlayerInit); AlienCrts
// is the one in use. The secret pair serves a bonus room's movie while a
// mission movie is parked.
extern AlienBlock* NormalAlienCrts;
extern AlienBlock* SecretAlienCrts;
extern AlienBlock* AlienCrts;
// The records of the frame being processed, or null.
extern AlienBlock* pAlienData;

// 1 while no movie is in progress.
extern int bMovieDonePlaying;
// The last frame of the current segment (9999 when the caller gave 0).
extern uint32_t MovieStopFrame;
// One-shot requests of the bonus-room code, taken by the next StartMovie:
// park the running movie, or return to the parked one.
extern int bStartInterruptMovie;
extern int bStopInterruptMovie;
// The number of the movie frame now shown.
extern int CurFrameDisplayed;

// Starts `movie` (the address of a descriptor) at `startFrame`, to stop after
// `stopFrame` (0: to the end); `background` is the transparent-background
// index (0 opaque, n > 0 background picture n - 1 behind the movie).
void StartMovie(MovieDescriptor* movie, int startFrame, int stopFrame, int background);
// 0 closes the movie, 1 pauses it, 2 does nothing, 3 pauses a playing movie
// and marks it done.
void StopMovie(int mode);
// Once, at the game-loop task's creation: no movie in progress, the creature
// blocks made, the normal pair selected.
void MoviePlayerInit(void);
// Once a frame while a movie is in progress: pauses it past its stop frame.
void MoviePlayer(void);
// bMovieDonePlaying.
int MovieDonePlaying(void);
// 1 selects the secret ring buffer and creature block, 0 the normal ones.
void SwitchToSecret(int flag);

// The three callbacks the glue hands to the movie player.
void framecallback(int frame, NMPHeader* header, int shown);
int UnknownHunkCallback(Streamer* stream, uint32_t id, uint32_t size);
void errorcallback(void);
