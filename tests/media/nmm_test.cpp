// The movie file format: the head and header of both byte orders (hand-made
// bytes and the writer's twins), the hunk walk bounded by the container
// size, unknown hunks of odd size skipped exactly, bytes past the container
// never read, and the "BODY" and "YCCF" byte swaps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "media/nmm.h"
#include "media/streamer.h"
#include "platform/files.h"
#include "support/platform_fixture.h"
#include "tools/hiff.h"
#include "tools/nmmwriter.h"

namespace {

using tools::Bytes;

// A hunk as the walk found it, with its payload after any byte swap.
struct Seen {
  std::string id;
  uint32_t size;
  Bytes payload;
  bool operator==(const Seen& o) const { return id == o.id && size == o.size && payload == o.payload; }
};

std::string IdText(uint32_t id) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) s[size_t(i)] = char(id >> (8 * i));
  return s;
}

// 4 x 3 blocks, two frames: a colour matrix, PCM16 sound, game hunks of
// odd sizes and a sync hunk ahead of the first body; an empty second body.
tools::NmmMovie SampleMovie() {
  tools::NmmMovie m;
  m.header.blocksAcross = 4;
  m.header.blocksDown = 3;
  m.header.frameRate = 0x0F80;  // 15.5 frames per second
  m.header.sampleRate = 11025;
  m.header.encoding = 0;
  m.header.channels = 2;
  m.header.leadIn = -120;
  m.header.flags = 0x0002;
  tools::NmmFrame f;
  f.hasYccf = true;
  for (int i = 0; i < 44; ++i) f.yccf.push_back(uint8_t(i * 3 + 1));
  f.hasAudio = true;
  f.audio = {0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0x10, 0x80};
  f.owner = {{"DATA", Bytes{9, 8, 7, 6, 5}}, {"CRET", Bytes(13, 0x5A)}, {"SYNC", Bytes{1}}};
  // A = 4, B = 12: two bit-stream words, then three colour bytes.
  f.body = {4, 0, 12, 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0xC0, 0x01, 0x02};
  tools::NmmAddFrame(&m, f);
  tools::NmmAddFrame(&m, tools::NmmFrame{});
  return m;
}

class NmmTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    test::HeadlessTest::SetUp();
    plat::SetDriveMap(platform_->folder(), {});
  }
  void TearDown() override {
    StreamerClose(s_);
    test::HeadlessTest::TearDown();
  }
  // Opens `bytes` as a file on a streamer.
  void Open(const Bytes& bytes) {
    StreamerClose(s_);
    ASSERT_TRUE(tools::WriteBytes(platform_->PathOf("M.NMM"), bytes));
    s_ = StreamerOpen(nullptr, "C:\\M.NMM", 0);
    ASSERT_NE(s_, nullptr);
  }
  // Walks every hunk: bodies are swapped back in a big-endian movie, colour
  // records are taken apart and put back little-endian, the rest as read.
  std::vector<Seen> Walk(const NMPHeader& h, int32_t* left) {
    std::vector<Seen> seen;
    NMMHunkHeader hunk;
    while (NMMNextHunk(s_, &h, left, &hunk)) {
      Seen k{IdText(hunk.id), hunk.size, {}};
      if (hunk.id == NMM_ID_YCCF) {
        YCCFRecord r{};
        EXPECT_EQ(NMMReadYCCF(s_, &h, hunk.size, &r), hunk.size >= 44 ? 1 : 0);
        k.payload.resize(44);
        std::memcpy(k.payload.data(), &r, 44);
      } else if (hunk.id == NMM_ID_JUNK_SKIPPED) {
        EXPECT_EQ(NMMSkip(s_, hunk.size), 1);
      } else {
        k.payload.resize(hunk.size);
        EXPECT_EQ(StreamerRead(s_, k.payload.data(), int(hunk.size)), 1);
        if (hunk.id == NMM_ID_BODY && NMPIsSwapped(&h)) FlipNMCBuf(k.payload.data(), hunk.size);
        if (hunk.id == NMM_ID_AUDO && NMPIsSwapped(&h)) {
          for (size_t i = 0; i + 1 < k.payload.size(); i += 2) std::swap(k.payload[i], k.payload[i + 1]);
        }
      }
      seen.push_back(k);
    }
    return seen;
  }
  static constexpr uint32_t NMM_ID_JUNK_SKIPPED = NMMId('J', 'U', 'N', 'K');
  Streamer* s_ = nullptr;
};

