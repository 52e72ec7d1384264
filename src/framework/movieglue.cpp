// The movie glue: starting, stopping, parking and restoring movies, the
// ends of a movie segment, and the game hunks of the playing movie ("DATA"
// into the ring buffer, "CRET" into the creature block). Every offset, size
// and count a game hunk carries is checked before it is used: a hunk that
// does not fit its buffer is skipped whole and the movie plays on.
#include "framework/movieglue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/byteorder.h"
#include "engine/filesys.h"
#include "engine/heap.h"
#include "framework/gamehooks.h"
#include "framework/movsprite.h"
#include "framework/options.h"
#include "framework/winmenu.h"
#include "media/background.h"
#include "media/nmp.h"

uint8_t NormalringBuffer[kRingBufferBytes];
uint8_t SecretringBuffer[kRingBufferBytes];
uint8_t* ringBuffer = NormalringBuffer;

AlienBlock* NormalAlienCrts;
AlienBlock* SecretAlienCrts;
AlienBlock* AlienCrts;
AlienBlock* pAlienData;

int bMovieDonePlaying = 1;
uint32_t MovieStopFrame = 9999;
int bStartInterruptMovie;
int bStopInterruptMovie;
int CurFrameDisplayed;

namespace {

constexpr uint32_t kNoStopFrame = 9999;
constexpr int kPathSize = 128;
// The player keeps its movie volume in 0..16.
constexpr int kMaxMovieVolume = 16;

NMPCallbacks GlueCallbacks = {framecallback, UnknownHunkCallback, errorcallback};

// The path of the movie being played and of the parked one, for the line a
// failed movie leaves on standard error.
char MoviePath[kPathSize];
char ParkedPath[kPathSize];
// The current movie's failure has been told.
int bFailReported;

// A "CRET" payload as it arrives, decoded from here into the block in use.
uint8_t CretBytes[kAlienBlockBytes];

void ReportFailure() {
  if (bFailReported) return;
  bFailReported = 1;
  std::fprintf(stderr, "Quelfire: the movie %s could not be played\n", MoviePath[0] != 0 ? MoviePath : "(none)");
}

// The records of the movie that has ended never reach the game.
void EndSegment() {
  bMovieDonePlaying = 1;
  pAlienData = nullptr;
}

// "DATA": a 4-byte ring offset, then the bytes stored there.
int TakeData(Streamer* stream, uint32_t size) {
  if (size < 4) return 0;  // no room for its offset: declined, the player skips it
  uint8_t head[4];
  if (!StreamerRead(stream, head, 4)) return 1;  // the file ended under it
  const uint32_t offset = Le32(head);
  const uint32_t length = size - 4;
  if (offset > kRingBufferBytes || length > kRingBufferBytes - offset) {
    NMMSkip(stream, length);  // does not fit the ring: dropped whole
    return 1;
  }
  StreamerRead(stream, ringBuffer + offset, int(length));
  return 1;
}

// "CRET": one AlienBlock, taken only when its record count fills its size
// exactly and the block holds them.
int TakeCret(Streamer* stream, uint32_t size) {
  if (AlienCrts == nullptr || size < 4 || size > kAlienBlockBytes) return 0;  // declined, skipped
  if (!StreamerRead(stream, CretBytes, int(size))) return 1;
  const uint32_t count = Le16(CretBytes + 2);
  if (count > uint32_t(kMaxAlienRecords) || size != 4 + count * sizeof(AlienRecord)) return 1;
  AlienBlock* block = AlienCrts;
  block->unused = int16_t(Le16(CretBytes));
  block->count = uint16_t(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* p = CretBytes + 4 + i * sizeof(AlienRecord);
    AlienRecord& r = block->records[i];
    r.id = int16_t(Le16(p + 0));
    r.type = int8_t(p[2]);
    r.cue = p[3];
    r.w = int16_t(Le16(p + 4));
    r.h = int16_t(Le16(p + 6));
    r.x = int16_t(Le16(p + 8));
    r.y = int16_t(Le16(p + 10));
    r.image = Le16(p + 12);
    r.column = p[14];
    r.row = p[15];
  }
  pAlienData = block;
  return 1;
}

}  // namespace

