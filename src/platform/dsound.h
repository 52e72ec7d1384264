// The DirectSound face of the platform layer: the device, its primary and
// secondary buffers, the records they fill and the results the program
// compares. Beneath it the layer's software mixer (mixer.h) mixes every
// playing secondary buffer into one output device (dsound.cpp), which is an
// SDL audio device or, headless, a device without sound whose cursors follow
// the layer's clock. Only what the program uses is declared.
//
// What the emulation gives:
// - One device at a time: DirectSoundCreate (guid null) while a device exists
//   gives DSERR_ALLOCATED; no output device (or plat::Options::noSoundDevice)
//   gives DSERR_NODRIVER. The device's last Release releases every buffer it
//   made: their pointers may still be released (or called: the calls then
//   give DSERR_INVALIDCALL) but they play no more.
// - The primary buffer (DSBCAPS_PRIMARYBUFFER, dwBufferBytes 0, no format):
//   one per device, a second CreateSoundBuffer of it gives the same object
//   with a reference more. Its SetFormat (cooperative level DSSCL_PRIORITY or
//   higher, else DSERR_PRIOLEVELNEEDED) sets the output format: PCM, 1 or 2
//   channels, 8 or 16 bits, 100..100000 Hz; the default is 22,050 Hz, 8-bit,
//   mono. Its volume and pan apply to the whole mix. Play and Stop are
//   accepted; it cannot be locked (DSERR_PRIOLEVELNEEDED) nor asked for its
//   cursors (DSERR_INVALIDCALL).
// - Secondary buffers: PCM, 1 or 2 channels, 8-bit unsigned or 16-bit signed
//   samples, 100..100000 Hz (else DSERR_BADFORMAT); nBlockAlign and
//   nAvgBytesPerSec must agree with the rest (else DSERR_INVALIDPARAM);
//   DSBSIZE_MIN..DSBSIZE_MAX bytes. A new buffer holds silence. Every rate is
//   resampled to the output rate (linear interpolation).
// - DuplicateSoundBuffer shares the sample memory, with its own cursor,
//   volume, pan, frequency and state (stopped at 0); it copies volume, pan and
//   frequency of the original.
// - Play once stops by itself at the end: the status is then 0 and the cursor
//   back at 0. Play looping wraps. Stop keeps the position. Play of a playing
//   buffer only changes its looping.
// - SetVolume (needs DSBCAPS_CTRLVOLUME), SetPan (DSBCAPS_CTRLPAN) and
//   SetFrequency (DSBCAPS_CTRLFREQUENCY) give DSERR_CONTROLUNAVAIL without
//   their flag, DSERR_INVALIDPARAM out of range. Volume v gives the gain
//   10^(v / 2000); a pan p attenuates the side away from it by |p| hundredths
//   of a decibel, the near side keeps full level.
// - Lock (offset, bytes) gives the span in one part, or two across the wrap
//   (the second from offset 0); with a null second pointer only the first
//   part is given. DSBLOCK_FROMWRITECURSOR takes the write cursor as offset,
//   DSBLOCK_ENTIREBUFFER the whole buffer. What is written reaches the buffer
//   at Unlock (with the pointers Lock gave). A buffer's memory is locked once
//   at a time: a second Lock before Unlock gives DSERR_INVALIDCALL.
// - GetCurrentPosition: the play cursor (bytes, a multiple of nBlockAlign)
//   and the write cursor 10 ms of the buffer's rate ahead of it (both the same
//   while stopped). SDL: the cursor is interpolated between audio callbacks
//   from the clock. Headless: it follows the layer's clock exactly (virtual
//   time in tests); the mix is made lazily as time passes and a test reads it
//   with plat::TakeMixedSamples.
// - Buffers are never lost: Restore answers DS_OK.
// - Records with a size field must have it set to the original size (20 for
//   DSBUFFERDESC and DSBCAPS, 96 for DSCAPS) or to sizeof the record; else the
//   call gives DSERR_INVALIDPARAM.
#pragma once

#include "platform/win32.h"

// ------------------------------------------------------------------ results
constexpr HRESULT DS_OK = 0;
// Failure results carry the facility code of DirectSound; the low word is the
// error number.
constexpr HRESULT MakeDSError(int code) { return HRESULT(0x88780000u | unsigned(code)); }

constexpr HRESULT DSERR_ALLOCATED = MakeDSError(10);
constexpr HRESULT DSERR_CONTROLUNAVAIL = MakeDSError(30);
constexpr HRESULT DSERR_INVALIDPARAM = HRESULT(0x80070057u);  // E_INVALIDARG
constexpr HRESULT DSERR_INVALIDCALL = MakeDSError(50);
constexpr HRESULT DSERR_GENERIC = HRESULT(0x80004005u);  // E_FAIL
constexpr HRESULT DSERR_PRIOLEVELNEEDED = MakeDSError(70);
constexpr HRESULT DSERR_OUTOFMEMORY = HRESULT(0x8007000Eu);  // E_OUTOFMEMORY
constexpr HRESULT DSERR_BADFORMAT = MakeDSError(100);
constexpr HRESULT DSERR_UNSUPPORTED = HRESULT(0x80004001u);  // E_NOTIMPL
constexpr HRESULT DSERR_NODRIVER = MakeDSError(120);
constexpr HRESULT DSERR_ALREADYINITIALIZED = MakeDSError(130);
constexpr HRESULT DSERR_NOAGGREGATION = HRESULT(0x80040110u);  // CLASS_E_NOAGGREGATION
constexpr HRESULT DSERR_BUFFERLOST = MakeDSError(150);
constexpr HRESULT DSERR_OTHERAPPHASPRIO = MakeDSError(160);
constexpr HRESULT DSERR_UNINITIALIZED = MakeDSError(170);

