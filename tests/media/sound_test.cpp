// The sound device and effect channels: the attenuation table and the channel
// and master volume formulas, opening the device in the game's format,
// effect buffers, plays on duplicates that end by themselves or loop until
// stopped, the mixed output of a known sound, and the failure paths.
#include "media/sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "platform/win32.h"
#include "support/platform_fixture.h"

HWND hwndApp = nullptr;
int nAppExitCode = 0;

namespace {

// A headless layer; the device is released after every test.
class Sound : public ::testing::Test {
 protected:
  void SetUp() override { Restart(false); }
  void TearDown() override {
    ReleaseAll();
    platform_.reset();
  }
  void Restart(bool noDevice) {
    ReleaseAll();
    platform_.reset();
    if (noDevice) {
      // The fixture starts the layer with default options; start it again
      // without a sound device.
      platform_ = std::make_unique<test::HeadlessPlatform>();
      plat::Stop();
      plat::Options options;
      options.noSoundDevice = true;
      ASSERT_TRUE(plat::Start(options));
    } else {
      platform_ = std::make_unique<test::HeadlessPlatform>();
    }
    ASSERT_TRUE(platform_->started());
  }
  void ReleaseAll() {
    for (SoundChannel& c : channels_) {
      KE_StopSound(c.buffer);
      c.buffer = nullptr;
    }
    for (SoundEntry& e : entries_) {
      if (e.buffer != nullptr) e.buffer->Release();
      e.buffer = nullptr;
    }
    KE_DSRelease();
  }
  bool Open(uint8_t flags = 3, int32_t rate = 22050) {
    SoundFormat format{flags, rate, 8};
    return KE_DSCreate(&format) == 1;
  }
  // A mono 16-bit effect of these samples.
  LPDIRECTSOUNDBUFFER Effect(const std::vector<int16_t>& samples, int32_t rate = 22050) {
    WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 1, DWORD(rate), DWORD(rate) * 2, 2, 16, 0};
    return KE_DSCreateSoundEffect(&wfx, samples.data(), unsigned(samples.size() * 2));
  }
  // Entry k holding an effect of `frames` samples of `value`, on channel k.
  SoundChannel* Channel(int k, int frames, int16_t value = 1000, uint8_t loop = 0, uint8_t volume = 255) {
    entries_[k] = SoundEntry{};
    entries_[k].buffer = Effect(std::vector<int16_t>(size_t(frames), value));
    channels_[k] = SoundChannel{&entries_[k], volume, loop, 1, uint16_t(k), 0, nullptr};
    return &channels_[k];
  }
  static LONG VolumeOf(LPDIRECTSOUNDBUFFER b) {
    LONG v = 1;
    EXPECT_EQ(b->GetVolume(&v), DS_OK);
    return v;
  }
  static LONG PanOf(LPDIRECTSOUNDBUFFER b) {
    LONG p = 1;
    EXPECT_EQ(b->GetPan(&p), DS_OK);
    return p;
  }

  std::unique_ptr<test::HeadlessPlatform> platform_;
  SoundEntry entries_[4] = {};
  SoundChannel channels_[4] = {};
};

TEST(Log2Array, EntriesFollowTheLogarithm) {
  // trunc(1000 log2((i + 1) / 1024)), worked out by hand.
  struct Row {
    int i;
    int value;
  } rows[] = {{0, -10000}, {255, -2000}, {256, -1994}, {257, -1988}, {511, -1000}, {512, -997},
              {514, -991}, {896, -191},  {995, -39},   {1023, 0}};
  for (const Row& r : rows) EXPECT_EQ(log2array[size_t(r.i)], r.value) << "entry " << r.i;
}

TEST_F(Sound, ChannelVolumeIsTheLevelScaledByTheBaseVolumeThroughTheTable) {
  ASSERT_TRUE(Open());
  // v = level x base / 255, halved, clamped to 0..32767; log2array[v / 32].
  struct Row {
    int level, base, attenuation;
  } rows[] = {
      {65535, 255, 0},     {32768, 255, -997},  {16384, 255, -1994}, {0, 255, -10000},
      {65535, 128, -991},  {65535, 64, -1988},  {65535, 0, -10000},  {64, 255, -9000},
      {128, 255, -8415},   {63, 255, -10000},   {-5, 255, -10000},   {200000, 255, 0},
  };
  SoundChannel* ch = Channel(0, 2205);
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "level " << r.level << " base " << r.base);
    ch->volume = uint8_t(r.base);
    ASSERT_EQ(KE_PlaySound(ch, r.level, 0), 1);
    EXPECT_EQ(VolumeOf(ch->buffer), r.attenuation);
    // A playing sound's volume goes through the same formula.
    KE_SetChannelVolume(ch, 0);
    EXPECT_EQ(VolumeOf(ch->buffer), -10000);
    KE_SetChannelVolume(ch, r.level);
    EXPECT_EQ(VolumeOf(ch->buffer), r.attenuation);
    KE_StopSound(ch->buffer);
    ch->buffer = nullptr;
  }
}

