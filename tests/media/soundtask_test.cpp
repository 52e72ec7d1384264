// The sound task and the sound bank: every message of the task, channel
// choice by priority, search start and mask, the channel scan, play numbers,
// the bank's load keys and shared samples, project loads, hand-made bank
// bytes, damaged entries left silent, damaged banks refused, and the task
// without a device or a bank.
#include "media/soundtask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/filesys.h"
#include "engine/kernel_fixture.h"
#include "engine/task.h"
#include "engine/ticks.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "support/platform_fixture.h"
#include "tools/soundbank.h"

// The game's hooks: the error-text hook and a task-type table of the
// recording task and the sound task.
void SlateColourText(int, const char*, ...) {}

TaskRegistration ITaskRegistrationBlock[TASK_TYPE_COUNT] = {
    {RecordingProcedure, kRecordedTaskSize}, {}, {}, {}, {SoundTask, kSoundTaskDataSize},
};

namespace {

using tools::Bytes;
using tools::SoundBank;
using tools::SoundBankSound;
using tools::SoundEntryRecord;

Bytes Tone(int frames, int16_t value = 8000) {
  Bytes out;
  for (int i = 0; i < frames; ++i) tools::PutU16(&out, uint16_t(value));
  return out;
}

SoundEntryRecord Entry(uint8_t priority, uint8_t loop = 0, int32_t shared = -1) {
  SoundEntryRecord e;
  e.priority = priority;
  e.loop = loop;
  e.shared = shared;
  return e;
}

// The bank most tests use (block keys 0 and 0):
//   0: one second, priority 50          1: one second, priority 40
//   2: 100 ms looped, priority 50       3: shares 0's samples, priority 50
//   4: load key 7 (its samples come with a project), priority 50
//   5: 100 ms, priority 60, unload key 5
SoundBank StandardBank() {
  std::vector<SoundBankSound> sounds = {
      {Tone(22050), Entry(50)}, {Tone(22050), Entry(40)}, {Tone(2205), Entry(50, 1)},
      {{}, Entry(50, 0, 0)},    {{}, Entry(50)},          {Tone(2205), Entry(60)},
  };
  sounds[4].entry.loadKey = 7;
  sounds[4].entry.unloadKey = 9;
  sounds[5].entry.unloadKey = 5;
  SoundBank bank = tools::MakeSoundBank(sounds, 1000);
  bank.entries[4].length = 2205;      // in the project's block, base 50000
  bank.entries[4].sampleOffset = 50000;
  return bank;
}

// p1 of a play or volume message.
intptr_t Arg(int lowWord, int pan = 0) {
  return intptr_t(int32_t(uint32_t(uint16_t(pan)) << 16 | uint16_t(lowWord)));
}

class SoundTaskTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    StartLayer(false);
  }
  void TearDown() override {
    if (_SOUND_SoundTask != nullptr) SendIMessage(_SOUND_SoundTask, IMSG_DESTROY, 0, 0);
    plat::ResetDriveMap();
    platform_.reset();
    KernelTest::TearDown();
  }
  void StartLayer(bool noDevice) {
    platform_.reset();
    platform_ = std::make_unique<test::HeadlessPlatform>();
    ASSERT_TRUE(platform_->started());
    if (noDevice) {
      plat::Stop();
      plat::Options options;
      options.noSoundDevice = true;
      ASSERT_TRUE(plat::Start(options));
    }
    plat::SetDriveMap(platform_->folder(), {});
    CDInit();
  }
  int Start(uint16_t channels = 8, uint8_t flags = 3) {
    format_ = SoundFormat{flags, 22050, channels};
    return Sound_StartSoundSystem(&format_);
  }
  int Send(int msg, intptr_t p1 = 0, intptr_t p2 = 0) { return SendIMessage(_SOUND_SoundTask, msg, p1, p2); }
  // Writes the bytes as NAME on the data drive and loads them as the bank.
  int LoadBytes(const Bytes& bytes, const std::string& name = "QLSFX.RBH") {
    EXPECT_TRUE(tools::WriteBytes(platform_->PathOf(name), bytes));
    path_ = "E:\\" + name;
    return Send(SOUND_LOAD_BANK, reinterpret_cast<intptr_t>(path_.c_str()));
  }
  int Load(const SoundBank& bank) { return LoadBytes(tools::WriteSoundBank(bank)); }
  SoundTaskData* Data() { return static_cast<SoundTaskData*>(ITaskData(_SOUND_SoundTask)); }
  int Play(int index, int level = 65535, int pan = 0) { return Send(SOUND_PLAY, Arg(index, pan), level); }
  bool Playing(int ch) { return Send(SOUND_IS_PLAYING, ch) == 1; }

  std::unique_ptr<test::HeadlessPlatform> platform_;
  SoundFormat format_{};
  std::string path_;
};

