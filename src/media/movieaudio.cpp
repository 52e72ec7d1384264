// The movie's streamed sound buffer and its audio clock.
#include "media/movieaudio.h"

#include <algorithm>
#include <cstring>

#include "media/sound.h"

int AudioLockProblem;

// One hunk's decoded samples.
static short audplybuf[kAudPlayBufBytes / sizeof(short)];

AudioStreamer* KE_DSSetStreamBuf(const NMPHeader* header, int volume) {
  if (header == nullptr || lpDS == nullptr) return nullptr;
  // The mixer plays 16-bit mono or stereo; anything else cannot be heard and
  // a rate of 0 would make a buffer of no bytes.
  if (header->sampleRate == 0 || header->channels < 1 || header->channels > 2) return nullptr;

  HGLOBAL memory = GlobalAlloc(GPTR, sizeof(AudioStreamer));
  if (memory == nullptr) return nullptr;
  auto* as = static_cast<AudioStreamer*>(GlobalLock(memory));
  as->memory = memory;
  as->wfx.wFormatTag = WAVE_FORMAT_PCM;
  as->wfx.nChannels = header->channels;
  as->wfx.nSamplesPerSec = header->sampleRate;
  as->wfx.nAvgBytesPerSec = DWORD(header->sampleRate) * 2 * header->channels;
  as->wfx.nBlockAlign = WORD(2 * header->channels);
  as->wfx.wBitsPerSample = 16;
  as->wfx.cbSize = 0;
  as->desc.dwSize = kDSBufferDescSize;
  as->desc.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
  as->desc.dwBufferBytes = kAudioStreamSeconds * as->wfx.nAvgBytesPerSec;
  as->desc.dwReserved = 0;
  as->desc.lpwfxFormat = &as->wfx;
  as->encoding = header->encoding;
  as->channels = header->channels;

  if (lpDS->CreateSoundBuffer(&as->desc, &as->buffer, nullptr) != DS_OK || as->buffer == nullptr) {
    as->buffer = nullptr;
    KE_DSReleaseAudioStreamer(as);
    return nullptr;
  }

  // The volume is 0..16 (16 = full); clamped before scaling so that no
  // stored value can overflow.
  const int v = std::min(std::clamp(volume, 0, 16) * 2048, 32767);
  as->buffer->SetVolume(log2array[size_t(v / 32)]);

  void* part1 = nullptr;
  void* part2 = nullptr;
  DWORD bytes1 = 0, bytes2 = 0;
  if (as->buffer->Lock(0, as->desc.dwBufferBytes, &part1, &bytes1, &part2, &bytes2, 0) != DS_OK) {
    KE_DSReleaseAudioStreamer(as);
    return nullptr;
  }
  if (part1 != nullptr) memset(part1, 0, bytes1);
  if (part2 != nullptr) memset(part2, 0, bytes2);
  if (as->buffer->Unlock(part1, bytes1, part2, bytes2) != DS_OK) {
    KE_DSReleaseAudioStreamer(as);
    return nullptr;
  }

  as->writeOffset = 0;
  as->bytesWritten = 0;
  as->bytesPlayed = 0;
  as->lastPlayCursor = 0;
  as->playing = 0;

  // The lead-in in whole sample frames, never negative and shorter than the
  // buffer, so that the samples after it stay aligned and it cannot lap the
  // play cursor.
  const uint64_t leadMs = uint64_t(std::max<int>(header->leadIn, 0));
  uint64_t lead = leadMs * as->wfx.nAvgBytesPerSec / 1000;
  lead -= lead % as->wfx.nBlockAlign;
  lead = std::min<uint64_t>(lead, as->desc.dwBufferBytes - as->wfx.nBlockAlign);
  as->leadInBytes = uint32_t(lead);
  if (!(header->flags & NMP_FLAG_NO_LEADIN)) {
    // Even a lead-in of no bytes starts playback: the audio clock then runs
    // from the start.
    HGLOBAL silence = GlobalAlloc(GPTR, std::max<uint32_t>(as->leadInBytes, 2));
    if (silence != nullptr) {
      KE_DSAddAudio(as, GlobalLock(silence), as->leadInBytes);
      GlobalFree(silence);
    }
  }

  IniPlayAudio(&as->decode);
  return as;
}

