// The movie player under the virtual clock: frames presented when the movie
// timer and the audio clock make them due, late frames decoded and not
// shown, pause, the owner's callbacks and hunks (also read in part or past
// their end), the big-endian twin's pictures, sound and colours, empty
// bodies, a file that ends early, header fields the player does without, a
// last hunk past the container, refused headers, no sound device, parking
// and closing at any point.
#include "media/nmp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/colorspace.h"
#include "media/sound.h"
#include "platform/dsound.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "support/platform_fixture.h"
#include "tools/nmmaudio.h"
#include "tools/nmmvideo.h"
#include "tools/nmmwriter.h"

namespace {

// 4 x 3 blocks, centred in the frame buffer.
constexpr int kBlocksAcross = 4, kBlocksDown = 3;
constexpr int kOrigin = (240 - 24) / 2 * 320 + (320 - 32) / 2;
constexpr int kBytesPerFrame = 22050 * 2 / 15;  // 2,940

FramePixel ColourOf(int frame) { return FramePixel(0x8000 | ((frame * 0x0421 + 0x1234) & 0x7FFF)); }

struct Call {
  std::string what;  // "frame", a hunk id, or "error"
  int frame;         // frame number, or hunk size
  int shown;
  DWORD ms;
  FramePixel pixel;  // output at the picture's top-left when the call came
};

std::vector<Call> calls;
FramePixel screen[kFrameWidth * kFrameHeight];
std::vector<uint8_t> dataRead;

bool pauseOnDrop;  // the frame callback pauses the movie on a dropped frame

void OnFrame(int frame, NMPHeader*, int shown) {
  calls.push_back({"frame", frame, shown, GetTickCount(), screen[kOrigin]});
  if (pauseOnDrop && !shown) NMPPause(1);
}
int OnHunk(Streamer* s, uint32_t id, uint32_t size) {
  const std::string name(reinterpret_cast<const char*>(&id), 4);
  calls.push_back({name, int(size), 0, GetTickCount(), 0});
  if (id != NMM_ID_DATA) return 0;  // "SYNC" and the rest are declined
  dataRead.resize(size);
  return StreamerRead(s, dataRead.data(), int(size));
}
void OnError() { calls.push_back({"error", 0, 0, GetTickCount(), 0}); }

NMPCallbacks kCallbacks{OnFrame, OnHunk, OnError};

struct MovieRecipe {
  int frames = 6;
  uint16_t flags = 0;
  bool sound = true;
  int emptyBodyAt = -1;  // this frame's body is empty
  bool ownerHunks = false;
  uint8_t encoding = 0;  // of the sound: NMP_AUDIO_*
  bool yccf = false;     // a colour matrix ahead of the first body
};

// The colour record of movies with one, and its 44 bytes in the file.
const YCCFRecord kMovieYccf = {{1.25f, -0.5f, 2.0f, 0.75f, -1.5f, 0.125f, 3.0f, -2.25f, 0.5f}, 16, -128};
tools::Bytes YccfBytes(const YCCFRecord& r) {
  tools::Bytes out;
  for (float f : r.matrix) {
    uint32_t w;
    std::memcpy(&w, &f, 4);
    tools::PutU32(&out, w);
  }
  tools::PutU32(&out, uint32_t(r.yoffset));
  tools::PutU32(&out, uint32_t(r.coffset));
  return out;
}

// One frame's sound: samples whose two bytes differ, in the movie's encoding.
tools::Bytes FrameSound(uint8_t encoding, int frame, tools::TadpcmEncoder* tadpcm) {
  std::vector<int16_t> samples(kBytesPerFrame / 2);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(100 * frame + 37 * int(i) - 9000);
  switch (encoding) {
    case NMP_AUDIO_PCM8: return tools::EncodePcm8(samples);
    case NMP_AUDIO_LOG8: return tools::EncodeLog8(samples);
    case NMP_AUDIO_TADPCM: return tools::EncodeTadpcm(tadpcm, samples);
    default: return tools::EncodePcm16(samples);
  }
}

tools::NmmMovie MakeMovie(const MovieRecipe& recipe) {
  tools::NmmMovie movie;
  movie.header.flags = recipe.flags;
  movie.header.blocksAcross = kBlocksAcross;
  movie.header.blocksDown = kBlocksDown;
  movie.header.encoding = recipe.encoding;
  tools::TadpcmEncoder tadpcm;
  std::vector<tools::Picture> pictures;
  for (int f = 0; f < recipe.frames; ++f) pictures.emplace_back(size_t(32 * 24), ColourOf(f));
  const std::vector<tools::Bytes> bodies = tools::NmcEncodeFrames(pictures, kBlocksAcross, kBlocksDown);
  EXPECT_EQ(int(bodies.size()), recipe.frames);
  for (int f = 0; f < recipe.frames; ++f) {
    tools::NmmFrame frame;
    if (recipe.sound) {
      frame.hasAudio = true;
      frame.audio = FrameSound(recipe.encoding, f, &tadpcm);
    }
    if (recipe.yccf && f == 0) {
      frame.hasYccf = true;
      frame.yccf = YccfBytes(kMovieYccf);
    }
    if (recipe.ownerHunks) {
      frame.owner.push_back({"DATA", tools::Bytes{uint8_t(f), 1, 2}});
      frame.owner.push_back({"SYNC", tools::Bytes(5, 0)});
    }
    // An empty body repeats the picture; the next frame is coded against it.
    if (f != recipe.emptyBodyAt) frame.body = bodies[size_t(f)];
    if (f == recipe.emptyBodyAt + 1 && recipe.emptyBodyAt >= 0) {
      frame.body = tools::NmcEncodeFrames({pictures[size_t(f - 2)], pictures[size_t(f)]}, kBlocksAcross, kBlocksDown)[1];
    }
    tools::NmmAddFrame(&movie, frame);
  }
  return movie;
}

class MoviePlayer : public test::HeadlessTest {
 protected:
  void SetUp() override {
    test::HeadlessTest::SetUp();
    Begin(false);
  }
  void Begin(bool noSound) {
    if (noSound) {
      plat::Stop();
      plat::Options options;
      options.noSoundDevice = true;
      ASSERT_TRUE(plat::Start(options));
    }
    plat::SetDriveMap(platform_->folder(), {});
    SoundFormat format{3, 22050, 8};
    ASSERT_EQ(KE_DSCreate(&format), noSound ? 0 : 1);
    calls.clear();
    dataRead.clear();
    pauseOnDrop = false;
    output = screen;
    thisframe = -1;
  }
  void TearDown() override {
    NMPClose();
    if (NMPIsInterrupted()) {
      NMPInterrupt(0);
      NMPClose();
    }
    output = nullptr;
    KE_DSRelease();
    test::HeadlessTest::TearDown();
  }
  std::string Put(const std::string& name, const tools::NmmMovie& movie, bool bigEndian = false) {
    EXPECT_TRUE(tools::WriteNmmFile(platform_->PathOf(name), movie, bigEndian));
    return "C:\\" + name;
  }
  std::string PutBytes(const std::string& name, const tools::Bytes& bytes) {
    EXPECT_TRUE(tools::WriteBytes(platform_->PathOf(name), bytes));
    return "C:\\" + name;
  }
  // Every byte of the current movie's sound buffer.
  static tools::Bytes SoundBuffer() {
    tools::Bytes out;
    AudioStreamer* as = pNMP != nullptr ? pNMP->audio : nullptr;
    if (as == nullptr) return out;
    void *p1 = nullptr, *p2 = nullptr;
    DWORD b1 = 0, b2 = 0;
    EXPECT_EQ(as->buffer->Lock(0, as->desc.dwBufferBytes, &p1, &b1, &p2, &b2, 0), DS_OK);
    out.assign(static_cast<uint8_t*>(p1), static_cast<uint8_t*>(p1) + b1);
    as->buffer->Unlock(p1, b1, p2, b2);
    return out;
  }
  static std::vector<Call> Frames() {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.what == "frame") out.push_back(c);
    return out;
  }
  static int Count(const std::string& what) {
    int n = 0;
    for (const Call& c : calls) n += c.what == what;
    return n;
  }
  // Plays to the end; the number of NMPNextFrame calls.
  static int PlayOut() {
    int steps = 0;
    while (pNMP != nullptr && steps < 1000) {
      NMPNextFrame();
      ++steps;
    }
    return steps;
  }
};

