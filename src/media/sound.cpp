// The sound device and effect channels (sound.h).
#include "media/sound.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/display.h"

// Opens the DirectSound device and plays effects on it. KE_DSCreate makes the device and its
// primary buffer; creating and playing effects needs lpDS, while the output format and master
// volume need lpDSBPrimary, and those calls give up early when their pointer is null.
// KE_DSCreateSoundEffect copies samples into a static buffer once, and KE_PlaySound then plays a
// duplicate of it that the channel holds until it is stopped. Channel and master levels both pass
// through Attenuation on their way to the device.
LPDIRECTSOUND lpDS = nullptr;
LPDIRECTSOUNDBUFFER lpDSBPrimary = nullptr;

namespace {

std::array<int16_t, 1024> MakeLog2Array() {
  std::array<int16_t, 1024> table{};
  // The + 1 keeps log2 away from zero: entry 0 is -10000 and entry 1023 is 0, the two ends of
  // DirectSound's volume range.
  for (int i = 0; i < 1024; ++i) table[size_t(i)] = int16_t(std::trunc(1000.0 * std::log2((i + 1) / 1024.0)));
  return table;
}

// A linear level 0..32767 (clamped) as an attenuation.
int Attenuation(int v) {
  // Clamping keeps the index in 0..1023, as 32767 / 32 = 1023. Level 16383 gives entry 511, which
  // is -1000.
  if (v < 0) v = 0;
  if (v > 32767) v = 32767;
  return log2array[size_t(v / 32)];
}

// The device's pan of a sound pan: twice it, kept inside the device's range
// (a pan beyond it would make the whole play fail).
LONG DevicePan(int pan) {
  // A pan of -1000 becomes -2000; 6000 doubles to 12000 and is cut to 10000.
  long p = 2L * pan;
  if (p < DSBPAN_LEFT) p = DSBPAN_LEFT;
  if (p > DSBPAN_RIGHT) p = DSBPAN_RIGHT;
  return LONG(p);
}

// The block size and byte rate are derived because PCM needs them to agree with the other fields:
// 16-bit stereo at 22050 Hz gives 4 bytes a block and 88200 bytes a second. format must not be
// null.
WAVEFORMATEX OutputFormat(const SoundFormat* format) {
  WAVEFORMATEX wfx{};
  wfx.wFormatTag = WAVE_FORMAT_PCM;
  wfx.nChannels = (format->flags & SOUNDFORMAT_STEREO) != 0 ? 2 : 1;
  wfx.wBitsPerSample = (format->flags & SOUNDFORMAT_16BIT) != 0 ? 16 : 8;
  wfx.nSamplesPerSec = DWORD(format->rate);
  wfx.nBlockAlign = WORD(wfx.wBitsPerSample / 8 * wfx.nChannels);
  wfx.nAvgBytesPerSec = wfx.nSamplesPerSec * wfx.nBlockAlign;
  wfx.cbSize = 0;
  return wfx;
}

}  // namespace

const std::array<int16_t, 1024> log2array = MakeLog2Array();

const DSErrorName elErrors[16] = {
    {DS_OK, "DS_OK"},
    {DSERR_ALLOCATED, "DSERR_ALLOCATED"},
    {DSERR_CONTROLUNAVAIL, "DSERR_CONTROLUNAVAIL"},
    {DSERR_INVALIDPARAM, "DSERR_INVALIDPARAM"},
    {DSERR_INVALIDCALL, "DSERR_INVALIDCALL"},
    {DSERR_GENERIC, "DSERR_GENERIC"},
    {DSERR_PRIOLEVELNEEDED, "DSERR_PRIOLEVELNEEDED"},
    {DSERR_OUTOFMEMORY, "DSERR_OUTOFMEMORY"},
    {DSERR_BADFORMAT, "DSERR_BADFORMAT"},
    {DSERR_UNSUPPORTED, "DSERR_UNSUPPORTED"},
    {DSERR_NODRIVER, "DSERR_NODRIVER"},
    {DSERR_ALREADYINITIALIZED, "DSERR_ALREADYINITIALIZED"},
    {DSERR_NOAGGREGATION, "DSERR_NOAGGREGATION"},
    {DSERR_BUFFERLOST, "DSERR_BUFFERLOST"},
    {DSERR_OTHERAPPHASPRIO, "DSERR_OTHERAPPHASPRIO"},
    {0, nullptr},
};

