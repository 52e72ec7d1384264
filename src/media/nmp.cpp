// The movie player: start, the frame step with its pacing by the movie timer
// and the audio clock, pause, park and release.
#include "media/nmp.h"

#include <algorithm>
#include <cstring>

#include "display/display.h"
#include "media/nmpvideo.h"
#include "platform/mmsystem.h"

NMPPlayer* pNMP;
NMPPlayer* pNMPInterrupted;
std::atomic<int> ItsTimeToDoIt;
int bDropFrame;

// Runs on the timer's thread: one more frame period has passed.
void mmTimerCallback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  reinterpret_cast<std::atomic<int>*>(user)->fetch_sub(1, std::memory_order_relaxed);
}

static void* AllocZeroed(uint32_t bytes, HGLOBAL* memory) {
  *memory = GlobalAlloc(GPTR, bytes);
  return *memory != nullptr ? GlobalLock(*memory) : nullptr;
}

static void FreeBlock(HGLOBAL* memory) {
  if (*memory != nullptr) GlobalFree(*memory);
  *memory = nullptr;
}

static void CallError(NMPPlayer* p) {
  if (p->callbacks.error != nullptr) p->callbacks.error();
}

static bool Alive(const NMPPlayer* p) { return p->state == NMP_PLAYING || p->state == NMP_PAUSED; }

// Releases what the start acquired: timer, sound, buffers (not the streamer
// or the record).
static void ReleaseStartParts(NMPPlayer* p) {
  if (p->timerId != 0) {
    timeKillEvent(p->timerId);
    p->timerId = 0;
  }
  if (p->timerResolution != 0) {
    timeEndPeriod(p->timerResolution);
    p->timerResolution = 0;
  }
  KE_DSReleaseAudioStreamer(p->audio);
  p->audio = nullptr;
  FreeBlock(&p->hunkMemory);
  p->hunkBuffer = nullptr;
  p->hunkCapacity = 0;
  FreeBlock(&p->frameMemory);
  p->frameBuffer = nullptr;
  p->decodeOrigin = nullptr;
}

static void ReleasePlayer(NMPPlayer* p) {
  p->playing = 0;
  p->state = NMP_STOPPED;
  ReleaseStartParts(p);
  StreamerClose(p->stream);
  p->stream = nullptr;
  HGLOBAL memory = p->memory;
  GlobalFree(memory);
}

void PlayMovieThreadFuncStop(void) {
  if (pNMP == nullptr) return;
  NMPPlayer* p = pNMP;
  pNMP = nullptr;
  ReleasePlayer(p);
}

// A start failure after the head was read: what was acquired goes, the
// record stays current and stopped.
static int StartFailed(NMPPlayer* p) {
  ReleaseStartParts(p);
  p->state = NMP_STOPPED;
  CallError(p);
  return 0;
}

// Makes sure the hunk buffer holds `size` bytes (a larger one replaces it,
// contents not kept). False when it cannot.
static bool HoldHunk(NMPPlayer* p, uint32_t size) {
  if (size <= p->hunkCapacity) return true;
  FreeBlock(&p->hunkMemory);
  p->hunkBuffer = nullptr;
  p->hunkCapacity = 0;
  if (size > kNMPMaxHunkBytes) return false;
  p->hunkBuffer = static_cast<uint8_t*>(AllocZeroed(size, &p->hunkMemory));
  if (p->hunkBuffer == nullptr) return false;
  p->hunkCapacity = size;
  return true;
}