TEST_F(MoviePlayer, FramesComeAtTheTimerAndTheAudioClockAndLateOnesAreNotShown) {
  // 15 fps: a 67 ms timer, 2,940 sound bytes a frame. The first frame is
  // decoded inside the open, one period after the timer started (t = 0
  // below); frames follow one period apart while the audio clock (44.1
  // bytes a ms) stays within a frame. After 600 ms of the game not asking,
  // at t = 801 the clock is 35,324 bytes: frame 3 expects 8,820, 9 frames
  // behind, counter -5: dropped; frames 4 and 5 (8 and 7 behind, -4)
  // dropped; frame 6 (6 behind, -3) shown in the same call. Frames 7 to 11
  // are 5, 4, 3, 2 and 1.01 frames behind: counters -3, -2, -2, -1, -1, shown
  // at once. Frame 12 is within a frame: the timer's next period, t = 804.
  const std::string name = Put("SYNC.NMM", MakeMovie({.frames = 14}));
  ASSERT_EQ(NMPOpen(name.c_str(), &kCallbacks, 16, 0), 1);
  ASSERT_EQ(Frames().size(), 1u);
  const DWORD t0 = Frames()[0].ms - 67;
  NMPNextFrame();
  NMPNextFrame();
  Sleep(600);
  for (int i = 0; i < 7; ++i) NMPNextFrame();

  struct Want {
    int frame, shown;
    DWORD at;
  } want[] = {{0, 1, 67},  {1, 1, 134}, {2, 1, 201}, {3, 0, 801}, {4, 0, 801}, {5, 0, 801}, {6, 1, 801},
              {7, 1, 801}, {8, 1, 801}, {9, 1, 801}, {10, 1, 801}, {11, 1, 801}, {12, 1, 804}};
  const std::vector<Call> got = Frames();
  ASSERT_EQ(got.size(), std::size(want));
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].frame, want[i].frame);
    EXPECT_EQ(got[i].shown, want[i].shown) << "frame " << want[i].frame;
    EXPECT_EQ(got[i].ms - t0, want[i].at) << "frame " << want[i].frame;
    // A shown frame is in output when its callback comes; a dropped one not.
    EXPECT_EQ(got[i].pixel, ColourOf(want[i].shown ? want[i].frame : 2)) << "frame " << want[i].frame;
  }
  EXPECT_EQ(thisframe, 12);
  EXPECT_EQ(Count("error"), 0);
  EXPECT_TRUE(NMPIsMoviePlaying());
}

