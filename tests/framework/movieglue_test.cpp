// The movie glue over the real movie player, headless under the virtual
// clock: the 35 descriptors, starting and stopping, stop frames and
// resuming, parking and restoring, the ends of a segment, the game hunks
// with hand-made bytes and damaged ones, and movies that cannot be played.
// Movies are written into a temporary CD-ROM drive D: by the movie writer.
#include "framework/movieglue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/filesys.h"
#include "engine/heap.h"
#include "display/viewport.h"
#include "framework/gamehooks.h"
#include "framework/movsprite.h"
#include "framework/options.h"
#include "framework/winmenu.h"
#include "media/background.h"
#include "media/nmp.h"
#include "media/sound.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "support/platform_fixture.h"
#include "tools/nmmaudio.h"
#include "tools/nmmvideo.h"
#include "tools/nmmwriter.h"

using tools::Bytes;

// The game's hooks (the test links no game): the two the glue reaches
// counted, the rest idle.
int killAllAnimCalls;
void KillAllAnim(void) { ++killAllAnimCalls; }
int spriteSteps;                // the sprite step's calls into the game
const AlienBlock* spriteBlock;  // the records it handed over last
void ProcessFrameObjects(int, AlienBlock* block) {
  ++spriteSteps;
  spriteBlock = block;
}
void GameInit(void) {}
int GameMain(void) { return 1; }
int GfxFrameWidth(int) { return 0; }
void BlitPlotCount(Viewport*) {}