TEST_F(Sound, MasterVolumeGoesThroughTheTableAndReadsBackAsALevel) {
  ASSERT_TRUE(Open());
  // Set: log2array[clamp(level / 2) / 32] on the primary buffer. Read:
  // trunc(2^(a / 1000) x 32767) x 2.
  struct Row {
    int level, attenuation, readBack;
  } rows[] = {
      {65535, 0, 65534}, {0, -10000, 62}, {32768, -997, 32834}, {-100, -10000, 62}, {90000, 0, 65534},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.level);
    KE_ChangeMasterVolume(r.level);
    EXPECT_EQ(VolumeOf(lpDSBPrimary), r.attenuation);
    EXPECT_EQ(KE_GetMasterVolume(), r.readBack);
  }
}

TEST_F(Sound, OpeningSetsThePrimaryFormatFromTheFlags) {
  struct Row {
    uint8_t flags;
    int32_t rate;
    WORD channels, bits, align;
    DWORD bytesPerSecond;
  } rows[] = {
      {3, 22050, 2, 16, 4, 88200}, {0, 11025, 1, 8, 1, 11025}, {1, 44100, 1, 16, 2, 88200}, {2, 22050, 2, 8, 2, 44100},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(int(r.flags));
    ASSERT_TRUE(Open(r.flags, r.rate));  // opening again closes the device first
    ASSERT_NE(lpDS, nullptr);
    ASSERT_NE(lpDSBPrimary, nullptr);
    WAVEFORMATEX wfx{};
    ASSERT_EQ(lpDSBPrimary->GetFormat(&wfx, sizeof wfx, nullptr), DS_OK);
    EXPECT_EQ(wfx.nChannels, r.channels);
    EXPECT_EQ(wfx.wBitsPerSample, r.bits);
    EXPECT_EQ(wfx.nBlockAlign, r.align);
    EXPECT_EQ(wfx.nSamplesPerSec, DWORD(r.rate));
    EXPECT_EQ(wfx.nAvgBytesPerSec, r.bytesPerSecond);
    plat::MixedFormat mixed;
    plat::TakeMixedSamples(&mixed);
    EXPECT_EQ(mixed.rate, uint32_t(r.rate));
    EXPECT_EQ(mixed.channels, r.channels);
    EXPECT_EQ(mixed.bits, r.bits);
  }
  KE_DSRelease();
  EXPECT_EQ(lpDS, nullptr);
  EXPECT_EQ(lpDSBPrimary, nullptr);
}

TEST_F(Sound, AFailedOpenLeavesTheDeviceClosed) {
  plat::DSFaults faults;
  faults.setFormat.result = DSERR_BADFORMAT;
  faults.setFormat.count = 1;
  plat::SetDSFaults(faults);
  EXPECT_FALSE(Open());
  EXPECT_EQ(lpDS, nullptr);
  EXPECT_EQ(lpDSBPrimary, nullptr);
  EXPECT_TRUE(Open());  // the device was released, not left allocated
}

TEST_F(Sound, AnEffectBufferHoldsTheSamples) {
  ASSERT_TRUE(Open());
  std::vector<int16_t> samples = {1, -2, 300, -400, 5000, 32767, -32768, 7};
  LPDIRECTSOUNDBUFFER b = Effect(samples, 11025);
  ASSERT_NE(b, nullptr);
  DSBCAPS caps{};
  caps.dwSize = kDSBCapsSize;
  ASSERT_EQ(KE_DSBGetCaps(b, &caps), 1);
  // Static; frequency, pan and volume control.
  EXPECT_EQ(caps.dwFlags & ~DSBCAPS_LOCSOFTWARE, 0xE2u);
  EXPECT_EQ(caps.dwBufferBytes, 16u);
  void* part1 = nullptr;
  DWORD bytes1 = 0;
  ASSERT_EQ(b->Lock(0, 16, &part1, &bytes1, nullptr, nullptr, 0), DS_OK);
  ASSERT_EQ(bytes1, 16u);
  EXPECT_EQ(std::memcmp(part1, samples.data(), 16), 0);
  b->Unlock(part1, bytes1, nullptr, 0);
  b->Release();
}