TEST_F(MoviePlayer, WithoutSyncTheTimerAlonePacesTheFrames) {
  // The same stall: eight periods pass (t = 268 .. 737), the counter is -8
  // at t = 801: frames 3 to 7 dropped (-8 .. -4), frames 8, 9 and 10 shown
  // at once (-3, -2, -1), frame 11 at the next period, t = 804.
  const std::string name = Put("NOSYNC.NMM", MakeMovie({.frames = 12, .flags = NMP_FLAG_NO_SYNC}));
  ASSERT_EQ(NMPOpen(name.c_str(), &kCallbacks, 16, 0), 1);
  const DWORD t0 = Frames()[0].ms - 67;
  NMPNextFrame();
  NMPNextFrame();
  Sleep(600);
  for (int i = 0; i < 5; ++i) NMPNextFrame();
  const int shown[] = {1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1};
  const DWORD at[] = {67, 134, 201, 801, 801, 801, 801, 801, 801, 801, 801, 804};
  const std::vector<Call> got = Frames();
  ASSERT_EQ(got.size(), 12u);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].shown, shown[i]) << "frame " << i;
    EXPECT_EQ(got[i].ms - t0, at[i]) << "frame " << i;
  }
}

TEST_F(MoviePlayer, TheOwnerSeesEveryFrameAndItsOwnHunksAndTheMovieEnds) {
  const std::string name = Put("OWNER.NMM", MakeMovie({.frames = 3, .ownerHunks = true}));
  ASSERT_EQ(NMPOpen(name.c_str(), &kCallbacks, 16, 0), 1);
  PlayOut();
  std::vector<std::string> order;
  for (const Call& c : calls) order.push_back(c.what + " " + std::to_string(c.frame));
  // Each frame's hunks come before its body; "SYNC" is declined and skipped.
  EXPECT_EQ(order, (std::vector<std::string>{"DATA 3", "SYNC 5", "frame 0", "DATA 3", "SYNC 5", "frame 1",
                                             "DATA 3", "SYNC 5", "frame 2"}));
  EXPECT_EQ(dataRead, (std::vector<uint8_t>{2, 1, 2}));
  EXPECT_EQ(pNMP, nullptr);
  EXPECT_FALSE(NMPIsMoviePlaying());
  EXPECT_FALSE(NMPIsPaused());
  EXPECT_EQ(screen[kOrigin], ColourOf(2));
  EXPECT_EQ(screen[0], 0);  // the border round a small movie stays black
  NMPClose();               // nothing left to close

  // Without an unknown-hunk callback every owner hunk is skipped by its size.
  calls.clear();
  NMPCallbacks framesOnly{OnFrame, nullptr, OnError};
  ASSERT_EQ(NMPOpen(name.c_str(), &framesOnly, 16, 0), 1);
  PlayOut();
  EXPECT_EQ(Count("frame"), 3);
  EXPECT_EQ(int(calls.size()), 3);
  EXPECT_EQ(screen[kOrigin], ColourOf(2));
}