namespace {

constexpr int kBlocksAcross = 4, kBlocksDown = 3;
constexpr int kOrigin = (240 - 24) / 2 * 320 + (320 - 32) / 2;  // the picture's top-left
constexpr int kBytesPerFrame = 22050 * 2 / 15;

FramePixel screen[kFrameWidth * kFrameHeight];

FramePixel ColourOf(int tone, int frame) {
  return FramePixel(0x8000 | (((tone * 8 + frame) * 0x0421 + 0x1234) & 0x7FFF));
}

// A movie of `frames` flat pictures of its tone, with sound; owner[f] holds
// the game hunks of frame f, ahead of its picture.
tools::NmmMovie MakeMovie(int frames, int tone, const std::vector<std::vector<tools::NmmHunk>>& owner = {}) {
  tools::NmmMovie movie;
  movie.header.blocksAcross = kBlocksAcross;
  movie.header.blocksDown = kBlocksDown;
  std::vector<tools::Picture> pictures;
  for (int f = 0; f < frames; ++f) pictures.emplace_back(size_t(32 * 24), ColourOf(tone, f));
  const std::vector<Bytes> bodies = tools::NmcEncodeFrames(pictures, kBlocksAcross, kBlocksDown);
  for (int f = 0; f < frames; ++f) {
    tools::NmmFrame frame;
    frame.hasAudio = true;
    frame.audio = tools::EncodePcm16(std::vector<int16_t>(kBytesPerFrame / 2, int16_t(100 * f)));
    if (size_t(f) < owner.size()) frame.owner = owner[size_t(f)];
    frame.body = bodies[size_t(f)];
    tools::NmmAddFrame(&movie, frame);
  }
  return movie;
}

Bytes DataHunk(uint32_t offset, const Bytes& bytes) {
  Bytes out;
  tools::PutU32(&out, offset);
  tools::PutBytes(&out, bytes);
  return out;
}

// A "CRET" payload: head word, count, then the records' bytes as given.
Bytes CretHunk(uint16_t count, const Bytes& records) {
  Bytes out;
  tools::PutU16(&out, 0x7777);
  tools::PutU16(&out, count);
  tools::PutBytes(&out, records);
  return out;
}

// One record whose id is `id`, the rest plain.
Bytes Record(uint16_t id) {
  Bytes r;
  tools::PutU16(&r, id);
  r.insert(r.end(), {0, 1, 8, 0, 8, 0, 10, 0, 20, 0, 0, 0, 0, 0});
  return r;
}

// Two records with every field distinct, worked out by hand.
const Bytes kTwoRecords = {
    0x23, 0x01, 0xFE, 0x10, 0x28, 0x00, 0x30, 0x00, 0xF6, 0xFF, 0xC8, 0x00, 0x34, 0x12, 0x46, 0x80,
    0xFF, 0x0F, 0x03, 0x01, 0x05, 0x00, 0x07, 0x00, 0x3F, 0x01, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00,
};

void ExpectTwoRecords(const AlienBlock* b) {
  ASSERT_EQ(b->count, 2);
  const AlienRecord& r = b->records[0];
  EXPECT_EQ(r.id, 291);
  EXPECT_EQ(r.type, -2);
  EXPECT_EQ(r.cue, 16);
  EXPECT_EQ(r.w, 40);
  EXPECT_EQ(r.h, 48);
  EXPECT_EQ(r.x, -10);
  EXPECT_EQ(r.y, 200);
  EXPECT_EQ(r.image, 0x1234);
  EXPECT_EQ(r.column, 70);
  EXPECT_EQ(r.row, 128);
  const AlienRecord& s = b->records[1];
  EXPECT_EQ(s.id, 4095);
  EXPECT_EQ(s.type, 3);
  EXPECT_EQ(s.cue, 1);
  EXPECT_EQ(s.w, 5);
  EXPECT_EQ(s.h, 7);
  EXPECT_EQ(s.x, 319);
  EXPECT_EQ(s.y, -1);
  EXPECT_EQ(s.image, 0);
  EXPECT_EQ(s.column, 255);
  EXPECT_EQ(s.row, 0);
}

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class MovieGlue : public test::HeadlessTest {
 protected:
  void SetUp() override {
    test::HeadlessTest::SetUp();
    cd_ = platform_->PathOf("cd");
    std::filesystem::create_directories(cd_ + "/QUELFIRE/MOVIES");
    plat::SetDriveMap(platform_->folder(), {cd_});
    _drive = 'D';
    SoundFormat format{3, 22050, 8};
    ASSERT_EQ(KE_DSCreate(&format), 1);
    output = screen;
    heap_.assign(kHeapSize / sizeof(uint64_t), 0);
    GlobalMemoryInit(heap_.data(), kHeapSize);
    GameOptions.musicvolume = 128;
    killAllAnimCalls = 0;
    spriteSteps = 0;
    spriteBlock = nullptr;
    MoviePlayerInit();
  }
  void TearDown() override {
    NMPClose();
    if (NMPIsInterrupted()) {
      NMPInterrupt(0);
      NMPClose();
    }
    output = nullptr;
    KE_DSRelease();
    plat::TakeShownBoxes();
    test::HeadlessTest::TearDown();
  }
  void Put(const std::string& file, const tools::NmmMovie& movie) {
    ASSERT_TRUE(tools::WriteNmmFile(cd_ + "/QUELFIRE/MOVIES/" + file, movie));
  }
  void PutBytes(const std::string& file, const Bytes& bytes) {
    ASSERT_TRUE(tools::WriteBytes(cd_ + "/QUELFIRE/MOVIES/" + file, bytes));
  }
  // The movie part of one game-loop frame.
  static void Step() {
    if (bMovieDonePlaying) return;
    if (NMPIsMoviePlaying()) NMPNextFrame();
    MoviePlayer();
  }
  // Steps until the segment is done; the frame shown after each step.
  static std::vector<int> StepToDone(int limit = 100) {
    std::vector<int> shown;
    while (!bMovieDonePlaying && int(shown.size()) < limit) {
      Step();
      shown.push_back(CurFrameDisplayed);
    }
    return shown;
  }
  static std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int f = from; f <= to; ++f) out.push_back(f);
    return out;
  }

  std::string cd_;
  std::vector<uint64_t> heap_;
};

TEST_F(MovieGlue, InitSelectsTheNormalPairOfTwoBlocks) {
  EXPECT_EQ(bMovieDonePlaying, 1);
  ASSERT_NE(NormalAlienCrts, nullptr);
  ASSERT_NE(SecretAlienCrts, nullptr);
  EXPECT_NE(NormalAlienCrts, SecretAlienCrts);
  // Both blocks lie whole in the heap, apart.
  const auto a = reinterpret_cast<uintptr_t>(NormalAlienCrts), b = reinterpret_cast<uintptr_t>(SecretAlienCrts);
  EXPECT_GE(a > b ? a - b : b - a, kAlienBlockBytes);
  EXPECT_EQ(AlienCrts, NormalAlienCrts);
  EXPECT_EQ(ringBuffer, NormalringBuffer);
  SwitchToSecret(1);
  EXPECT_EQ(AlienCrts, SecretAlienCrts);
  EXPECT_EQ(ringBuffer, SecretringBuffer);
  SwitchToSecret(0);
  EXPECT_EQ(AlienCrts, NormalAlienCrts);
  EXPECT_EQ(ringBuffer, NormalringBuffer);
}

