// The sound task and the sound bank (soundtask.h).
#include "media/soundtask.h"

#include <cstring>

#include "engine/byteorder.h"
#include "engine/heap.h"
#include "engine/task.h"
#include "engine/ticks.h"

// Runs the sound task: SoundTask receives the messages and works on the bank in its SoundTaskData
// and on the global channel table. A bank load copies the entry table to the heap, turns matching
// samples into device buffers and then drops the bundle; a project load swaps some of those
// buffers by key. Play picks a channel through SOUND_FindNextSlot and starts a duplicate there,
// and Scan later frees channels whose sound has ended. The device must be open before a bank is
// loaded, since its buffers are made on lpDS. Priority 0 marks a free channel throughout.
ITask* _SOUND_SoundTask = nullptr;
int SOUND_IsOK = 0;
SoundChannel _SOUND_Channels[kSoundChannelCount];
uint16_t _SOUND_MaxPCMChannels = 0;
uint32_t _SOUND_LastScan = 0;
ITick* _SOUND_Tick = nullptr;
uint16_t _SOUND_LastChannel = 0;
// With 16 bits, the mask can admit channels 0 to 15 only, even when more are in use.
uint16_t _SOUND_MaskChannel = 0xFFFF;
// Not reset when a task is created, so play numbers continue across a restart of the sound system.
uint32_t _SOUND_UniqueNum = 0;

