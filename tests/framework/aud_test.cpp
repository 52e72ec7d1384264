// The sound codes against a recording stand-in of the sound task: what each
// code sends and returns, the loop handles, the stop walk's order, the
// volumes taken from the options, pause and resume of the loops, and the
// channel-less and task-less cases; then against the real sound task on the
// headless device, down to the attenuation of each channel's buffer.
#include "framework/aud.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/filesys.h"
#include "engine/kernel_fixture.h"
#include "engine/task.h"
#include "framework/options.h"
#include "media/soundtask.h"
#include "platform/files.h"
#include "support/platform_fixture.h"
#include "tools/soundbank.h"

// The game's hooks for the real sound task: the error-text hook and a
// task-type table holding the sound task.
void SlateColourText(int, const char*, ...) {}

TaskRegistration ITaskRegistrationBlock[TASK_TYPE_COUNT] = {
    {}, {}, {}, {}, {SoundTask, kSoundTaskDataSize},
};

namespace {

struct Sent {
  int msg;
  intptr_t p1, p2;
  bool operator==(const Sent&) const = default;
};
std::vector<Sent> sent;
int nextChannel;     // the channel the next SOUND_PLAY gets
bool refusePlay;     // SOUND_PLAY answers -1

int StandInSoundTask(ITask*, void*, int msg, intptr_t p1, intptr_t p2) {
  sent.push_back({msg, p1, p2});
  if (msg != SOUND_PLAY) return 0;
  return refusePlay ? -1 : nextChannel++;
}

ITask standIn;

// Effects and music levels used throughout: volumes 248 and 124.
constexpr int kEffects = 63721;  // 248 x 546 x 120 / 255
constexpr int kMusic = 31860;    // 124 x 546 x 120 / 255 = 31860.7

Sent Play(int index, int level) { return {SOUND_PLAY, index, level}; }
Sent Stop(int channel) { return {SOUND_STOP, channel, 0}; }
Sent Level(int channel, int level) { return {SOUND_SET_VOLUME, channel, level}; }

class AudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sent.clear();
    nextChannel = 0;
    refusePlay = false;
    standIn = ITask{};
    standIn.procedure = StandInSoundTask;
    _SOUND_SoundTask = &standIn;
    GameOptions = GameOptionsRecord{};
    SetDefaultGameOptions(&GameOptions);
    GameOptions.fxvolume = 248;
    GameOptions.musicvolume = 124;
    ChopperSoundOn = 0;
    aud_init(255);
  }
  void TearDown() override { _SOUND_SoundTask = nullptr; }
};

TEST(CalcVolume, ScaleOfTheSoundTask) {
  struct Case {
    int distance, volume, level;
  };
  const Case cases[] = {
      {0, 0, 0},         {0, 128, 32888},     {0, 248, 63721}, {60, 248, 31860},
      {0, 255, 65520},   {0, 100000, 65535},  {130, 128, 0},   {0, -5, 0},
      {0, 2000000000, 65535},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(calc_volume(c.distance, c.volume), c.level) << c.distance << ", " << c.volume;
  }
  EXPECT_EQ(calc_pan(0), 0);
  EXPECT_EQ(calc_pan(-7), -21);
}

