// The disc's movies through the program's own readers: every file of the
// game's movie descriptors walks as its header says (frames, sound ahead of
// the pictures in every encoding, long enough for the game's stop frames),
// decodes to exactly the pictures its scene draws with its title on them,
// plays with its audio clock running, and the door movies show the picture
// behind them where they are open.
#include "tools/disc/movies.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "display/frame.h"
#include "media/nmm.h"
#include "media/nmp.h"
#include "media/nmpvideo.h"
#include "media/sound.h"
#include "media/streamer.h"
#include "platform/files.h"
#include "support/platform_fixture.h"
#include "tools/disc/scene.h"
#include "tools/font.h"

namespace {

// The files of the 35 movie descriptors, in the descriptors' order.
const char* const kDescriptorFiles[35] = {
    "1M1S.NMM",   "1M2S.NMM",   "1M3S.NMM",   "2M1S.NMM",   "2M2S.NMM",   "2M3S.NMM",   "3M1S.NMM",
    "3M2S.NMM",   "LOGO.NMM",   "TITL.NMM",   "MSEL.NMM",   "SHOO.NMM",   "POWR.NMM",   "BONS.NMM",
    "GMOV.NMM",   "SECB.NMM",   "SECK.NMM",   "SECD.NMM",   "SECE.NMM",   "SECL.NMM",   "SECN.NMM",
    "SECG.NMM",   "SECI.NMM",   "SECJ.NMM",   "SECV.NMM",   "DOOR03.NMM", "DOOR04.NMM", "DOOR03.NMM",
    "DOOR04.NMM", "DOOR05.NMM", "DOOR03.NMM", "DOOR07.NMM", "DOOR08.NMM", "DOOR04.NMM", "DOOR07.NMM",
};

// The last frame the game plays each movie to: the segment table, the
// attract sequence, mission select, game over and the door table.
const std::map<std::string, int> kLastStops = {
    {"1M1S.NMM", 2840}, {"1M2S.NMM", 2934}, {"1M3S.NMM", 1424}, {"2M1S.NMM", 2504}, {"2M2S.NMM", 1995},
    {"2M3S.NMM", 3049}, {"3M1S.NMM", 2579}, {"3M2S.NMM", 2842}, {"TITL.NMM", 119},  {"MSEL.NMM", 299},
    {"SHOO.NMM", 292},  {"POWR.NMM", 110},  {"BONS.NMM", 72},   {"GMOV.NMM", 74},   {"SECB.NMM", 147},
    {"SECD.NMM", 147},  {"SECE.NMM", 147},  {"SECG.NMM", 147},  {"SECI.NMM", 147},  {"SECL.NMM", 147},
    {"SECN.NMM", 147},  {"SECK.NMM", 187},  {"SECJ.NMM", 112},  {"SECV.NMM", 147},  {"DOOR03.NMM", 44},
    {"DOOR04.NMM", 44}, {"DOOR05.NMM", 44}, {"DOOR07.NMM", 44}, {"DOOR08.NMM", 44},
};

std::vector<std::string> DistinctFiles() {
  std::vector<std::string> files;
  for (const char* f : kDescriptorFiles) {
    bool seen = false;
    for (const std::string& g : files) seen = seen || g == f;
    if (!seen) files.push_back(f);
  }
  return files;
}

std::string DiscPath(const std::string& file) { return "D:\\QUELFIRE\\MOVIES\\" + file; }

// Bytes of 16-bit sound a payload decodes to.
uint64_t DecodedBytes(uint8_t encoding, uint32_t size) {
  switch (encoding) {
    case 1:
    case 2: return 2ull * size;
    case 3: return uint64_t(size) * 60 / 16;
    default: return size;
  }
}

// What walking a movie with the container reader found.
struct Walk {
  NMPHeader header{};
  int bodies = 0;
  uint64_t fileBytes = 0;
  uint64_t soundBytes = 0;   // decoded
  uint32_t largest = 0;
  std::string first;         // the first hunk after the header
  std::set<std::string> ids;
  bool ok = false;
};

class DiscMovies : public test::HeadlessTest {
 protected:
  void SetUp() override {
    test::HeadlessTest::SetUp();
    plat::SetDriveMap(platform_->folder(), {QUELFIRE_DISC});
  }
  void TearDown() override {
    plat::ResetDriveMap();
    test::HeadlessTest::TearDown();
  }