int PlayMovieThreadFuncStart(NMPPlayer* p) {
  int ready = 0;
  for (int i = 0; i < 100 && !(ready = STREAM_IsStreamPending(p->stream)); ++i) Sleep(20);
  if (!ready) {
    CallError(p);
    return 0;
  }

  if (NMMReadStart(p->stream, &p->header, &p->bytesLeft) != NMM_START_OK) {
    StreamerClose(p->stream);
    p->stream = nullptr;
    CallError(p);
    return 0;
  }
  const NMPHeader& h = p->header;
  const int fps = h.frameRate >> 8;
  // A movie the player cannot pace, place or buffer is refused as a bad
  // start: no frame rate, a picture outside the frame buffer (the decoder
  // always writes 8 x 8 blocks from the centred origin), or a largest hunk
  // no movie has. The frame count is the owner's; the player never reads it.
  p->width = h.blocksAcross * h.blockWidth;
  p->height = h.blocksDown * h.blockHeight;
  const int left = (kFrameWidth - p->width) / 2, top = (kFrameHeight - p->height) / 2;
  const bool fits = p->width <= kFrameWidth && p->height <= kFrameHeight &&
                    left + h.blocksAcross * 8 <= kFrameWidth && top + h.blocksDown * 8 <= kFrameHeight;
  if (fps == 0 || !fits || h.largestHunk > kNMPMaxHunkBytes) return StartFailed(p);

  HMMIO file = p->stream->file.load();
  if (file != nullptr) mmioSetBuffer(file, nullptr, LONG(78643200u / h.frameRate), 0);

  p->frameBuffer = static_cast<FramePixel*>(AllocZeroed(kNMPFrameBufferBytes, &p->frameMemory));
  if (p->frameBuffer == nullptr) return StartFailed(p);
  p->decodeOrigin = p->frameBuffer + top * kFrameWidth + left;

  if (h.largestHunk != 0) {
    p->hunkBuffer = static_cast<uint8_t*>(AllocZeroed(h.largestHunk, &p->hunkMemory));
    if (p->hunkBuffer == nullptr) return StartFailed(p);
    p->hunkCapacity = h.largestHunk;
  }

  p->audio = KE_DSSetStreamBuf(&p->header, p->volume);
  if (p->audio == nullptr) p->state = NMP_NO_AUDIO;

  ItsTimeToDoIt.store(0, std::memory_order_relaxed);

  TIMECAPS caps{};
  if (timeGetDevCaps(&caps, sizeof caps) != TIMERR_NOERROR) return StartFailed(p);
  const UINT resolution = std::min<UINT>(std::max<UINT>(caps.wPeriodMin, 1), caps.wPeriodMax);
  timeBeginPeriod(resolution);
  p->timerResolution = resolution;
  UINT period = 1000 / fps + (1000 % fps != 0 ? 1 : 0);
  period = std::clamp<UINT>(period, resolution, std::max<UINT>(caps.wPeriodMax, resolution));
  p->timerId = timeSetEvent(period, resolution, mmTimerCallback, reinterpret_cast<DWORD_PTR>(&ItsTimeToDoIt),
                            TIME_PERIODIC);
  if (p->timerId == 0) return StartFailed(p);

  p->audioBytesPerFrame = int(h.sampleRate) * 2 * h.channels / fps;

  if (p->state == NMP_NO_AUDIO) {
    // Without its sound the movie cannot be paced: it ends at the first
    // frame step, and the owner hears of it so that it does not wait on it.
    CallError(p);
  }
  if (p->state == NMP_STOPPED) p->state = NMP_PLAYING;
  MoviePlayerWhileLoop();
  return 1;
}

int NMPOpen(const char* fileName, NMPCallbacks* callbacks, int volume, unsigned startOffset) {
  if (pNMP != nullptr) PlayMovieThreadFuncStop();
  HGLOBAL memory = nullptr;
  auto* p = static_cast<NMPPlayer*>(AllocZeroed(sizeof(NMPPlayer), &memory));
  if (p == nullptr) return 0;
  p->memory = memory;
  pNMP = p;
  p->stream = StreamerOpen(hwndApp, fileName, startOffset);
  if (p->stream == nullptr) {
    pNMP = nullptr;
    GlobalFree(memory);
    return 0;
  }
  if (callbacks != nullptr) p->callbacks = *callbacks;
  p->state = NMP_STOPPED;
  p->frame = 0;
  p->volume = volume;
  PlayMovieThreadFuncStart(p);
  return 1;
}

static void ShowFrame(const NMPPlayer* p) {
  if (output != nullptr) memcpy(output, p->frameBuffer, kNMPFrameBufferBytes);
}

// Sets the counter from the audio clock when it has drifted more than one
// frame from the pictures.
static void SyncToAudio(NMPPlayer* p) {
  if ((p->header.flags & NMP_FLAG_NO_SYNC) || p->audio == nullptr || p->audioBytesPerFrame <= 0) return;
  const int64_t bpf = p->audioBytesPerFrame;
  const int64_t expected = int64_t(p->frame) * bpf;
  const int64_t played = KE_DSGetStreamerBytesPlayed(p->audio);
  if (played > expected + bpf)
    ItsTimeToDoIt.store(int(-(((played - expected) / bpf + 1) / 2)), std::memory_order_relaxed);
  else if (played < expected - bpf)
    ItsTimeToDoIt.store(int(((expected - played) / bpf + 1) / 2), std::memory_order_relaxed);
}

// A decoded "BODY" in the hunk buffer: wait until it is due, decode, show
// unless late. 0 when the wait ran out (the movie has failed).
static int PlayFrame(NMPPlayer* p, uint32_t size) {
  SyncToAudio(p);
  int sleeps = 0;
  while (ItsTimeToDoIt.load(std::memory_order_relaxed) >= 0 && Alive(p) && sleeps < kNMPFrameWaitSleeps) {
    Sleep(1);
    ++sleeps;
  }
  if (!Alive(p)) return 1;
  if (ItsTimeToDoIt.load(std::memory_order_relaxed) >= 0) {
    p->state = NMP_STOPPED;
    p->playing = 0;
    CallError(p);
    KE_DSReleaseAudioStreamer(p->audio);
    p->audio = nullptr;
    return 0;
  }
  GenerateNMCFrame(p->decodeOrigin, p->header.blocksAcross, p->header.blocksDown, p->header.blockWidth,
                   p->header.blockHeight, p->hunkBuffer, size, p->frameBuffer);
  int shown;
  if (ItsTimeToDoIt.load(std::memory_order_relaxed) >= -3) {
    ShowFrame(p);
    shown = 1;
    bDropFrame = 0;
  } else {
    shown = 0;
    bDropFrame = 1;
  }
  thisframe = p->frame;
  if (p->callbacks.frame != nullptr) p->callbacks.frame(p->frame, &p->header, shown);
  p->playing = 1;
  return 1;
}

