// The movie player: plays one movie file at a time, picture and sound, in
// step with the game. The owner opens a movie with three callbacks and then
// calls NMPNextFrame once per game loop; each call reads hunks until one
// video frame has been processed, queuing its sound into the streamed sound
// buffer, waits until the frame is due by the movie timer and the audio
// clock, decodes it into the player's frame buffer and copies it into
// `output` unless it is four or more frame periods late. A second movie may
// be parked while another plays. Window thread only, but for the timer
// callback, which only decrements ItsTimeToDoIt.
#pragma once

#include <atomic>
#include <cstdint>

#include "display/frame.h"
#include "media/movieaudio.h"
#include "media/nmm.h"
#include "media/streamer.h"
#include "platform/win32.h"

enum NMPState : int {
  NMP_STOPPED = 0,
  NMP_PLAYING = 1,
  NMP_NO_AUDIO = 3,  // no sound streamer could be made
  NMP_PAUSED = 4,
};

// After every "BODY": its number (from 0), the movie's header, and 1 when the
// frame was copied to `output` or the body was empty, 0 when it was dropped.
using NMPFrameCallback = void (*)(int frame, NMPHeader* header, int shown);
// For every hunk other than "BODY", "AUDO" and "YCCF": either reads the
// `size` payload bytes with StreamerRead and returns nonzero (it took the
// hunk), or reads nothing and returns 0 (it declined it). The player keeps
// its place in the file by what was read, not by the answer: whatever part
// of the payload the callback left unread is skipped, and a callback that
// read past its hunk ends the movie.
using NMPUnknownHunkCallback = int (*)(Streamer* stream, uint32_t id, uint32_t size);
// A start that failed after the player record existed, a movie without
// sound, or a frame that never became due.
using NMPErrorCallback = void (*)(void);

// Slots in this order; a null slot is skipped.
struct NMPCallbacks {
  NMPFrameCallback frame;
  NMPUnknownHunkCallback unknownHunk;
  NMPErrorCallback error;
};

// The frame buffer: 320 x 240 FramePixels.
constexpr uint32_t kNMPFrameBufferBytes = kFrameBytes;
// Bounds on what a movie file may ask for: a hunk the player buffers (and
// the header's largest hunk) up to 16 MiB; a frame waits at most 499 ms.
constexpr uint32_t kNMPMaxHunkBytes = 16u << 20;
constexpr int kNMPFrameWaitSleeps = 499;

// One open movie (a zeroed global-memory block).
struct NMPPlayer {
  int state;                  // NMPState
  uint32_t hunkCapacity;
  uint8_t* hunkBuffer;        // global memory, or null
  uint32_t timerId;
  uint32_t timerResolution;   // ms, begun with timeBeginPeriod
  int audioBytesPerFrame;     // 16-bit output bytes of one frame period
  FramePixel* frameBuffer;    // 320 x 240, global memory
  FramePixel* decodeOrigin;   // top-left of the centred picture in frameBuffer
  NMPHeader header;
  int32_t bytesLeft;          // in the container
  int frame;                  // "BODY" hunks processed
  int playing;                // what NMPIsMoviePlaying reports
  int volume;                 // 0..16
  int width, height;          // picture size in pixels
  NMPCallbacks callbacks;
  Streamer* stream;
  AudioStreamer* audio;       // null when none
  HGLOBAL memory, hunkMemory, frameMemory;  // the blocks behind the pointers
};

extern NMPPlayer* pNMP;             // the current movie, or null
extern NMPPlayer* pNMPInterrupted;  // a parked movie, or null
// Frames processed minus timer periods elapsed, shared by every movie: a
// frame is due when it is below 0.
extern std::atomic<int> ItsTimeToDoIt;
extern int bDropFrame;  // the last decoded frame was not shown

// Opens and starts a movie (any current one is stopped first; a parked one
// stays). 0 when the record or its streamer cannot be had; otherwise 1, also
// when the start fails later (the error callback has then been called).
int NMPOpen(const char* fileName, NMPCallbacks* callbacks, int volume, unsigned startOffset);
// One frame step, repeated at once while the frame just decoded was dropped.
void NMPNextFrame(void);
// Stops and releases the current movie, in any state; a parked one stays.
void NMPClose(void);
// Nonzero pauses, 0 resumes the current movie (playing or paused only).
void NMPPause(int pause);
BOOL NMPIsPaused(void);
BOOL NMPIsMoviePlaying(void);
// 1 parks the current movie (its timer and streamer run on, its sound
// stops); 0 makes the parked movie current again and restarts its sound.
void NMPInterrupt(int flag);
BOOL NMPIsInterrupted(void);

// Internal, exposed for tests.
int PlayMovieThreadFuncStart(NMPPlayer* player);
void PlayMovieThreadFuncStop(void);
int MoviePlayerWhileLoop(void);
void mmTimerCallback(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);