TEST_F(MovieGlue, EachDescriptorNamesItsFileAndStartsIt) {
  struct Want {
    MovieDescriptor* descriptor;
    const char* file;
  } want[kMovieCount] = {
      {&m1s1Movie, "1M1S"},      {&m1s2Movie, "1M2S"},      {&m1s3Movie, "1M3S"},      {&m2s1Movie, "2M1S"},
      {&m2s2Movie, "2M2S"},      {&m2s3Movie, "2M3S"},      {&m3s1Movie, "3M1S"},      {&m3s2Movie, "3M2S"},
      {&logoMovie, "LOGO"},      {&titleMovie, "TITL"},     {&mselMovie, "MSEL"},      {&shooMovie, "SHOO"},
      {&powerupMovie, "POWR"},   {&damageMovie, "BONS"},    {&gameoverMovie, "GMOV"},  {&secretbMovie, "SECB"},
      {&secretkMovie, "SECK"},   {&secretdMovie, "SECD"},   {&secreteMovie, "SECE"},   {&secretlMovie, "SECL"},
      {&secretnMovie, "SECN"},   {&secretgMovie, "SECG"},   {&secretiMovie, "SECI"},   {&secretjMovie, "SECJ"},
      {&secretvMovie, "SECV"},   {&door01Movie, "DOOR03"},  {&door02Movie, "DOOR04"},  {&door03Movie, "DOOR03"},
      {&door04Movie, "DOOR04"},  {&door05Movie, "DOOR05"},  {&door06Movie, "DOOR03"},  {&door07Movie, "DOOR07"},
      {&door08Movie, "DOOR08"},  {&door09Movie, "DOOR04"},  {&door10Movie, "DOOR07"},
  };
  // One movie per distinct file, told apart by the colour of its picture.
  std::vector<std::string> files;
  for (const Want& w : want)
    if (std::find(files.begin(), files.end(), w.file) == files.end()) files.push_back(w.file);
  ASSERT_EQ(files.size(), 30u);
  for (size_t i = 0; i < files.size(); ++i) Put(files[i] + ".NMM", MakeMovie(2, int(i)));

  for (int i = 0; i < kMovieCount; ++i) {
    SCOPED_TRACE(want[i].file);
    EXPECT_EQ(MovieTable[i], want[i].descriptor);
    EXPECT_EQ(std::string(*want[i].descriptor), std::string("E:\\QUELFIRE\\MOVIES\\") + want[i].file + ".NMM");
    const int tone = int(std::find(files.begin(), files.end(), want[i].file) - files.begin());
    screen[kOrigin] = 0;
    StartMovie(want[i].descriptor, 0, 0, i % 3);
    EXPECT_EQ(bMovieDonePlaying, 0);
    EXPECT_EQ(nTransparentMovie, i % 3);
    EXPECT_EQ(screen[kOrigin], ColourOf(tone, 0));  // its first frame, shown by the open
    EXPECT_TRUE(NMPIsMoviePlaying());
    EXPECT_EQ(CurFrameDisplayed, 0);
  }
}

TEST_F(MovieGlue, TheMovieVolumeIsTheMusicVolumeOverSeventeen) {
  Put("LOGO.NMM", MakeMovie(3, 0));
  // 0..248 give 0..14; values the player cannot take are kept to its 0..16.
  const struct {
    int music, volume;
  } cases[] = {{0, 0}, {16, 0}, {17, 1}, {128, 7}, {248, 14}, {255, 15}, {-40, 0}, {0x7FFFFFFF, 16}};
  for (const auto& c : cases) {
    GameOptions.musicvolume = c.music;
    StartMovie(&logoMovie, 0, 0, 0);
    ASSERT_NE(pNMP, nullptr);
    EXPECT_EQ(pNMP->volume, c.volume) << "music volume " << c.music;
  }
}