int KE_DSCreate(SoundFormat* format) {
  // An open device is closed before the format is looked at, so a null format closes it and
  // returns 0.
  if (lpDS != nullptr) KE_DSRelease();
  if (format == nullptr) return 0;
  if (DirectSoundCreate(nullptr, &lpDS, nullptr) != DS_OK) {
    lpDS = nullptr;
    return 0;
  }
  DSBUFFERDESC desc{};
  desc.dwSize = kDSBufferDescSize;
  desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME;
  // The order matters: the primary buffer's format can be changed only after the cooperative level
  // has been raised. KE_DSRelease copes with a failure at any of the three steps, since it skips a
  // buffer that is still null.
  if (lpDS->SetCooperativeLevel(hwndApp, DSSCL_EXCLUSIVE) != DS_OK ||
      lpDS->CreateSoundBuffer(&desc, &lpDSBPrimary, nullptr) != DS_OK || KE_SetFormat(format) == 0) {
    KE_DSRelease();
    return 0;
  }
  // Looping the primary buffer keeps the mixer running while no effect sounds.
  lpDSBPrimary->Play(0, 0, DSBPLAY_LOOPING);
  return 1;
}

int KE_SetFormat(SoundFormat* format) {
  if (lpDSBPrimary == nullptr || format == nullptr) return 0;
  WAVEFORMATEX wfx = OutputFormat(format);
  return lpDSBPrimary->SetFormat(&wfx) == DS_OK ? 1 : 0;
}

int KE_DSGetCaps(DSCAPS* caps) {
  if (lpDS == nullptr || caps == nullptr) return 0;
  return lpDS->GetCaps(caps) == DS_OK ? 1 : 0;
}

int KE_DSBGetCaps(LPDIRECTSOUNDBUFFER buffer, DSBCAPS* caps) {
  if (buffer == nullptr || caps == nullptr) return 0;
  return buffer->GetCaps(caps) == DS_OK ? 1 : 0;
}

void KE_DSRelease(void) {
  // The buffer goes before the device that made it. Both pointers are cleared, so a second call
  // does nothing.
  if (lpDSBPrimary != nullptr) {
    lpDSBPrimary->Stop();
    lpDSBPrimary->Release();
    lpDSBPrimary = nullptr;
  }
  if (lpDS != nullptr) {
    lpDS->Release();
    lpDS = nullptr;
  }
}

// The buffer gets its own copy, so the caller may free samples afterwards, but it owns the
// returned reference and must release it.
LPDIRECTSOUNDBUFFER KE_DSCreateSoundEffect(WAVEFORMATEX* format, const void* samples, unsigned bytes) {
  if (lpDS == nullptr || format == nullptr || (samples == nullptr && bytes != 0)) return nullptr;
  DSBUFFERDESC desc{};
  desc.dwSize = kDSBufferDescSize;
  desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
  desc.dwBufferBytes = bytes;
  desc.lpwfxFormat = format;
  LPDIRECTSOUNDBUFFER buffer = nullptr;
  if (lpDS->CreateSoundBuffer(&desc, &buffer, nullptr) != DS_OK || buffer == nullptr) return nullptr;
  void* part1 = nullptr;
  void* part2 = nullptr;
  DWORD bytes1 = 0, bytes2 = 0;
  if (buffer->Lock(0, bytes, &part1, &bytes1, &part2, &bytes2, 0) != DS_OK) {
    buffer->Release();
    return nullptr;
  }
  // The whole span from offset 0 comes in one part; copy no more than given.
  const auto* from = static_cast<const uint8_t*>(samples);
  DWORD n1 = bytes1 < bytes ? bytes1 : bytes;
  if (part1 != nullptr && n1 != 0) std::memcpy(part1, from, n1);
  // n1 is at most bytes, so the remainder cannot wrap below zero. With 1000 bytes and a first part
  // of 1000, n2 is 0 and the second copy is skipped.
  DWORD n2 = bytes2 < bytes - n1 ? bytes2 : bytes - n1;
  if (part2 != nullptr && n2 != 0) std::memcpy(part2, from + n1, n2);
  if (buffer->Unlock(part1, bytes1, part2, bytes2) != DS_OK) {
    buffer->Release();
    return nullptr;
  }
  return buffer;
}

