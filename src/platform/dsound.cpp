// DirectSound over the software mixer (dsound.h): the one device, its primary
// buffer (the output format and master volume) and its secondary buffers,
// whose sample memory duplicates share. Every call first lets the output
// catch up with the clock (Audio::Advance), then works under the mixer lock,
// which the output's callback takes too.
#include "platform/dsound.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

#include "platform/backend.h"
#include "platform/mixer.h"
#include "platform/platform.h"

namespace plat {
namespace {

class Device;

// Sample memory, shared by a buffer and its duplicates. A lock hands out a
// staging copy that Unlock writes back under the mixer lock, so the output's
// thread never reads memory the program is writing.
struct SampleData {
  // Sized once when the buffer is created and never resized after that, because the voice of every
  // buffer sharing it holds a raw pointer to its first byte.
  std::vector<uint8_t> bytes;
  // Counts the buffers that share these bytes, the original and its duplicates alike; DropData
  // frees the record when the last one lets go, so the original may be released first.
  int refs = 1;
  // The lock belongs to the shared memory, not to one buffer object: while one buffer holds it,
  // Lock on a duplicate fails too.
  bool locked = false;
  // The span handed out: lock1 bytes from lockOffset towards the end, then lock2 bytes from the
  // start of the buffer when the span wraps.
  DWORD lockOffset = 0, lock1 = 0, lock2 = 0;
  std::vector<uint8_t> staging;
};

// One class serves both kinds of buffer, told apart by `primary`. A secondary buffer plays through
// its own voice over shared sample data; the primary has no data, and its format, volume and pan
// live in gOut, gMasterVolume and gMasterPan. Methods test `dead` before touching `data` or
// `device`, since both are null once the device has gone.
class Buffer final : public IDirectSoundBuffer {
 public:
  DWORD AddRef() override;
  DWORD Release() override;
  HRESULT GetCaps(DSBCAPS* caps) override;
  HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override;
  HRESULT GetFormat(WAVEFORMATEX* format, DWORD sizeAllocated, DWORD* sizeWritten) override;
  HRESULT GetVolume(LONG* volume) override;
  HRESULT GetPan(LONG* pan) override;
  HRESULT GetFrequency(DWORD* frequency) override;
  HRESULT GetStatus(DWORD* status) override;
  HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
               DWORD flags) override;
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
  HRESULT SetCurrentPosition(DWORD offset) override;
  HRESULT SetFormat(const WAVEFORMATEX* format) override;
  HRESULT SetVolume(LONG volume) override;
  HRESULT SetPan(LONG pan) override;
  HRESULT SetFrequency(DWORD frequency) override;
  HRESULT Stop() override;
  HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) override;
  HRESULT Restore() override;

  DWORD refs = 1;
  bool primary = false;
  bool dead = false;  // its device was released
  Device* device = nullptr;
  DWORD flags = 0;
  WAVEFORMATEX format{};
  SampleData* data = nullptr;  // secondary buffers only
  // Its position is fixed point: whole frames in the upper 32 bits, the fraction of a frame in the
  // lower 32. renderValid is cleared when a stopped voice starts, and when its position, its rate
  // or the output format is changed by a call.
  MixVoice voice;
  // Only remembered for GetStatus: AudioRender mixes the secondary buffers whether or not the
  // primary was told to play.
  bool primaryPlaying = false;

  ~Buffer() override = default;
};

// The device does not hold references to its buffers, nor they to it. Its last Release kills them,
// and they stay behind as dead objects that answer DSERR_INVALIDCALL until the program releases
// them.
class Device final : public IDirectSound {
 public:
  DWORD AddRef() override;
  DWORD Release() override;
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, LPDIRECTSOUNDBUFFER* out, void* outer) override;
  HRESULT GetCaps(DSCAPS* caps) override;
  HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* out) override;
  HRESULT SetCooperativeLevel(HWND hwnd, DWORD level) override;

  DWORD refs = 1;
  bool dead = false;  // the layer was stopped under it
  DWORD level = 0;    // 0 until SetCooperativeLevel
  Buffer* primaryBuffer = nullptr;

  ~Device() override = default;
};