TEST_F(MovieGlue, ASegmentEndsPastItsStopFrameOrAtTheMoviesLastFrame) {
  Put("1M1S.NMM", MakeMovie(10, 0));
  // The frame equal to the stop frame plays; the movie pauses, open, once the
  // next one is shown. Stop frame 0 is 9999: the movie plays to its last
  // frame (frame count - 1), as it does with a stop frame past its end.
  const struct {
    int stop;
    uint32_t stopFrame;
    int last;
    bool paused;
  } cases[] = {{5, 5, 6, true}, {0, 9999, 9, false}, {20, 20, 9, false}, {8, 8, 9, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stop);
    killAllAnimCalls = 0;
    validObjects = 1;
    SegPlay = 1;
    StartMovie(&m1s1Movie, 0, c.stop, 0);
    EXPECT_EQ(MovieStopFrame, c.stopFrame);
    EXPECT_EQ(CurFrameDisplayed, 0);
    EXPECT_EQ(StepToDone(), Range(1, c.last));  // one frame a game frame
    EXPECT_EQ(bMovieDonePlaying, 1);
    EXPECT_EQ(CurFrameDisplayed, c.last);
    EXPECT_NE(pNMP, nullptr);  // open either way
    EXPECT_EQ(bool(NMPIsPaused()), c.paused);
    // Past the stop frame: sprites off and animations killed; at the last
    // frame: the segment is over.
    EXPECT_EQ(killAllAnimCalls, c.paused ? 1 : 0);
    if (c.paused) {
      EXPECT_EQ(validObjects, 0);
      EXPECT_EQ(SegPlay, 1);
    } else {
      EXPECT_EQ(SegPlay, 0);
    }
  }
}

TEST_F(MovieGlue, ANonzeroStartResumesAPausedMovieAndReopensOneThatIsNot) {
  Put("DOOR03.NMM", MakeMovie(8, 2));
  // First half of a door: frames 0 to 3, paused after 3 (stop frame 2).
  StartMovie(&door01Movie, 0, 2, 0);
  EXPECT_EQ(StepToDone(), Range(1, 3));
  NMPPlayer* const door = pNMP;
  ASSERT_TRUE(NMPIsPaused());
  // Second half: the same movie plays on from frame 4 to its end.
  StartMovie(&door01Movie, 4, 0, 0);
  EXPECT_EQ(pNMP, door);
  EXPECT_EQ(pNMP->frame, 4);  // bodies 0..3 behind it, none read again
  EXPECT_FALSE(NMPIsPaused());
  EXPECT_EQ(CurFrameDisplayed, 4);
  EXPECT_EQ(MovieStopFrame, 9999u);
  EXPECT_EQ(bMovieDonePlaying, 0);
  EXPECT_EQ(StepToDone(), Range(4, 7));
  EXPECT_EQ(screen[kOrigin], ColourOf(2, 7));

  // Not paused: the file opens from its beginning; the open's first frame
  // then overwrites the preset frame number.
  StartMovie(&door01Movie, 0, 0, 0);
  Step();
  StartMovie(&door01Movie, 3, 0, 0);
  ASSERT_NE(pNMP, nullptr);
  EXPECT_EQ(pNMP->frame, 1);
  EXPECT_EQ(CurFrameDisplayed, 0);
  EXPECT_EQ(screen[kOrigin], ColourOf(2, 0));

  // A start frame of 0 on a paused movie closes it and opens it anew.
  StartMovie(&door01Movie, 0, 1, 0);
  StepToDone();
  ASSERT_TRUE(NMPIsPaused());
  StartMovie(&door01Movie, 0, 0, 0);
  EXPECT_FALSE(NMPIsPaused());
  EXPECT_EQ(pNMP->frame, 1);
  EXPECT_EQ(CurFrameDisplayed, 0);
}