int ChannelAttenuation(int level, int baseVolume) {
  // The product is formed in 64 bits so that no int level overflows it. Level 65535 at base 128
  // gives 32896, halved to 16448, table entry 514, attenuation -991.
  int64_t v = int64_t(level) * baseVolume / 255 >> 1;
  return Attenuation(v < 0 ? 0 : v > 32767 ? 32767 : int(v));
}

int KE_PlaySound(SoundChannel* channel, int level, int pan) {
  if (channel == nullptr || lpDS == nullptr) return 0;
  SoundEntry* entry = channel->entry;
  if (entry == nullptr || entry->buffer == nullptr) return 0;
  if (channel->buffer != nullptr) {  // a duplicate still held is released, not lost
    KE_StopSound(channel->buffer);
    channel->buffer = nullptr;
  }
  LPDIRECTSOUNDBUFFER dup = nullptr;
  if (lpDS->DuplicateSoundBuffer(entry->buffer, &dup) != DS_OK || dup == nullptr) return 0;
  // The channel takes the duplicate before the calls that can fail, so after a failure it is still
  // held there and a later stop releases it.
  channel->buffer = dup;
  if (dup->SetVolume(ChannelAttenuation(level, channel->volume)) != DS_OK) return 0;
  if (dup->SetPan(DevicePan(pan)) != DS_OK) return 0;
  if (dup->Play(0, 0, channel->loop != 0 ? DSBPLAY_LOOPING : 0) != DS_OK) return 0;
  return 1;
}

// Gives up the caller's reference; the caller must clear its own pointer, as the channel code
// does.
void KE_StopSound(LPDIRECTSOUNDBUFFER buffer) {
  if (buffer == nullptr) return;
  buffer->Stop();
  buffer->Release();
}

int KE_IsPlaying(LPDIRECTSOUNDBUFFER buffer) {
  if (buffer == nullptr) return 0;
  DWORD status = 0;
  // A status that cannot be read counts as not playing, so the sound task's scan frees such a
  // channel.
  if (buffer->GetStatus(&status) != DS_OK) return 0;
  return (status & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING)) != 0 ? 1 : 0;
}

void KE_SetChannelVolume(SoundChannel* channel, int level) {
  if (channel == nullptr || channel->buffer == nullptr) return;
  channel->buffer->SetVolume(ChannelAttenuation(level, channel->volume));
}

void KE_SetChannelPan(SoundChannel* channel, int pan) {
  if (channel == nullptr || channel->buffer == nullptr) return;
  channel->buffer->SetPan(DevicePan(pan));
}

void KE_SetChannelPitch(SoundChannel* channel, int value) {
  if (channel == nullptr || channel->buffer == nullptr) return;
  channel->buffer->SetPan(value);
}

void KE_ChangeMasterVolume(int level) {
  if (lpDSBPrimary == nullptr) return;
  // Halving brings 0..65535 into the table's range: 65535 becomes 32767 and attenuation 0. A
  // negative level is clamped to the quietest entry.
  lpDSBPrimary->SetVolume(Attenuation(level >> 1));
}

int KE_GetMasterVolume(void) {
  if (lpDSBPrimary == nullptr) return 0;
  LONG a = 0;
  if (lpDSBPrimary->GetVolume(&a) != DS_OK) return 0;
  // Inverts the table with 2 to the power a / 1000, so rounding shows: attenuation 0 reads as
  // 65534, -1000 as 32766 and -10000 as 62. A result of 0 therefore means a closed device or a
  // failed query.
  return int(std::trunc(std::pow(2.0, a * 0.001) * 32767.0)) * 2;
}

const char* getDSErrorString(HRESULT code) {
  for (const DSErrorName& row : elErrors) {
    // The null test keeps the closing row, whose code is 0, from being taken as a match.
    if (row.name != nullptr && row.code == code) return row.name;
  }
  // The next unknown code overwrites this text, so a caller that keeps it must copy it.
  static char text[40];
  std::snprintf(text, sizeof text, "Unknown Error Code: %x", unsigned(code));
  return text;
}

int SOUND_Init(SoundFormat* format) { return KE_DSCreate(format); }