int KE_DSAddPlayAudio(AudioStreamer* as, const void* data, unsigned size, int swap) {
  if (as == nullptr) return 0;
  if (size == 0) return 1;
  const long out = NMPDecodeAudio(&as->decode, as->encoding, as->channels, data, size, swap, audplybuf,
                                  sizeof audplybuf);
  if (out < 0) return 0;
  if (out == 0) return 1;
  return KE_DSAddAudio(as, audplybuf, unsigned(out));
}

int KE_DSAddAudio(AudioStreamer* as, const void* samples, unsigned bytes) {
  if (as == nullptr || as->buffer == nullptr) return 0;
  DWORD play = 0, write = 0;
  if (as->buffer->GetCurrentPosition(&play, &write) != DS_OK) return 0;
  const uint32_t size = as->desc.dwBufferBytes;
  // More than the whole buffer cannot be held: only its last part would
  // survive, so the rest is dropped as an overrun.
  as->overrun = (as->writeOffset < play && uint64_t(as->writeOffset) + bytes > play) || bytes > size;
  AudioLockProblem = as->overrun;

  if (!as->overrun && bytes > 0) {
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    if (as->buffer->Lock(as->writeOffset, bytes, &part1, &bytes1, &part2, &bytes2, 0) != DS_OK) return 0;
    const auto* src = static_cast<const uint8_t*>(samples);
    const DWORD first = std::min<DWORD>(bytes1, bytes);
    if (part1 != nullptr) memcpy(part1, src, first);
    if (part2 != nullptr) memcpy(part2, src + first, std::min<DWORD>(bytes2, bytes - first));
    if (as->buffer->Unlock(part1, bytes1, part2, bytes2) != DS_OK) return 0;
  }

  as->writeOffset = uint32_t((uint64_t(as->writeOffset) + bytes) % size);
  as->bytesWritten += bytes;

  if (!as->playing) {
    if (as->buffer->SetCurrentPosition(0) != DS_OK) return 0;
    if (as->buffer->Play(0, 0, DSBPLAY_LOOPING) != DS_OK) return 0;
    as->playing = 1;
  }
  KE_DSGetStreamerBytesPlayed(as);
  return 1;
}

int KE_DSGetStreamerBytesPlayed(AudioStreamer* as) {
  if (as == nullptr || as->buffer == nullptr) return 0;
  DWORD play = 0;
  if (as->buffer->GetCurrentPosition(&play, nullptr) != DS_OK) return 0;
  // The cursor only moves forward round the buffer: every step is real play,
  // also a long one after a stall of the window thread.
  int64_t delta = int64_t(play) - int64_t(as->lastPlayCursor);
  if (delta < 0) delta += as->desc.dwBufferBytes;
  as->bytesPlayed = int32_t(uint32_t(as->bytesPlayed) + uint32_t(delta));
  as->lastPlayCursor = play;
  return as->bytesPlayed;
}

int KE_DSStopAudioStreamer(AudioStreamer* as) {
  if (as == nullptr || as->buffer == nullptr) return 0;
  return as->buffer->Stop() == DS_OK ? 1 : 0;
}

int KE_DSStartAudioStreamer(AudioStreamer* as) {
  if (as == nullptr || as->buffer == nullptr) return 0;
  if (!as->playing) return 1;
  return as->buffer->Play(0, 0, DSBPLAY_LOOPING) == DS_OK ? 1 : 0;
}

void KE_DSReleaseAudioStreamer(AudioStreamer* as) {
  if (as == nullptr) return;
  if (as->buffer != nullptr) {
    as->buffer->Stop();
    as->buffer->Release();
    as->buffer = nullptr;
  }
  GlobalFree(as->memory);
}
