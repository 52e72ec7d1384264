// The read-ahead streamer: a file's bytes delivered exactly across slot
// boundaries by reads of odd sizes and skips, from any start offset, with
// the end of the data; "Zero bytes read." when the file is cut short under
// it or starts past its end; closing at any moment; and the buffered file
// reading beneath it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "media/streamer.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/mmsystem.h"
#include "platform/platform.h"
#include "support/platform_fixture.h"
#include "tools/hiff.h"

namespace {

constexpr uint32_t kRing = kStreamSlots * kStreamSlotBytes;  // 1,536,000

tools::Bytes Pattern(size_t n, uint32_t seed) {
  tools::Bytes b(n);
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    b[i] = uint8_t(x >> 16);
  }
  return b;
}

class StreamerTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    test::HeadlessTest::SetUp();
    plat::SetDriveMap(platform_->folder(), {});
  }
  // Writes `bytes` as C:\<name>.
  void Put(const std::string& name, const tools::Bytes& bytes) {
    ASSERT_TRUE(tools::WriteBytes(platform_->PathOf(name), bytes));
  }
  static std::string Drive(const std::string& name) { return "C:\\" + name; }

  // Reads the whole rest of the stream by a cycle of odd read and skip sizes
  // and checks every byte read against `expect` from `from` on.
  static void ReadAllAndCompare(Streamer* s, const tools::Bytes& expect, size_t from) {
    static const int kSteps[] = {1, 7, 15361, -4099, 30000, 3, -15360, 15359, 65537};
    size_t at = from;
    std::vector<uint8_t> buf(70000);
    for (size_t step = 0;; ++step) {
      int n = kSteps[step % (sizeof kSteps / sizeof kSteps[0])];
      const size_t left = expect.size() - at;
      if (n < 0) {
        const size_t skip = std::min<size_t>(size_t(-n), left);
        StreamerSkip(s, -n);
        at += skip;
        ASSERT_EQ(s->position, at);
        continue;
      }
      std::fill(buf.begin(), buf.end(), 0xEE);
      const int ok = StreamerRead(s, buf.data(), n);
      const size_t got = std::min<size_t>(size_t(n), left);
      ASSERT_EQ(ok, got == size_t(n) ? 1 : 0) << "at " << at << " reading " << n;
      ASSERT_TRUE(std::equal(buf.begin(), buf.begin() + long(got), expect.begin() + long(at))) << "at " << at;
      at += got;
      ASSERT_EQ(s->position, at);
      if (!ok) break;
    }
    EXPECT_EQ(at, expect.size());
    uint8_t byte;
    EXPECT_EQ(StreamerRead(s, &byte, 1), 0);  // and so on after the end
    EXPECT_EQ(StreamerRead(s, &byte, 0), 1);
  }
};

TEST_F(StreamerTest, DeliversTheFileExactlyFromAnyStart) {
  const size_t sizes[] = {0, 1, 15359, 15360, 15361, kRing, kRing + 1, 4000000};
  for (size_t size : sizes) {
    const tools::Bytes file = Pattern(size, uint32_t(size));
    Put("DATA.BIN", file);
    const size_t starts[] = {0, 1, size / 2, size > 0 ? size - 1 : 0};
    for (size_t start : starts) {
      if (start > size || (start == size && size > 0)) continue;
      SCOPED_TRACE(testing::Message() << "size " << size << " start " << start);
      const DWORD t0 = GetTickCount();
      Streamer* s = StreamerOpen(nullptr, Drive("DATA.BIN").c_str(), unsigned(start));
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(STREAM_IsStreamPending(s), 1);
      EXPECT_EQ(s->position, start);
      // One pass of the message pump while the ring fills, nothing more: the
      // reader's speed leaves no trace in virtual time.
      const DWORD opened = GetTickCount();
      EXPECT_EQ(opened, t0 + plat::kIdleQuantumMs);
      ReadAllAndCompare(s, file, start);
      EXPECT_EQ(GetTickCount(), opened);
      StreamerClose(s);
    }
  }
  EXPECT_TRUE(plat::TakeShownBoxes().empty());
}

TEST_F(StreamerTest, AStartPastTheEndShowsZeroBytesReadAndFails) {
  Put("SHORT.BIN", Pattern(100, 1));
  EXPECT_EQ(StreamerOpen(nullptr, Drive("SHORT.BIN").c_str(), 101), nullptr);
  auto boxes = plat::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Zero bytes read.");
  EXPECT_EQ(boxes[0].caption, "");
  EXPECT_EQ(boxes[0].type, MB_OK);
}