TEST_F(Sound, AnEffectThatCannotBeMadeIsNull) {
  ASSERT_TRUE(Open());
  struct Case {
    const char* what;
    plat::DSFaults faults;
  } cases[3];
  cases[0].what = "create";
  cases[0].faults.createBuffer.result = DSERR_OUTOFMEMORY;
  cases[1].what = "lock";
  cases[1].faults.lock.result = DSERR_INVALIDCALL;
  cases[2].what = "unlock";
  cases[2].faults.unlock.result = DSERR_INVALIDCALL;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::SetDSFaults(c.faults);
    EXPECT_EQ(Effect({1, 2, 3, 4}), nullptr);
  }
  plat::SetDSFaults({});
  WAVEFORMATEX bad{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 12, 0};  // 12-bit samples
  int16_t s[2] = {};
  EXPECT_EQ(KE_DSCreateSoundEffect(&bad, s, 4), nullptr);
}

TEST_F(Sound, TwoPlaysOfOneEntryAreTwoIndependentDuplicates) {
  ASSERT_TRUE(Open());
  SoundChannel* a = Channel(0, 22050);  // one second
  channels_[1] = *a;
  SoundChannel* b = &channels_[1];
  ASSERT_EQ(KE_PlaySound(a, 65535, 0), 1);
  Sleep(100);
  ASSERT_EQ(KE_PlaySound(b, 32768, -500), 1);
  ASSERT_NE(a->buffer, nullptr);
  ASSERT_NE(b->buffer, nullptr);
  EXPECT_NE(a->buffer, b->buffer);
  EXPECT_NE(a->buffer, entries_[0].buffer);
  EXPECT_EQ(VolumeOf(a->buffer), 0);
  EXPECT_EQ(VolumeOf(b->buffer), -997);
  EXPECT_EQ(PanOf(a->buffer), 0);
  EXPECT_EQ(PanOf(b->buffer), -1000);  // twice the sound's pan
  DWORD playA = 0, playB = 0;
  a->buffer->GetCurrentPosition(&playA, nullptr);
  b->buffer->GetCurrentPosition(&playB, nullptr);
  EXPECT_GT(playA, 0u);  // its own cursor, ahead of the second's
  EXPECT_LE(playA, 2205u * 2);
  EXPECT_EQ(playB, 0u);
  EXPECT_EQ(KE_IsPlaying(a->buffer), 1);
  EXPECT_EQ(KE_IsPlaying(b->buffer), 1);
  KE_StopSound(a->buffer);
  a->buffer = nullptr;
  EXPECT_EQ(KE_IsPlaying(b->buffer), 1);  // the other plays on
  // The static buffer itself never played.
  EXPECT_EQ(KE_IsPlaying(entries_[0].buffer), 0);
}

TEST_F(Sound, AOneShotEndsByItselfAndALoopRunsUntilStopped) {
  ASSERT_TRUE(Open());
  SoundChannel* once = Channel(0, 2205);           // 100 ms
  SoundChannel* loop = Channel(1, 2205, 1000, 1);  // 100 ms, looped
  ASSERT_EQ(KE_PlaySound(once, 65535, 0), 1);
  ASSERT_EQ(KE_PlaySound(loop, 65535, 0), 1);
  DWORD status = 0;
  loop->buffer->GetStatus(&status);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  Sleep(50);
  EXPECT_EQ(KE_IsPlaying(once->buffer), 1);
  Sleep(100);
  EXPECT_EQ(KE_IsPlaying(once->buffer), 0);
  DWORD play = 1;
  once->buffer->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 0u);  // back at the start, as the device leaves it
  Sleep(1000);
  EXPECT_EQ(KE_IsPlaying(loop->buffer), 1);
  KE_StopSound(loop->buffer);  // stops and releases
  loop->buffer = nullptr;
  EXPECT_EQ(KE_IsPlaying(nullptr), 0);
  KE_StopSound(nullptr);
}