// ------------------------------------------------------------------ records
constexpr WORD WAVE_FORMAT_PCM = 1;

// 18 bytes on the original platform (packed); here naturally aligned.
struct WAVEFORMATEX {
  WORD wFormatTag;       // WAVE_FORMAT_PCM
  WORD nChannels;        // 1 or 2
  DWORD nSamplesPerSec;  // sample frames per second
  DWORD nAvgBytesPerSec; // nSamplesPerSec x nBlockAlign
  WORD nBlockAlign;      // nChannels x wBitsPerSample / 8
  WORD wBitsPerSample;   // 8 (unsigned) or 16 (signed)
  WORD cbSize;           // extra bytes after the record: 0
};
using LPWAVEFORMATEX = WAVEFORMATEX*;

// 20 bytes on the original platform, which callers store in dwSize.
struct DSBUFFERDESC {
  DWORD dwSize;
  DWORD dwFlags;        // DSBCAPS_*
  DWORD dwBufferBytes;  // 0 for the primary buffer
  DWORD dwReserved;
  WAVEFORMATEX* lpwfxFormat;  // null for the primary buffer
};
constexpr DWORD kDSBufferDescSize = 20;

constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_LOCHARDWARE = 0x00000004;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x00000008;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr DWORD DSBCAPS_STICKYFOCUS = 0x00004000;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x00008000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;

constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

// The capabilities of a buffer; 20 bytes.
struct DSBCAPS {
  DWORD dwSize;
  DWORD dwFlags;  // the buffer's DSBCAPS_* (with DSBCAPS_LOCSOFTWARE)
  DWORD dwBufferBytes;
  DWORD dwUnlockTransferRate;
  DWORD dwPlayCpuOverhead;  // per cent of the processor the mixing takes: 0 here
};
constexpr DWORD kDSBCapsSize = 20;

// The capabilities of the device; 96 bytes. The software mixer has no
// hardware mixing buffers, so every dw*Hw* field is 0.
struct DSCAPS {
  DWORD dwSize;
  DWORD dwFlags;  // DSCAPS_*
  DWORD dwMinSecondarySampleRate;
  DWORD dwMaxSecondarySampleRate;
  DWORD dwPrimaryBuffers;
  DWORD dwMaxHwMixingAllBuffers;
  DWORD dwMaxHwMixingStaticBuffers;
  DWORD dwMaxHwMixingStreamingBuffers;
  DWORD dwFreeHwMixingAllBuffers;
  DWORD dwFreeHwMixingStaticBuffers;
  DWORD dwFreeHwMixingStreamingBuffers;
  DWORD dwMaxHw3DAllBuffers;
  DWORD dwMaxHw3DStaticBuffers;
  DWORD dwMaxHw3DStreamingBuffers;
  DWORD dwFreeHw3DAllBuffers;
  DWORD dwFreeHw3DStaticBuffers;
  DWORD dwFreeHw3DStreamingBuffers;
  DWORD dwTotalHwMemBytes;
  DWORD dwFreeHwMemBytes;
  DWORD dwMaxContigFreeHwMemBytes;
  DWORD dwUnlockTransferRateHwBuffers;
  DWORD dwPlayCpuOverheadSwBuffers;
  DWORD dwReserved1;
  DWORD dwReserved2;
};
constexpr DWORD kDSCapsSize = 96;

constexpr DWORD DSCAPS_PRIMARYMONO = 0x00000001;
constexpr DWORD DSCAPS_PRIMARYSTEREO = 0x00000002;
constexpr DWORD DSCAPS_PRIMARY8BIT = 0x00000004;
constexpr DWORD DSCAPS_PRIMARY16BIT = 0x00000008;
constexpr DWORD DSCAPS_CONTINUOUSRATE = 0x00000010;
constexpr DWORD DSCAPS_EMULDRIVER = 0x00000020;
constexpr DWORD DSCAPS_SECONDARYMONO = 0x00000100;
constexpr DWORD DSCAPS_SECONDARYSTEREO = 0x00000200;
constexpr DWORD DSCAPS_SECONDARY8BIT = 0x00000400;
constexpr DWORD DSCAPS_SECONDARY16BIT = 0x00000800;

// --------------------------------------------------------------- constants
constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;

constexpr DWORD DSBPLAY_LOOPING = 0x00000001;

constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x00000002;
constexpr DWORD DSBSTATUS_LOOPING = 0x00000004;

constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x00000001;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x00000002;

constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_CENTER = 0;
constexpr LONG DSBPAN_RIGHT = 10000;
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;  // SetFrequency: back to the format's rate
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 100000;

// ------------------------------------------------------------- interfaces
// Reference counted: AddRef and Release return the new count, and the object
// goes when it reaches 0. The calls a test's stand-in may leave out answer
// DSERR_UNSUPPORTED unless overridden.

class IDirectSoundBuffer {
 public:
  virtual DWORD AddRef() = 0;
  virtual DWORD Release() = 0;
  virtual HRESULT GetCaps(DSBCAPS* caps) { return (void)caps, DSERR_UNSUPPORTED; }
  // Byte offsets of the play and write cursors; either pointer may be null.
  virtual HRESULT GetCurrentPosition(DWORD* play, DWORD* write) {
    return (void)play, (void)write, DSERR_UNSUPPORTED;
  }
  // Copies up to `sizeAllocated` bytes of the format; `sizeWritten` (may be
  // null) gets the bytes copied. A null `format` asks only for the size.
  virtual HRESULT GetFormat(WAVEFORMATEX* format, DWORD sizeAllocated, DWORD* sizeWritten) {
    return (void)format, (void)sizeAllocated, (void)sizeWritten, DSERR_UNSUPPORTED;
  }
  virtual HRESULT GetVolume(LONG* volume) { return (void)volume, DSERR_UNSUPPORTED; }
  virtual HRESULT GetPan(LONG* pan) { return (void)pan, DSERR_UNSUPPORTED; }
  virtual HRESULT GetFrequency(DWORD* frequency) { return (void)frequency, DSERR_UNSUPPORTED; }
  // DSBSTATUS_PLAYING, with DSBSTATUS_LOOPING when playing looped.
  virtual HRESULT GetStatus(DWORD* status) { return (void)status, DSERR_UNSUPPORTED; }
  virtual HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                       DWORD flags) {
    return (void)offset, (void)bytes, (void)part1, (void)bytes1, (void)part2, (void)bytes2, (void)flags,
           DSERR_UNSUPPORTED;
  }
  // `reserved` and `priority` must be 0; flags DSBPLAY_LOOPING or 0.
  virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) {
    return (void)reserved, (void)priority, (void)flags, DSERR_UNSUPPORTED;
  }
  virtual HRESULT SetCurrentPosition(DWORD offset) { return (void)offset, DSERR_UNSUPPORTED; }
  // The primary buffer only.
  virtual HRESULT SetFormat(const WAVEFORMATEX* format) { return (void)format, DSERR_UNSUPPORTED; }
  // Hundredths of a decibel, DSBVOLUME_MIN..DSBVOLUME_MAX.
  virtual HRESULT SetVolume(LONG volume) { return (void)volume, DSERR_UNSUPPORTED; }
  // Hundredths of a decibel, DSBPAN_LEFT..DSBPAN_RIGHT.
  virtual HRESULT SetPan(LONG pan) { return (void)pan, DSERR_UNSUPPORTED; }
  // Hz, DSBFREQUENCY_MIN..DSBFREQUENCY_MAX or DSBFREQUENCY_ORIGINAL.
  virtual HRESULT SetFrequency(DWORD frequency) { return (void)frequency, DSERR_UNSUPPORTED; }
  virtual HRESULT Stop() { return DSERR_UNSUPPORTED; }
  // The pointers and the byte counts written, as Lock gave them (counts may
  // be smaller; part2 null when Lock gave one part).
  virtual HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) {
    return (void)part1, (void)bytes1, (void)part2, (void)bytes2, DSERR_UNSUPPORTED;
  }
  virtual HRESULT Restore() { return DSERR_UNSUPPORTED; }

 protected:
  virtual ~IDirectSoundBuffer() = default;
};

using LPDIRECTSOUNDBUFFER = IDirectSoundBuffer*;
using LPDSBUFFERDESC = DSBUFFERDESC*;
using LPCDSBUFFERDESC = const DSBUFFERDESC*;

class IDirectSound {
 public:
  virtual DWORD AddRef() = 0;
  virtual DWORD Release() = 0;
  // `outer` must be null.
  virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, LPDIRECTSOUNDBUFFER* out, void* outer) {
    return (void)desc, (void)out, (void)outer, DSERR_UNSUPPORTED;
  }
  virtual HRESULT GetCaps(DSCAPS* caps) { return (void)caps, DSERR_UNSUPPORTED; }
  // A secondary buffer of this device sharing `original`'s sample memory.
  virtual HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* out) {
    return (void)original, (void)out, DSERR_UNSUPPORTED;
  }
  // DSSCL_NORMAL .. DSSCL_WRITEPRIMARY; `hwnd` may be null here.
  virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD level) {
    return (void)hwnd, (void)level, DSERR_UNSUPPORTED;
  }

 protected:
  virtual ~IDirectSound() = default;
};

using LPDIRECTSOUND = IDirectSound*;

// Creates the device object of the default output (`guid` null; any other
// gives DSERR_NODRIVER); `outer` must be null (else DSERR_NOAGGREGATION).
HRESULT DirectSoundCreate(GUID* guid, LPDIRECTSOUND* out, void* outer);