TEST_F(MoviePlayer, AnEmptyBodyRepeatsThePictureAndCountsAsAFrame) {
  const std::string name = Put("EMPTY.NMM", MakeMovie({.frames = 4, .emptyBodyAt = 1}));
  ASSERT_EQ(NMPOpen(name.c_str(), &kCallbacks, 16, 0), 1);
  NMPNextFrame();  // frame 1: empty, at once
  EXPECT_EQ(thisframe, 0);
  ASSERT_EQ(Frames().size(), 2u);
  EXPECT_EQ(Frames()[1].frame, 1);
  EXPECT_EQ(Frames()[1].shown, 1);
  EXPECT_EQ(Frames()[1].ms, Frames()[0].ms);  // no wait
  EXPECT_EQ(screen[kOrigin], ColourOf(0));
  NMPNextFrame();  // frame 2: the counter took the empty frame too, so it waits two periods
  ASSERT_EQ(Frames().size(), 3u);
  EXPECT_EQ(Frames()[2].frame, 2);
  EXPECT_EQ(Frames()[2].ms - Frames()[0].ms, 134u);
  EXPECT_EQ(screen[kOrigin], ColourOf(2));
  EXPECT_EQ(thisframe, 2);
}

TEST_F(MoviePlayer, ABigEndianMoviePlaysLikeItsLittleEndianTwin) {
  std::vector<std::vector<Call>> runs;
  for (bool big : {false, true}) {
    calls.clear();
    const std::string name = Put(big ? "BIG.NMM" : "LITTLE.NMM", MakeMovie({.frames = 5, .ownerHunks = true}), big);
    const DWORD start = GetTickCount();
    ASSERT_EQ(NMPOpen(name.c_str(), &kCallbacks, 16, 0), 1);
    EXPECT_EQ(pNMP->header.frameRate, 15 * 256);
    PlayOut();
    for (Call& c : calls) c.ms -= start;
    runs.push_back(calls);
  }
  ASSERT_EQ(runs[0].size(), runs[1].size());
  for (size_t i = 0; i < runs[0].size(); ++i) {
    EXPECT_EQ(runs[1][i].what, runs[0][i].what);
    EXPECT_EQ(runs[1][i].frame, runs[0][i].frame);
    EXPECT_EQ(runs[1][i].shown, runs[0][i].shown);
    EXPECT_EQ(runs[1][i].pixel, runs[0][i].pixel);
    EXPECT_EQ(runs[1][i].ms, runs[0][i].ms);
  }
  EXPECT_EQ(Count("frame"), 5);
}