// Sequences of codes: what reaches the sound task and what each returns.
TEST_F(AudTest, CodeSequences) {
  struct Case {
    const char* what;
    std::vector<int> codes;
    std::vector<int> results;
    std::vector<Sent> sent;
  };
  const Case cases[] = {
      {"a loop twice starts once", {63, 63}, {0, 0}, {Play(63, kMusic)}},
      {"helicopter off when not running", {57}, {-1}, {}},
      {"an ignored code", {50}, {-1}, {}},
      {"ignored edges", {44, 56, 59}, {-1, -1, -1}, {}},
      {"one-shot edges", {43, 41, 0}, {0, 1, 2}, {Play(43, kEffects), Play(41, kEffects), Play(0, kEffects)}},
      {"code 300 plays entry 44", {300}, {0}, {Play(44, kEffects)}},
      {"a one-shot code plays each time", {26, 26}, {0, 1}, {Play(26, kEffects), Play(26, kEffects)}},
      {"helicopter at the effects volume", {42, 42}, {0, 0}, {Play(42, kEffects)}},
      {"helicopter on and off", {42, 57, 57, 42}, {0, -1, -1, 1}, {Play(42, kEffects), Stop(0), Play(42, kEffects)}},
      {"stop select 1 when not running", {60, 61, 62}, {-1, -1, -1}, {}},
      {"select musics started and stopped",
       {63, 64, 65, 61, 60, 62, 64},
       {0, 1, 2, -1, -1, -1, 3},
       {Play(63, kMusic), Play(64, kMusic), Play(65, kMusic), Stop(1), Stop(0), Stop(2), Play(64, kMusic)}},
      {"stop loops with three running",
       {97, 42, 64, 58, 58},
       {0, 1, 2, -1, -1},
       {Play(97, kMusic), Play(42, kEffects), Play(64, kMusic), Stop(2), Stop(1), Stop(0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    std::vector<int> results;
    for (int code : c.codes) results.push_back(aud_put(code));
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(sent, c.sent);
  }
}

TEST_F(AudTest, HelicopterFlagFollowsItsLoop) {
  aud_put(AUD_HELICOPTER_ON);
  EXPECT_EQ(ChopperSoundOn, 1);
  EXPECT_EQ(helicopter_chan, 0);
  aud_put(AUD_HELICOPTER_OFF);
  EXPECT_EQ(ChopperSoundOn, 0);
  EXPECT_EQ(helicopter_chan, -1);
  aud_put(AUD_HELICOPTER_ON);
  aud_put(AUD_STOP_LOOPS);
  EXPECT_EQ(ChopperSoundOn, 0);
  EXPECT_EQ(helicopter_chan, -1);
}

// Every loop started, then stopped by AUD_STOP_LOOPS in its walk order:
// select 1-3, helicopter, status 1a-3b, hiscore, clown, duck 2, star, shark,
// card.
TEST_F(AudTest, StopLoopsWalksEveryLoopInOrder) {
  const int walk[] = {63, 64, 65, 42, 66, 67, 70, 71, 76, 77, 78, 85, 79, 93, 94, 95, 96, 97};
  // Started in reverse, so that channel numbers run against the walk.
  std::vector<int> channelOf(98, -1);
  for (int i = 17; i >= 0; --i) channelOf[walk[i]] = aud_put(walk[i]);
  ASSERT_EQ(sent.size(), 18u);
  for (int i = 0; i < 18; ++i) {
    EXPECT_EQ(sent[i], Play(walk[17 - i], walk[17 - i] == 42 ? kEffects : kMusic));
  }
  sent.clear();
  EXPECT_EQ(aud_put(AUD_STOP_LOOPS), -1);
  std::vector<Sent> expected;
  for (int code : walk) expected.push_back(Stop(channelOf[code]));
  EXPECT_EQ(sent, expected);
  for (int* h : {&helicopter_chan, &select1_chan, &status3b_chan, &hiscore_chan, &card_chan}) EXPECT_EQ(*h, -1);
}

TEST_F(AudTest, LoopThatGotNoChannelIsTriedAgain) {
  refusePlay = true;
  EXPECT_EQ(aud_put(AUD_LOOP_CARD), -1);
  EXPECT_EQ(card_chan, -1);
  refusePlay = false;
  EXPECT_EQ(aud_put(AUD_LOOP_CARD), 0);
  EXPECT_EQ(sent.size(), 2u);
  // Nothing to pause for the loop that has no channel.
  refusePlay = true;
  EXPECT_EQ(aud_put(AUD_LOOP_STAR), -1);
  sent.clear();
  aud_pause_looping();
  EXPECT_EQ(sent, std::vector<Sent>{Level(0, 0)});
}

TEST_F(AudTest, PauseSilencesAndResumeRestoresTheMusicVolume) {
  aud_put(AUD_LOOP_CARD);      // channel 0
  aud_put(AUD_HELICOPTER_ON);  // channel 1
  aud_put(AUD_LOOP_SELECT1);   // channel 2
  aud_put(30);                 // a one-shot: not a loop
  sent.clear();
  aud_pause_looping();
  EXPECT_EQ(sent, (std::vector<Sent>{Level(2, 0), Level(1, 0), Level(0, 0)}));
  sent.clear();
  aud_unpause_looping();
  // The helicopter too comes back at the music volume.
  EXPECT_EQ(sent, (std::vector<Sent>{Level(2, kMusic), Level(1, kMusic), Level(0, kMusic)}));
  // The loops still run: their codes start nothing.
  sent.clear();
  EXPECT_EQ(aud_put(AUD_LOOP_SELECT1), 2);
  EXPECT_TRUE(sent.empty());
}

TEST_F(AudTest, ChannelVolume) {
  EXPECT_EQ(aud_change_channel_volume(5, 248), 0);
  EXPECT_EQ(sent, std::vector<Sent>{Level(5, kEffects)});
  sent.clear();
  // The result of a loop that got no channel: nothing is sent.
  EXPECT_EQ(aud_change_channel_volume(-1, 128), 0);
  EXPECT_TRUE(sent.empty());
}

TEST_F(AudTest, RecordAndLocatedPlays) {
  const unsigned char record[] = {43, 1};
  EXPECT_EQ(aud_mput(record), 0);
  EXPECT_EQ(aud_put_loc(0x1FF, 0, 0, 128), 1);
  EXPECT_EQ(sent, (std::vector<Sent>{Play(43, kEffects), Play(0xFF, 32888)}));
  // A pan goes to the high 16 bits as a signed value.
  sent.clear();
  aud_put_loc(7, 0, -1, 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(uint16_t(sent[0].p1), 7);
  EXPECT_EQ(int16_t(uint32_t(sent[0].p1) >> 16), -3);
}

TEST_F(AudTest, InitForgetsEveryLoop) {
  aud_put(AUD_LOOP_SELECT2);
  aud_put(AUD_LOOP_SHARK);
  EXPECT_EQ(aud_init(255), 0);
  EXPECT_EQ(select2_chan, -1);
  EXPECT_EQ(shark_chan, -1);
  EXPECT_EQ(aud_put(AUD_LOOP_SELECT2), 2);
  EXPECT_EQ(aud_setvol(), 0);
}

TEST_F(AudTest, WithoutASoundTaskNothingRuns) {
  _SOUND_SoundTask = nullptr;
  EXPECT_EQ(aud_put(AUD_LOOP_SELECT1), -1);
  EXPECT_EQ(select1_chan, -1);
  EXPECT_EQ(aud_put(26), -1);
  EXPECT_EQ(aud_change_channel_volume(0, 128), 0);
  EXPECT_TRUE(sent.empty());
}

// The table of codes for the sound bank agrees with what the codes do.
TEST_F(AudTest, CodeTableMatchesTheCodes) {
  const std::set<int> loops = {42, 63, 64, 65, 66, 67, 70, 71, 76, 77, 78, 79, 85, 93, 94, 95, 96, 97};
  const std::set<int> stops = {57, 58, 60, 61, 62};
  std::set<int> ignored = {59};
  for (int c = 44; c <= 56; ++c) ignored.insert(c);
  std::set<std::string> names;
  for (int code = 0; code < kSoundCodeCount; ++code) {
    SCOPED_TRACE(code);
    const SoundCodeInfo& info = kSoundCodes[code];
    EXPECT_EQ(info.code, code);
    EXPECT_TRUE(names.insert(info.name).second) << info.name;
    const SoundCodeKind kind = loops.count(code)     ? SOUNDCODE_LOOP
                               : stops.count(code)   ? SOUNDCODE_CONTROL
                               : ignored.count(code) ? SOUNDCODE_IGNORED
                                                     : SOUNDCODE_ONESHOT;
    EXPECT_EQ(info.kind, kind);
    // What the code does, from a fresh start.
    SetUp();
    const int result = aud_put(code);
    if (kind == SOUNDCODE_LOOP || kind == SOUNDCODE_ONESHOT) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(sent, std::vector<Sent>{Play(code, kind == SOUNDCODE_LOOP && code != 42 ? kMusic : kEffects)});
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_TRUE(sent.empty());
    }
  }
  EXPECT_EQ(kSoundCodes[AUD_SELECT_P2].code, 13);
}

// The real sound task with a bank of every code (the loop codes' entries
// loop), on the headless device.
class AudOnTheSoundTask : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    platform_ = std::make_unique<test::HeadlessPlatform>();
    ASSERT_TRUE(platform_->started());
    plat::SetDriveMap(platform_->folder(), {});
    CDInit();
    format_ = SoundFormat{3, 22050, 8};
    ASSERT_EQ(Sound_StartSoundSystem(&format_), 1);
    std::vector<tools::SoundBankSound> sounds;
    for (const SoundCodeInfo& info : kSoundCodes) {
      tools::SoundEntryRecord entry;
      entry.priority = 50;
      entry.loop = info.kind == SOUNDCODE_LOOP ? 1 : 0;
      tools::Bytes pcm;
      for (int i = 0; i < 2205; ++i) tools::PutU16(&pcm, uint16_t(4000 + info.code));
      sounds.push_back({pcm, entry});
    }
    ASSERT_TRUE(tools::WriteBytes(platform_->PathOf("QLSFX.RBH"),
                                  tools::WriteSoundBank(tools::MakeSoundBank(sounds))));
    ASSERT_EQ(SendIMessage(_SOUND_SoundTask, SOUND_LOAD_BANK, reinterpret_cast<intptr_t>("E:\\QLSFX.RBH"), 0),
              kSoundCodeCount);
    GameOptions = GameOptionsRecord{};
    SetDefaultGameOptions(&GameOptions);
    GameOptions.fxvolume = 248;
    GameOptions.musicvolume = 128;
    aud_init(255);
  }
  void TearDown() override {
    if (_SOUND_SoundTask != nullptr) SendIMessage(_SOUND_SoundTask, IMSG_DESTROY, 0, 0);
    plat::ResetDriveMap();
    platform_.reset();
    KernelTest::TearDown();
  }
  // The attenuation of a channel's buffer, hundredths of a decibel.
  static LONG Attenuation(int channel) {
    LONG volume = 1;
    EXPECT_EQ(_SOUND_Channels[channel].buffer->GetVolume(&volume), DS_OK);
    return volume;
  }
  std::unique_ptr<test::HeadlessPlatform> platform_;
  SoundFormat format_{};
};

TEST_F(AudOnTheSoundTask, LevelsReachTheBuffers) {
  const int music = aud_put(AUD_LOOP_SELECT2);
  const int heli = aud_put(AUD_HELICOPTER_ON);
  const int shot = aud_put(26);
  ASSERT_GE(music, 0);
  ASSERT_GE(heli, 0);
  ASSERT_GE(shot, 0);
  EXPECT_EQ(_SOUND_Channels[music].index, AUD_LOOP_SELECT2);
  EXPECT_EQ(_SOUND_Channels[music].loop, 1);
  EXPECT_EQ(_SOUND_Channels[shot].index, 26);
  EXPECT_EQ(_SOUND_Channels[shot].loop, 0);
  // Music volume 128 and effects volume 248 over base volume 255.
  EXPECT_EQ(Attenuation(music), -994);
  EXPECT_EQ(Attenuation(heli), -39);
  EXPECT_EQ(Attenuation(shot), -39);
  aud_pause_looping();
  EXPECT_EQ(Attenuation(music), -10000);
  EXPECT_EQ(Attenuation(heli), -10000);
  EXPECT_EQ(Attenuation(shot), -39);  // not a loop
  aud_unpause_looping();
  EXPECT_EQ(Attenuation(music), -994);
  EXPECT_EQ(Attenuation(heli), -994);  // back at the music volume
  EXPECT_EQ(SendIMessage(_SOUND_SoundTask, SOUND_IS_PLAYING, music, 0), 1);
  aud_put(AUD_STOP_LOOPS);
  EXPECT_EQ(_SOUND_Channels[music].buffer, nullptr);
  EXPECT_EQ(_SOUND_Channels[heli].buffer, nullptr);
  EXPECT_EQ(SendIMessage(_SOUND_SoundTask, SOUND_IS_PLAYING, shot, 0), 1);
}

}  // namespace