int MoviePlayerWhileLoop(void) {
  NMPPlayer* p = pNMP;
  if (p == nullptr) return 0;
  if (p->state == NMP_PAUSED) {
    ShowFrame(p);
    return 1;
  }
  const int swapped = NMPIsSwapped(&p->header);
  for (;;) {
    NMMHunkHeader hunk;
    // NMMNextHunk takes the hunk's 8 + size from the bytes left; a hunk that
    // starts inside the container is processed even when it runs past its
    // end, and is the last.
    if (p->state != NMP_PLAYING || p->bytesLeft <= 0 || !NMMNextHunk(p->stream, &p->header, &p->bytesLeft, &hunk)) {
      PlayMovieThreadFuncStop();
      return 1;
    }
    if (hunk.id == NMM_ID_YCCF) {
      YCCFRecord record;
      if (NMMReadYCCF(p->stream, &p->header, hunk.size, &record)) SetCurYCrCbInvMatrix(&record);
    } else if (hunk.id == NMM_ID_BODY) {
      if (hunk.size == 0) {
        if (p->callbacks.frame != nullptr) p->callbacks.frame(p->frame, &p->header, 1);
      } else {
        // A short read means the file ended under the movie: it ends here.
        if (!HoldHunk(p, hunk.size) || !StreamerRead(p->stream, p->hunkBuffer, int(hunk.size))) {
          p->state = NMP_STOPPED;
          continue;
        }
        if (swapped) FlipNMCBuf(p->hunkBuffer, hunk.size);
        if (!PlayFrame(p, hunk.size)) return 0;
      }
      if (!Alive(p)) {
        PlayMovieThreadFuncStop();
        return 1;
      }
      p->frame++;
      ItsTimeToDoIt.fetch_add(1, std::memory_order_relaxed);
      return 1;
    } else if (hunk.id == NMM_ID_AUDO) {
      if (!HoldHunk(p, hunk.size) || !StreamerRead(p->stream, p->hunkBuffer, int(hunk.size))) {
        p->state = NMP_STOPPED;
        continue;
      }
      if (p->audio != nullptr) KE_DSAddPlayAudio(p->audio, p->hunkBuffer, hunk.size, swapped);
    } else {
      // The owner takes the payload or declines it; what it took is told by
      // the stream's position, not by its answer (nmp.h). Whatever it left is
      // skipped, so the next hunk head is found whatever it did; one that
      // read past its hunk has lost the stream's place: the movie ends.
      const uint32_t before = p->stream->position;
      if (p->callbacks.unknownHunk != nullptr) p->callbacks.unknownHunk(p->stream, hunk.id, hunk.size);
      const uint32_t consumed = p->stream->position - before;
      if (consumed > hunk.size)
        p->state = NMP_STOPPED;
      else if (consumed < hunk.size && !NMMSkip(p->stream, hunk.size - consumed))
        p->state = NMP_STOPPED;
    }
  }
}

void NMPNextFrame(void) {
  MoviePlayerWhileLoop();
  // A frame callback may pause on a dropped frame: the paused step shows the
  // picture and the catch-up ends there.
  while (pNMP != nullptr && bDropFrame && pNMP->state != NMP_PAUSED) MoviePlayerWhileLoop();
  if (bDropFrame && pNMP == nullptr) bDropFrame = 0;
}

void NMPClose(void) { PlayMovieThreadFuncStop(); }

void NMPPause(int pause) {
  NMPPlayer* p = pNMP;
  if (p == nullptr || !Alive(p)) return;
  if (pause) {
    p->state = NMP_PAUSED;
    if (p->audio != nullptr) KE_DSStopAudioStreamer(p->audio);
  } else {
    p->state = NMP_PLAYING;
    if (p->audio != nullptr) KE_DSStartAudioStreamer(p->audio);
  }
}

BOOL NMPIsPaused(void) { return pNMP != nullptr && pNMP->state == NMP_PAUSED; }

BOOL NMPIsMoviePlaying(void) { return pNMP != nullptr && pNMP->playing; }

void NMPInterrupt(int flag) {
  if (flag) {
    // One movie can be parked; a second park request is refused rather than
    // losing the first.
    if (pNMP == nullptr || pNMPInterrupted != nullptr) return;
    pNMPInterrupted = pNMP;
    pNMP = nullptr;
    if (pNMPInterrupted->audio != nullptr) KE_DSStopAudioStreamer(pNMPInterrupted->audio);
  } else {
    if (pNMPInterrupted == nullptr) return;
    // A movie still current is stopped first, as a new open would.
    if (pNMP != nullptr) PlayMovieThreadFuncStop();
    pNMP = pNMPInterrupted;
    pNMPInterrupted = nullptr;
    if (pNMP->audio != nullptr) KE_DSStartAudioStreamer(pNMP->audio);
  }
}

BOOL NMPIsInterrupted(void) { return pNMPInterrupted != nullptr; }