TEST_F(NmmTest, HandMadeBigEndianHeaderReadsAsItsFields) {
  Bytes b = {'H', 'I', 'F', 'F', 0, 0, 0, 76, 'H', 'X', 'M', 'T', 'H', 'X', 'M', 'H', 0, 0, 0, 64};
  Bytes h(64, 0);
  h[2] = 0x00, h[3] = 0x05;      // flags: swapped and NMP_FLAG_NO_SYNC
  h[4] = 0x00, h[5] = 0x28;      // 40 blocks across
  h[6] = 0x00, h[7] = 0x1E;      // 30 down
  h[8] = 0x00, h[9] = 0x08;
  h[10] = 0x00, h[11] = 0x08;
  h[12] = 0x0F, h[13] = 0x00;                            // 15 frames per second
  h[14] = 0x01, h[15] = 0x2C;                            // 300 frames
  h[16] = 0x00, h[17] = 0x01, h[18] = 0x23, h[19] = 0x45;  // largest hunk 0x12345
  h[20] = 0xAA;                                          // reserved: as it is
  h[52] = 0x56, h[53] = 0x22;                            // 22050 Hz
  h[54] = 3, h[55] = 2;                                  // TADPCM, stereo
  h[56] = 0xAB, h[57] = 0xCD;                            // never swapped
  h[58] = 0xFF, h[59] = 0x9C;                            // lead-in -100 ms
  b.insert(b.end(), h.begin(), h.end());
  Open(b);
  NMPHeader hdr;
  int32_t left = -1;
  ASSERT_EQ(NMMReadStart(s_, &hdr, &left), NMM_START_OK);
  EXPECT_EQ(hdr.flags, 0x0005);
  EXPECT_TRUE(NMPIsSwapped(&hdr));
  EXPECT_EQ(hdr.blocksAcross, 40);
  EXPECT_EQ(hdr.blocksDown, 30);
  EXPECT_EQ(hdr.blockWidth, 8);
  EXPECT_EQ(hdr.blockHeight, 8);
  EXPECT_EQ(hdr.frameRate, 0x0F00);
  EXPECT_EQ(hdr.frameCount, 300);
  EXPECT_EQ(hdr.largestHunk, 0x12345u);
  EXPECT_EQ(hdr.reserved20[0], 0xAA);
  EXPECT_EQ(hdr.sampleRate, 22050);
  EXPECT_EQ(hdr.encoding, 3);
  EXPECT_EQ(hdr.channels, 2);
  EXPECT_EQ(hdr.reserved56, 0xCDAB);
  EXPECT_EQ(hdr.leadIn, -100);
  EXPECT_EQ(left, 0);  // 76 - 12 - 64
}