namespace {

int32_t S32(const uint8_t* p) { return int32_t(Le32(p)); }

// The sample block of a bundle: its last entry, when it holds at least the
// block's header.
struct SampleBlock {
  const uint8_t* pcm;
  uint32_t bytes;  // PCM bytes after the header
  uint32_t base;
  int32_t unloadKey;  // the block's 16-bit keys, sign-extended
  int32_t loadKey;
};

bool BlockOf(const RBHDirectory* dir, SampleBlock* out) {
  if (dir == nullptr || dir->count == 0) return false;
  // A project bundle may have a single entry, which is then the sample block itself; in a bank the
  // block follows the table.
  const RBHEntry& e = dir->entry[dir->count - 1];
  const auto* block = static_cast<const uint8_t*>(RBHPointer(e.data));
  if (e.size < kSoundSampleBlockHeader || block == nullptr) return false;
  out->base = Le32(block);
  // Sign extension lets these keys compare equal to the table's 32-bit ones: 0xFFFF becomes -1.
  out->unloadKey = int16_t(Le16(block + 4));
  out->loadKey = int16_t(Le16(block + 6));
  out->pcm = block + kSoundSampleBlockHeader;
  out->bytes = e.size - kSoundSampleBlockHeader;
  return true;
}

// Where an entry's samples lie in the block; false when the entry's format
// or span does not fit in it.
bool SpanOf(const SoundEntry& entry, const SampleBlock& block, const uint8_t** samples, uint32_t* bytes) {
  if ((entry.bits != 8 && entry.bits != 16) || entry.length < 0) return false;
  // 64-bit arithmetic keeps a large length or offset from wrapping past the checks. With base
  // 1000, offset 1600 and 200 samples of 16 bits, the span is 400 bytes at position 600, which
  // just fits a block of 1000 PCM bytes.
  int64_t size = int64_t(entry.bits / 8) * entry.length;
  int64_t at = int64_t(uint32_t(entry.sampleOffset)) - int64_t(block.base);
  if (at < 0 || at > int64_t(block.bytes) || size > int64_t(block.bytes) - at) return false;
  *samples = block.pcm + at;
  *bytes = uint32_t(size);
  return true;
}

// Points every entry that uses `from` at `to` instead.
void Redirect(SoundTaskData* data, LPDIRECTSOUNDBUFFER from, LPDIRECTSOUNDBUFFER to) {
  // Reference counts are left alone, so the caller still has to release from. A null from would
  // match every unloaded entry, so callers check for it first.
  for (uint32_t i = 0; i < data->count; ++i) {
    if (data->table[i].buffer == from) data->table[i].buffer = to;
  }
}

// The table read from the bundle's entry 0, in a heap block of its own; null
// when the bundle is not a bank.
SoundEntry* ReadTable(const RBHDirectory* dir, uint32_t* count) {
  // A bank needs at least two entries, the table and the sample block.
  if (dir == nullptr || dir->count < 2) return nullptr;
  const RBHEntry& e = dir->entry[0];
  const auto* block = static_cast<const uint8_t*>(RBHPointer(e.data));
  // A partial record at the end is dropped: 3610 bytes give 100 entries.
  uint32_t n = e.size / kSoundEntryFileSize;
  // The size is checked in 64 bits before it is narrowed to 32 for the allocation.
  if (block == nullptr || n == 0 || uint64_t(n) * sizeof(SoundEntry) > kHeapSize) return nullptr;
  auto* table = static_cast<SoundEntry*>(GlobalMemoryCalloc(uint32_t(n * sizeof(SoundEntry))));
  if (table == nullptr) return nullptr;
  for (uint32_t i = 0; i < n; ++i) {
    // Fields are read at their file offsets because SoundEntry has its own padding and a pointer,
    // so the record cannot be copied whole.
    const uint8_t* r = block + i * kSoundEntryFileSize;
    SoundEntry& s = table[i];
    s.bits = Le16(r + 0);
    s.volume = r[2];
    s.length = S32(r + 4);
    s.rate = S32(r + 8);
    s.shared = S32(r + 12);
    s.unloadKey = S32(r + 16);
    s.loadKey = S32(r + 20);
    s.sampleOffset = S32(r + 24);
    s.buffer = nullptr;  // the file's word is 0 and not read
    s.priority = r[34];
    s.loop = r[35];
  }
  *count = n;
  return table;
}

// Frees the table (releasing the buffers its entries made) and any bundle
// still held. Playing duplicates keep their own share of the samples.
void FreeBank(SoundTaskData* data) {
  if (data->table != nullptr) {
    for (uint32_t i = 0; i < data->count; ++i) {
      SoundEntry& e = data->table[i];
      // Only an entry with samples of its own holds a reference. Entries that share a buffer
      // merely copy the pointer, and releasing through them would drop the same reference twice.
      if (e.shared == -1 && e.buffer != nullptr) {
        LPDIRECTSOUNDBUFFER b = e.buffer;
        // Clears the owner and its sharers together, so the loop does not meet this buffer again.
        Redirect(data, b, nullptr);
        b->Release();
      }
    }
    for (SoundChannel& ch : _SOUND_Channels) {
      // Channels may still be playing, but their entry pointers would dangle once the table is
      // freed.
      if (ch.entry >= data->table && ch.entry < data->table + data->count) ch.entry = nullptr;
    }
    MemoryFree(nullptr, data->table);
  }
  data->table = nullptr;
  data->count = 0;
  FreeRBHFile(data->bundle);
  data->bundle = nullptr;
}

// The count is at most kSoundChannelCount, so a channel that passes also lies inside the array.
// The wide parameter lets a negative message argument be rejected.
bool InUse(intptr_t channel) { return channel >= 0 && channel < _SOUND_MaxPCMChannels; }

void StopChannel(int ch) {
  KE_StopSound(_SOUND_Channels[ch].buffer);
  _SOUND_Channels[ch].buffer = nullptr;
  // The entry, index and play number stay behind; searches ignore them because the priority is 0.
  _SOUND_Channels[ch].priority = 0;
}

void StopAll() {
  for (int ch = 0; ch < _SOUND_MaxPCMChannels; ++ch) StopChannel(ch);
  _SOUND_LastChannel = 0;
}

uint16_t ChannelsOf(const SoundFormat* format) {
  return format->channels > kSoundChannelCount ? uint16_t(kSoundChannelCount) : format->channels;
}

// SOUND_PLAY and SOUND_PLAY_UNIQUE: the channel taken, or -1.
int Play(SoundTaskData* data, intptr_t p1, intptr_t p2) {
  // p1 carries the bank index in its low 16 bits and a signed pan in the next 16; p2 is the level.
  // For example 0xFC180005 plays entry 5 with pan -1000.
  uint16_t index = uint16_t(p1);
  if (data->table == nullptr || index >= data->count) return -1;
  SoundEntry* entry = &data->table[index];
  int ch = SOUND_FindNextSlot(entry->priority);
  if (ch < 0) return -1;
  SoundChannel& c = _SOUND_Channels[ch];
  // A channel that is taken over loses its sound here, before the new entry's fields replace the
  // old.
  if (c.priority != 0) {
    KE_StopSound(c.buffer);
    c.buffer = nullptr;
  }
  c.entry = entry;
  c.loop = entry->loop != 0 ? 1 : 0;
  // The bank's priority must be nonzero, or the channel would look free while it plays.
  c.priority = entry->priority;
  c.volume = entry->volume;
  ++_SOUND_UniqueNum;
  c.index = index;
  c.unique = uint16_t(_SOUND_UniqueNum);
  // The result is not passed on: if the play fails, the channel number is still returned, and the
  // next scan frees the channel because nothing plays on it.
  KE_PlaySound(&c, int(p2), int16_t(uint32_t(p1) >> 16));
  return ch;
}

// The channel in use playing this play number, or -1.
int FindUnique(intptr_t p1) {
  // Only the low half is compared, as the upper half may carry a pan. Play numbers repeat after
  // 65536 plays, so a match must also be in use and still playing.
  uint16_t unique = uint16_t(p1);
  for (int ch = 0; ch < _SOUND_MaxPCMChannels; ++ch) {
    const SoundChannel& c = _SOUND_Channels[ch];
    if (c.priority != 0 && c.unique == unique && KE_IsPlaying(c.buffer)) return ch;
  }
  return -1;
}

void SetVolumeAndPan(int ch, intptr_t p1, intptr_t p2) {
  KE_SetChannelVolume(&_SOUND_Channels[ch], int(p2));
  KE_SetChannelPan(&_SOUND_Channels[ch], int16_t(uint32_t(p1) >> 16));
}

int LoadBank(SoundTaskData* data, const char* path) {
  // The old bank goes first, so a load that fails leaves no bank, and a null path simply unloads.
  FreeBank(data);
  if (path == nullptr) return 0;
  RBHDirectory* dir = LoadRBHFile(path);
  uint32_t count = 0;
  SoundEntry* table = ReadTable(dir, &count);
  if (table == nullptr) {
    FreeRBHFile(dir);
    return 0;
  }
  // From here data owns both table and bundle, so FreeBank can undo a failure. SOUND_InitProject
  // also finds the samples through data->bundle.
  data->table = table;
  data->count = count;
  data->bundle = dir;
  // Without a sample block the bank is as one that cannot be loaded; an
  // entry whose samples or shared index do not fit stays silent alone.
  SampleBlock block;
  if (!BlockOf(dir, &block)) {
    FreeBank(data);
    return 0;
  }
  SOUND_InitProject(data);
  // The samples now live in device buffers, so the bundle is no longer needed.
  FreeRBHFile(data->bundle);
  data->bundle = nullptr;
  return int(count);
}

void LoadProject(SoundTaskData* data, const char* path) {
  // A project changes the buffers of an existing table and brings no table of its own, so it needs
  // a loaded bank. Entry pointers held by channels stay valid because the table does not move.
  if (data->table == nullptr || path == nullptr) return;
  FreeRBHFile(data->bundle);
  data->bundle = LoadRBHFile(path);
  SOUND_InitProject(data);
  FreeRBHFile(data->bundle);
  data->bundle = nullptr;
}

void Create(ITask* task, SoundTaskData* data, SoundFormat* format) {
  // Recorded even if the device fails to open, so that the next Sound_StartSoundSystem can find
  // this task and destroy it.
  _SOUND_SoundTask = task;
  data->table = nullptr;
  data->count = 0;
  data->bundle = nullptr;
  data->stereo = -1;
  std::memset(_SOUND_Channels, 0, sizeof _SOUND_Channels);
  if (KE_DSCreate(format) == 0) {
    SOUND_IsOK = 0;
    _SOUND_MaxPCMChannels = 0;  // nothing can be played
    return;
  }
  _SOUND_MaxPCMChannels = ChannelsOf(format);
  _SOUND_LastChannel = 0;
  _SOUND_Tick = CreateITick(_SOUND_SoundTask, 0);
  _SOUND_LastScan = RealTimerTickOver.load(std::memory_order_relaxed);
  SOUND_IsOK = 1;
}

void Destroy(ITask* task, SoundTaskData* data) {
  // The device, channels and globals belong to the registered task; another task being destroyed
  // frees just its own bank.
  if (task == _SOUND_SoundTask) {
    // The device goes, and the duplicates of the channels with it.
    for (SoundChannel& c : _SOUND_Channels) {
      // This covers the whole array, not just the channels in use, and comes before the device is
      // released.
      KE_StopSound(c.buffer);
      c.buffer = nullptr;
      c.priority = 0;
    }
    KE_DSRelease();
  }
  FreeBank(data);
  if (task == _SOUND_SoundTask) {
    DeleteITick(_SOUND_Tick);
    _SOUND_Tick = nullptr;
    _SOUND_MaxPCMChannels = 0;
    _SOUND_SoundTask = nullptr;
  }
}

void Scan() {
  uint32_t now = RealTimerTickOver.load(std::memory_order_relaxed);
  // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFE0 to 20 it gives
  // 52 ticks, still too soon.
  if (now - _SOUND_LastScan < kSoundScanTicks) return;
  for (int ch = 0; ch < _SOUND_MaxPCMChannels; ++ch) {
    if (_SOUND_Channels[ch].priority != 0 && !KE_IsPlaying(_SOUND_Channels[ch].buffer)) StopChannel(ch);
  }
  _SOUND_LastScan = now;
}

}  // namespace