TEST_F(SoundTaskTest, CreationOpensTheDeviceAndSetsTheTaskUp) {
  ASSERT_EQ(Start(), 1);
  ASSERT_NE(_SOUND_SoundTask, nullptr);
  EXPECT_EQ(SOUND_IsOK, 1);
  EXPECT_NE(lpDS, nullptr);
  EXPECT_EQ(_SOUND_MaxPCMChannels, 8);
  EXPECT_NE(_SOUND_Tick, nullptr);
  EXPECT_EQ(Data()->table, nullptr);
  EXPECT_EQ(Data()->stereo, -1);
  EXPECT_EQ(Send(SOUND_CHECK_STEREO, 1), 0);
  EXPECT_EQ(Send(SOUND_CHECK_STEREO, 0), -1);
  EXPECT_EQ(Send(SOUND_GET_CHANNEL_MASK), 0xFFFF);
  EXPECT_EQ(Send(SOUND_ANY_FREE_CHANNEL), 1);
}

TEST_F(SoundTaskTest, StateMessagesAnswer) {
  ASSERT_EQ(Start(), 1);
  struct Row {
    int msg;
    intptr_t p1;
    int result;
  } rows[] = {
      {SOUND_SET_STEREO, 0, 0},          {SOUND_CHECK_STEREO, 0, 0},        {SOUND_CHECK_STEREO, 1, -1},
      {SOUND_SET_STEREO, 0x10001, 0},    {SOUND_CHECK_STEREO, 5, 0},        // low 16 bits: 1
      {SOUND_SET_CHANNEL_MASK, 0x30003, 3}, {SOUND_GET_CHANNEL_MASK, 0, 3},
      {SOUND_SET_MASTER_VOLUME, 65535, 0},  {SOUND_GET_MASTER_VOLUME, 0, 65534},
      {SOUND_SET_MASTER_VOLUME, 0, 0},      {SOUND_GET_MASTER_VOLUME, 0, 62},
      {SOUND_GET_CPU_OVERHEAD, 0, 0},       {SOUND_GET_HW_BUFFERS, 0, 0},  // a software mixer
      {SOUND_FREE_BANK, 0, 0},              {SOUND_FIND_PLAYING, 0, -1},
      {SOUND_FIND_UNIQUE, 0, -1},           {IMSG_USER + 100, 0, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(Send(r.msg, r.p1), r.result) << "message " << r.msg << " p1 " << r.p1;
}

TEST_F(SoundTaskTest, TheBankLoadsByItsKeysAndSharedEntriesUseTheirBuffer) {
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(Load(StandardBank()), 6);
  SoundTaskData* d = Data();
  ASSERT_NE(d->table, nullptr);
  EXPECT_EQ(d->count, 6u);
  EXPECT_EQ(d->bundle, nullptr);
  EXPECT_NE(d->table[0].buffer, nullptr);
  EXPECT_EQ(d->table[3].buffer, d->table[0].buffer);  // shared
  EXPECT_EQ(d->table[4].buffer, nullptr);             // another load key
  int ch = Play(3);
  ASSERT_GE(ch, 0);
  EXPECT_TRUE(Playing(ch));
  EXPECT_EQ(Send(SOUND_FIND_PLAYING, 3), ch);
  // An entry not loaded takes a channel but stays silent.
  int silent = Play(4);
  ASSERT_GE(silent, 0);
  EXPECT_EQ(_SOUND_Channels[silent].priority, 50);
  EXPECT_EQ(_SOUND_Channels[silent].buffer, nullptr);
  EXPECT_FALSE(Playing(silent));
  EXPECT_EQ(Send(SOUND_FIND_PLAYING, 4), -1);
}

TEST_F(SoundTaskTest, AProjectUnloadsAndLoadsByItsKeys) {
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(Load(StandardBank()), 6);
  tools::SoundSampleBlockRecord project;
  project.baseOffset = 50000;
  project.unloadKey = 0;  // entries 0..3 have unload key 0
  project.loadKey = 7;
  project.pcm = Tone(2205, 1234);
  ASSERT_TRUE(tools::WriteBytes(platform_->PathOf("PROJ.RBH"), tools::WriteRbh(tools::SoundProjectBundle(project))));
  EXPECT_EQ(Send(SOUND_LOAD_PROJECT, reinterpret_cast<intptr_t>("E:\\PROJ.RBH")), 0);
  SoundTaskData* d = Data();
  EXPECT_EQ(d->bundle, nullptr);
  EXPECT_EQ(d->table[0].buffer, nullptr);
  EXPECT_EQ(d->table[2].buffer, nullptr);
  EXPECT_EQ(d->table[3].buffer, nullptr);  // its shared buffer went: it keeps none
  EXPECT_NE(d->table[5].buffer, nullptr);  // unload key 5 stays
  EXPECT_NE(d->table[4].buffer, nullptr);
  int ch = Play(4);
  EXPECT_TRUE(Playing(ch));
  int shared = Play(3);
  EXPECT_FALSE(Playing(shared));
  // The project's samples are entry 4's.
  void* part = nullptr;
  DWORD bytes = 0;
  ASSERT_EQ(d->table[4].buffer->Lock(0, 4, &part, &bytes, nullptr, nullptr, 0), DS_OK);
  EXPECT_EQ(static_cast<uint8_t*>(part)[0], 1234 & 0xFF);
  EXPECT_EQ(static_cast<uint8_t*>(part)[1], 1234 >> 8);
  d->table[4].buffer->Unlock(part, bytes, nullptr, 0);
}

TEST_F(SoundTaskTest, HandMadeBankBytesAreReadFieldByField) {
  ASSERT_EQ(Start(), 1);
  Bytes entry = {
      0x08, 0x00,              // 8-bit
      0x80,                    // base volume 128
      0xEE,                    // reserved
      0x04, 0x00, 0x00, 0x00,  // 4 samples
      0x11, 0x2B, 0x00, 0x00,  // 11,025 Hz
      0xFF, 0xFF, 0xFF, 0xFF,  // own samples
      0x03, 0x00, 0x00, 0x00,  // unload key 3
      0xFE, 0xFF, 0xFF, 0xFF,  // load key -2
      0x04, 0x01, 0x00, 0x00,  // sample offset 0x104
      0xEF, 0xBE, 0xAD, 0xDE,  // the buffer word: not read
      0xAA, 0xBB,              // reserved
      0x21,                    // priority 33
      0x01,                    // loops
  };
  Bytes block = {0x00, 0x01, 0x00, 0x00,  // base offset 0x100
                 0x03, 0x00, 0xFE, 0xFF,  // unload key 3, load key 0xFFFE (-2)
                 0x80, 0x80, 0x80, 0x80, 0x10, 0x20, 0x30, 0x40};
  tools::RbhBundle bundle;
  bundle.entries.resize(2);
  bundle.entries[0].data = entry;
  bundle.entries[0].data.push_back(0x77);  // a trailing byte short of an entry
  bundle.entries[1].data = block;
  ASSERT_EQ(LoadBytes(tools::WriteRbh(bundle)), 1);
  const SoundEntry& e = Data()->table[0];
  EXPECT_EQ(e.bits, 8);
  EXPECT_EQ(e.volume, 128);
  EXPECT_EQ(e.length, 4);
  EXPECT_EQ(e.rate, 11025);
  EXPECT_EQ(e.shared, -1);
  EXPECT_EQ(e.unloadKey, 3);
  EXPECT_EQ(e.loadKey, -2);
  EXPECT_EQ(e.sampleOffset, 0x104);
  EXPECT_EQ(e.priority, 33);
  EXPECT_EQ(e.loop, 1);
  ASSERT_NE(e.buffer, nullptr);  // the block's load key, sign-extended, matched
  void* part = nullptr;
  DWORD bytes = 0;
  ASSERT_EQ(e.buffer->Lock(0, 4, &part, &bytes, nullptr, nullptr, 0), DS_OK);
  ASSERT_EQ(bytes, 4u);
  const uint8_t expected[4] = {0x10, 0x20, 0x30, 0x40};  // from 0x104 - 0x100 into the PCM
  EXPECT_EQ(std::memcmp(part, expected, 4), 0);
  e.buffer->Unlock(part, bytes, nullptr, 0);
  int ch = Play(0, 65535);
  ASSERT_EQ(ch, 0);
  EXPECT_EQ(_SOUND_Channels[0].priority, 33);
  EXPECT_EQ(_SOUND_Channels[0].volume, 128);
  EXPECT_EQ(_SOUND_Channels[0].loop, 1);
  DWORD status = 0;
  _SOUND_Channels[0].buffer->GetStatus(&status);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST_F(SoundTaskTest, FreeChannelsAreTakenInTurnThenTheLowestPriorityNotAboveTheNew) {
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(Load(StandardBank()), 6);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Play(0), i);
  EXPECT_EQ(Send(SOUND_ANY_FREE_CHANNEL), 0);
  EXPECT_EQ(Play(1), -1);  // priority 40 against eight at 50
  EXPECT_EQ(_SOUND_LastChannel, 0);
  EXPECT_EQ(Play(0), 0);   // equal priority: the first from the search start
  EXPECT_EQ(Play(0), 1);
  EXPECT_EQ(Play(5), 2);   // priority 60 takes a channel at 50
  // Now channel 2 holds 60 and the rest 50: the search from 3 finds 3 first.
  EXPECT_EQ(Play(0), 3);
  // The channel taken stopped its old sound: one play of entry 0 per channel.
  int playing0 = 0;
  for (int ch = 0; ch < 8; ++ch) playing0 += _SOUND_Channels[ch].index == 0 && Playing(ch);
  EXPECT_EQ(playing0, 7);
}

TEST_F(SoundTaskTest, TheMaskLimitsTheChannels) {
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(Load(StandardBank()), 6);
  EXPECT_EQ(Send(SOUND_SET_CHANNEL_MASK, 0x0003), 3);
  std::vector<int> got;
  for (int i = 0; i < 4; ++i) got.push_back(Play(0));
  EXPECT_EQ(got, (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(Send(SOUND_SET_CHANNEL_MASK, 0), 0);
  EXPECT_EQ(Play(5), -1);
}

TEST_F(SoundTaskTest, OnlyTheFirstSixteenChannelsCanBeChosen) {
  ASSERT_EQ(Start(20), 1);
  ASSERT_EQ(Load(StandardBank()), 6);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Play(0), i);
  EXPECT_EQ(Play(0), 0);  // 16..19 are free but never chosen
  EXPECT_EQ(Send(SOUND_ANY_FREE_CHANNEL), 1);
  // More channels than the task keeps are held to 31.
  SoundFormat big{3, 22050, 40};
  EXPECT_EQ(Send(SOUND_SET_FORMAT, reinterpret_cast<intptr_t>(&big)), 1);
  EXPECT_EQ(_SOUND_MaxPCMChannels, 31);
}

TEST_F(SoundTaskTest, StopsFreeTheirChannels) {
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(Load(StandardBank()), 6);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Play(2), i);  // looping
  EXPECT_EQ(Send(SOUND_STOP, 1), 0);
  EXPECT_EQ(_SOUND_Channels[1].priority, 0);
  EXPECT_EQ(_SOUND_Channels[1].buffer, nullptr);
  EXPECT_FALSE(Playing(1));
  EXPECT_TRUE(Playing(0));
  // Channel numbers outside the channels in use are ignored.
  for (intptr_t bad : {intptr_t(-1), intptr_t(8), intptr_t(31), intptr_t(40), intptr_t(0xFFFF)}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Send(SOUND_STOP, bad), 0);
    EXPECT_EQ(Send(SOUND_SET_VOLUME, bad, 0), 0);
    EXPECT_EQ(Send(SOUND_IS_PLAYING, bad), 0);
  }
  EXPECT_TRUE(Playing(0));
  EXPECT_TRUE(Playing(2));
  EXPECT_EQ(Send(SOUND_STOP_ALL), 0);
  for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(_SOUND_Channels[ch].buffer, nullptr);
  EXPECT_EQ(Play(0), 0);  // the search starts again at 0
}

TEST_F(SoundTaskTest, VolumeAndPanOfAPlayingChannel) {
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(Load(StandardBank()), 6);
  int ch = Play(2, 65535, -300);
  ASSERT_EQ(ch, 0);
  LONG v = 1, p = 1;
  _SOUND_Channels[0].buffer->GetVolume(&v);
  _SOUND_Channels[0].buffer->GetPan(&p);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(p, -600);
  EXPECT_EQ(Send(SOUND_SET_VOLUME, Arg(0, 250), 16384), 0);
  _SOUND_Channels[0].buffer->GetVolume(&v);
  _SOUND_Channels[0].buffer->GetPan(&p);
  EXPECT_EQ(v, -1994);
  EXPECT_EQ(p, 500);
}

TEST_F(SoundTaskTest, PlayNumbersFindSetAndStopTheirChannel) {
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(Load(StandardBank()), 6);
  EXPECT_EQ(Send(SOUND_PLAY_UNIQUE, Arg(2), 65535), 1);
  EXPECT_EQ(Send(SOUND_PLAY_UNIQUE, Arg(2), 65535), 2);
  EXPECT_EQ(Send(SOUND_FIND_UNIQUE, 2), 1);
  EXPECT_EQ(Send(SOUND_FIND_UNIQUE, 0x10001), 0);  // compared as 16-bit values
  EXPECT_EQ(Send(SOUND_SET_VOLUME_UNIQUE, Arg(1, -100), 0), 0);
  LONG v = 1, p = 1;
  _SOUND_Channels[0].buffer->GetVolume(&v);
  _SOUND_Channels[0].buffer->GetPan(&p);
  EXPECT_EQ(v, -10000);
  EXPECT_EQ(p, -200);
  EXPECT_EQ(Send(SOUND_STOP_UNIQUE, 2), 0);
  EXPECT_EQ(_SOUND_Channels[1].priority, 0);
  EXPECT_EQ(Send(SOUND_FIND_UNIQUE, 2), -1);
  EXPECT_EQ(Send(SOUND_STOP_UNIQUE, 77), 0);  // none: nothing happens
  EXPECT_TRUE(Playing(0));
  _SOUND_UniqueNum = 0xFFFE;
  EXPECT_EQ(Send(SOUND_PLAY_UNIQUE, Arg(2), 65535), -1);  // 0xFFFF as a signed 16-bit value
  EXPECT_EQ(Send(SOUND_PLAY_UNIQUE, Arg(2), 65535), 0);  // on channel 3, after 2
  EXPECT_EQ(Send(SOUND_FIND_UNIQUE, 0), 3);
  EXPECT_EQ(Send(SOUND_PLAY_UNIQUE, Arg(99), 65535), -1);  // no such entry
}

TEST_F(SoundTaskTest, TheScanFreesEndedSoundsOnceASecondAndKeepsLoops) {
  RealTimerTickOver = 1000;
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(Load(StandardBank()), 6);
  ASSERT_EQ(Play(5), 0);  // 100 ms
  ASSERT_EQ(Play(2), 1);  // looped
  Sleep(200);
  EXPECT_FALSE(Playing(0));
  RealTimerTickOver = 1059;
  ProcessTickTick();  // the task's tick
  EXPECT_EQ(_SOUND_Channels[0].priority, 60);  // not yet a second
  RealTimerTickOver = 1060;
  ProcessTickTick();
  EXPECT_EQ(_SOUND_Channels[0].priority, 0);
  EXPECT_EQ(_SOUND_Channels[0].buffer, nullptr);
  EXPECT_EQ(_SOUND_Channels[1].priority, 50);
  EXPECT_EQ(_SOUND_LastScan, 1060u);
  Sleep(5000);
  RealTimerTickOver = 2000;
  ProcessTickTick();
  EXPECT_TRUE(Playing(1));
  EXPECT_EQ(Send(SOUND_STOP, 1), 0);
  EXPECT_FALSE(Playing(1));
}

TEST_F(SoundTaskTest, SetFormatStopsAllAndTakesTheFormatsChannels) {
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(Load(StandardBank()), 6);
  ASSERT_EQ(Play(2), 0);
  ASSERT_EQ(Play(2), 1);
  SoundFormat mono{0, 11025, 2};
  EXPECT_EQ(Send(SOUND_SET_FORMAT, reinterpret_cast<intptr_t>(&mono)), 1);
  EXPECT_FALSE(Playing(0));
  EXPECT_FALSE(Playing(1));
  EXPECT_EQ(_SOUND_MaxPCMChannels, 2);
  EXPECT_EQ(Send(SOUND_CHECK_STEREO, 0), 0);
  EXPECT_EQ(Play(2), 0);
  EXPECT_EQ(Play(2), 1);
  EXPECT_EQ(Play(2), 0);
  plat::MixedFormat mixed;
  plat::TakeMixedSamples(&mixed);
  EXPECT_EQ(mixed.rate, 11025u);
  EXPECT_EQ(mixed.channels, 1);
  EXPECT_EQ(Send(SOUND_SET_FORMAT, 0), 0);
}

TEST_F(SoundTaskTest, WithoutABankOrAnEntryNothingPlays) {
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(Play(0), -1);
  ASSERT_EQ(Load(StandardBank()), 6);
  EXPECT_EQ(Play(6), -1);
  EXPECT_EQ(Play(0xFFFF), -1);
  EXPECT_EQ(Send(SOUND_ANY_FREE_CHANNEL), 1);
  EXPECT_EQ(Send(SOUND_FREE_BANK), 0);
  EXPECT_EQ(Data()->table, nullptr);
  EXPECT_EQ(Play(0), -1);
  EXPECT_EQ(Send(SOUND_LOAD_PROJECT, reinterpret_cast<intptr_t>("E:\\QLSFX.RBH")), 0);
  EXPECT_EQ(Data()->table, nullptr);
  EXPECT_EQ(Send(SOUND_LOAD_BANK, reinterpret_cast<intptr_t>("E:\\NONE.RBH")), 0);  // cannot be loaded
  EXPECT_EQ(Data()->table, nullptr);
}

TEST_F(SoundTaskTest, FreeingAndReloadingTheBankReturnsItsMemory) {
  ASSERT_EQ(Start(), 1);
  uint32_t before = GlobalMemoryAvail();
  ASSERT_EQ(Load(StandardBank()), 6);
  ASSERT_EQ(Play(2), 0);
  ASSERT_EQ(Load(StandardBank()), 6);  // frees the old bank first
  EXPECT_TRUE(Playing(0));             // a playing duplicate keeps its samples
  EXPECT_EQ(Send(SOUND_FREE_BANK), 0);
  EXPECT_EQ(GlobalMemoryAvail(), before);
  EXPECT_TRUE(Playing(0));
}

// An entry whose samples or shared index do not fit the bank is left without
// a buffer (it takes a channel and stays silent, as an entry not loaded);
// the rest of the bank loads and plays.
TEST_F(SoundTaskTest, DamagedEntriesStaySilentAndTheRestOfTheBankPlays) {
  ASSERT_EQ(Start(), 1);
  uint32_t before = GlobalMemoryAvail();
  struct Case {
    const char* what;
    void (*change)(SoundBank&);
    std::vector<int> silent;  // besides entry 4, of another load key
  } cases[] = {
      {"span past the block", [](SoundBank& b) { b.entries[5].length += 1; }, {5}},  // the last samples
      {"offset below the base", [](SoundBank& b) { b.entries[1].sampleOffset = 999; }, {1}},
      {"offset past the block", [](SoundBank& b) { b.entries[5].sampleOffset = 0x7FFFFFFF; }, {5}},
      {"length overflowing", [](SoundBank& b) { b.entries[5].length = 0x7FFFFFFF; }, {5}},
      {"negative length", [](SoundBank& b) { b.entries[5].length = -1; }, {5}},
      {"12-bit samples", [](SoundBank& b) { b.entries[5].bits = 12; }, {5}},
      {"shared index past the table", [](SoundBank& b) { b.entries[3].shared = 6; }, {3}},
      {"negative shared index", [](SoundBank& b) { b.entries[3].shared = -2; }, {3}},
      {"the samples of a shared entry", [](SoundBank& b) { b.entries[0].bits = 4; }, {0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoundBank bank = StandardBank();
    c.change(bank);
    ASSERT_EQ(Load(bank), 6);
    const SoundEntry* table = Data()->table;
    ASSERT_NE(table, nullptr);
    for (int i : {0, 1, 2, 3, 5}) {
      bool silent = std::find(c.silent.begin(), c.silent.end(), i) != c.silent.end();
      EXPECT_EQ(table[i].buffer == nullptr, silent) << "entry " << i;
    }
    int ch = Play(c.silent[0]);
    ASSERT_GE(ch, 0);
    EXPECT_FALSE(Playing(ch));
    int other = Play(2);
    ASSERT_GE(other, 0);
    EXPECT_TRUE(Playing(other));
    Send(SOUND_STOP_ALL);
    EXPECT_EQ(Send(SOUND_FREE_BANK), 0);
    EXPECT_EQ(GlobalMemoryAvail(), before);
  }
  // An entry of another load key is not held to this block.
  SoundBank bank = StandardBank();
  bank.entries[4].sampleOffset = -5;
  bank.entries[4].length = 1 << 30;
  EXPECT_EQ(Load(bank), 6);
  EXPECT_NE(Data()->table[5].buffer, nullptr);
}

// A bundle that is not a bank, or whose sample block cannot be read, loads
// nothing.
TEST_F(SoundTaskTest, DamagedBanksAreRefused) {
  ASSERT_EQ(Start(), 1);
  uint32_t before = GlobalMemoryAvail();
  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases;
  {
    tools::SoundSampleBlockRecord block;
    block.pcm = Tone(10);
    cases.push_back({"sample block alone", tools::WriteRbh(tools::SoundProjectBundle(block))});
  }
  {
    tools::RbhBundle bundle = tools::SoundBankBundle(StandardBank());
    bundle.entries[0].data.resize(35);
    cases.push_back({"table shorter than an entry", tools::WriteRbh(bundle)});
  }
  {
    tools::RbhBundle bundle = tools::SoundBankBundle(StandardBank());
    bundle.entries[1].data.resize(7);
    cases.push_back({"block shorter than its header", tools::WriteRbh(bundle)});
  }
  {
    tools::RbhBundle bundle = tools::SoundBankBundle(StandardBank());
    bundle.entries[1].fileWord = 1;  // the block gets no memory
    cases.push_back({"block without data", tools::WriteRbh(bundle)});
  }
  cases.push_back({"not a bundle", Bytes(64, 0x41)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoadBytes(c.bytes), 0);
    EXPECT_EQ(Data()->table, nullptr);
    EXPECT_EQ(Data()->bundle, nullptr);
    EXPECT_EQ(Play(0), -1);
    EXPECT_EQ(GlobalMemoryAvail(), before);
  }
}

TEST_F(SoundTaskTest, DestroyReleasesTheDeviceAndTheBank) {
  ASSERT_EQ(Start(), 1);
  uint32_t before = GlobalMemoryAvail();
  ASSERT_EQ(Load(StandardBank()), 6);
  ASSERT_EQ(Play(2), 0);
  ITask* task = _SOUND_SoundTask;
  EXPECT_EQ(SendIMessage(task, IMSG_DESTROY, 0, 0), 0);
  EXPECT_EQ(_SOUND_SoundTask, nullptr);
  EXPECT_EQ(lpDS, nullptr);
  EXPECT_EQ(lpDSBPrimary, nullptr);
  EXPECT_EQ(_SOUND_Tick, nullptr);
  EXPECT_EQ(static_cast<SoundTaskData*>(ITaskData(task))->table, nullptr);
  EXPECT_GE(GlobalMemoryAvail(), before);
}

TEST_F(SoundTaskTest, StartingAgainReplacesTheTaskAndTheOldOneLeavesTheNewDevice) {
  ASSERT_EQ(Start(), 1);
  ITask* old = _SOUND_SoundTask;
  ASSERT_EQ(Start(4), 1);
  ASSERT_NE(_SOUND_SoundTask, nullptr);
  EXPECT_NE(_SOUND_SoundTask, old);
  EXPECT_EQ(_SOUND_MaxPCMChannels, 4);
  ASSERT_EQ(Load(StandardBank()), 6);
  // The replaced task is destroyed again as the kernel ends it: the device
  // and the tick are the new task's and stay.
  SendIMessage(old, IMSG_DESTROY, 0, 0);
  EXPECT_NE(lpDS, nullptr);
  EXPECT_NE(_SOUND_Tick, nullptr);
  int ch = Play(2);
  EXPECT_TRUE(Playing(ch));
}

TEST_F(SoundTaskTest, WithoutADeviceTheTaskLivesAndPlaysNothing) {
  StartLayer(true);
  EXPECT_EQ(Start(), 0);
  ASSERT_NE(_SOUND_SoundTask, nullptr);
  EXPECT_EQ(SOUND_IsOK, 0);
  EXPECT_EQ(Load(StandardBank()), 6);  // the table loads; no entry has a buffer
  EXPECT_EQ(Data()->table[0].buffer, nullptr);
  EXPECT_EQ(Play(0), -1);
  EXPECT_EQ(Send(SOUND_PLAY_UNIQUE, Arg(0), 65535), -1);
  EXPECT_EQ(Send(SOUND_IS_PLAYING, 0), 0);
  EXPECT_EQ(Send(SOUND_STOP, 0), 0);
  EXPECT_EQ(Send(SOUND_STOP_ALL), 0);
  EXPECT_EQ(Send(SOUND_SET_MASTER_VOLUME, 65535), 0);
  EXPECT_EQ(Send(SOUND_GET_MASTER_VOLUME), 0);
  EXPECT_EQ(Send(SOUND_GET_CPU_OVERHEAD), 0);
  EXPECT_EQ(Send(SOUND_GET_HW_BUFFERS), 0);
  EXPECT_EQ(Send(SOUND_ANY_FREE_CHANNEL), 0);
  SoundFormat f{3, 22050, 8};
  EXPECT_EQ(Send(SOUND_SET_FORMAT, reinterpret_cast<intptr_t>(&f)), 0);
  EXPECT_EQ(Play(0), -1);
  RealTimerTickOver = 5000;
  EXPECT_EQ(Send(IMSG_TICK), 0);
  EXPECT_EQ(SendIMessage(_SOUND_SoundTask, IMSG_DESTROY, 0, 0), 0);
  EXPECT_EQ(_SOUND_SoundTask, nullptr);
}

}  // namespace