TEST_F(NmmTest, BigEndianTwinWalksLikeTheLittleEndianMovie) {
  const tools::NmmMovie m = SampleMovie();
  std::vector<Seen> walks[2];
  NMPHeader headers[2];
  for (int big = 0; big < 2; ++big) {
    Open(tools::WriteNmm(m, big != 0));
    int32_t left;
    ASSERT_EQ(NMMReadStart(s_, &headers[big], &left), NMM_START_OK);
    walks[big] = Walk(headers[big], &left);
    EXPECT_EQ(left, 0);
  }
  // Header: 4 x 3 blocks of 8, 15.5 fps, two frames, largest payload 44
  // (the colour record), 11025 Hz PCM16 stereo, -120 ms, no lead-in flag.
  for (const NMPHeader& h : headers) {
    EXPECT_EQ(h.blocksAcross, 4);
    EXPECT_EQ(h.blocksDown, 3);
    EXPECT_EQ(h.blockWidth, 8);
    EXPECT_EQ(h.frameRate, 0x0F80);
    EXPECT_EQ(h.frameCount, 2);
    EXPECT_EQ(h.largestHunk, 44u);
    EXPECT_EQ(h.sampleRate, 11025);
    EXPECT_EQ(h.channels, 2);
    EXPECT_EQ(h.leadIn, -120);
    EXPECT_EQ(h.flags & ~NMP_FLAG_SWAPPED, NMP_FLAG_NO_LEADIN);
  }
  EXPECT_FALSE(NMPIsSwapped(&headers[0]));
  EXPECT_TRUE(NMPIsSwapped(&headers[1]));
  ASSERT_EQ(walks[0].size(), 7u);
  const char* order[] = {"YCCF", "AUDO", "DATA", "CRET", "SYNC", "BODY", "BODY"};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(walks[0][i].id, order[i]);
  EXPECT_EQ(walks[0][6].size, 0u);  // the empty body
  EXPECT_EQ(walks[0], walks[1]);
  EXPECT_EQ(walks[0][5].payload, m.hunks[5].payload);  // the body as written
}

TEST_F(NmmTest, BigEndianBodyAndColourBytesAsSwappedByHand) {
  // The body's offsets and its (B - A) / 4 words are swapped; colour bytes not.
  Bytes body = {0x00, 0x04, 0x00, 0x0C, 1, 2, 3, 4, 5, 6, 7, 8, 0xC1, 0xC2};
  FlipNMCBuf(body.data(), uint32_t(body.size()));
  EXPECT_EQ(body, (Bytes{0x04, 0x00, 0x0C, 0x00, 4, 3, 2, 1, 8, 7, 6, 5, 0xC1, 0xC2}));
  // Offsets claiming more words than the payload holds: only whole words
  // inside it are swapped.
  Bytes shortBody = {0x00, 0x04, 0x00, 0x40, 1, 2, 3, 4, 5, 6};
  FlipNMCBuf(shortBody.data(), uint32_t(shortBody.size()));
  EXPECT_EQ(shortBody, (Bytes{0x04, 0x00, 0x40, 0x00, 4, 3, 2, 1, 5, 6}));
}

TEST_F(NmmTest, HeadAcceptance) {
  struct Case {
    const char* hiff;
    const char* form;
    const char* first;
    NMMStartResult result;
  };
  const Case cases[] = {
      {"HIFF", "HXMT", "HXMH", NMM_START_OK},
      {"XXXX", "HXMT", "HXMH", NMM_START_OK},  // either id suffices
      {"HIFF", "XXXX", "HXMH", NMM_START_OK},
      {"XXXX", "YYYY", "HXMH", NMM_START_BAD_HEAD},
      {"HIFF", "HXMT", "BODY", NMM_START_NO_HEADER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hiff << " " << c.form << " " << c.first);
    Bytes b;
    tools::PutId(&b, c.hiff);
    tools::PutU32(&b, 76);
    tools::PutId(&b, c.form);
    tools::PutId(&b, c.first);
    tools::PutU32(&b, 64);
    b.resize(b.size() + 64, 0);
    Open(b);
    NMPHeader h;
    int32_t left;
    EXPECT_EQ(NMMReadStart(s_, &h, &left), c.result);
  }
  Open(Bytes{'H', 'I', 'F', 'F', 0, 0});
  NMPHeader h;
  int32_t left;
  EXPECT_EQ(NMMReadStart(s_, &h, &left), NMM_START_SHORT);
}