int MovieDonePlaying(void) { return bMovieDonePlaying; }

void SwitchToSecret(int flag) {
  ringBuffer = flag ? SecretringBuffer : NormalringBuffer;
  AlienCrts = flag ? SecretAlienCrts : NormalAlienCrts;
}

void MoviePlayerInit(void) {
  bMovieDonePlaying = 1;
  SecretAlienCrts = static_cast<AlienBlock*>(MallocAttrib(kAlienBlockBytes, 0));
  NormalAlienCrts = static_cast<AlienBlock*>(MallocAttrib(kAlienBlockBytes, 0));
  SwitchToSecret(0);
}

void StartMovie(MovieDescriptor* movie, int startFrame, int stopFrame, int background) {
  nTransparentMovie = background;
  int restored = 0;
  if (bStartInterruptMovie) {
    // A bonus room with a movie of its own: the running movie waits, parked,
    // with its ring buffer and creature block.
    bStartInterruptMovie = 0;
    KillAllAnim();
    const BOOL parkedBefore = NMPIsInterrupted();
    NMPInterrupt(1);
    if (!parkedBefore && NMPIsInterrupted()) std::memcpy(ParkedPath, MoviePath, kPathSize);
    SwitchToSecret(1);
  } else if (bStopInterruptMovie && NMPIsInterrupted()) {
    // Back from the room: its movie closes and the parked one is current.
    bStopInterruptMovie = 0;
    StopMovie(0);
    NMPInterrupt(0);
    std::memcpy(MoviePath, ParkedPath, kPathSize);
    bFailReported = 0;
    SwitchToSecret(0);
    restored = 1;
  } else if (startFrame == 0) {
    StopMovie(0);
  }

  pAlienData = nullptr;
  CurFrameDisplayed = startFrame;
  bMovieDonePlaying = 0;
  MovieStopFrame = stopFrame != 0 ? uint32_t(stopFrame) : kNoStopFrame;

  // A movie paused at its previous stop frame plays on from there.
  if (startFrame != 0 && NMPIsPaused()) {
    NMPPause(0);
    return;
  }
  if (restored) return;

  char path[kPathSize];
  std::snprintf(path, sizeof path, "%s", *movie);
  path[0] = _drive;
  std::memcpy(MoviePath, path, kPathSize);
  bFailReported = 0;
  const int volume = std::clamp(GameOptions.musicvolume / 17, 0, kMaxMovieVolume);
  if (NMPOpen(path, &GlueCallbacks, volume, 0) == 0) {
    EndSegment();
    ReportFailure();
  }
}

void StopMovie(int mode) {
  switch (mode) {
    case 0:
      EndSegment();
      NMPClose();
      break;
    case 1:
      if (!NMPIsPaused()) NMPPause(1);
      break;
    case 3:
      if (NMPIsMoviePlaying()) {
        EndSegment();
        NMPPause(1);
      }
      break;
    default:
      break;
  }
}

void MoviePlayer(void) {
  if (bMovieDonePlaying) return;
  if (pNMP == nullptr) {
    // The player ended the movie by itself before its last frame (a file cut
    // short, a container that ends early): the segment is over.
    EndSegment();
    ReportFailure();
    return;
  }
  if (!NMPIsPaused() && uint32_t(CurFrameDisplayed) > MovieStopFrame) {
    // Past the stop frame: the movie stays open and paused, to be resumed.
    NMPPause(1);
    EndSegment();
    validObjects = 0;
    KillAllAnim();
  }
}

void framecallback(int frame, NMPHeader* header, int shown) {
  CurFrameDisplayed = frame;
  if (frame >= int(header->frameCount) - 1 || bSkipMovie) {
    EndSegment();
    SegPlay = 0;
    bSkipMovie = 0;
    return;
  }
  if (shown) processObjs();
  pAlienData = nullptr;
}

int UnknownHunkCallback(Streamer* stream, uint32_t id, uint32_t size) {
  if (id == NMM_ID_CRET) return TakeCret(stream, size);
  if (id == NMM_ID_DATA) return TakeData(stream, size);
  return 0;  // "SYNC" and any other: declined, the player skips it
}

void errorcallback(void) {
  EndSegment();
  ReportFailure();
}
