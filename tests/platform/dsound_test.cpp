// DirectSound over the mixer: the device and primary buffer as the sound code
// opens them, buffers and duplicates mixed on the headless device whose
// cursors follow the virtual clock, locks across the wrap, status, the
// results of refused calls, the missing device, and the SDL output on SDL's
// dummy drivers.
#include "platform/dsound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/platform.h"

namespace {

WAVEFORMATEX Wave(WORD channels, WORD bits, DWORD rate) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.wBitsPerSample = bits;
  f.nSamplesPerSec = rate;
  f.nBlockAlign = WORD(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

// Opens the device as the sound code does: exclusive, a primary buffer with
// volume control, 16-bit stereo at 22,050 Hz, playing looped.
class DirectSound : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::Options o;
    o.headless = true;
    o.virtualClock = true;
    ASSERT_TRUE(plat::Start(o));
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    ASSERT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_EXCLUSIVE), DS_OK);
    DSBUFFERDESC d{};
    d.dwSize = kDSBufferDescSize;
    d.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME;
    ASSERT_EQ(ds->CreateSoundBuffer(&d, &primary, nullptr), DS_OK);
    WAVEFORMATEX f = Wave(2, 16, 22050);
    ASSERT_EQ(primary->SetFormat(&f), DS_OK);
    ASSERT_EQ(primary->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  }
  void TearDown() override {
    if (primary) primary->Release();
    if (ds) ds->Release();
    plat::Stop();
  }

  // A buffer of `bytes` bytes (flags: static or streamed, with all controls)
  // filled with `fill` repeated.
  LPDIRECTSOUNDBUFFER Make(WORD channels, WORD bits, DWORD rate, DWORD bytes, const std::vector<uint8_t>& fill,
                           DWORD flags = DSBCAPS_STATIC | 0xE0) {
    WAVEFORMATEX f = Wave(channels, bits, rate);
    DSBUFFERDESC d{};
    d.dwSize = kDSBufferDescSize;
    d.dwFlags = flags;
    d.dwBufferBytes = bytes;
    d.lpwfxFormat = &f;
    LPDIRECTSOUNDBUFFER b = nullptr;
    EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    if (!b) return nullptr;
    void* p1 = nullptr;
    DWORD n1 = 0;
    EXPECT_EQ(b->Lock(0, bytes, &p1, &n1, nullptr, nullptr, 0), DS_OK);
    auto* p = static_cast<uint8_t*>(p1);
    for (DWORD i = 0; i < n1; ++i) p[i] = fill[i % fill.size()];
    EXPECT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);
    return b;
  }

  static void Wait(uint32_t ms) { plat::GetClock().Sleep(ms); }
  static DWORD Status(LPDIRECTSOUNDBUFFER b) {
    DWORD s = 0xFFFF;
    EXPECT_EQ(b->GetStatus(&s), DS_OK);
    return s;
  }
  static DWORD PlayCursor(LPDIRECTSOUNDBUFFER b, DWORD* write = nullptr) {
    DWORD play = 0xFFFFFFFF, w = 0xFFFFFFFF;
    EXPECT_EQ(b->GetCurrentPosition(&play, &w), DS_OK);
    if (write) *write = w;
    return play;
  }

  LPDIRECTSOUND ds = nullptr;
  LPDIRECTSOUNDBUFFER primary = nullptr;
};