TEST_F(NmmTest, UnknownHunkOfOddSizeIsSkippedExactly) {
  tools::NmmMovie m;
  tools::NmmAddHunk(&m, "JUNK", Bytes{1, 2, 3, 4, 5, 6, 7});
  tools::NmmAddHunk(&m, "JUNK", Bytes{9});
  tools::NmmAddHunk(&m, "BODY", Bytes{4, 0, 4, 0, 0xAB});
  Open(tools::WriteNmm(m));
  NMPHeader h;
  int32_t left;
  ASSERT_EQ(NMMReadStart(s_, &h, &left), NMM_START_OK);
  EXPECT_EQ(left, 8 + 7 + 8 + 1 + 8 + 5);
  const std::vector<Seen> seen = Walk(h, &left);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].size, 7u);
  EXPECT_EQ(seen[1].size, 1u);
  EXPECT_EQ(seen[2], (Seen{"BODY", 5, Bytes{4, 0, 4, 0, 0xAB}}));
}

TEST_F(NmmTest, BytesPastTheContainerAreNeverRead) {
  tools::NmmMovie m;
  tools::NmmAddHunk(&m, "BODY", Bytes{4, 0, 4, 0});
  Bytes file = tools::WriteNmm(m);
  const uint32_t end = uint32_t(file.size());  // 8 + container size
  tools::HiffChunk(&file, "BODY", Bytes{4, 0, 4, 0, 1, 2, 3});  // after the end
  Open(file);
  NMPHeader h;
  int32_t left;
  ASSERT_EQ(NMMReadStart(s_, &h, &left), NMM_START_OK);
  const std::vector<Seen> seen = Walk(h, &left);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(s_->position, end);
}

// Hunks are read while the container has bytes left: the last one may start
// inside it and run past its end (even inside its head), and is read whole
// when the file holds it; nothing after it is.
TEST_F(NmmTest, TheLastHunkMayRunPastTheContainerEnd) {
  for (uint32_t short_ : {5u, 20u + 4u}) {
    SCOPED_TRACE(short_);
    tools::NmmMovie m;
    tools::NmmAddHunk(&m, "DATA", Bytes(10, 1));
    tools::NmmAddHunk(&m, "BODY", Bytes(20, 2));
    Bytes file = tools::WriteNmm(m);
    tools::SetU32(&file, 4, uint32_t(file.size() - 8 - short_));  // ends inside the body (or its head)
    tools::HiffChunk(&file, "CRET", Bytes(3, 3));                 // after it: never read
    Open(file);
    NMPHeader h;
    int32_t left;
    ASSERT_EQ(NMMReadStart(s_, &h, &left), NMM_START_OK);
    const std::vector<Seen> seen = Walk(h, &left);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], (Seen{"BODY", 20, Bytes(20, 2)}));
    EXPECT_EQ(left, -int32_t(short_));
    EXPECT_EQ(s_->position, 84u + 18u + 28u);
  }
}

TEST_F(NmmTest, HeaderAndColourPayloadsOfOtherSizesKeepTheWalkInStep) {
  Bytes b;
  tools::PutId(&b, "HIFF");
  tools::PutU32(&b, 0);
  tools::PutId(&b, "HXMT");
  Bytes hdr(70, 0);
  hdr[4] = 7;     // blocks across
  hdr[64] = 0x99; // past the 64 bytes: skipped
  tools::HiffChunk(&b, "HXMH", hdr);
  tools::HiffChunk(&b, "YCCF", Bytes(40, 1));  // short: no record
  tools::HiffChunk(&b, "YCCF", Bytes(47, 0));  // long: record, then 3 skipped
  tools::HiffChunk(&b, "BODY", Bytes{4, 0, 4, 0});
  tools::SetU32(&b, 4, uint32_t(b.size() - 8));
  Open(b);
  NMPHeader h;
  int32_t left;
  ASSERT_EQ(NMMReadStart(s_, &h, &left), NMM_START_OK);
  EXPECT_EQ(h.blocksAcross, 7);
  const std::vector<Seen> seen = Walk(h, &left);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2], (Seen{"BODY", 4, Bytes{4, 0, 4, 0}}));
}

}  // namespace