TEST_F(MoviePlayer, APausedMovieShowsItsPictureAndDoesNotAdvance) {
  const std::string name = Put("PAUSE.NMM", MakeMovie({.frames = 4}));
  ASSERT_EQ(NMPOpen(name.c_str(), &kCallbacks, 16, 0), 1);
  NMPPause(1);
  EXPECT_TRUE(NMPIsPaused());
  DWORD status = 1;
  ASSERT_EQ(pNMP->audio->buffer->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, 0u);  // its sound stands still
  const uint32_t position = pNMP->stream->position;
  screen[kOrigin] = 0;  // the game draws over output
  const DWORD before = GetTickCount();
  for (int i = 0; i < 5; ++i) NMPNextFrame();
  EXPECT_EQ(GetTickCount(), before);  // no waiting
  EXPECT_EQ(pNMP->stream->position, position);
  EXPECT_EQ(Frames().size(), 1u);
  EXPECT_EQ(screen[kOrigin], ColourOf(0));  // put back
  // The timer ran on through the pause (periods at t = 134 .. 335: the
  // counter is -4) while the sound stood still with the pictures: frame 1
  // is dropped at once and frame 2 shown in the same call.
  Sleep(300);
  NMPPause(0);
  EXPECT_FALSE(NMPIsPaused());
  const DWORD resumed = GetTickCount();
  NMPNextFrame();
  ASSERT_EQ(Frames().size(), 3u);
  EXPECT_EQ(Frames()[1].frame, 1);
  EXPECT_EQ(Frames()[1].shown, 0);
  EXPECT_EQ(Frames()[2].frame, 2);
  EXPECT_EQ(Frames()[2].shown, 1);
  EXPECT_EQ(Frames()[2].ms, resumed);
}

TEST_F(MoviePlayer, PausingOnADroppedFrameEndsTheCatchUp) {
  const std::string name = Put("DROP.NMM", MakeMovie({.frames = 8}));
  ASSERT_EQ(NMPOpen(name.c_str(), &kCallbacks, 16, 0), 1);
  pauseOnDrop = true;
  Sleep(600);
  NMPNextFrame();  // frame 1 is late and dropped; the callback pauses
  ASSERT_EQ(Frames().size(), 2u);
  EXPECT_EQ(Frames()[1].shown, 0);
  EXPECT_TRUE(NMPIsPaused());
  EXPECT_EQ(screen[kOrigin], ColourOf(0));
}

TEST_F(MoviePlayer, AFileCutShortEndsTheMovieCleanly) {
  tools::Bytes bytes = tools::WriteNmm(MakeMovie({.frames = 5}));
  // Cut inside the fourth frame's sound: the container says more is coming.
  const size_t perFrame = (bytes.size() - 84) / 5;
  bytes.resize(84 + 3 * perFrame + 100);
  ASSERT_TRUE(tools::WriteBytes(platform_->PathOf("CUT.NMM"), bytes));
  ASSERT_EQ(NMPOpen("C:\\CUT.NMM", &kCallbacks, 16, 0), 1);
  PlayOut();
  EXPECT_EQ(Count("frame"), 3);
  EXPECT_EQ(Count("error"), 0);
  EXPECT_EQ(pNMP, nullptr);
  EXPECT_FALSE(NMPIsMoviePlaying());
}

TEST_F(MoviePlayer, MoviesThePlayerCannotPlayAreRefusedThroughTheErrorCallback) {
  struct Case {
    const char* what;
    void (*change)(tools::NmmMovie*);
  } cases[] = {
      {"frame rate 0", [](tools::NmmMovie* m) { m->header.frameRate = 0x80; }},
      {"41 blocks across", [](tools::NmmMovie* m) { m->header.blocksAcross = 41; }},
      {"31 blocks down", [](tools::NmmMovie* m) { m->header.blocksDown = 31; }},
      {"blocks 4 wide", [](tools::NmmMovie* m) { m->header.blocksAcross = 40, m->header.blockWidth = 4; }},
      {"a 1 GiB largest hunk", [](tools::NmmMovie* m) { m->header.largestHunk = 1u << 30; }},
  };
  for (const Case& c : cases) {
    calls.clear();
    tools::NmmMovie movie = MakeMovie({.frames = 2});
    c.change(&movie);
    const std::string name = Put("BAD.NMM", movie);
    EXPECT_EQ(NMPOpen(name.c_str(), &kCallbacks, 16, 0), 1) << c.what;
    EXPECT_EQ(Count("error"), 1) << c.what;
    EXPECT_EQ(Count("frame"), 0) << c.what;
    EXPECT_FALSE(NMPIsMoviePlaying()) << c.what;
    ASSERT_NE(pNMP, nullptr) << c.what;  // stays until closed
    EXPECT_EQ(pNMP->state, NMP_STOPPED);
    NMPNextFrame();  // a stopped movie's next step ends it
    EXPECT_EQ(pNMP, nullptr) << c.what;
  }
  // Not a movie at all; and no file.
  calls.clear();
  ASSERT_TRUE(tools::WriteBytes(platform_->PathOf("JUNK.NMM"), tools::Bytes(200, 'x')));
  EXPECT_EQ(NMPOpen("C:\\JUNK.NMM", &kCallbacks, 16, 0), 1);
  EXPECT_EQ(Count("error"), 1);
  NMPClose();
  EXPECT_EQ(NMPOpen("C:\\NOWHERE.NMM", &kCallbacks, 16, 0), 0);
  EXPECT_EQ(pNMP, nullptr);
  EXPECT_EQ(Count("error"), 1);
}