// ---- Module state, guarded by gMix.
std::mutex gMix;
Audio* gAudio = nullptr;  // the output chosen by Start
bool gNoDevice = false;
DSFaults gFaults;
Device* gDevice = nullptr;               // the open device, or null
// Never destroyed, so that objects the program still holds at exit stay
// reachable (they are the program's to release).
std::vector<Device*>& gDeadDevices = *new std::vector<Device*>;  // stopped under the program
// A buffer is listed from its creation until its last Release, dead or alive. AudioRender walks
// this list to find voices, and DuplicateSoundBuffer checks pointers against it.
std::vector<Buffer*>& gBuffers = *new std::vector<Buffer*>;      // every buffer object that exists
// Its capacity is reserved whenever a secondary buffer is made, so that filling it during a render
// need not allocate memory.
std::vector<MixVoice*> gVoices;          // scratch: the voices of one render
MixFormat gOut;                          // the output format (primary buffer)
// Kept outside the primary buffer object, so the values outlast its release; they go back to 0
// when a device is created or the layer starts.
LONG gMasterVolume = 0, gMasterPan = 0;  // the primary buffer's

constexpr MixFormat kDefaultOutput{22050, 1, 8};

// The current mix position, made before each call (without the lock).
void Catch() {
  // Must run before gMix is taken: an output that renders from here comes back through
  // AudioRender, which takes the same non-recursive mutex.
  if (gAudio) gAudio->Advance();
}
// Called before the lock as well, like every other call into the output in this module. Without an
// output it gives the largest count.
uint32_t Heard() { return gAudio ? gAudio->FramesSinceRender() : UINT32_MAX; }

// Decides whether a call is to fail on request. A result of 0 or a count of 0 means no fault; a
// positive count is used up one call at a time, so a count of 2 fails two calls and lets the third
// through; a negative count is never used up. The caller holds gMix, since the count in gFaults is
// changed here.
bool Injected(DDFault& f, HRESULT* result) {
  if (f.result == 0 || f.count == 0) return false;
  if (f.count > 0) --f.count;
  *result = f.result;
  return true;
}

// A secondary buffer's or the output's format: PCM, 1 or 2 channels, 8 or 16
// bits, a supported rate, and block size and byte rate that agree.
HRESULT CheckFormat(const WAVEFORMATEX* f) {
  if (!f) return DSERR_INVALIDPARAM;
  if (f->wFormatTag != WAVE_FORMAT_PCM) return DSERR_BADFORMAT;
  if (f->nChannels != 1 && f->nChannels != 2) return DSERR_BADFORMAT;
  if (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) return DSERR_BADFORMAT;
  if (f->nSamplesPerSec < DSBFREQUENCY_MIN || f->nSamplesPerSec > DSBFREQUENCY_MAX) return DSERR_BADFORMAT;
  // For example, 16-bit stereo gives 2 * 16 / 8 = 4 bytes a frame, so at 22050 Hz nAvgBytesPerSec
  // must be 88200. A mismatch is an invalid parameter, while an unsupported kind of sound above is
  // a bad format.
  const DWORD align = DWORD(f->nChannels) * f->wBitsPerSample / 8;
  if (f->nBlockAlign != align || f->nAvgBytesPerSec != f->nSamplesPerSec * align) return DSERR_INVALIDPARAM;
  return DS_OK;
}

MixFormat MixFormatOf(const WAVEFORMATEX& f) {
  return MixFormat{f.nSamplesPerSec, f.nChannels, f.wBitsPerSample};
}

// The inverse of MixFormatOf: block size and byte rate are worked out again, so the result
// satisfies the agreement CheckFormat asks for.
WAVEFORMATEX WaveFormatOf(const MixFormat& m) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = m.channels;
  f.nSamplesPerSec = m.rate;
  f.wBitsPerSample = m.bits;
  f.nBlockAlign = WORD(m.BlockAlign());
  f.nAvgBytesPerSec = m.rate * m.BlockAlign();
  return f;
}

// Compares addresses only and does not read through `b`, which is what lets a caller pass a
// pointer to a buffer that may be gone.
bool Listed(IDirectSoundBuffer* b) {
  return std::find(gBuffers.begin(), gBuffers.end(), b) != gBuffers.end();
}