TEST_F(StreamerTest, AMissingFileFailsWithoutABox) {
  EXPECT_EQ(StreamerOpen(nullptr, Drive("NONE.BIN").c_str(), 0), nullptr);
  EXPECT_TRUE(plat::TakeShownBoxes().empty());
  StreamerClose(nullptr);
}

TEST_F(StreamerTest, AFileCutShortUnderneathDeliversTheRingThenEnds) {
  const tools::Bytes file = Pattern(kRing + 50000, 7);
  Put("CUT.BIN", file);
  Streamer* s = StreamerOpen(nullptr, Drive("CUT.BIN").c_str(), 0);
  ASSERT_NE(s, nullptr);
  // The ring is full and the reader waits for a slot: cut the file at the
  // ring's end, so that its next read finds nothing.
  ASSERT_EQ(truncate(platform_->PathOf("CUT.BIN").c_str(), off_t(kRing)), 0);
  const tools::Bytes kept(file.begin(), file.begin() + kRing);
  ReadAllAndCompare(s, kept, 0);
  auto boxes = plat::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Zero bytes read.");
  EXPECT_EQ(s->failed.load(), 1);
  StreamerClose(s);
}

TEST_F(StreamerTest, ClosesCleanlyAtAnyMoment) {
  const tools::Bytes file = Pattern(3 * kRing, 9);
  Put("LONG.BIN", file);
  std::vector<uint8_t> buf(kStreamSlotBytes * 3);
  // Right after the open (reader waiting for a slot), after freeing slots
  // (reader reading), and in the middle of a slot.
  const int reads[] = {0, int(kStreamSlotBytes), int(kStreamSlotBytes * 3), 12345};
  for (int n : reads) {
    SCOPED_TRACE(n);
    Streamer* s = StreamerOpen(nullptr, Drive("LONG.BIN").c_str(), 0);
    ASSERT_NE(s, nullptr);
    if (n > 0) {
      ASSERT_EQ(StreamerRead(s, buf.data(), n), 1);
      EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + n, file.begin()));
    }
    StreamerClose(s);
  }
}

TEST_F(StreamerTest, WorksUnderTheRealClock) {
  platform_->Stop();
  plat::Options options;
  options.virtualClock = false;
  ASSERT_TRUE(plat::Start(options));
  const tools::Bytes file = Pattern(kRing + 20000, 3);
  Put("REAL.BIN", file);
  Streamer* s = StreamerOpen(nullptr, Drive("REAL.BIN").c_str(), 5);
  ASSERT_NE(s, nullptr);
  ReadAllAndCompare(s, file, 5);
  StreamerClose(s);
  plat::Stop();
}

// ------------------------------------------------------------ mmio beneath

TEST_F(StreamerTest, BufferedReadingReadsSeeksAndKeepsItsPlace) {
  const tools::Bytes file = Pattern(5000, 5);
  Put("MM.BIN", file);
  EXPECT_EQ(mmioOpenA(Drive("MM.BIN").c_str(), nullptr, MMIO_READWRITE), nullptr);
  MMIOINFO info{};
  info.cchBuffer = 1024;
  HMMIO f = mmioOpenA(Drive("MM.BIN").c_str(), &info, MMIO_READ | MMIO_ALLOCBUF);
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> bytes(6000);
  char* buf = reinterpret_cast<char*>(bytes.data());
  size_t at = 0;
  for (LONG n : {3L, 1021L, 1L, 2000L, 5L}) {  // inside, across and past the buffer
    ASSERT_EQ(mmioRead(f, buf, n), n);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + n, file.begin() + long(at)));
    at += size_t(n);
  }
  EXPECT_EQ(mmioSetBuffer(f, nullptr, 300, 0), 0u);
  ASSERT_EQ(mmioRead(f, buf, 10), 10);  // the place is kept
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 10, file.begin() + long(at)));
  EXPECT_EQ(mmioSeek(f, 4990, SEEK_SET), 4990);
  EXPECT_EQ(mmioRead(f, buf, 100), 10);  // the end
  EXPECT_EQ(mmioRead(f, buf, 100), 0);
  EXPECT_EQ(mmioSeek(f, -10, SEEK_END), 4990);
  EXPECT_EQ(mmioSeek(f, -5000, SEEK_CUR), -1);
  EXPECT_EQ(mmioClose(f, 0), 0u);
  EXPECT_EQ(mmioRead(f, buf, 1), -1);  // a closed handle fails
}

}  // namespace
