// The movie's streamed sound buffer: creation, volume and lead-in, the four
// encodings queued, writes across the buffer's end, overruns, the audio
// clock across the wrap, a long stall and a pause, and each movie's own
// TADPCM decoder state.
#include "media/movieaudio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "media/sound.h"
#include "platform/win32.h"
#include "support/platform_fixture.h"

namespace {

constexpr uint32_t kMonoBps = 44100;  // 22,050 Hz, 16-bit mono
constexpr uint32_t kMonoBuffer = 10 * kMonoBps;

class MovieSoundStream : public test::HeadlessTest {
 protected:
  void SetUp() override {
    test::HeadlessTest::SetUp();
    SoundFormat format{3, 22050, 8};
    ASSERT_EQ(KE_DSCreate(&format), 1);
  }
  void TearDown() override {
    for (AudioStreamer* as : made_) KE_DSReleaseAudioStreamer(as);
    KE_DSRelease();
    test::HeadlessTest::TearDown();
  }
  static NMPHeader Header(int leadInMs = 0, uint16_t flags = 0, uint8_t encoding = NMP_AUDIO_PCM16,
                          uint8_t channels = 1, uint16_t rate = 22050) {
    NMPHeader h{};
    h.flags = flags;
    h.sampleRate = rate;
    h.encoding = encoding;
    h.channels = channels;
    h.leadIn = int16_t(leadInMs);
    return h;
  }
  AudioStreamer* Make(const NMPHeader& h, int volume = 16) {
    AudioStreamer* as = KE_DSSetStreamBuf(&h, volume);
    if (as != nullptr) made_.push_back(as);
    return as;
  }
  // `count` 16-bit samples of the buffer from byte `offset`.
  static std::vector<int16_t> Samples(AudioStreamer* as, uint32_t offset, size_t count) {
    void *p1 = nullptr, *p2 = nullptr;
    DWORD b1 = 0, b2 = 0;
    std::vector<int16_t> out(count);
    EXPECT_EQ(as->buffer->Lock(offset, DWORD(count * 2), &p1, &b1, &p2, &b2, 0), DS_OK);
    memcpy(out.data(), p1, b1);
    if (p2 != nullptr) memcpy(reinterpret_cast<uint8_t*>(out.data()) + b1, p2, b2);
    as->buffer->Unlock(p1, b1, p2, b2);
    return out;
  }
  std::vector<AudioStreamer*> made_;
};

TEST_F(MovieSoundStream, VolumeGoesThroughTheAttenuationTable) {
  struct Case {
    int volume;
    LONG attenuation;
  } cases[] = {{14, -191}, {16, 0}, {40, 0}, {0, -10000}, {-3, -10000}};
  for (const Case& c : cases) {
    AudioStreamer* as = Make(Header(), c.volume);
    ASSERT_NE(as, nullptr);
    LONG v = 1;
    ASSERT_EQ(as->buffer->GetVolume(&v), DS_OK);
    EXPECT_EQ(v, c.attenuation) << "volume " << c.volume;
    EXPECT_EQ(as->desc.dwBufferBytes, kMonoBuffer);
    EXPECT_EQ(as->desc.dwFlags, 0xE0u);
    EXPECT_EQ(as->wfx.nBlockAlign, 2);
  }
}

TEST_F(MovieSoundStream, LeadInIsWholeSampleFramesOfSilenceAndStartsPlayback) {
  struct Case {
    int ms;
    uint8_t channels;
    uint32_t bytes;
  } cases[] = {
      {100, 1, 4410},  // 100 ms of 44,100 bytes a second
      {10, 1, 440},    // 441 rounded down to a whole sample
      {10, 2, 880},    // 882 rounded down to a whole stereo frame
      {-5, 1, 0},      // a negative lead-in is none, and still starts playback
      {30000, 1, kMonoBuffer - 2},  // capped below the buffer
  };
  for (const Case& c : cases) {
    AudioStreamer* as = Make(Header(c.ms, 0, NMP_AUDIO_PCM16, c.channels));
    ASSERT_NE(as, nullptr);
    EXPECT_EQ(as->leadInBytes, c.bytes) << c.ms << " ms";
    EXPECT_EQ(as->bytesWritten, c.bytes);
    EXPECT_EQ(as->writeOffset, c.bytes);
    EXPECT_EQ(as->playing, 1);
  }
}

TEST_F(MovieSoundStream, WithoutLeadInTheFirstHunkStartsPlayback) {
  AudioStreamer* as = Make(Header(100, NMP_FLAG_NO_LEADIN));
  ASSERT_NE(as, nullptr);
  EXPECT_EQ(as->bytesWritten, 0u);
  EXPECT_EQ(as->playing, 0);
  Sleep(50);
  EXPECT_EQ(KE_DSGetStreamerBytesPlayed(as), 0);  // not started: the clock stands
  std::vector<uint8_t> pcm(4410, 0);
  EXPECT_EQ(KE_DSAddPlayAudio(as, pcm.data(), unsigned(pcm.size()), 0), 1);
  EXPECT_EQ(as->playing, 1);
  DWORD status = 0;
  ASSERT_EQ(as->buffer->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  Sleep(100);
  EXPECT_EQ(KE_DSGetStreamerBytesPlayed(as), 4410);
}

TEST_F(MovieSoundStream, SoundFormatsThatCannotPlayAreRefused) {
  EXPECT_EQ(Make(Header(0, 0, NMP_AUDIO_PCM16, 0)), nullptr);
  EXPECT_EQ(Make(Header(0, 0, NMP_AUDIO_PCM16, 3)), nullptr);
  EXPECT_EQ(Make(Header(0, 0, NMP_AUDIO_TADPCM, 4)), nullptr);
  EXPECT_EQ(Make(Header(0, 0, NMP_AUDIO_PCM16, 1, 0)), nullptr);
  KE_DSRelease();
  EXPECT_EQ(Make(Header()), nullptr);  // no device
}

TEST_F(MovieSoundStream, EachEncodingQueuesItsDecodedBytes) {
  AudioStreamer* as = Make(Header(0, NMP_FLAG_NO_LEADIN));
  ASSERT_NE(as, nullptr);
  // PCM16, swapped: bytes 0x12 0x34 are the sample 0x1234.
  std::vector<uint8_t> pcm16(4410, 0);
  pcm16[0] = 0x12, pcm16[1] = 0x34;
  EXPECT_EQ(KE_DSAddPlayAudio(as, pcm16.data(), 4410, 1), 1);
  EXPECT_EQ(as->bytesWritten, 4410u);
  EXPECT_EQ(Samples(as, 0, 1)[0], 0x1234);

  as->encoding = NMP_AUDIO_PCM8;
  std::vector<uint8_t> pcm8(2205, 0);
  pcm8[0] = 0x80, pcm8[1] = 0x7F;
  EXPECT_EQ(KE_DSAddPlayAudio(as, pcm8.data(), 2205, 0), 1);
  EXPECT_EQ(as->bytesWritten, 8820u);
  EXPECT_EQ(Samples(as, 4410, 2), (std::vector<int16_t>{-32768, 32512}));

  as->encoding = NMP_AUDIO_LOG8;
  const uint8_t log8[] = {0, 127, 254};
  EXPECT_EQ(KE_DSAddPlayAudio(as, log8, 3, 0), 1);
  EXPECT_EQ(Samples(as, 8820, 3), (std::vector<int16_t>{-32767, 0, 32767}));

  // Refused: too much output for the decoding buffer, and an unknown
  // encoding; nothing is queued. An empty hunk is queued as nothing.
  const uint32_t before = as->bytesWritten;
  as->encoding = NMP_AUDIO_PCM8;
  std::vector<uint8_t> big(131073, 0);
  EXPECT_EQ(KE_DSAddPlayAudio(as, big.data(), unsigned(big.size()), 0), 0);
  as->encoding = 4;
  EXPECT_EQ(KE_DSAddPlayAudio(as, log8, 3, 0), 0);
  EXPECT_EQ(KE_DSAddPlayAudio(as, log8, 0, 0), 1);
  EXPECT_EQ(as->bytesWritten, before);
}

TEST_F(MovieSoundStream, EachMovieKeepsItsOwnTadpcmRunningSample) {
  // One block: shift 0, thirty deltas of +1.
  std::vector<uint8_t> block(16, 0x11);
  block[0] = 0;
  AudioStreamer* a = Make(Header(0, NMP_FLAG_NO_LEADIN, NMP_AUDIO_TADPCM));
  AudioStreamer* b = Make(Header(0, NMP_FLAG_NO_LEADIN, NMP_AUDIO_TADPCM));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(KE_DSAddPlayAudio(a, block.data(), 16, 0), 1);
  EXPECT_EQ(KE_DSAddPlayAudio(b, block.data(), 16, 0), 1);
  EXPECT_EQ(KE_DSAddPlayAudio(a, block.data(), 16, 0), 1);
  EXPECT_EQ(a->bytesWritten, 120u);
  const std::vector<int16_t> sa = Samples(a, 0, 60), sb = Samples(b, 0, 30);
  EXPECT_EQ(sa[0], 1);
  EXPECT_EQ(sa[29], 30);
  EXPECT_EQ(sa[30], 31);  // the second hunk goes on from the first
  EXPECT_EQ(sa[59], 60);
  EXPECT_EQ(sb[0], 1);  // the other movie starts from its own zero
  EXPECT_EQ(sb[29], 30);
}

TEST_F(MovieSoundStream, AWriteAcrossTheEndFillsBothPartsAndAnOverrunIsDroppedButCounted) {
  AudioStreamer* as = Make(Header(0, NMP_FLAG_NO_LEADIN));
  ASSERT_NE(as, nullptr);
  std::vector<int16_t> fill(kMonoBuffer / 2 - 500, 7);
  ASSERT_EQ(KE_DSAddAudio(as, fill.data(), unsigned(fill.size() * 2)), 1);  // play cursor stays at 0
  std::vector<int16_t> wrap(1000);
  for (size_t i = 0; i < wrap.size(); ++i) wrap[i] = int16_t(i + 1);
  ASSERT_EQ(KE_DSAddAudio(as, wrap.data(), 2000), 1);
  EXPECT_EQ(as->overrun, 0);
  EXPECT_EQ(as->writeOffset, 1000u);
  EXPECT_EQ(Samples(as, kMonoBuffer - 1000, 1000), wrap);  // 500 at the end, 500 from 0

  // The play cursor at 4,410 (100 ms): a write from 1,000 of 4,000 bytes
  // would cross it.
  Sleep(100);
  std::vector<int16_t> over(2000, 99);
  ASSERT_EQ(KE_DSAddAudio(as, over.data(), 4000), 1);
  EXPECT_EQ(as->overrun, 1);
  EXPECT_EQ(AudioLockProblem, 1);
  EXPECT_EQ(as->writeOffset, 5000u);
  EXPECT_EQ(Samples(as, 1000, 1)[0], 7);  // the dropped samples left the fill there
}

TEST_F(MovieSoundStream, TheClockCountsPlayedBytesAcrossTheWrapAStallAndAPause) {
  AudioStreamer* as = Make(Header(100));
  ASSERT_NE(as, nullptr);
  Sleep(9000);
  EXPECT_EQ(KE_DSGetStreamerBytesPlayed(as), int(9 * kMonoBps));
  Sleep(2000);  // the cursor wraps at ten seconds
  EXPECT_EQ(KE_DSGetStreamerBytesPlayed(as), int(11 * kMonoBps));
  Sleep(5000);  // a stall of 220,500 bytes is still play
  EXPECT_EQ(KE_DSGetStreamerBytesPlayed(as), int(16 * kMonoBps));
  EXPECT_EQ(KE_DSStopAudioStreamer(as), 1);
  Sleep(1000);
  EXPECT_EQ(KE_DSGetStreamerBytesPlayed(as), int(16 * kMonoBps));
  EXPECT_EQ(KE_DSStartAudioStreamer(as), 1);
  Sleep(1000);
  EXPECT_EQ(KE_DSGetStreamerBytesPlayed(as), int(17 * kMonoBps));
}

TEST_F(MovieSoundStream, RestartingSoundThatNeverStartedDoesNotStartIt) {
  AudioStreamer* as = Make(Header(0, NMP_FLAG_NO_LEADIN));
  ASSERT_NE(as, nullptr);
  EXPECT_EQ(KE_DSStartAudioStreamer(as), 1);
  DWORD status = 1;
  ASSERT_EQ(as->buffer->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, 0u);
}

}  // namespace