  // Walks `file`; `onBody` sees every decoded picture.
  template <typename OnBody>
  Walk WalkMovie(const std::string& file, OnBody onBody) {
    Walk w;
    Streamer* s = StreamerOpen(nullptr, DiscPath(file).c_str(), 0);
    if (s == nullptr) return w;
    int32_t left = 0;
    if (NMMReadStart(s, &w.header, &left) != NMM_START_OK) {
      StreamerClose(s);
      return w;
    }
    std::vector<FramePixel> picture(size_t(kFrameWidth) * kFrameHeight, 0);
    std::vector<uint8_t> payload;
    NMMHunkHeader hunk;
    w.fileBytes = 84;
    while (NMMNextHunk(s, &w.header, &left, &hunk)) {
      const std::string id(reinterpret_cast<const char*>(&hunk.id), 4);
      if (w.first.empty()) w.first = id;
      w.ids.insert(id);
      w.largest = std::max(w.largest, hunk.size);
      w.fileBytes += 8 + hunk.size;
      if (id == "BODY") {
        payload.resize(hunk.size);
        if (hunk.size > 0 && !StreamerRead(s, payload.data(), int(hunk.size))) break;
        EXPECT_EQ(GenerateNMCFrame(picture.data(), 40, 30, 8, 8, payload.data(), payload.size(), picture.data()),
                  NMC_OK);
        onBody(w.bodies, picture);
        ++w.bodies;
      } else {
        if (id == "AUDO") w.soundBytes += DecodedBytes(w.header.encoding, hunk.size);
        if (!NMMSkip(s, hunk.size)) break;
      }
    }
    w.ok = left == 0;
    StreamerClose(s);
    return w;
  }
};

TEST_F(DiscMovies, EveryMovieWalksAsItsHeaderSays) {
  std::set<int> encodings, rates, channels;
  for (const std::string& file : DistinctFiles()) {
    SCOPED_TRACE(file);
    const Walk w = WalkMovie(file, [](int, const std::vector<FramePixel>&) {});
    ASSERT_TRUE(w.ok);
    const NMPHeader& h = w.header;
    EXPECT_EQ(h.blocksAcross, 40);
    EXPECT_EQ(h.blocksDown, 30);
    EXPECT_EQ(h.blockWidth, 8);
    EXPECT_EQ(h.blockHeight, 8);
    EXPECT_EQ(h.frameRate, 15 * 256);
    EXPECT_EQ(h.frameCount, w.bodies);
    EXPECT_GE(h.largestHunk, w.largest);
    // The game stops a movie once a frame after its stop frame shows, which
    // must come before the movie's own last frame.
    const auto stop = kLastStops.find(file);
    if (stop != kLastStops.end()) {
      EXPECT_GE(w.bodies, stop->second + 3);
    }
    // No lead-in: the first sound comes before the first picture and starts
    // the audio clock; about one frame of sound per frame after it.
    EXPECT_EQ(h.flags & (NMP_FLAG_NO_LEADIN | NMP_FLAG_NO_SYNC | NMP_FLAG_SWAPPED), NMP_FLAG_NO_LEADIN);
    EXPECT_EQ(w.first, "AUDO");
    const uint64_t perFrame = uint64_t(h.sampleRate) * 2 * h.channels / 15;
    EXPECT_GE(w.soundBytes + 60 * 2 * h.channels, uint64_t(w.bodies + 1) * perFrame);
    EXPECT_LE(w.soundBytes, uint64_t(w.bodies + 1) * perFrame);
    encodings.insert(h.encoding);
    rates.insert(h.sampleRate);
    channels.insert(h.channels);
    // Only the hunks the player knows and the game's own.
    for (const std::string& id : w.ids) EXPECT_TRUE(id == "AUDO" || id == "BODY" || id == "DATA" || id == "CRET") << id;
    if (file == disc::kProbeMovie) {
      EXPECT_GE(w.fileBytes, disc::kProbeBytes);
    }
  }
  EXPECT_EQ(encodings, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(rates, (std::set<int>{11025, 22050}));
  EXPECT_EQ(channels, (std::set<int>{1, 2}));
}

TEST_F(DiscMovies, EveryPictureIsItsScenesFrameWithTheTitleOnIt) {
  for (const std::string& file : DistinctFiles()) {
    SCOPED_TRACE(file);
    const disc::MovieInfo* info = disc::FindMovie(file);
    ASSERT_NE(info, nullptr);
    const disc::Scene scene = disc::SceneOf(*info);
    const tools::Canvas backdrop = disc::DrawBackdrop(scene);
    const int middle = scene.frames / 2;
    int checked = 0;
    WalkMovie(file, [&](int frame, const std::vector<FramePixel>& picture) {
      if (frame != 0 && frame != middle) return;
      ++checked;
      tools::Canvas drawn;
      disc::DrawFrame(scene, backdrop, frame, &drawn);
      ASSERT_EQ(picture.size(), drawn.pixels.size());
      EXPECT_TRUE(std::equal(picture.begin(), picture.end(), drawn.pixels.begin())) << "frame " << frame;
      // The title: the file's name at twice the font's size, each cell of
      // each glyph in the tag's ink or on its plate.
      const std::string title = file.substr(0, file.find('.'));
      const int x0 = disc::TagTitleX(scene), y0 = disc::TagTitleY();
      int inked = 0;
      for (size_t i = 0; i < title.size(); ++i)
        for (int row = 0; row < tools::kGlyphHeight; ++row)
          for (int col = 0; col < tools::kGlyphWidth; ++col) {
            const bool ink = tools::GlyphInk(title[i], col, row);
            const int x = x0 + int(i) * 12 + col * 2, y = y0 + row * 2;
            const uint16_t want = tools::MovieFramePixel(ink ? disc::kTagInk : disc::kTagPlate);
            EXPECT_EQ(picture[size_t(y) * kFrameWidth + size_t(x)], want) << title[i] << " " << col << "," << row;
            inked += ink;
          }
      EXPECT_GT(inked, 40);
      // And more than the tag: the scene's picture.
      std::set<FramePixel> colours(picture.begin(), picture.end());
      EXPECT_GE(colours.size(), 6u);
    });
    EXPECT_EQ(checked, 2);
  }
  // One position worked out by hand: "1M1S" is 46 pixels wide on a plate of
  // 54 centred in 320, so its first glyph starts at x 137, y 7.
  EXPECT_EQ(disc::TagTitleX(disc::SceneOf(*disc::FindMovie("1M1S.NMM"))), 137);
}

TEST_F(DiscMovies, DoorsShowThePictureBehindWhereTheyAreOpen) {
  for (const char* file : {"DOOR03.NMM", "DOOR04.NMM", "DOOR05.NMM", "DOOR07.NMM", "DOOR08.NMM"}) {
    SCOPED_TRACE(file);
    WalkMovie(file, [&](int frame, const std::vector<FramePixel>& picture) {
      int seeThrough = 0;
      for (FramePixel p : picture) seeThrough += p == 0x8000;
      if (frame >= 15 && frame <= 29) {
        EXPECT_EQ(seeThrough, 0) << frame;  // shut
      }
      if (frame >= 45) {
        EXPECT_GT(seeThrough, 320 * 240 - 80 * 32) << frame;  // open but for the tag
      }
      if (frame == 7) {
        EXPECT_NE(picture[120 * 320 + 10], 0x8000);
        EXPECT_EQ(picture[120 * 320 + 160], 0x8000);
      }
    });
  }
}

// A scene of two frames whose hunk maker gives each frame one hunk.
std::vector<std::vector<tools::NmmHunk>> OneHunk(const disc::Scene& scene) {
  std::vector<std::vector<tools::NmmHunk>> hunks(size_t(scene.frames));
  for (int frame = 0; frame < scene.frames; ++frame)
    hunks[size_t(frame)].push_back({"CRET", tools::Bytes{uint8_t(frame), 0, 0, 0}});
  return hunks;
}

TEST(MovieBuild, GameHunksComeAheadOfTheirPictureAndShortMoviesArePadded) {
  disc::Scene scene;
  scene.file = "TEST.NMM";
  scene.title = "TEST";
  scene.frames = 2;
  scene.hunks = OneHunk;
  tools::NmmMovie movie;
  ASSERT_TRUE(disc::BuildMovie(scene, 200000, &movie));
  std::vector<std::string> ids;
  for (const tools::NmmHunk& h : movie.hunks) ids.push_back(h.id);
  // No sound maker: silence, still ahead of each picture.
  EXPECT_EQ(ids, (std::vector<std::string>{"AUDO", "CRET", "BODY", "AUDO", "CRET", "BODY", "SYNC"}));
  EXPECT_EQ(movie.hunks[4].payload[0], 1);
  EXPECT_EQ(tools::WriteNmm(movie).size(), 200000u);
  ASSERT_TRUE(disc::BuildMovie(scene, 0, &movie));
  EXPECT_EQ(movie.hunks.back().id, "BODY");
}

// The player's callbacks, recording.
int framesSeen, framesShown, lastShown, errors;
void OnFrame(int frame, NMPHeader*, int shown) {
  ++framesSeen;
  framesShown += shown;
  if (shown) lastShown = frame;
}
void OnError() { ++errors; }

TEST_F(DiscMovies, EveryMoviePlaysWithItsAudioClockRunning) {
  SoundFormat format{3, 22050, 8};
  ASSERT_EQ(KE_DSCreate(&format), 1);
  static FramePixel screen[kFrameWidth * kFrameHeight];
  output = screen;
  NMPCallbacks callbacks{OnFrame, nullptr, OnError};
  for (const std::string& file : DistinctFiles()) {
    SCOPED_TRACE(file);
    framesSeen = framesShown = errors = 0;
    lastShown = -1;
    ASSERT_EQ(NMPOpen(DiscPath(file).c_str(), &callbacks, 14, 0), 1);
    // Without a running audio clock the frame wait would give up about a
    // second in, with the error callback.
    for (int step = 0; step < 40 && pNMP != nullptr; ++step) NMPNextFrame();
    EXPECT_EQ(errors, 0);
    EXPECT_GE(framesSeen, 40);
    EXPECT_GE(framesShown, 35);
    ASSERT_NE(pNMP, nullptr);
    EXPECT_GT(KE_DSGetStreamerBytesPlayed(pNMP->audio), 30 * pNMP->audioBytesPerFrame);
    // What the player shows is the scene's frame.
    const disc::Scene scene = disc::SceneOf(*disc::FindMovie(file));
    tools::Canvas drawn;
    disc::DrawFrame(scene, disc::DrawBackdrop(scene), lastShown, &drawn);
    EXPECT_TRUE(std::equal(drawn.pixels.begin(), drawn.pixels.end(), screen)) << "frame " << lastShown;
    NMPClose();
  }
  output = nullptr;
  KE_DSRelease();
}

}  // namespace