int16_t SOUND_FindNextSlot(uint16_t priority) {
  int n = _SOUND_MaxPCMChannels;
  if (n <= 0) return -1;
  // Above any 8-bit priority, so the first permitted channel is always accepted.
  int best = 32000;
  int candidate = -1;
  int start = _SOUND_LastChannel < n ? _SOUND_LastChannel : 0;
  for (int k = 0; k < n; ++k) {
    int ch = (start + k) % n;
    // The strict comparison keeps the first of equals. With four channels of priorities 5, 0, 9, 0
    // and a start at 2, the search visits 2, 3, 0, 1 and picks 3; the next one starts at 0.
    if (_SOUND_Channels[ch].priority < best && ch < 16 && (_SOUND_MaskChannel >> ch & 1) != 0) {
      best = _SOUND_Channels[ch].priority;
      candidate = ch;
    }
  }
  // An equal priority may take over a busy channel; a lower one may not.
  if (candidate < 0 || best > priority) return -1;
  _SOUND_LastChannel = uint16_t((candidate + 1) % n);
  return int16_t(candidate);
}

LPDIRECTSOUNDBUFFER KE_DSLoadSoundFromRBH(SoundTaskData* data, SoundEntry* entry) {
  if (data == nullptr || entry == nullptr) return nullptr;
  // A sharer copies its owner's pointer as it is now and takes no reference. The owner must
  // therefore come earlier in the table, or the sharer gets null on a first load.
  if (entry->shared != -1) {
    bool inside = data->table != nullptr && entry->shared >= 0 && uint32_t(entry->shared) < data->count;
    entry->buffer = inside ? data->table[entry->shared].buffer : nullptr;
    return entry->buffer;
  }
  SampleBlock block;
  const uint8_t* samples = nullptr;
  uint32_t bytes = 0;
  LPDIRECTSOUNDBUFFER made = nullptr;
  if (BlockOf(data->bundle, &block) && SpanOf(*entry, block, &samples, &bytes)) {
    WAVEFORMATEX wfx{};
    wfx.wFormatTag = WAVE_FORMAT_PCM;
    wfx.nChannels = 1;
    wfx.nSamplesPerSec = DWORD(entry->rate);
    wfx.wBitsPerSample = entry->bits;
    wfx.nBlockAlign = WORD(entry->bits / 8);
    // Unsigned factors avoid signed overflow on rates read from the file. 16 bits at 22050 Hz give
    // 44100 bytes a second.
    wfx.nAvgBytesPerSec = DWORD(uint32_t(entry->bits) * uint32_t(entry->rate) / 8);
    wfx.cbSize = 0;
    made = KE_DSCreateSoundEffect(&wfx, samples, bytes);
  }
  // A reload replaces the old buffer, and the entries sharing it follow.
  LPDIRECTSOUNDBUFFER old = entry->buffer;
  // This also runs when made is null, so a failed reload silences the entry and its sharers rather
  // than leaving the old sound.
  if (old != nullptr) {
    Redirect(data, old, made);
    old->Release();
  }
  entry->buffer = made;
  return made;
}

