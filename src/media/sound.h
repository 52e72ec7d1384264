// The sound device: DirectSound opened with exclusive access and a looping
// primary buffer in the game's output format, static effect buffers made from
// PCM samples, plays on channels by duplicating an effect's buffer, channel
// volume and pan, and the master volume. Every volume goes through one
// logarithmic table, log2array. The sound task (soundtask.h) owns the device
// and the channels; the movie's sound streamer makes its own buffer on lpDS.
#pragma once

#include <array>
#include <cstdint>

#include "platform/dsound.h"

// The output format the game asks for.
struct SoundFormat {
  uint8_t flags;     // bit 0: 16-bit samples (else 8); bit 1: stereo (else mono)
  int32_t rate;      // Hz
  uint16_t channels; // sounds the sound task may play at once (at most 31)
};

enum : uint8_t {
  SOUNDFORMAT_16BIT = 1,
  SOUNDFORMAT_STEREO = 2,
};

// One sound of the bank, as held in memory: the bank file's 36-byte record
// read field by field, the buffer a pointer set when the entry is loaded.
struct SoundEntry {
  uint16_t bits;         // 8 or 16; mono PCM
  uint8_t volume;        // base volume 0..255
  int32_t length;        // in samples
  int32_t rate;          // Hz
  int32_t shared;        // -1: own samples; else the entry whose buffer it uses
  int32_t unloadKey;
  int32_t loadKey;
  int32_t sampleOffset;  // numbered like the sample block's base offset
  LPDIRECTSOUNDBUFFER buffer;  // null while not loaded
  uint8_t priority;      // 1..255, higher wins a channel
  uint8_t loop;          // loop factor, nonzero loops
};

// One playing sound of the sound task.
struct SoundChannel {
  SoundEntry* entry;
  uint8_t volume;    // base volume, from the entry
  uint8_t loop;      // nonzero: played looped
  uint8_t priority;  // 0: the channel is free
  uint16_t index;    // the bank entry played
  uint16_t unique;   // play number: low 16 bits of the play counter
  LPDIRECTSOUNDBUFFER buffer;  // the duplicate made for this play, or null
};

extern LPDIRECTSOUND lpDS;               // null while closed
extern LPDIRECTSOUNDBUFFER lpDSBPrimary; // null while closed

// Attenuations in hundredths of a decibel: entry i = trunc(1000 log2((i + 1)
// / 1024)), -10 dB per halving; a linear level v in 0..32767 maps to entry
// v / 32.
extern const std::array<int16_t, 1024> log2array;

struct DSErrorName {
  HRESULT code;
  const char* name;  // null in the closing row
};
// The DirectSound results with their names, closed by an empty row.
extern const DSErrorName elErrors[16];

// Opens the device; 1 on success, 0 on failure (the device is then closed).
int KE_DSCreate(SoundFormat* format);
// The primary buffer's format; 1 on success.
int KE_SetFormat(SoundFormat* format);
// The capability queries; the caller sets dwSize. 1 on success.
int KE_DSGetCaps(DSCAPS* caps);
int KE_DSBGetCaps(LPDIRECTSOUNDBUFFER buffer, DSBCAPS* caps);
// Stops and releases the primary buffer and releases the device.
void KE_DSRelease(void);
// A static buffer holding the samples; null on failure.
LPDIRECTSOUNDBUFFER KE_DSCreateSoundEffect(WAVEFORMATEX* format, const void* samples, unsigned bytes);

// The attenuation of a linear level 0..65535 played at base volume 0..255.
int ChannelAttenuation(int level, int baseVolume);
// Plays the channel's sound on a duplicate of its entry's buffer; 1 when
// playing.
int KE_PlaySound(SoundChannel* channel, int level, int pan);
// Stops and releases a buffer; null is ignored.
void KE_StopSound(LPDIRECTSOUNDBUFFER buffer);
// 1 when the buffer is playing or looping; 0 for null.
int KE_IsPlaying(LPDIRECTSOUNDBUFFER buffer);
void KE_SetChannelVolume(SoundChannel* channel, int level);
void KE_SetChannelPan(SoundChannel* channel, int pan);
// Unused by the game: hands value to the channel's pan.
void KE_SetChannelPitch(SoundChannel* channel, int value);
void KE_ChangeMasterVolume(int level);
int KE_GetMasterVolume(void);

// The name of a DirectSound result, or "Unknown Error Code: %x" (in a static
// buffer).
const char* getDSErrorString(HRESULT code);
int SOUND_Init(SoundFormat* format);
