// The disc's sound bank, loaded from the disc by the sound task as the game
// loads it: an entry for every sound code, every entry loaded, looping
// exactly for the codes that start loops, each sound its own, and a loop that
// keeps playing while a one-shot ends.
#include "tools/disc/sfxbank.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/filesys.h"
#include "engine/kernel_fixture.h"
#include "engine/task.h"
#include "media/soundtask.h"
#include "platform/files.h"
#include "platform/win32.h"
#include "support/platform_fixture.h"

// The game's hooks the lower layers call: the error-text hook and a task-type
// table of the sound task.
void SlateColourText(int, const char*, ...) {}
TaskRegistration ITaskRegistrationBlock[TASK_TYPE_COUNT] = {
    {RecordingProcedure, kRecordedTaskSize}, {}, {}, {}, {SoundTask, kSoundTaskDataSize},
};

namespace {

// The codes that start a loop (the helicopter, the select, statistics,
// high-score and bonus-room musics).
const std::set<int> kLoopCodes = {42, 63, 64, 65, 66, 67, 70, 71, 76, 77, 78, 79, 85, 93, 94, 95, 96, 97};

class DiscSoundBank : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    platform_ = std::make_unique<test::HeadlessPlatform>();
    ASSERT_TRUE(platform_->started());
    // The disc as the first CD-ROM drive, D:.
    plat::SetDriveMap(platform_->folder(), {QUELFIRE_DISC});
    CDInit();
    format_ = SoundFormat{3, 22050, 8};
    ASSERT_EQ(Sound_StartSoundSystem(&format_), 1);
  }
  void TearDown() override {
    if (_SOUND_SoundTask != nullptr) SendIMessage(_SOUND_SoundTask, IMSG_DESTROY, 0, 0);
    plat::ResetDriveMap();
    platform_.reset();
    KernelTest::TearDown();
  }
  int Send(int msg, intptr_t p1 = 0, intptr_t p2 = 0) { return SendIMessage(_SOUND_SoundTask, msg, p1, p2); }
  int Load() { return Send(SOUND_LOAD_BANK, reinterpret_cast<intptr_t>(kPath)); }
  SoundTaskData* Data() { return static_cast<SoundTaskData*>(ITaskData(_SOUND_SoundTask)); }

  static constexpr const char* kPath = "D:\\QUELFIRE\\AUDIO\\SFX\\QLSFX.RBH";
  std::unique_ptr<test::HeadlessPlatform> platform_;
  SoundFormat format_{};
};

TEST_F(DiscSoundBank, HoldsALoadedEntryForEverySoundCode) {
  ASSERT_EQ(Load(), 98);
  const SoundTaskData* data = Data();
  ASSERT_NE(data->table, nullptr);
  for (uint32_t i = 0; i < data->count; ++i) {
    const SoundEntry& e = data->table[i];
    EXPECT_NE(e.buffer, nullptr) << "code " << i;
    EXPECT_EQ(e.shared, -1) << i;
    EXPECT_GT(e.length, 0) << i;
    EXPECT_GE(e.priority, 1) << i;
    EXPECT_EQ(e.volume, 255) << i;
    EXPECT_EQ(e.loop != 0, kLoopCodes.count(int(i)) == 1) << "code " << i;
    // Loops carry 8-bit sound at 11,025 Hz, one-shots 16-bit at 22,050 Hz.
    EXPECT_EQ(e.bits, e.loop ? 8 : 16) << i;
    EXPECT_EQ(e.rate, e.loop ? 11025 : 22050) << i;
    // A music loop outranks every effect, so effects never take its channel.
    if (e.loop && i != 42) {
      EXPECT_GT(e.priority, data->table[0].priority) << i;
    }
  }
}

TEST_F(DiscSoundBank, EverySoundIsItsOwn) {
  // The samples of each entry, read from the bank file by the entries'
  // offsets into the sample block.
  const tools::SoundBank bank = disc::MakeEffectsBank();
  ASSERT_EQ(bank.entries.size(), 98u);
  std::set<tools::Bytes> sounds;
  for (const tools::SoundEntryRecord& e : bank.entries) {
    const size_t at = size_t(e.sampleOffset - int32_t(bank.block.baseOffset));
    const size_t bytes = size_t(e.length) * e.bits / 8;
    ASSERT_LE(at + bytes, bank.block.pcm.size());
    tools::Bytes pcm(bank.block.pcm.begin() + long(at), bank.block.pcm.begin() + long(at + bytes));
    EXPECT_TRUE(sounds.insert(pcm).second) << "a sound repeats";
  }
  // The bank on the disc is the one made here.
  FILE* f = std::fopen((std::string(QUELFIRE_DISC) + "/" + disc::kSoundBankPath).c_str(), "rb");
  ASSERT_NE(f, nullptr);
  tools::Bytes file;
  for (int c; (c = std::fgetc(f)) != EOF;) file.push_back(uint8_t(c));
  std::fclose(f);
  EXPECT_EQ(file, tools::WriteSoundBank(bank));
}

TEST_F(DiscSoundBank, ALoopKeepsPlayingWhileAnEffectEnds) {
  ASSERT_EQ(Load(), 98);
  const int music = Send(SOUND_PLAY, 63, 65535);
  const int shot = Send(SOUND_PLAY, 0, 65535);
  ASSERT_GE(music, 0);
  ASSERT_GE(shot, 0);
  ASSERT_NE(music, shot);
  Sleep(3000);  // longer than the music phrase and the shot
  EXPECT_EQ(Send(SOUND_IS_PLAYING, music), 1);
  EXPECT_EQ(Send(SOUND_IS_PLAYING, shot), 0);
}

}  // namespace
