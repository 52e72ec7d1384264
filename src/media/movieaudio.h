// The movie's streamed sound: one looping DirectSound buffer of ten seconds
// on the sound task's device, fed with each "AUDO" hunk decoded to 16-bit
// samples. Playback starts with the first bytes written; the bytes the
// buffer has played since then are the movie's audio clock, which paces its
// pictures. Each movie's streamer keeps its own decoder state, so a parked
// movie's sound continues where it stopped.
#pragma once

#include <cstdint>

#include "media/nmm.h"
#include "media/nmpaudio.h"
#include "platform/dsound.h"

constexpr int kAudioStreamSeconds = 10;

struct AudioStreamer {
  LPDIRECTSOUNDBUFFER buffer;
  DSBUFFERDESC desc;   // size 20, frequency, pan and volume control, 10 s of sound
  WAVEFORMATEX wfx;    // 16-bit PCM at the movie's rate and channel count
  uint32_t writeOffset;     // where the next bytes go
  uint32_t bytesWritten;
  int32_t bytesPlayed;      // the audio clock
  uint32_t lastPlayCursor;
  uint32_t leadInBytes;
  uint8_t encoding;         // NMP_AUDIO_*
  uint8_t channels;
  int playing;              // playback has been started
  int overrun;              // the last write met the play cursor
  AudioDecodeState decode;  // this movie's TADPCM running samples
  HGLOBAL memory;           // this record's block
};

// Set by every write: it found the play cursor inside its span.
extern int AudioLockProblem;

// Creates the movie's sound buffer on lpDS at volume 0..16, silent, with its
// lead-in queued (which starts playback); null when there is no device, the
// header's sound format cannot be played (rate 0, channels other than 1 or
// 2) or the buffer cannot be made and filled.
AudioStreamer* KE_DSSetStreamBuf(const NMPHeader* header, int volume);
// Decodes one "AUDO" payload by the streamer's encoding (swap nonzero:
// 16-bit samples are byte-swapped) and appends it. 1 when queued (also for
// size 0); 0 when refused (an undecodable or oversized hunk) or not written.
int KE_DSAddPlayAudio(AudioStreamer* as, const void* data, unsigned size, int swap);
// Appends 16-bit samples; starts looping playback the first time. 1 on
// success. A span that would cross the play cursor is not written but the
// stream still advances.
int KE_DSAddAudio(AudioStreamer* as, const void* samples, unsigned bytes);
// The audio clock: bytes played since playback started.
int KE_DSGetStreamerBytesPlayed(AudioStreamer* as);
// Stops playback; 1 when that succeeded.
int KE_DSStopAudioStreamer(AudioStreamer* as);
// Restarts looping playback when it had been started; 0 only when the
// restart fails.
int KE_DSStartAudioStreamer(AudioStreamer* as);
// Stops and releases the buffer and frees the record; null is ignored.
void KE_DSReleaseAudioStreamer(AudioStreamer* as);