// Meant for an entry that owns its buffer. Others sharing it still hold the released pointer until
// the caller redirects them.
void KE_DSUnLoadSoundFromRBH(SoundEntry* entry) {
  if (entry == nullptr || entry->buffer == nullptr) return;
  KE_StopSound(entry->buffer);
  entry->buffer = nullptr;
}

int SOUND_InitProject(SoundTaskData* data) {
  SampleBlock block;
  if (data == nullptr || data->table == nullptr || !BlockOf(data->bundle, &block)) return 1;
  // Only a bundle without a table unloads. Unloading comes before loading, so a sound carrying
  // both of the block's keys is released and then made again.
  if (data->bundle->count == 1) {
    for (uint32_t i = 0; i < data->count; ++i) {
      SoundEntry& e = data->table[i];
      if (e.shared != -1 || e.unloadKey != block.unloadKey || e.buffer == nullptr) continue;
      // Saved because the unload clears e.buffer. Afterwards the value is only compared, not used
      // as a buffer.
      LPDIRECTSOUNDBUFFER gone = e.buffer;
      KE_DSUnLoadSoundFromRBH(&e);
      Redirect(data, gone, nullptr);  // no entry keeps a released buffer
    }
  }
  for (uint32_t i = 0; i < data->count; ++i) {
    if (data->table[i].loadKey == block.loadKey) KE_DSLoadSoundFromRBH(data, &data->table[i]);
  }
  return 1;
}