// Gives up this buffer's share of the sample memory. The voice is reset along with it, because its
// data pointer leads into bytes that may just have been freed. Does no harm on a primary buffer,
// whose data is null. Needs gMix held, so no render is using the voice.
void DropData(Buffer* b) {
  if (b->data && --b->data->refs == 0) delete b->data;
  b->data = nullptr;
  b->voice = MixVoice{};
}

// The device goes (released, or the layer stopped): every buffer of it plays
// no more; objects still held stay listed until released.
void KillBuffers(Device* d) {
  for (Buffer* b : gBuffers) {
    if (b->device != d) continue;
    DropData(b);
    b->dead = true;
    // Cleared so that a buffer released after its device does not reach into the deleted Device.
    b->device = nullptr;
  }
}

// The buffer must be listed: erasing the end iterator that a failed search returns is undefined.
// Release calls this once, just before the object is deleted.
void Unlist(Buffer* b) { gBuffers.erase(std::find(gBuffers.begin(), gBuffers.end(), b)); }

// Write-cursor lead of a buffer: 10 ms of its rate, at least one frame.
uint32_t LeadFrames(const Buffer* b) { return std::max<uint32_t>(1, b->voice.frequency / 100); }

}  // namespace

// ------------------------------------------------------------------ buffer

DWORD Buffer::AddRef() {
  std::lock_guard<std::mutex> lock(gMix);
  return ++refs;
}

DWORD Buffer::Release() {
  std::lock_guard<std::mutex> lock(gMix);
  if (--refs > 0) return refs;
  // The device forgets its primary buffer here, so the next request for one makes a new object
  // instead of returning a deleted one.
  if (primary && device && device->primaryBuffer == this) device->primaryBuffer = nullptr;
  DropData(this);
  Unlist(this);
  // The guard may outlive the object because gMix is a global, not a member.
  delete this;
  return 0;
}

HRESULT Buffer::GetCaps(DSBCAPS* caps) {
  std::lock_guard<std::mutex> lock(gMix);
  if (!caps || (caps->dwSize != kDSBCapsSize && caps->dwSize != sizeof(DSBCAPS))) return DSERR_INVALIDPARAM;
  // Has to come before the size is read below: a dead secondary buffer has no data.
  if (dead) return DSERR_INVALIDCALL;
  caps->dwFlags = flags | DSBCAPS_LOCSOFTWARE;
  // The primary has no memory of its own, so a nominal 1024 frames are reported: 1024 bytes for
  // 8-bit mono output, 4096 for 16-bit stereo.
  caps->dwBufferBytes = primary ? 1024 * gOut.BlockAlign() : DWORD(data->bytes.size());
  caps->dwUnlockTransferRate = 0;
  caps->dwPlayCpuOverhead = 0;
  return DS_OK;
}

HRESULT Buffer::GetCurrentPosition(DWORD* play, DWORD* write) {
  Catch();
  const uint32_t heard = Heard();
  std::lock_guard<std::mutex> lock(gMix);
  if (dead || primary) return DSERR_INVALIDCALL;
  HRESULT r;
  if (Injected(gFaults.getCurrentPosition, &r)) return r;
  const uint32_t align = voice.format.BlockAlign();
  const uint32_t playFrame = MixCursorFrame(voice, heard);
  uint32_t writeFrame = playFrame;
  // The write cursor is counted from the mix position, not from the heard one, and wraps at the
  // end. At 22050 Hz the lead is 220 frames: with the mix at frame 900 of 1000 it is (900 + 220) %
  // 1000 = 120, or byte 480 in 16-bit stereo. A stopped buffer reports both cursors at the same
  // place.
  if (voice.playing) writeFrame = uint32_t(((voice.position >> 32) + LeadFrames(this)) % voice.frames);
  if (play) *play = playFrame * align;
  if (write) *write = writeFrame * align;
  return DS_OK;
}