// What the player takes from a movie's header: its frame count is the
// owner's (0 plays), and a largest hunk of 0 or too small a size only means
// the hunk buffer grows as hunks come.
TEST_F(MoviePlayer, HeaderFieldsThePlayerDoesNotNeed) {
  const tools::Bytes bytes = tools::WriteNmm(MakeMovie({.frames = 3}));
  const uint32_t largest = uint32_t(bytes[36] | bytes[37] << 8 | bytes[38] << 16 | bytes[39] << 24);
  ASSERT_GT(largest, 100u);
  struct Case {
    const char* what;
    size_t at;  // a field of the header, as file offset
    uint32_t value;
    int width;  // bytes
  } cases[] = {
      {"frame count 0", 20 + 14, 0, 2},
      {"largest hunk 0", 20 + 16, 0, 4},
      {"largest hunk 10", 20 + 16, 10, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    tools::Bytes changed = bytes;
    for (int i = 0; i < c.width; ++i) changed[c.at + size_t(i)] = uint8_t(c.value >> (8 * i));
    ASSERT_EQ(NMPOpen(PutBytes("HDR.NMM", changed).c_str(), &kCallbacks, 16, 0), 1);
    NMPNextFrame();
    NMPNextFrame();
    ASSERT_NE(pNMP, nullptr);
    EXPECT_EQ(pNMP->hunkCapacity, largest);  // grown to the largest payload met
    EXPECT_EQ(screen[kOrigin], ColourOf(2));
    PlayOut();
    EXPECT_EQ(Count("frame"), 3);
    EXPECT_EQ(Count("error"), 0);
  }
  // A movie of no hunks at all plays and ends at once.
  calls.clear();
  tools::NmmMovie none = MakeMovie({.frames = 2});
  none.hunks.clear();
  ASSERT_EQ(NMPOpen(Put("NONE.NMM", none).c_str(), &kCallbacks, 16, 0), 1);
  EXPECT_EQ(pNMP, nullptr);
  EXPECT_EQ(Count("frame"), 0);
  EXPECT_EQ(Count("error"), 0);
}

TEST_F(MoviePlayer, TheLastHunkRunningPastTheContainerIsStillPlayed) {
  tools::Bytes bytes = tools::WriteNmm(MakeMovie({.frames = 3}));
  const uint32_t container = uint32_t(bytes.size() - 8);
  for (int i = 0; i < 4; ++i) bytes[4 + size_t(i)] = uint8_t((container - 10) >> (8 * i));  // ends inside the last body
  ASSERT_EQ(NMPOpen(PutBytes("PAST.NMM", bytes).c_str(), &kCallbacks, 16, 0), 1);
  PlayOut();
  EXPECT_EQ(Count("frame"), 3);
  EXPECT_EQ(Count("error"), 0);
  EXPECT_EQ(screen[kOrigin], ColourOf(2));
}

// An owner that reads only part of its hunk, more of it than it says, or
// past it: the player stays in step with the file whatever the answer, and
// a read past the hunk ends the movie.
TEST_F(MoviePlayer, UnknownHunksReadInPartOrPastTheirEnd) {
  static int take;    // bytes the owner reads of each "DATA" hunk
  static int answer;  // what it returns
  NMPCallbacks partial{OnFrame,
                       [](Streamer* s, uint32_t id, uint32_t size) {
                         calls.push_back({"hunk", int(size), 0, GetTickCount(), 0});
                         if (id != NMM_ID_DATA) return 0;
                         uint8_t scratch[16];
                         StreamerRead(s, scratch, take);
                         return answer;
                       },
                       OnError};
  const std::string name = Put("PART.NMM", MakeMovie({.frames = 3, .ownerHunks = true}));
  struct Case {
    int take, answer, frames;
  } cases[] = {{1, 1, 3}, {2, 0, 3}, {0, 1, 3}, {3, 0, 3}, {4, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "reads " << c.take << " answers " << c.answer);
    calls.clear();
    take = c.take;
    answer = c.answer;
    ASSERT_EQ(NMPOpen(name.c_str(), &partial, 16, 0), 1);
    PlayOut();
    EXPECT_EQ(Count("frame"), c.frames);
    EXPECT_EQ(Count("hunk"), c.frames == 3 ? 6 : 1);
    EXPECT_EQ(Count("error"), 0);
    EXPECT_EQ(pNMP, nullptr);
    if (c.frames == 3) {
      EXPECT_EQ(screen[kOrigin], ColourOf(2));
    }
  }
}

// The big-endian twin of a movie queues the same sound bytes in every
// encoding and installs the same colour matrix as the little-endian movie.
TEST_F(MoviePlayer, ABigEndianTwinQueuesTheSameSoundAndColours) {
  for (uint8_t encoding : {NMP_AUDIO_PCM16, NMP_AUDIO_PCM8, NMP_AUDIO_LOG8, NMP_AUDIO_TADPCM}) {
    SCOPED_TRACE(int(encoding));
    tools::Bytes sound[2];
    for (bool big : {false, true}) {
      const YCCFRecord zero{};
      SetCurYCrCbInvMatrix(&zero);
      const std::string name = Put(big ? "BIG.NMM" : "LITTLE.NMM", MakeMovie({.frames = 4, .encoding = encoding, .yccf = true}), big);
      ASSERT_EQ(NMPOpen(name.c_str(), &kCallbacks, 16, 0), 1);
      NMPNextFrame();
      YCCFRecord got{};
      GetCurYCrCbInvMatrix(&got);
      EXPECT_EQ(std::memcmp(&got, &kMovieYccf, sizeof got), 0) << (big ? "big-endian" : "little-endian");
      sound[big] = SoundBuffer();
      NMPClose();
    }
    ASSERT_FALSE(sound[0].empty());
    size_t nonzero = 0;
    for (uint8_t b : sound[0]) nonzero += b != 0;
    EXPECT_GT(nonzero, 1000u);  // the sound is in
    EXPECT_TRUE(sound[0] == sound[1]);
  }
}

TEST_F(MoviePlayer, AnAudioClockBehindHoldsFramesBackUntilOneIsNeverDue) {
  // The sound stops after frame 0 (t = 67): the clock stays at 2,954 bytes.
  // Frames 1 and 2 are within a frame of it (timer: t = 134, 201). Frame f
  // from 3 on is f - 2 frames ahead of it: counter ((f - 2) + 1) / 2, then
  // one period more: frame 3 waits 2 periods (t = 335), 4 waits 2 (469),
  // 5 and 6 wait 3 (670, 871), 7 waits 4 (1139). Frame 15 (counter 7)
  // would need 8 periods, 536 ms: its wait runs out.
  const std::string name = Put("STALL.NMM", MakeMovie({.frames = 30}));
  ASSERT_EQ(NMPOpen(name.c_str(), &kCallbacks, 16, 0), 1);
  const DWORD t0 = Frames()[0].ms - 67;
  KE_DSStopAudioStreamer(pNMP->audio);
  for (int i = 0; i < 40 && Count("error") == 0; ++i) NMPNextFrame();
  const DWORD at[] = {67, 134, 201, 335, 469, 670, 871, 1139};
  for (size_t i = 0; i < std::size(at); ++i) {
    EXPECT_EQ(Frames()[i].ms - t0, at[i]) << "frame " << i;
    EXPECT_EQ(Frames()[i].shown, 1);
  }
  EXPECT_EQ(Count("error"), 1);
  EXPECT_EQ(Count("frame"), 15);
  EXPECT_FALSE(NMPIsMoviePlaying());
  ASSERT_NE(pNMP, nullptr);
  EXPECT_EQ(pNMP->audio, nullptr);
  NMPClose();
  EXPECT_EQ(pNMP, nullptr);
}

TEST_F(MoviePlayer, ClosingAtAnyPointReleasesTheMovie) {
  const std::string name = Put("CLOSE.NMM", MakeMovie({.frames = 4}));
  for (int stepsBeforeClose : {0, 1, 2, 10}) {
    ASSERT_EQ(NMPOpen(name.c_str(), &kCallbacks, 16, 0), 1);
    for (int i = 0; i < stepsBeforeClose; ++i) NMPNextFrame();
    if (stepsBeforeClose == 1) NMPPause(1);
    NMPClose();
    EXPECT_EQ(pNMP, nullptr);
    EXPECT_FALSE(NMPIsMoviePlaying());
    EXPECT_FALSE(NMPIsPaused());
  }
  // Opening over a current movie stops it first.
  ASSERT_EQ(NMPOpen(name.c_str(), &kCallbacks, 16, 0), 1);
  calls.clear();
  ASSERT_EQ(NMPOpen(name.c_str(), &kCallbacks, 16, 0), 1);
  ASSERT_EQ(Frames().size(), 1u);
  EXPECT_EQ(Frames()[0].frame, 0);
}

TEST_F(MoviePlayer, WithoutASoundDeviceTheMovieEndsAndItsOwnerIsTold) {
  Restart();
  Begin(true);
  const std::string name = Put("QUIET.NMM", MakeMovie({.frames = 3}));
  EXPECT_EQ(NMPOpen(name.c_str(), &kCallbacks, 16, 0), 1);
  EXPECT_EQ(Count("error"), 1);
  EXPECT_EQ(Count("frame"), 0);
  EXPECT_EQ(pNMP, nullptr);
  EXPECT_FALSE(NMPIsMoviePlaying());
}

TEST_F(MoviePlayer, AParkedMovieResumesWhereItStoppedWithItsSound) {
  const std::string a = Put("A.NMM", MakeMovie({.frames = 6}));
  tools::NmmMovie roomMovie = MakeMovie({.frames = 2});
  const std::string b = Put("B.NMM", roomMovie);
  ASSERT_EQ(NMPOpen(a.c_str(), &kCallbacks, 16, 0), 1);
  NMPNextFrame();
  NMPNextFrame();  // frames 0..2 of A
  AudioStreamer* soundA = pNMP->audio;
  NMPInterrupt(1);
  EXPECT_TRUE(NMPIsInterrupted());
  EXPECT_EQ(pNMP, nullptr);
  DWORD status = 1;
  ASSERT_EQ(soundA->buffer->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, 0u);

  ASSERT_EQ(NMPOpen(b.c_str(), &kCallbacks, 16, 0), 1);
  PlayOut();
  EXPECT_TRUE(NMPIsInterrupted());  // the room's end leaves the parked movie alone

  NMPInterrupt(0);
  EXPECT_FALSE(NMPIsInterrupted());
  ASSERT_NE(pNMP, nullptr);
  ASSERT_EQ(soundA->buffer->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  NMPNextFrame();
  std::vector<int> numbers;
  for (const Call& c : Frames()) numbers.push_back(c.frame);
  EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 0, 1, 3}));
  EXPECT_EQ(screen[kOrigin], ColourOf(3));
  PlayOut();
  EXPECT_EQ(Count("frame"), 8);
  EXPECT_EQ(Count("error"), 0);
}

