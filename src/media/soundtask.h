// The sound task: a kernel task that owns the sound device, the loaded sound
// bank ("QLSFX.RBH", an RBH bundle of a SoundEntry table and a sample block)
// and a table of channels. Other modules send it the SoundMessage codes to
// load or free the bank, play a bank entry on a channel chosen by priority,
// stop it, change its volume and pan, set the master volume and ask about its
// state. About once a second (60 real-time ticks) it frees the channels whose
// sounds have ended.
#pragma once

#include <cstdint>

#include "engine/rbh.h"
#include "media/sound.h"

struct ITask;
struct ITick;

enum SoundMessage : int {
  SOUND_LOAD_BANK = 1024,
  SOUND_LOAD_PROJECT = 1025,
  SOUND_FREE_BANK = 1026,
  SOUND_SET_STEREO = 1027,
  SOUND_CHECK_STEREO = 1028,
  SOUND_PLAY = 1029,
  SOUND_STOP = 1030,
  SOUND_STOP_ALL = 1031,
  SOUND_SET_VOLUME = 1032,
  SOUND_SET_MASTER_VOLUME = 1033,
  SOUND_GET_MASTER_VOLUME = 1034,
  SOUND_SET_CHANNEL_MASK = 1035,
  SOUND_GET_CHANNEL_MASK = 1036,
  SOUND_IS_PLAYING = 1037,
  SOUND_FIND_PLAYING = 1038,
  SOUND_GET_CPU_OVERHEAD = 1039,
  SOUND_SET_FORMAT = 1040,
  SOUND_GET_HW_BUFFERS = 1041,
  SOUND_FIND_UNIQUE = 1042,
  SOUND_SET_VOLUME_UNIQUE = 1043,
  SOUND_STOP_UNIQUE = 1044,
  SOUND_PLAY_UNIQUE = 1045,
  SOUND_ANY_FREE_CHANNEL = 1046,
};

// Sizes of the bank's records in the file.
constexpr uint32_t kSoundEntryFileSize = 36;
constexpr uint32_t kSoundSampleBlockHeader = 8;  // u32 base offset, s16 unload key, s16 load key

// The most channels the task keeps, and real-time ticks between scans.
constexpr int kSoundChannelCount = 31;
constexpr uint32_t kSoundScanTicks = 60;

// The task's private data.
struct SoundTaskData {
  SoundEntry* table;      // the bank's entries (a heap block); null without a bank
  uint32_t count;         // entries in the table
  RBHDirectory* bundle;   // the bundle being applied; null between messages
  int16_t stereo;         // -1 stereo, 0 mono; -1 after creation
};
constexpr int16_t kSoundTaskDataSize = sizeof(SoundTaskData);

extern ITask* _SOUND_SoundTask;  // null when there is none
extern int SOUND_IsOK;           // 1 when the task opened the device
extern SoundChannel _SOUND_Channels[kSoundChannelCount];
extern uint16_t _SOUND_MaxPCMChannels;  // channels in use
extern uint32_t _SOUND_LastScan;        // RealTimerTickOver at the last channel scan
extern ITick* _SOUND_Tick;
extern uint16_t _SOUND_LastChannel;  // where the next channel search starts
extern uint16_t _SOUND_MaskChannel;  // bit i set: channel i may be chosen
extern uint32_t _SOUND_UniqueNum;    // plays so far

// Destroys a sound task that exists, then creates one with this format;
// returns SOUND_IsOK.
int Sound_StartSoundSystem(SoundFormat* format);
// The task procedure of TASK_SOUND.
int SoundTask(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2);
// The channel a sound of this priority may take, or -1.
int16_t SOUND_FindNextSlot(uint16_t priority);
// Applies the keys of the bundle held in data to the table; always 1.
int SOUND_InitProject(SoundTaskData* data);
// Loads or releases one entry's buffer.
LPDIRECTSOUNDBUFFER KE_DSLoadSoundFromRBH(SoundTaskData* data, SoundEntry* entry);
void KE_DSUnLoadSoundFromRBH(SoundEntry* entry);