TEST_F(DirectSound, PrimaryFormatSetsTheOutput) {
  WAVEFORMATEX f{};
  DWORD written = 0;
  ASSERT_EQ(primary->GetFormat(&f, sizeof f, &written), DS_OK);
  EXPECT_EQ(f.nChannels, 2);
  EXPECT_EQ(f.wBitsPerSample, 16);
  EXPECT_EQ(f.nAvgBytesPerSec, 88200u);
  Wait(100);
  plat::MixedFormat m;
  std::vector<int16_t> mixed = plat::TakeMixedSamples(&m);
  EXPECT_EQ(m.rate, 22050u);
  EXPECT_EQ(m.channels, 2);
  EXPECT_EQ(m.bits, 16);
  EXPECT_EQ(mixed.size(), 2u * 2205u);  // 100 ms of silence
  for (int16_t s : mixed) ASSERT_EQ(s, 0);
  DWORD status = 0;
  EXPECT_EQ(primary->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

// A one-shot at a known volume and pan: its output, its cursors while it
// plays, and its end by itself (not playing, cursor back at 0).
TEST_F(DirectSound, OneShotPlaysAndEndsByItself) {
  LPDIRECTSOUNDBUFFER b = Make(1, 16, 22050, 2 * 441, {0x10, 0x27});  // 441 frames of 10000
  ASSERT_EQ(b->SetVolume(-600), DS_OK);
  ASSERT_EQ(b->SetPan(600), DS_OK);
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(Status(b), DSBSTATUS_PLAYING);
  Wait(10);  // 220.5 frames: 220 mixed
  DWORD write = 0;
  EXPECT_EQ(PlayCursor(b, &write), 440u);
  EXPECT_EQ(write, 880u);  // 10 ms (220 frames) ahead
  Wait(20);  // 661 frames in all
  EXPECT_EQ(Status(b), 0u);
  EXPECT_EQ(PlayCursor(b, &write), 0u);
  EXPECT_EQ(write, 0u);
  std::vector<int16_t> mixed = plat::TakeMixedSamples();
  ASSERT_EQ(mixed.size(), 2u * 661u);
  for (size_t i = 0; i < 661; ++i) {
    // Left 12 dB down (2511.9), right 6 dB down (5011.9); silence after 441.
    ASSERT_EQ(mixed[2 * i], i < 441 ? 2512 : 0) << i;
    ASSERT_EQ(mixed[2 * i + 1], i < 441 ? 5012 : 0) << i;
  }
  b->Release();
}

TEST_F(DirectSound, StatusFlagsAndStopKeepsThePosition) {
  LPDIRECTSOUNDBUFFER b = Make(1, 8, 11025, 11025, {0x80});
  EXPECT_EQ(Status(b), 0u);
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  EXPECT_EQ(Status(b), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  Wait(100);  // 1102.5 source frames
  ASSERT_EQ(b->Stop(), DS_OK);
  EXPECT_EQ(Status(b), 0u);
  EXPECT_EQ(PlayCursor(b), 1102u);
  Wait(100);
  EXPECT_EQ(PlayCursor(b), 1102u);
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);  // once, from where it stopped
  EXPECT_EQ(Status(b), DSBSTATUS_PLAYING);
  Wait(1000);
  EXPECT_EQ(Status(b), 0u);
  ASSERT_EQ(b->SetCurrentPosition(5000), DS_OK);
  EXPECT_EQ(PlayCursor(b), 5000u);
  EXPECT_EQ(b->SetCurrentPosition(11025), DSERR_INVALIDPARAM);
  b->Release();
}

// The movie's streamed buffer: ten seconds of 16-bit stereo looping, written
// ahead of the play cursor in two parts across the wrap.
TEST_F(DirectSound, StreamedBufferLocksAcrossTheWrapAndLoops) {
  const DWORD size = 10 * 88200;
  LPDIRECTSOUNDBUFFER b = Make(2, 16, 22050, size, {0, 0}, 0xE0);
  void *p1 = nullptr, *p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  ASSERT_EQ(b->Lock(size - 400, 1000, &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(n1, 400u);
  EXPECT_EQ(n2, 600u);
  ASSERT_NE(p2, nullptr);
  std::memset(p1, 0x11, n1);
  std::memset(p2, 0x22, n2);
  EXPECT_EQ(b->Lock(0, 4, &p1, &n1, nullptr, nullptr, 0), DSERR_INVALIDCALL);  // still locked
  ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  // Read back: the first part at the end, the second from offset 0.
  ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
  ASSERT_EQ(n1, size);
  EXPECT_EQ(n2, 0u);
  EXPECT_EQ(p2, nullptr);
  const auto* bytes = static_cast<const uint8_t*>(p1);
  EXPECT_EQ(bytes[599], 0x22);
  EXPECT_EQ(bytes[600], 0);
  EXPECT_EQ(bytes[size - 401], 0);
  EXPECT_EQ(bytes[size - 400], 0x11);
  EXPECT_EQ(bytes[size - 1], 0x11);
  ASSERT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);

  ASSERT_EQ(b->SetCurrentPosition(0), DS_OK);
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  Wait(1500);  // 33,075 frames
  EXPECT_EQ(PlayCursor(b), 33075u * 4);
  Wait(10000);  // 253,575 frames: 33,075 past the wrap at 220,500
  EXPECT_EQ(PlayCursor(b), 33075u * 4);
  EXPECT_EQ(Status(b), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  // From the write cursor, 10 ms (220 frames) ahead of play.
  ASSERT_EQ(b->Lock(0, 8, &p1, &n1, &p2, &n2, DSBLOCK_FROMWRITECURSOR), DS_OK);
  ASSERT_EQ(b->Unlock(p1, 0, nullptr, 0), DS_OK);
  DWORD write = 0;
  PlayCursor(b, &write);
  EXPECT_EQ(write, (33075u + 220u) * 4);
  b->Release();
}

TEST_F(DirectSound, LockRefusals) {
  LPDIRECTSOUNDBUFFER b = Make(1, 16, 22050, 1000, {0, 0});
  void *p1 = nullptr, *p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  EXPECT_EQ(b->Lock(1000, 2, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);  // offset past the end
  EXPECT_EQ(b->Lock(0, 1002, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);  // longer than the buffer
  EXPECT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Unlock(p1, 2, nullptr, 0), DSERR_INVALIDCALL);  // not locked
  EXPECT_EQ(primary->Lock(0, 4, &p1, &n1, &p2, &n2, 0), DSERR_PRIOLEVELNEEDED);
  // Unlock with other pointers than Lock gave is refused and keeps the lock.
  ASSERT_EQ(b->Lock(900, 200, &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(b->Unlock(p2, n2, p1, n1), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Unlock(p1, n1 + 1, p2, n2), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  // Without a second pointer only the first part is given.
  ASSERT_EQ(b->Lock(900, 200, &p1, &n1, nullptr, nullptr, 0), DS_OK);
  EXPECT_EQ(n1, 100u);
  EXPECT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);
  b->Release();
}

// Two duplicates of one 8-bit buffer: shared samples, their own volume,
// cursor and state; the original stays silent.
TEST_F(DirectSound, DuplicatesPlayIndependently) {
  LPDIRECTSOUNDBUFFER original = Make(1, 8, 22050, 22050, {0xC0});  // 16384 as 16-bit
  LPDIRECTSOUNDBUFFER a = nullptr, b = nullptr;
  ASSERT_EQ(ds->DuplicateSoundBuffer(original, &a), DS_OK);
  ASSERT_EQ(ds->DuplicateSoundBuffer(original, &b), DS_OK);
  ASSERT_EQ(b->SetVolume(-600), DS_OK);
  LONG v = 1;
  ASSERT_EQ(a->GetVolume(&v), DS_OK);
  EXPECT_EQ(v, 0);
  ASSERT_EQ(a->Play(0, 0, 0), DS_OK);
  Wait(10);  // 220 frames of a alone
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  Wait(10);  // 441 frames in all
  ASSERT_EQ(a->Stop(), DS_OK);
  EXPECT_EQ(PlayCursor(a), 441u);
  EXPECT_EQ(PlayCursor(b), 221u);
  EXPECT_EQ(Status(a), 0u);
  EXPECT_EQ(Status(b), DSBSTATUS_PLAYING);
  EXPECT_EQ(Status(original), 0u);
  EXPECT_EQ(PlayCursor(original), 0u);
  std::vector<int16_t> mixed = plat::TakeMixedSamples();
  ASSERT_EQ(mixed.size(), 2u * 441u);
  for (size_t i = 0; i < 441; ++i) {
    // 16384, then 16384 + 16384 x 0.501187 = 24595.45.
    ASSERT_EQ(mixed[2 * i], i < 220 ? 16384 : 24595) << i;
  }
  // Releasing the original leaves the duplicates' samples in place.
  original->Release();
  Wait(10);
  mixed = plat::TakeMixedSamples();
  ASSERT_FALSE(mixed.empty());
  EXPECT_EQ(mixed[0], 8211);  // b alone: 16384 x 0.501187 = 8211.45
  a->Release();
  b->Release();
}

TEST_F(DirectSound, RefusedCalls) {
  WAVEFORMATEX f = Wave(1, 16, 22050);
  DSBUFFERDESC d{};
  d.dwSize = kDSBufferDescSize;
  d.dwFlags = DSBCAPS_STATIC;
  d.dwBufferBytes = 100;
  d.lpwfxFormat = &f;
  LPDIRECTSOUNDBUFFER b = nullptr;
  struct Case {
    const char* name;
    WAVEFORMATEX format;
    HRESULT result;
  };
  WAVEFORMATEX badAlign = f;
  badAlign.nBlockAlign = 4;
  WAVEFORMATEX adpcm = f;
  adpcm.wFormatTag = 2;
  const Case formats[] = {
      {"24-bit", Wave(1, 24, 22050), DSERR_BADFORMAT},
      {"three channels", Wave(3, 16, 22050), DSERR_BADFORMAT},
      {"rate too high", Wave(1, 16, 200000), DSERR_BADFORMAT},
      {"not PCM", adpcm, DSERR_BADFORMAT},
      {"block size disagrees", badAlign, DSERR_INVALIDPARAM},
  };
  for (const Case& c : formats) {
    SCOPED_TRACE(c.name);
    WAVEFORMATEX w = c.format;
    d.lpwfxFormat = &w;
    EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), c.result);
    EXPECT_EQ(b, nullptr);
  }
  d.lpwfxFormat = &f;
  d.dwSize = 16;
  EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DSERR_INVALIDPARAM);
  d.dwSize = kDSBufferDescSize;
  d.dwBufferBytes = 2;
  EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DSERR_INVALIDPARAM);
  d.dwBufferBytes = 100;
  ASSERT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);  // no controls
  EXPECT_EQ(b->SetVolume(-100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(b->SetPan(0), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(b->SetFrequency(11025), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(b->SetFormat(&f), DSERR_INVALIDCALL);
  b->Release();
  b = Make(1, 16, 22050, 100, {0, 0});
  EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetPan(10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetFrequency(99), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Play(0, 0, 0), DS_OK);
  LPDIRECTSOUNDBUFFER dup = b;
  EXPECT_EQ(ds->DuplicateSoundBuffer(primary, &dup), DSERR_INVALIDCALL);
  EXPECT_EQ(dup, nullptr);
  b->Release();

  DSCAPS caps{};
  caps.dwSize = 95;
  EXPECT_EQ(ds->GetCaps(&caps), DSERR_INVALIDPARAM);
  caps.dwSize = kDSCapsSize;
  EXPECT_EQ(ds->GetCaps(&caps), DS_OK);
  EXPECT_EQ(caps.dwMaxHwMixingAllBuffers, 0u);
}

TEST_F(DirectSound, DeviceReleaseEndsItsBuffers) {
  LPDIRECTSOUNDBUFFER b = Make(1, 16, 22050, 1000, {0x10, 0x27});
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  primary->Release();
  primary = nullptr;
  EXPECT_EQ(ds->Release(), 0u);
  ds = nullptr;
  DWORD s = 0;
  EXPECT_EQ(b->GetStatus(&s), DSERR_INVALIDCALL);
  EXPECT_EQ(b->Play(0, 0, 0), DSERR_INVALIDCALL);
  EXPECT_EQ(b->Release(), 0u);
  // A new device can be made again.
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
}

TEST_F(DirectSound, OneDeviceAtATimeAndInjectedFailures) {
  LPDIRECTSOUND second = nullptr;
  EXPECT_EQ(DirectSoundCreate(nullptr, &second, nullptr), DSERR_ALLOCATED);
  EXPECT_EQ(second, nullptr);
  plat::DSFaults faults;
  faults.lock.result = DSERR_BUFFERLOST;
  faults.lock.count = 1;
  plat::SetDSFaults(faults);
  LPDIRECTSOUNDBUFFER b = nullptr;
  WAVEFORMATEX f = Wave(1, 16, 22050);
  DSBUFFERDESC d{kDSBufferDescSize, DSBCAPS_STATIC, 100, 0, &f};
  ASSERT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
  void* p1 = nullptr;
  DWORD n1 = 0;
  EXPECT_EQ(b->Lock(0, 100, &p1, &n1, nullptr, nullptr, 0), DSERR_BUFFERLOST);
  EXPECT_EQ(b->Lock(0, 100, &p1, &n1, nullptr, nullptr, 0), DS_OK);  // only once
  EXPECT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);
  b->Release();
}

TEST(DirectSoundDevice, MissingDeviceOnRequest) {
  plat::Options o;
  o.headless = true;
  o.noSoundDevice = true;
  ASSERT_TRUE(plat::Start(o));
  LPDIRECTSOUND ds = reinterpret_cast<LPDIRECTSOUND>(1);
  EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
  EXPECT_EQ(ds, nullptr);
  plat::Stop();
  o.noSoundDevice = false;
  ASSERT_TRUE(plat::Start(o));
  GUID other{1, 2, 3, {}};
  EXPECT_EQ(DirectSoundCreate(&other, &ds, nullptr), DSERR_NODRIVER);
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  // The layer stopped under a device still held: its calls are refused.
  plat::Stop();
  EXPECT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DSERR_INVALIDCALL);
  EXPECT_EQ(ds->Release(), 0u);
}

// The SDL output on SDL's dummy audio driver: a sound plays and ends, and a
// looping one moves its cursor and stops, without error.
TEST(DirectSoundSdl, PlaysAndStopsOnTheDummyDriver) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  plat::Options o;
  o.headless = false;
  o.virtualClock = false;
  ASSERT_TRUE(plat::Start(o));
  LPDIRECTSOUND ds = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  ASSERT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_EXCLUSIVE), DS_OK);
  DSBUFFERDESC pd{kDSBufferDescSize, DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME, 0, 0, nullptr};
  LPDIRECTSOUNDBUFFER primary = nullptr;
  ASSERT_EQ(ds->CreateSoundBuffer(&pd, &primary, nullptr), DS_OK);
  WAVEFORMATEX out = Wave(2, 16, 22050);
  ASSERT_EQ(primary->SetFormat(&out), DS_OK);
  ASSERT_EQ(primary->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

  WAVEFORMATEX f = Wave(1, 16, 22050);
  DSBUFFERDESC d{kDSBufferDescSize, DSBCAPS_STATIC | 0xE0, 2 * 2205, 0, &f};  // 100 ms
  LPDIRECTSOUNDBUFFER b = nullptr;
  ASSERT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  DWORD status = 0;
  ASSERT_EQ(b->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, DSBSTATUS_PLAYING);
  // Bounded wait for the end (100 ms of sound; up to 10 s allowed).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (status != 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(b->GetStatus(&status), DS_OK);
  }
  EXPECT_EQ(status, 0u);

  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  DWORD play = 0, write = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (play == 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
  }
  EXPECT_NE(play, 0u);
  EXPECT_LT(play, 2u * 2205u);
  EXPECT_EQ(play % 2, 0u);
  ASSERT_EQ(b->Stop(), DS_OK);
  ASSERT_EQ(b->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, 0u);
  b->Release();
  primary->Release();
  EXPECT_EQ(ds->Release(), 0u);
  plat::Stop();
}

}  // namespace