int Sound_StartSoundSystem(SoundFormat* format) {
  if (_SOUND_SoundTask != nullptr) SendIMessage(_SOUND_SoundTask, IMSG_DESTROY, 0, 0);
  // Cleared first so that a task that is never created reports 0. Create sets it to 1, so the
  // return value relies on IMSG_CREATE being handled before CreateITask returns.
  SOUND_IsOK = 0;
  CreateITask(TASK_SOUND, nullptr, reinterpret_cast<intptr_t>(format), 0);
  return SOUND_IsOK;
}

// Cases that break go on to DefITaskProcedure, while those that return are finished here. Paths
// and formats arrive as pointers in p1.
int SoundTask(ITask* task, void* data_, int msg, intptr_t p1, intptr_t p2) {
  auto* data = static_cast<SoundTaskData*>(data_);
  switch (msg) {
    case IMSG_CREATE:
      Create(task, data, reinterpret_cast<SoundFormat*>(p1));
      break;
    case IMSG_TICK:
      Scan();
      break;
    case IMSG_DESTROY:
      Destroy(task, data);
      return 0;
    case SOUND_LOAD_BANK:
      return LoadBank(data, reinterpret_cast<const char*>(p1));
    case SOUND_LOAD_PROJECT:
      LoadProject(data, reinterpret_cast<const char*>(p1));
      break;
    case SOUND_FREE_BANK:
      FreeBank(data);
      break;
    case SOUND_SET_STEREO:
      data->stereo = int16_t(p1);
      break;
    case SOUND_CHECK_STEREO:
      // Any nonzero p1 asks for stereo; 0 means the stored mode agrees, -1 that it does not.
      return (p1 != 0) == (data->stereo != 0) ? 0 : -1;
    case SOUND_PLAY:
      return Play(data, p1, p2);
    case SOUND_STOP:
      // The full p1 is tested, so the -1 of a failed play stops nothing.
      if (InUse(p1)) StopChannel(int(p1));
      return 0;
    case SOUND_STOP_ALL:
      StopAll();
      return 0;
    case SOUND_SET_VOLUME:
      // The low half of p1 is the channel and the next 16 bits the pan; p2 is the level.
      if (InUse(uint16_t(p1))) SetVolumeAndPan(uint16_t(p1), p1, p2);
      return 0;
    case SOUND_SET_MASTER_VOLUME:
      KE_ChangeMasterVolume(int(p1));
      return 0;
    case SOUND_GET_MASTER_VOLUME:
      return KE_GetMasterVolume();
    case SOUND_SET_CHANNEL_MASK:
      // Clearing a bit keeps later plays off that channel but does not stop a sound already on it.
      _SOUND_MaskChannel = uint16_t(p1);
      return _SOUND_MaskChannel;
    case SOUND_GET_CHANNEL_MASK:
      return _SOUND_MaskChannel;
    case SOUND_IS_PLAYING:
      return InUse(uint16_t(p1)) ? KE_IsPlaying(_SOUND_Channels[uint16_t(p1)].buffer) : 0;
    case SOUND_FIND_PLAYING:
      // Searches by bank index, so with several plays of one sound the lowest channel is returned.
      for (int ch = 0; ch < _SOUND_MaxPCMChannels; ++ch) {
        const SoundChannel& c = _SOUND_Channels[ch];
        if (c.priority != 0 && c.index == uint16_t(p1) && KE_IsPlaying(c.buffer)) return ch;
      }
      return -1;
    case SOUND_GET_CPU_OVERHEAD: {
      int sum = 0;
      for (int ch = 0; ch < _SOUND_MaxPCMChannels; ++ch) {
        DSBCAPS caps{};
        // DirectSound requires the structure's size to be filled in before the query.
        caps.dwSize = kDSBCapsSize;
        if (_SOUND_Channels[ch].buffer != nullptr && KE_DSBGetCaps(_SOUND_Channels[ch].buffer, &caps)) {
          sum += int(caps.dwPlayCpuOverhead);
        }
      }
      return sum;
    }
    case SOUND_SET_FORMAT: {
      auto* format = reinterpret_cast<SoundFormat*>(p1);
      if (format == nullptr) return 0;
      // Stopping comes before the count changes, because StopAll walks only the channels in use
      // and a smaller count would leave sounds beyond it playing.
      StopAll();
      // Without an open device the count stays 0, so no channel can be chosen.
      if (SOUND_IsOK) _SOUND_MaxPCMChannels = ChannelsOf(format);
      data->stereo = (format->flags & SOUNDFORMAT_STEREO) != 0 ? -1 : 0;
      return KE_SetFormat(format);
    }
    case SOUND_GET_HW_BUFFERS: {
      DSCAPS caps{};
      caps.dwSize = kDSCapsSize;
      return KE_DSGetCaps(&caps) ? int(caps.dwMaxHwMixingAllBuffers) : 0;
    }
    case SOUND_FIND_UNIQUE:
      return FindUnique(p1);
    case SOUND_SET_VOLUME_UNIQUE: {
      int ch = FindUnique(p1);
      if (ch >= 0) SetVolumeAndPan(ch, p1, p2);
      return 0;
    }
    case SOUND_STOP_UNIQUE: {
      int ch = FindUnique(p1);
      if (ch >= 0) StopChannel(ch);
      return 0;
    }
    case SOUND_PLAY_UNIQUE:
      // The number returns as a signed 16-bit value: play 40000 comes back as -25536, and
      // FindUnique's cast turns it into 40000 again. Callers should compare with -1, not test for
      // a negative result.
      return Play(data, p1, p2) < 0 ? -1 : int16_t(_SOUND_UniqueNum);
    case SOUND_ANY_FREE_CHANNEL:
      for (int ch = 0; ch < _SOUND_MaxPCMChannels; ++ch) {
        // This goes by the held buffer, so a sound that has ended still counts as occupying its
        // channel until Scan releases it.
        if (_SOUND_Channels[ch].buffer == nullptr) return 1;
      }
      return 0;
    default:
      break;
  }
  return DefITaskProcedure(task, data, msg, p1, p2);
}