// One movie can be parked: a second park leaves both where they are; a
// restore over a current movie stops that one first.
TEST_F(MoviePlayer, ASecondParkIsRefusedAndARestoreStopsTheCurrentMovie) {
  const std::string a = Put("A.NMM", MakeMovie({.frames = 6}));
  const std::string b = Put("B.NMM", MakeMovie({.frames = 6}));
  ASSERT_EQ(NMPOpen(a.c_str(), &kCallbacks, 16, 0), 1);
  NMPPlayer* movieA = pNMP;
  NMPInterrupt(1);
  ASSERT_EQ(NMPOpen(b.c_str(), &kCallbacks, 16, 0), 1);
  NMPPlayer* movieB = pNMP;
  NMPInterrupt(1);
  EXPECT_EQ(pNMP, movieB);
  EXPECT_EQ(pNMPInterrupted, movieA);
  NMPNextFrame();
  calls.clear();
  NMPInterrupt(0);
  EXPECT_EQ(pNMP, movieA);
  EXPECT_FALSE(NMPIsInterrupted());
  PlayOut();
  std::vector<int> numbers;
  for (const Call& c : Frames()) numbers.push_back(c.frame);
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5}));  // A's, B was released
  EXPECT_EQ(pNMP, nullptr);
  NMPInterrupt(0);  // nothing parked: nothing happens
  EXPECT_EQ(pNMP, nullptr);
}

}  // namespace