HRESULT Buffer::GetFormat(WAVEFORMATEX* out, DWORD sizeAllocated, DWORD* sizeWritten) {
  std::lock_guard<std::mutex> lock(gMix);
  if (dead) return DSERR_INVALIDCALL;
  const WAVEFORMATEX f = primary ? WaveFormatOf(gOut) : format;
  const DWORD size = DWORD(sizeof(WAVEFORMATEX));
  // With no record to fill, the call only tells how large the record is, and then sizeWritten is
  // required.
  if (!out) {
    if (!sizeWritten) return DSERR_INVALIDPARAM;
    *sizeWritten = size;
    return DS_OK;
  }
  // A smaller allocation receives only the leading bytes of the record, and sizeWritten tells how
  // many.
  const DWORD n = std::min(size, sizeAllocated);
  std::copy_n(reinterpret_cast<const uint8_t*>(&f), n, reinterpret_cast<uint8_t*>(out));
  if (sizeWritten) *sizeWritten = n;
  return DS_OK;
}

HRESULT Buffer::GetVolume(LONG* volume) {
  std::lock_guard<std::mutex> lock(gMix);
  if (!volume) return DSERR_INVALIDPARAM;
  if (dead) return DSERR_INVALIDCALL;
  if (!(flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  *volume = primary ? gMasterVolume : voice.volume;
  return DS_OK;
}

HRESULT Buffer::GetPan(LONG* pan) {
  std::lock_guard<std::mutex> lock(gMix);
  if (!pan) return DSERR_INVALIDPARAM;
  if (dead) return DSERR_INVALIDCALL;
  if (!(flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  *pan = primary ? gMasterPan : voice.pan;
  return DS_OK;
}

HRESULT Buffer::GetFrequency(DWORD* frequency) {
  std::lock_guard<std::mutex> lock(gMix);
  if (!frequency) return DSERR_INVALIDPARAM;
  if (dead) return DSERR_INVALIDCALL;
  if (primary || !(flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  *frequency = voice.frequency;
  return DS_OK;
}

HRESULT Buffer::GetStatus(DWORD* status) {
  Catch();
  std::lock_guard<std::mutex> lock(gMix);
  if (!status) return DSERR_INVALIDPARAM;
  if (dead) return DSERR_INVALIDCALL;
  if (primary) {
    *status = primaryPlaying ? DSBSTATUS_PLAYING | DSBSTATUS_LOOPING : 0;
  } else {
    *status = voice.playing ? DSBSTATUS_PLAYING | (voice.looping ? DSBSTATUS_LOOPING : 0) : 0;
  }
  return DS_OK;
}

HRESULT Buffer::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                     DWORD lockFlags) {
  Catch();
  std::lock_guard<std::mutex> lock(gMix);
  if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
  if (dead) return DSERR_INVALIDCALL;
  if (primary) return DSERR_PRIOLEVELNEEDED;
  HRESULT r;
  if (Injected(gFaults.lock, &r)) return r;
  const DWORD size = DWORD(data->bytes.size());
  if (lockFlags & DSBLOCK_FROMWRITECURSOR) {
    // The caller's offset is replaced by the write cursor, worked out as in GetCurrentPosition; a
    // stopped buffer uses its position without a lead.
    offset = voice.playing ? DWORD(((voice.position >> 32) + LeadFrames(this)) % voice.frames) *
                                 voice.format.BlockAlign()
                           : DWORD(voice.position >> 32) * voice.format.BlockAlign();
  }
  // Replaced before the range check, so the caller's `bytes` may be anything with this flag. The
  // offset still counts, and the span wraps if it is not 0.
  if (lockFlags & DSBLOCK_ENTIREBUFFER) bytes = size;
  if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
  if (data->locked) return DSERR_INVALIDCALL;
  // Splits the span at the end of the buffer. With 1000 bytes, offset 900 and 300 bytes asked for,
  // n1 is 100 and n2 is 200, taken from the start.
  DWORD n1 = std::min(bytes, size - offset);
  DWORD n2 = bytes - n1;
  // A caller that does not take a second part gets the span cut at the end of the buffer; bytes1
  // then tells it how much it has.
  if (!part2 || !bytes2) n2 = 0;
  try {
    data->staging.resize(size_t(n1) + n2);
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  // The staging copy starts with the current samples, so bytes the program leaves alone are
  // written back unchanged. Both parts lie in one block, the second right behind the first.
  std::copy_n(data->bytes.begin() + offset, n1, data->staging.begin());
  std::copy_n(data->bytes.begin(), n2, data->staging.begin() + n1);
  data->locked = true;
  data->lockOffset = offset;
  data->lock1 = n1;
  data->lock2 = n2;
  *part1 = data->staging.data();
  *bytes1 = n1;
  if (part2) *part2 = n2 ? data->staging.data() + n1 : nullptr;
  if (bytes2) *bytes2 = n2;
  return DS_OK;
}

HRESULT Buffer::Unlock(void* part1, DWORD n1, void* part2, DWORD n2) {
  Catch();
  std::lock_guard<std::mutex> lock(gMix);
  if (dead) return DSERR_INVALIDCALL;
  if (primary) return DSERR_PRIOLEVELNEEDED;
  HRESULT r;
  // A failure from here on, injected or for bad arguments, leaves the memory locked, so Unlock can
  // be called again.
  if (Injected(gFaults.unlock, &r)) return r;
  if (!data->locked) return DSERR_INVALIDCALL;
  uint8_t* s = data->staging.data();
  const bool second = data->lock2 > 0;
  // The pointer must be the one Lock gave, but the count may be smaller: only the first n1 bytes
  // are written back and the rest of the staging copy is dropped.
  if (part1 != s || n1 > data->lock1) return DSERR_INVALIDPARAM;
  // When the lock wrapped, part2 may be null to write back nothing there; otherwise it must be the
  // pointer Lock gave, with no more bytes than were locked. When it did not wrap, both part2 and
  // n2 must be empty.
  if (second ? (part2 && (part2 != s + data->lock1 || n2 > data->lock2)) : (part2 || n2)) return DSERR_INVALIDPARAM;
  if (!part2) n2 = 0;
  std::copy_n(s, n1, data->bytes.begin() + data->lockOffset);
  std::copy_n(s + data->lock1, n2, data->bytes.begin());
  data->locked = false;
  return DS_OK;
}

HRESULT Buffer::Play(DWORD reserved, DWORD priority, DWORD playFlags) {
  Catch();
  std::lock_guard<std::mutex> lock(gMix);
  if (reserved != 0 || priority != 0) return DSERR_INVALIDPARAM;
  if (dead) return DSERR_INVALIDCALL;
  if (primary) {
    primaryPlaying = true;
    return DS_OK;
  }
  HRESULT r;
  if (Injected(gFaults.play, &r)) return r;
  // Play on a buffer that is already playing does not restart it: the position stays and only the
  // looping flag is taken anew.
  if (!voice.playing) voice.renderValid = false;
  voice.playing = true;
  voice.looping = (playFlags & DSBPLAY_LOOPING) != 0;
  return DS_OK;
}

HRESULT Buffer::SetCurrentPosition(DWORD offset) {
  Catch();
  std::lock_guard<std::mutex> lock(gMix);
  if (dead) return DSERR_INVALIDCALL;
  if (primary) return DSERR_INVALIDCALL;
  if (offset >= data->bytes.size()) return DSERR_INVALIDPARAM;
  // The byte offset is rounded down to a whole frame: offset 7 in 16-bit stereo becomes frame 1.
  voice.position = uint64_t(offset / voice.format.BlockAlign()) << 32;
  // Bytes behind the last whole frame pass the check above but belong to no frame. In a 1001-byte
  // buffer of 16-bit mono there are 500 frames, so offset 1000 gives frame 500 and goes back to 0.
  if (voice.position >> 32 >= voice.frames) voice.position = 0;
  voice.renderValid = false;
  return DS_OK;
}

HRESULT Buffer::SetFormat(const WAVEFORMATEX* f) {
  Catch();
  // Carries the checked format out of the locked block, since the output has to be opened with the
  // lock released.
  MixFormat next;
  {
    std::lock_guard<std::mutex> lock(gMix);
    if (dead) return DSERR_INVALIDCALL;
    if (!primary) return DSERR_INVALIDCALL;
    // `device` may be read because a dead buffer was turned away above; a live one always has its
    // device.
    if (device->level < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
    HRESULT r = CheckFormat(f);
    if (r != DS_OK) return r;
    if (Injected(gFaults.setFormat, &r)) return r;
    next = MixFormatOf(*f);
  }
  // Reopening an SDL device waits for its callback, which takes the lock.
  if (!gAudio || !gAudio->Open(next)) {
    // gOut still holds the former format, as it is replaced only after success, so the output is
    // put back to what it was playing.
    if (gAudio) gAudio->Open(gOut);
    return DSERR_BADFORMAT;
  }
  std::lock_guard<std::mutex> lock(gMix);
  gOut = next;
  for (Buffer* b : gBuffers) b->voice.renderValid = false;
  return DS_OK;
}

HRESULT Buffer::SetVolume(LONG volume) {
  Catch();
  std::lock_guard<std::mutex> lock(gMix);
  if (dead) return DSERR_INVALIDCALL;
  if (!(flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  (primary ? gMasterVolume : voice.volume) = volume;
  return DS_OK;
}

HRESULT Buffer::SetPan(LONG pan) {
  Catch();
  std::lock_guard<std::mutex> lock(gMix);
  if (dead) return DSERR_INVALIDCALL;
  if (!(flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  (primary ? gMasterPan : voice.pan) = pan;
  return DS_OK;
}

HRESULT Buffer::SetFrequency(DWORD frequency) {
  Catch();
  std::lock_guard<std::mutex> lock(gMix);
  if (dead) return DSERR_INVALIDCALL;
  if (primary || !(flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  // The sentinel is turned into the buffer's own rate before the range check, which then tests a
  // real rate. Only this buffer's voice changes; duplicates keep their own rates.
  if (frequency == DSBFREQUENCY_ORIGINAL) frequency = format.nSamplesPerSec;
  if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
  voice.frequency = frequency;
  voice.renderValid = false;
  return DS_OK;
}

HRESULT Buffer::Stop() {
  Catch();
  // Taken before the lock and right after Catch, so that it belongs to the mix position just
  // brought up to date.
  const uint32_t heard = Heard();
  std::lock_guard<std::mutex> lock(gMix);
  if (dead) return DSERR_INVALIDCALL;
  if (primary) {
    primaryPlaying = false;
    return DS_OK;
  }
  // Stopped where it is heard, not where the mix has read ahead to.
  if (voice.playing) voice.position = uint64_t(MixCursorFrame(voice, heard)) << 32;
  voice.playing = false;
  voice.renderValid = false;
  return DS_OK;
}

HRESULT Buffer::Restore() {
  std::lock_guard<std::mutex> lock(gMix);
  // Sample memory is ordinary memory and is not lost, so a live buffer has nothing to restore.
  return dead ? DSERR_INVALIDCALL : DS_OK;
}

// ------------------------------------------------------------------ device

DWORD Device::AddRef() {
  std::lock_guard<std::mutex> lock(gMix);
  return ++refs;
}

DWORD Device::Release() {
  // Close is put off until the lock is released, because the output's callback takes the same
  // lock.
  bool close = false;
  {
    std::lock_guard<std::mutex> lock(gMix);
    if (--refs > 0) return refs;
    if (!dead) {
      KillBuffers(this);
      gDevice = nullptr;
      close = true;
    } else {
      // A device stopped by DirectSoundStop has no live buffers and its output is closed already;
      // only its place in the list of dead devices remains to be given up.
      gDeadDevices.erase(std::find(gDeadDevices.begin(), gDeadDevices.end(), this));
    }
    delete this;
  }
  if (close && gAudio) gAudio->Close();
  return 0;
}

HRESULT Device::CreateSoundBuffer(const DSBUFFERDESC* desc, LPDIRECTSOUNDBUFFER* out, void* outer) {
  Catch();
  std::lock_guard<std::mutex> lock(gMix);
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (outer) return DSERR_NOAGGREGATION;
  if (!desc || (desc->dwSize != kDSBufferDescSize && desc->dwSize != sizeof(DSBUFFERDESC))) {
    return DSERR_INVALIDPARAM;
  }
  if (dead) return DSERR_INVALIDCALL;
  if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
    if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
    if (desc->dwFlags & (DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY)) return DSERR_INVALIDPARAM;
    // There is one primary buffer for each device: a further request returns the same object with
    // one more reference, and the flags of the first request stay in force.
    if (primaryBuffer) {
      ++primaryBuffer->refs;
      *out = primaryBuffer;
      return DS_OK;
    }
    Buffer* b = new (std::nothrow) Buffer;
    if (!b) return DSERR_OUTOFMEMORY;
    b->primary = true;
    b->device = this;
    b->flags = desc->dwFlags;
    primaryBuffer = b;
    gBuffers.push_back(b);
    *out = b;
    return DS_OK;
  }
  HRESULT r = CheckFormat(desc->lpwfxFormat);
  if (r != DS_OK) return r;
  if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
  if (Injected(gFaults.createBuffer, &r)) return r;
  const WAVEFORMATEX& f = *desc->lpwfxFormat;
  Buffer* b = new (std::nothrow) Buffer;
  SampleData* data = new (std::nothrow) SampleData;
  if (!b || !data) {
    delete b;
    delete data;
    return DSERR_OUTOFMEMORY;
  }
  try {
    // A new buffer holds silence: 128 for unsigned 8-bit samples, 0 for 16-bit.
    data->bytes.assign(desc->dwBufferBytes, f.wBitsPerSample == 8 ? 0x80 : 0);
    // Room is made in both vectors before anything is published, so the push_back below cannot
    // fail halfway, and AudioRender can collect every voice without allocating.
    gBuffers.reserve(gBuffers.size() + 1);
    gVoices.reserve(gBuffers.size() + 1);
  } catch (const std::bad_alloc&) {
    delete b;
    delete data;
    return DSERR_OUTOFMEMORY;
  }
  b->device = this;
  b->flags = desc->dwFlags;
  b->format = f;
  // Only the fixed part of the caller's format is copied, so no extra bytes may be announced
  // behind it.
  b->format.cbSize = 0;
  b->data = data;
  b->voice.data = data->bytes.data();
  b->voice.format = MixFormatOf(f);
  // Whole frames only; a remainder at the end is stored but not part of the frame count. 1001
  // bytes of 16-bit mono make 500 frames.
  b->voice.frames = desc->dwBufferBytes / f.nBlockAlign;
  b->voice.frequency = f.nSamplesPerSec;
  gBuffers.push_back(b);
  *out = b;
  return DS_OK;
}

HRESULT Device::GetCaps(DSCAPS* caps) {
  std::lock_guard<std::mutex> lock(gMix);
  if (!caps || (caps->dwSize != kDSCapsSize && caps->dwSize != sizeof(DSCAPS))) return DSERR_INVALIDPARAM;
  if (dead) return DSERR_INVALIDCALL;
  // Saved because clearing the record also wipes the size the caller put there. Fields not set
  // below therefore report 0.
  const DWORD size = caps->dwSize;
  *caps = DSCAPS{};
  caps->dwSize = size;
  caps->dwFlags = DSCAPS_PRIMARYMONO | DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY8BIT | DSCAPS_PRIMARY16BIT |
                  DSCAPS_CONTINUOUSRATE | DSCAPS_EMULDRIVER | DSCAPS_SECONDARYMONO | DSCAPS_SECONDARYSTEREO |
                  DSCAPS_SECONDARY8BIT | DSCAPS_SECONDARY16BIT;
  caps->dwMinSecondarySampleRate = DSBFREQUENCY_MIN;
  caps->dwMaxSecondarySampleRate = DSBFREQUENCY_MAX;
  caps->dwPrimaryBuffers = 1;
  return DS_OK;
}

HRESULT Device::DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* out) {
  Catch();
  std::lock_guard<std::mutex> lock(gMix);
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (dead) return DSERR_INVALIDCALL;
  // Only buffers that exist are looked at: a stale pointer is refused unread.
  if (!original || !Listed(original)) return DSERR_INVALIDPARAM;
  Buffer* src = static_cast<Buffer*>(original);
  if (src->dead || src->device != this || src->primary) return DSERR_INVALIDCALL;
  HRESULT r;
  if (Injected(gFaults.duplicate, &r)) return r;
  Buffer* b = new (std::nothrow) Buffer;
  if (!b) return DSERR_OUTOFMEMORY;
  try {
    gBuffers.reserve(gBuffers.size() + 1);
    gVoices.reserve(gBuffers.size() + 1);
  } catch (const std::bad_alloc&) {
    delete b;
    return DSERR_OUTOFMEMORY;
  }
  b->device = this;
  b->flags = src->flags;
  b->format = src->format;
  b->data = src->data;
  // From here both buffers read the same bytes, so samples written through one are heard through
  // the other.
  ++b->data->refs;
  b->voice.data = src->voice.data;
  b->voice.format = src->voice.format;
  b->voice.frames = src->voice.frames;
  // Rate, volume and pan start at the source's present values and are independent afterwards.
  // Position and playing state are not copied: a duplicate of a playing buffer does not start by
  // itself.
  b->voice.frequency = src->voice.frequency;
  b->voice.volume = src->voice.volume;
  b->voice.pan = src->voice.pan;
  gBuffers.push_back(b);
  *out = b;
  return DS_OK;
}

HRESULT Device::SetCooperativeLevel(HWND hwnd, DWORD newLevel) {
  (void)hwnd;
  std::lock_guard<std::mutex> lock(gMix);
  if (dead) return DSERR_INVALIDCALL;
  if (newLevel < DSSCL_NORMAL || newLevel > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
  // Read only by SetFormat, which wants at least DSSCL_PRIORITY.
  level = newLevel;
  return DS_OK;
}

// ------------------------------------------------------------------ layer

void AudioRender(const MixFormat& format, uint8_t* dst, uint32_t frames) {
  std::lock_guard<std::mutex> lock(gMix);
  // Clearing keeps the capacity reserved when the buffers were made. The pointers collected here
  // hold only as long as this lock does, since Release deletes the buffers they lead into.
  gVoices.clear();
  for (Buffer* b : gBuffers) {
    if (!b->primary && !b->dead && b->voice.playing) gVoices.push_back(&b->voice);
  }
  // Called even without voices. The format is the one the output passes in, not gOut, which
  // SetFormat replaces only after the output has been reopened.
  MixRender(gVoices.data(), gVoices.size(), format, gMasterVolume, gMasterPan, dst, frames);
}

// Only records the output and resets the state; the output is opened when the program creates a
// device.
void DirectSoundStart(Audio* audio, bool noSoundDevice) {
  std::lock_guard<std::mutex> lock(gMix);
  gAudio = audio;
  gNoDevice = noSoundDevice;
  gFaults = DSFaults{};
  gOut = kDefaultOutput;
  gMasterVolume = 0;
  gMasterPan = 0;
}

void DirectSoundStop() {
  Audio* audio = nullptr;
  {
    std::lock_guard<std::mutex> lock(gMix);
    if (gDevice) {
      KillBuffers(gDevice);
      gDevice->dead = true;
      // The program may still hold the device, so it is kept as a dead object whose calls fail,
      // until its own Release deletes it.
      gDeadDevices.push_back(gDevice);
      gDevice = nullptr;
    }
    audio = gAudio;
    // Cleared under the lock, with a copy kept to close after it; later calls find no output and
    // skip it.
    gAudio = nullptr;
  }
  if (audio) audio->Close();
}

void SetDSFaults(const DSFaults& faults) {
  std::lock_guard<std::mutex> lock(gMix);
  gFaults = faults;
}

}  // namespace plat

HRESULT DirectSoundCreate(GUID* guid, LPDIRECTSOUND* out, void* outer) {
  using namespace plat;
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (outer) return DSERR_NOAGGREGATION;
  Audio* audio = nullptr;
  {
    std::lock_guard<std::mutex> lock(gMix);
    HRESULT r;
    if (Injected(gFaults.create, &r)) return r;
    if (guid || gNoDevice || !gAudio) return DSERR_NODRIVER;
    // One device at a time: a second one can be created only after the first has been released or
    // the layer stopped.
    if (gDevice) return DSERR_ALLOCATED;
    audio = gAudio;
  }
  Device* d = new (std::nothrow) Device;
  if (!d) return DSERR_OUTOFMEMORY;
  // Opened without the lock: an output's callback takes it.
  if (!audio->Open(kDefaultOutput)) {
    // Nothing refers to the device yet, so it is deleted directly and not through Release, which
    // would also close the output and clear gDevice.
    delete d;
    return DSERR_NODRIVER;
  }
  std::lock_guard<std::mutex> lock(gMix);
  gOut = kDefaultOutput;
  gMasterVolume = 0;
  gMasterPan = 0;
  // Published only once the output is open, so a failed call leaves no half-made device behind and
  // can be repeated.
  gDevice = d;
  *out = d;
  return DS_OK;
}