TEST_F(Sound, TheMixCarriesTheSampleAtItsVolumeAndPan) {
  ASSERT_TRUE(Open());  // 16-bit stereo at 22,050 Hz
  KE_ChangeMasterVolume(65535);
  // A loud right pan: pan 1000 is 2000 hundredths, the left side 20 dB down.
  SoundChannel* ch = Channel(0, 4410, 16000, 1);
  plat::TakeMixedSamples();
  ASSERT_EQ(KE_PlaySound(ch, 65535, 1000), 1);
  Sleep(100);
  std::vector<int16_t> mixed = plat::TakeMixedSamples();
  ASSERT_GE(mixed.size(), 2u * 2205 - 8);
  size_t frame = 1000;  // well inside the sound
  EXPECT_EQ(mixed[2 * frame], 1600);       // left: 16000 x 10^(-2000 / 2000)
  EXPECT_EQ(mixed[2 * frame + 1], 16000);  // right: full level
  // Silence at level 0, and at the master level 0.
  KE_SetChannelVolume(ch, 0);
  plat::TakeMixedSamples();
  Sleep(50);
  mixed = plat::TakeMixedSamples();
  ASSERT_FALSE(mixed.empty());
  EXPECT_EQ(mixed[mixed.size() / 2], 0);
  KE_SetChannelVolume(ch, 65535);
  KE_SetChannelPan(ch, 0);
  KE_ChangeMasterVolume(0);
  plat::TakeMixedSamples();
  Sleep(50);
  mixed = plat::TakeMixedSamples();
  ASSERT_FALSE(mixed.empty());
  EXPECT_EQ(mixed[mixed.size() / 2], 0);
}

TEST_F(Sound, PanIsKeptInsideTheDeviceRange) {
  ASSERT_TRUE(Open());
  // Twice a 16-bit pan passes the device's range; the play must not fail.
  struct Row {
    int pan;
    LONG device;
  } rows[] = {{0, 0}, {-1, -2}, {4999, 9998}, {5001, 10000}, {32767, 10000}, {-32768, -10000}};
  SoundChannel* ch = Channel(0, 2205);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.pan);
    ASSERT_EQ(KE_PlaySound(ch, 65535, r.pan), 1);
    EXPECT_EQ(PanOf(ch->buffer), r.device);
    KE_SetChannelPan(ch, 0);
    KE_SetChannelPan(ch, r.pan);
    EXPECT_EQ(PanOf(ch->buffer), r.device);
    KE_StopSound(ch->buffer);
    ch->buffer = nullptr;
  }
}

TEST_F(Sound, APlayThatCannotStartPlaysNothing) {
  ASSERT_TRUE(Open());
  SoundChannel* ch = Channel(0, 2205);
  LPDIRECTSOUNDBUFFER kept = entries_[0].buffer;
  entries_[0].buffer = nullptr;  // an entry that is not loaded
  EXPECT_EQ(KE_PlaySound(ch, 65535, 0), 0);
  EXPECT_EQ(ch->buffer, nullptr);
  entries_[0].buffer = kept;
  plat::DSFaults faults;
  faults.duplicate.result = DSERR_OUTOFMEMORY;
  plat::SetDSFaults(faults);
  EXPECT_EQ(KE_PlaySound(ch, 65535, 0), 0);
  EXPECT_EQ(ch->buffer, nullptr);
  plat::SetDSFaults({});
  // Without a buffer, volume and pan change nothing.
  KE_SetChannelVolume(ch, 100);
  KE_SetChannelPan(ch, 100);
  EXPECT_EQ(ch->buffer, nullptr);
}

TEST_F(Sound, WithoutADeviceNothingOpensAndNothingPlays) {
  Restart(true);
  EXPECT_FALSE(Open());
  EXPECT_EQ(lpDS, nullptr);
  EXPECT_EQ(Effect({1, 2}), nullptr);
  SoundEntry entry{};
  SoundChannel ch{&entry, 255, 0, 1, 0, 0, nullptr};
  EXPECT_EQ(KE_PlaySound(&ch, 65535, 0), 0);
  KE_ChangeMasterVolume(65535);
  EXPECT_EQ(KE_GetMasterVolume(), 0);
  DSCAPS caps{};
  caps.dwSize = kDSCapsSize;
  EXPECT_EQ(KE_DSGetCaps(&caps), 0);
  EXPECT_EQ(KE_SetFormat(nullptr), 0);
  KE_DSRelease();
}

TEST(DSErrors, NamesComeFromTheTable) {
  EXPECT_STREQ(getDSErrorString(DS_OK), "DS_OK");
  EXPECT_STREQ(getDSErrorString(DSERR_NODRIVER), "DSERR_NODRIVER");
  EXPECT_STREQ(getDSErrorString(DSERR_OTHERAPPHASPRIO), "DSERR_OTHERAPPHASPRIO");
  EXPECT_STREQ(getDSErrorString(0x1234), "Unknown Error Code: 1234");
  EXPECT_EQ(elErrors[15].name, nullptr);
}

}  // namespace