TEST_F(MovieGlue, StopMovieModes) {
  Put("TITL.NMM", MakeMovie(6, 1));
  const struct {
    int mode;
    int done;
    bool paused, open;
  } cases[] = {{0, 1, false, false}, {1, 0, true, true}, {2, 0, false, true}, {3, 1, true, true}, {7, 0, false, true},
               {-1, 0, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    StartMovie(&titleMovie, 0, 0, 0);
    Step();
    ASSERT_EQ(CurFrameDisplayed, 1);
    StopMovie(c.mode);
    EXPECT_EQ(bMovieDonePlaying, c.done);
    EXPECT_EQ(bool(NMPIsPaused()), c.paused);
    EXPECT_EQ(pNMP != nullptr, c.open);
  }

  // Paused by mode 1 (the pause panel) the movie stays in progress and does
  // not advance; a second mode 1 keeps it paused.
  StartMovie(&titleMovie, 0, 0, 0);
  StopMovie(1);
  StopMovie(1);
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_TRUE(NMPIsPaused());
  EXPECT_EQ(CurFrameDisplayed, 0);
  EXPECT_EQ(bMovieDonePlaying, 0);

  // Mode 3 with no movie playing changes nothing.
  StopMovie(0);
  bMovieDonePlaying = 0;
  StopMovie(3);
  EXPECT_EQ(bMovieDonePlaying, 0);
  StopMovie(1);
  EXPECT_EQ(bMovieDonePlaying, 0);
}

TEST_F(MovieGlue, ParkingPlaysTheRoomInTheSecretPairAndRestoringResumesTheMission) {
  // Every frame leaves its mark in the ring (f + 1 at 16 f) and one record.
  auto marks = [](int frames, uint8_t base, int16_t id) {
    std::vector<std::vector<tools::NmmHunk>> owner(static_cast<size_t>(frames));
    for (int f = 0; f < frames; ++f)
      owner[size_t(f)] = {{"DATA", DataHunk(uint32_t(16 * f), {uint8_t(base + f)})},
                          {"CRET", CretHunk(1, Record(uint16_t(id + f)))}};
    return owner;
  };
  Put("2M1S.NMM", MakeMovie(10, 3, marks(10, 1, 100)));
  Put("SECB.NMM", MakeMovie(3, 4, marks(3, 0x81, 200)));

  StartMovie(&m2s1Movie, 0, 3, 0);
  EXPECT_EQ(StepToDone(), Range(1, 4));
  ASSERT_TRUE(NMPIsPaused());
  NMPPlayer* const mission = pNMP;
  EXPECT_EQ(NormalringBuffer[16 * 4], 5);
  EXPECT_EQ(NormalringBuffer[16 * 5], 0);
  EXPECT_EQ(NormalAlienCrts->records[0].id, 104);
  EXPECT_EQ(killAllAnimCalls, 1);

  // Into the room: animations killed, the mission parked, the secret pair.
  bStartInterruptMovie = 1;
  StartMovie(&secretbMovie, 0, 0, 1);
  EXPECT_EQ(bStartInterruptMovie, 0);
  EXPECT_EQ(killAllAnimCalls, 2);
  EXPECT_TRUE(NMPIsInterrupted());
  EXPECT_EQ(pNMPInterrupted, mission);
  EXPECT_EQ(ringBuffer, SecretringBuffer);
  EXPECT_EQ(AlienCrts, SecretAlienCrts);
  EXPECT_EQ(bMovieDonePlaying, 0);
  StepToDone();
  EXPECT_EQ(CurFrameDisplayed, 2);  // the room's last frame
  EXPECT_EQ(SecretringBuffer[0], 0x81);
  EXPECT_EQ(SecretringBuffer[16], 0x82);
  EXPECT_EQ(SecretringBuffer[32], 0x83);
  EXPECT_EQ(SecretAlienCrts->records[0].id, 202);
  // Nothing of the room reached the mission's pair.
  EXPECT_EQ(NormalringBuffer[0], 1);
  EXPECT_EQ(NormalringBuffer[16 * 5], 0);
  EXPECT_EQ(NormalAlienCrts->records[0].id, 104);

  // Back: the room's movie closes, the mission is current and plays on from
  // frame 5 in the normal pair, to pause after frame 7 (stop frame 6).
  bStopInterruptMovie = 1;
  StartMovie(&m2s1Movie, 5, 6, 0);
  EXPECT_EQ(bStopInterruptMovie, 0);
  EXPECT_FALSE(NMPIsInterrupted());
  EXPECT_EQ(pNMP, mission);
  EXPECT_FALSE(NMPIsPaused());
  EXPECT_EQ(ringBuffer, NormalringBuffer);
  EXPECT_EQ(AlienCrts, NormalAlienCrts);
  EXPECT_EQ(CurFrameDisplayed, 5);
  EXPECT_EQ(MovieStopFrame, 6u);
  EXPECT_EQ(StepToDone(), Range(5, 7));
  EXPECT_TRUE(NMPIsPaused());
  EXPECT_EQ(NormalringBuffer[16 * 5], 6);
  EXPECT_EQ(NormalringBuffer[16 * 7], 8);
  EXPECT_EQ(NormalringBuffer[16 * 8], 0);
  EXPECT_EQ(NormalAlienCrts->records[0].id, 107);
  EXPECT_EQ(SecretringBuffer[16 * 3], 0);
  EXPECT_EQ(killAllAnimCalls, 3);

  // A stop request with nothing parked is not taken: a plain start.
  bStopInterruptMovie = 1;
  StartMovie(&secretbMovie, 0, 0, 0);
  EXPECT_EQ(bStopInterruptMovie, 1);
  EXPECT_EQ(ringBuffer, NormalringBuffer);
  EXPECT_EQ(screen[kOrigin], ColourOf(4, 0));
}

TEST_F(MovieGlue, TheLastFrameAndASkipEndTheSegmentWithoutTheSpriteStep) {
  // Records in every frame; during a segment each shown frame hands them to
  // the game through the sprite step.
  std::vector<std::vector<tools::NmmHunk>> owner(4, {{"CRET", CretHunk(1, Record(7))}});
  Put("SHOO.NMM", MakeMovie(4, 5, owner));
  SegPlay = 1;
  StartMovie(&shooMovie, 0, 0, 0);
  EXPECT_EQ(spriteSteps, 1);  // frame 0, inside the open
  EXPECT_EQ(spriteBlock, NormalAlienCrts);
  EXPECT_EQ(validObjects, 1);
  EXPECT_EQ(pAlienData, nullptr);  // taken by its frame
  Step();
  Step();
  EXPECT_EQ(spriteSteps, 3);  // frames 1 and 2
  Step();  // frame 3 = frame count - 1: the segment ends, no sprite step
  EXPECT_EQ(CurFrameDisplayed, 3);
  EXPECT_EQ(spriteSteps, 3);
  EXPECT_EQ(bMovieDonePlaying, 1);
  EXPECT_EQ(SegPlay, 0);
  EXPECT_EQ(pAlienData, nullptr);  // its records never reach the next movie

  // A skip request ends the segment at the next frame and is consumed.
  SegPlay = 1;
  StartMovie(&shooMovie, 0, 0, 0);
  EXPECT_EQ(spriteSteps, 4);
  bSkipMovie = 1;
  Step();
  EXPECT_EQ(CurFrameDisplayed, 1);
  EXPECT_EQ(spriteSteps, 4);
  EXPECT_EQ(bMovieDonePlaying, 1);
  EXPECT_EQ(bSkipMovie, 0);
  EXPECT_EQ(SegPlay, 0);
  EXPECT_EQ(pAlienData, nullptr);
  EXPECT_FALSE(NMPIsPaused());
}

// The unknown-hunk callback on a stream of payloads, as the player calls it:
// it reads a hunk's payload whole and answers 1, or reads nothing and
// answers 0 (and the player skips it).
TEST_F(MovieGlue, GameHunksAreTakenWholeOrDeclinedAndNeverWritePastTheirBuffers) {
  Bytes full1023;
  for (int i = 0; i < kMaxAlienRecords; ++i) tools::PutBytes(&full1023, Record(uint16_t(i)));
  const struct Case {
    const char* what;
    uint32_t id;
    Bytes payload;
    int answer;        // 1 read whole, 0 nothing read
    int32_t ringAt;    // where the bytes after the offset land; -1 nowhere
    int records;       // records taken; -1 none
  } cases[] = {
      {"data", NMM_ID_DATA, DataHunk(16, {0xAA, 0xBB, 0xCC}), 1, 16, -1},
      {"data at the ring's end", NMM_ID_DATA, DataHunk(511998, {0x11, 0x22}), 1, 511998, -1},
      {"data of no bytes at the end", NMM_ID_DATA, DataHunk(512000, {}), 1, 512000, -1},
      {"data across the end", NMM_ID_DATA, DataHunk(511999, {0x33, 0x44}), 1, -1, -1},
      {"data offset past the ring", NMM_ID_DATA, DataHunk(512001, {}), 1, -1, -1},
      {"data offset that wraps", NMM_ID_DATA, DataHunk(0xFFFFFFF0u, Bytes(32, 0x55)), 1, -1, -1},
      {"data larger than the ring", NMM_ID_DATA, DataHunk(0, Bytes(512001, 0x66)), 1, -1, -1},
      {"data without an offset", NMM_ID_DATA, Bytes{1, 2, 3}, 0, -1, -1},
      {"records", NMM_ID_CRET, CretHunk(2, kTwoRecords), 1, -1, 2},
      {"no records", NMM_ID_CRET, CretHunk(0, {}), 1, -1, 0},
      {"a full block", NMM_ID_CRET, CretHunk(uint16_t(kMaxAlienRecords), full1023), 1, -1, kMaxAlienRecords},
      {"count above the records", NMM_ID_CRET, CretHunk(3, kTwoRecords), 1, -1, -1},
      {"count below the records", NMM_ID_CRET, CretHunk(1, kTwoRecords), 1, -1, -1},
      {"negative count", NMM_ID_CRET, CretHunk(0xFFFF, Record(1)), 1, -1, -1},
      {"count beyond the block", NMM_ID_CRET, CretHunk(1024, {}), 1, -1, -1},
      {"records past a record's end", NMM_ID_CRET, CretHunk(1, Bytes(kTwoRecords.begin(), kTwoRecords.begin() + 20)), 1, -1, -1},
      {"larger than the block", NMM_ID_CRET, CretHunk(1024, Bytes(16 * 1024, 0)), 0, -1, -1},
      {"records without a head", NMM_ID_CRET, Bytes{2, 0}, 0, -1, -1},
      {"sync", NMM_ID_SYNC, Bytes(9, 0x77), 0, -1, -1},
      {"another", NMMId('A', 'B', 'C', 'D'), Bytes(5, 0x78), 0, -1, -1},
  };
  Bytes file;
  for (const Case& c : cases) tools::PutBytes(&file, c.payload);
  ASSERT_TRUE(tools::WriteBytes(platform_->PathOf("HUNKS.BIN"), file));
  Streamer* s = StreamerOpen(nullptr, "C:\\HUNKS.BIN", 0);
  ASSERT_NE(s, nullptr);

  std::vector<uint8_t> ring(kRingBufferBytes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t size = uint32_t(c.payload.size());
    std::memset(NormalringBuffer, 0, kRingBufferBytes);
    std::memset(NormalAlienCrts, 0xEE, kAlienBlockBytes);
    pAlienData = nullptr;
    const uint32_t before = s->position;
    EXPECT_EQ(UnknownHunkCallback(s, c.id, size), c.answer);
    EXPECT_EQ(s->position - before, c.answer ? size : 0u);
    if (c.answer == 0) NMMSkip(s, size);

    std::fill(ring.begin(), ring.end(), 0);
    if (c.ringAt >= 0) std::copy(c.payload.begin() + 4, c.payload.end(), ring.begin() + c.ringAt);
    EXPECT_EQ(std::memcmp(NormalringBuffer, ring.data(), kRingBufferBytes), 0);
    if (c.records >= 0) {
      EXPECT_EQ(pAlienData, NormalAlienCrts);
      EXPECT_EQ(NormalAlienCrts->count, c.records);
    } else {
      EXPECT_EQ(pAlienData, nullptr);
      const auto* bytes = reinterpret_cast<const uint8_t*>(NormalAlienCrts);
      EXPECT_TRUE(std::all_of(bytes, bytes + kAlienBlockBytes, [](uint8_t b) { return b == 0xEE; }));
    }
    if (c.records == 2) ExpectTwoRecords(NormalAlienCrts);
    if (c.records == kMaxAlienRecords) {
      EXPECT_EQ(NormalAlienCrts->records[kMaxAlienRecords - 1].id, kMaxAlienRecords - 1);
      const auto* bytes = reinterpret_cast<const uint8_t*>(NormalAlienCrts);
      // The 12 bytes of the block after its last record stay as they were.
      EXPECT_TRUE(std::all_of(bytes + 4 + 16 * kMaxAlienRecords, bytes + kAlienBlockBytes,
                              [](uint8_t b) { return b == 0xEE; }));
    }
  }
  EXPECT_EQ(s->position, uint32_t(file.size()));
  StreamerClose(s);
}

TEST_F(MovieGlue, DamagedGameHunksAreSkippedAndTheMoviePlaysOn) {
  std::vector<std::vector<tools::NmmHunk>> owner(4);
  owner[1] = {
      {"DATA", Bytes{1, 2, 3}},
      {"DATA", DataHunk(0, Bytes(512001, 0x5A))},
      {"DATA", DataHunk(512001, {0x5B})},
      {"CRET", CretHunk(3, kTwoRecords)},
      {"CRET", CretHunk(0x8001, Record(9))},
      {"CRET", CretHunk(1024, Bytes(16 * 1024, 0x5C))},
      {"DATA", DataHunk(32, {0xC1, 0xC2})},
      {"CRET", CretHunk(2, kTwoRecords)},
  };
  owner[2] = {{"DATA", DataHunk(48, {0xD1})}};
  Put("POWR.NMM", MakeMovie(4, 6, owner));
  testing::internal::CaptureStderr();
  SegPlay = 1;
  StartMovie(&powerupMovie, 0, 0, 0);
  Step();
  EXPECT_EQ(spriteBlock, NormalAlienCrts);  // frame 1 brought its good records
  ExpectTwoRecords(NormalAlienCrts);
  EXPECT_EQ(NormalringBuffer[32], 0xC1);
  EXPECT_EQ(NormalringBuffer[33], 0xC2);
  EXPECT_EQ(NormalringBuffer[0], 0);
  EXPECT_EQ(StepToDone(), Range(2, 3));
  EXPECT_EQ(NormalringBuffer[48], 0xD1);
  EXPECT_EQ(SegPlay, 0);  // ended by its last frame, not by a failure
  EXPECT_EQ(Occurrences(testing::internal::GetCapturedStderr(), "could not be played"), 0);
}

TEST_F(MovieGlue, AMovieThatCannotBePlayedIsDoneAndNamedOnce) {
  // Frame 2 has records ahead of a picture cut short by the file's end.
  std::vector<std::vector<tools::NmmHunk>> owner(3);
  owner[2] = {{"CRET", CretHunk(2, kTwoRecords)}};
  const tools::NmmMovie movie = MakeMovie(3, 7, owner);
  Bytes cut = tools::WriteNmm(movie);
  cut.resize(cut.size() - movie.hunks.back().payload.size() / 2);
  Bytes garbage(300);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 37 + 11);
  Bytes longer = tools::WriteNmm(MakeMovie(3, 7));  // a header that counts five frames
  longer[8 + 4 + 8 + 14] = 5;

  const struct {
    const char* what;
    Bytes bytes;
    bool present;
  } cases[] = {
      {"missing", {}, false}, {"empty", {}, true}, {"garbage", garbage, true}, {"cut short", cut, true},
      {"fewer frames than it counts", longer, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(cd_ + "/QUELFIRE/MOVIES/GMOV.NMM");
    if (c.present) PutBytes("GMOV.NMM", c.bytes);
    testing::internal::CaptureStderr();
    StartMovie(&gameoverMovie, 0, 0, 0);
    for (int i = 0; i < 5; ++i) Step();
    const std::string err = testing::internal::GetCapturedStderr();
    plat::TakeShownBoxes();
    EXPECT_EQ(bMovieDonePlaying, 1);
    EXPECT_EQ(pAlienData, nullptr);
    EXPECT_EQ(Occurrences(err, "could not be played"), 1) << err;
    EXPECT_EQ(Occurrences(err, "D:\\QUELFIRE\\MOVIES\\GMOV.NMM"), 1) << err;
  }
}

}  // namespace
