// RBH bundles: a hand-made bundle loading to its directory, blocks and
// relocated words; the writer's bundles loading back; short but valid
// bundles loading; damaged bundles refused with everything freed and the
// file closed; freeing.
#include "engine/rbh.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/filesys.h"
#include "engine/kernel_fixture.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "support/platform_fixture.h"
#include "tools/rbhwriter.h"

namespace {

// One call of the error-text hook. The text is held as a std::string because the hook formats into
// a local buffer that is gone when it returns.
struct SlateCall {
  int colour;
  std::string text;
};
// Shared between the hook, which has no fixture to write to, and the tests. SetUp clears it, so a
// test sees only its own calls.
std::vector<SlateCall> slateCalls;

}  // namespace

// The game's error-text hook, recorded.
void SlateColourText(int colour, const char* format, ...) {
  // Holds 255 characters and the terminator; vsnprintf cuts a longer text off instead of writing
  // past the end.
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  slateCalls.push_back({colour, text});
}

namespace {

using tools::Bytes;

// Reads four bytes in the host's byte order. The copy allows any offset, aligned or not, and
// serves both loaded blocks and the raw bytes of a file, as in WithLength.
uint32_t WordAt(const void* block, size_t offset) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(block) + offset, 4);
  return v;
}

// A fresh heap, a headless layer and C: in a temporary folder, the data
// drive chosen there.
class Bundles : public KernelTest {
 protected:
  // The order matters: the engine heap comes first, then the platform layer, whose folder the
  // drive map needs, and CDInit last, so that it chooses the data drive from that map.
  void SetUp() override {
    KernelTest::SetUp();
    platform_ = std::make_unique<test::HeadlessPlatform>();
    ASSERT_TRUE(platform_->started());
    plat::SetDriveMap(platform_->folder(), {});
    CDInit();
    slateCalls.clear();
  }
  // Undoes SetUp in reverse: the drive map is reset while the folder it names still exists, and
  // the heap goes last.
  void TearDown() override {
    plat::ResetDriveMap();
    platform_.reset();
    KernelTest::TearDown();
  }
  // Writes the bytes as NAME on C: and loads them from "E:\NAME".
  RBHDirectory* Load(const Bytes& bytes, const std::string& name = "TEST.RBH") {
    // The file is written to the folder behind C: but asked for on E:, so each load also goes
    // through the change from E: to the chosen data drive.
    EXPECT_TRUE(tools::WriteBytes(platform_->PathOf(name), bytes));
    return LoadRBHFile(("E:\\" + name).c_str());
  }
  // A pointer, so that the layer starts after the heap is set up and ends before the heap is torn
  // down, inside SetUp and TearDown.
  std::unique_ptr<test::HeadlessPlatform> platform_;
};

// The bytes are written out by hand, without the writer, so a mistake shared by writer and loader
// cannot hide. One load covers a plain block, an empty entry, a skipped chunk, a kept data word
// and two relocations.
TEST_F(Bundles, HandMadeBundleLoadsToItsDirectoryBlocksAndRelocatedWords) {
  // Entry 0's block is 72 bytes (0, 1, ... 71), so that 0x40 lies inside it.
  Bytes body0(72);
  // Each byte equals its own offset, so a block that is shifted or cut short fails the comparison
  // below.
  for (int i = 0; i < 72; ++i) body0[size_t(i)] = uint8_t(i);
  // Numbers are stored low byte first: 0x19, 0x01 is 0x0119 = 281. An entry takes 12 bytes: a data
  // word, a size, then 16-bit flags and a 16-bit spare, so 60 bytes make five entries.
  const Bytes head = {
      'H', 'I', 'F', 'F', 0x19, 0x01, 0, 0, 'R', 'B', 'H', 'F',  // length 281 = 4 + 277 bytes of chunks
      'R', 'B', 'H', 'H', 60, 0, 0, 0,                           // five entries
      0, 0, 0, 0, 72, 0, 0, 0, 0x00, 0x00, 0, 0,                 // 0: 72 bytes, flags 0
      0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x01, 0, 0,                  // 1: no data
      0, 0, 0, 0, 12, 0, 0, 0, 0x02, 0x02, 0, 0,                 // 2: 12 bytes
      0, 0, 0, 0, 8, 0, 0, 0, 0x03, 0x03, 0xEF, 0xBE,            // 3: 8 bytes, spare 0xBEEF
      0x34, 0x12, 0, 0, 4, 0, 0, 0, 0x04, 0x04, 0, 0,            // 4: a non-zero word: no block
      'B', 'O', 'D', 'Y', 72, 0, 0, 0,                           // entry 0, then its 72 bytes
  };
  // Chunks follow each other without padding: the 21 bytes of JUNK are followed directly by the
  // next BODY. A RELC payload is the target entry, the source entry, then the offsets of the words
  // in the target to which the source block's address is added.
  const Bytes tail = {
      'B', 'O', 'D', 'Y', 0, 0, 0, 0,                         // entry 1, empty
      'J', 'U', 'N', 'K', 21, 0, 0, 0,                        // skipped: numbering unchanged
      0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA,
      0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA,
      'B', 'O', 'D', 'Y', 12, 0, 0, 0,                        // entry 2
      0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22, 0x40, 0, 0, 0,
      'B', 'O', 'D', 'Y', 8, 0, 0, 0,                         // entry 3: offsets 4 and 12 into block 2
      4, 0, 0, 0, 12, 0, 0, 0,
      'B', 'O', 'D', 'Y', 4, 0, 0, 0,                         // entry 4: read past, written nowhere
      0xDE, 0xAD, 0xBE, 0xEF,
      'R', 'E', 'L', 'C', 12, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0,              // t 2, s 0: +8
      'R', 'E', 'L', 'C', 16, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0,  // t 3, s 2: +0, +4
  };
  Bytes file = head;
  file.insert(file.end(), body0.begin(), body0.end());
  file.insert(file.end(), tail.begin(), tail.end());
  // Guards the hand-written length: the field counts everything after its own end, so 8 + 281 must
  // equal 12 + 277 = 289.
  ASSERT_EQ(file.size(), 12u + 277u);
  uint64_t freeBefore = FreeTotal();
  RBHDirectory* dir = Load(file);
  ASSERT_NE(dir, nullptr);
  ASSERT_EQ(dir->count, 5u);
  // Heap blocks of 8-byte multiples with a 4-byte header: the directory (64
  // bytes: 72) and blocks of 72, 12 and 8 bytes (80, 16, 16).
  EXPECT_EQ(freeBefore - FreeTotal(), 184u);

  // The data words are 32 bits wide, so block addresses are compared after RBHPointer has turned
  // them into pointers.
  const RBHEntry* e = dir->entry;
  uint8_t* b0 = static_cast<uint8_t*>(RBHPointer(e[0].data));
  uint8_t* b2 = static_cast<uint8_t*>(RBHPointer(e[2].data));
  uint8_t* b3 = static_cast<uint8_t*>(RBHPointer(e[3].data));
  ASSERT_NE(b0, nullptr);
  ASSERT_NE(b2, nullptr);
  ASSERT_NE(b3, nullptr);
  EXPECT_EQ(e[0].size, 72u);
  EXPECT_EQ(e[0].flags, 0u);
  EXPECT_EQ(std::memcmp(b0, body0.data(), 72), 0);
  EXPECT_EQ(e[1].data, 0u);
  EXPECT_EQ(e[1].size, 0u);
  EXPECT_EQ(e[1].flags, 0x0101u);
  EXPECT_EQ(e[2].size, 12u);
  EXPECT_EQ(e[2].flags, 0x0202u);
  // The RELC for this block names only offset 8, so the words at 0 and 4 must come through as they
  // stand in the file.
  EXPECT_EQ(WordAt(b2, 0), 0x11111111u);
  EXPECT_EQ(WordAt(b2, 4), 0x22222222u);
  // The file held 0x40 here; relocation added block 0's data word to it, which gives a reference
  // to byte 64 of that block.
  EXPECT_EQ(WordAt(b2, 8), e[0].data + 0x40);
  EXPECT_EQ(RBHPointer(WordAt(b2, 8)), b0 + 0x40);
  EXPECT_EQ(e[3].size, 8u);
  EXPECT_EQ(e[3].spare, 0xBEEFu);
  EXPECT_EQ(RBHPointer(WordAt(b3, 0)), b2 + 4);
  // 12 is the size of block 2, so this word points just past its end. The loader limits where a
  // relocated word lies, not where it points.
  EXPECT_EQ(RBHPointer(WordAt(b3, 4)), b2 + 12);
  // A non-zero data word in the file is kept as it is and no block is made. The size drops from
  // the 4 in the file to 0, which tells users of the directory that there is nothing to read.
  EXPECT_EQ(e[4].data, 0x1234u);
  EXPECT_EQ(e[4].size, 0u);
  EXPECT_EQ(e[4].flags, 0x0404u);
  // The file's layout: entry 4 at byte 4 + 12 x 4.
  const uint8_t entry4[12] = {0x34, 0x12, 0, 0, 0, 0, 0, 0, 0x04, 0x04, 0, 0};
  EXPECT_EQ(std::memcmp(reinterpret_cast<uint8_t*>(dir) + 52, entry4, 12), 0);

  EXPECT_EQ(disk_file, -1);
  EXPECT_TRUE(slateCalls.empty());
  EXPECT_TRUE(plat::TakeShownBoxes().empty());
  // Entry 4 still holds 0x1234, so freeing has to tell a kept word from a block; the total below
  // shows that just the real blocks and the directory went back.
  FreeRBHFile(dir);
  EXPECT_EQ(FreeTotal(), freeBefore);
  FreeRBHFile(nullptr);
}

TEST_F(Bundles, WritersBundlesLoadBack) {
  tools::RbhBundle bundle;
  // Entry 1 is left as it was made, so it becomes an entry without data.
  bundle.entries.resize(5);
  bundle.entries[0].data = Bytes(72, 0x5A);
  bundle.entries[0].flags = 7;
  bundle.entries[2].data = {1, 2, 3, 4, 5, 6, 7, 8, 0x40, 0, 0, 0};
  bundle.entries[3].data = {0, 0, 0, 0, 12, 0, 0, 0, 3, 0, 0, 0};
  bundle.entries[4].data = Bytes(6, 0x77);
  bundle.entries[4].fileWord = 0x99;
  // Chunks of other kinds, two of them of odd length. None may shift the numbering of the BODY
  // chunks or the start of the chunk after it.
  bundle.extras.push_back({2, "JUNK", Bytes(21, 0xAA)});
  bundle.extras.push_back({0, "INFO", Bytes(3, 0xBB)});
  bundle.extras.push_back({5, "TAIL", Bytes(40, 0xCC)});
  bundle.relocs.push_back({2, 0, {8}});
  // All three words of block 3 refer to block 2: 0, 12 and 3 must become its start, its end and an
  // unaligned place inside it.
  bundle.relocs.push_back({3, 2, {0, 4, 8}});
  uint64_t freeBefore = FreeTotal();
  RBHDirectory* dir = Load(tools::WriteRbh(bundle));
  ASSERT_NE(dir, nullptr);
  ASSERT_EQ(dir->count, 5u);
  const RBHEntry* e = dir->entry;
  auto* b0 = static_cast<uint8_t*>(RBHPointer(e[0].data));
  auto* b2 = static_cast<uint8_t*>(RBHPointer(e[2].data));
  auto* b3 = static_cast<uint8_t*>(RBHPointer(e[3].data));
  EXPECT_EQ(e[0].flags, 7u);
  EXPECT_EQ(b0[71], 0x5A);
  EXPECT_EQ(e[1].size, 0u);
  EXPECT_EQ(e[1].data, 0u);
  EXPECT_EQ(b2[7], 8);
  EXPECT_EQ(RBHPointer(WordAt(b2, 8)), b0 + 0x40);
  EXPECT_EQ(RBHPointer(WordAt(b3, 0)), b2);
  EXPECT_EQ(RBHPointer(WordAt(b3, 4)), b2 + 12);
  EXPECT_EQ(RBHPointer(WordAt(b3, 8)), b2 + 3);
  EXPECT_EQ(e[4].data, 0x99u);
  EXPECT_EQ(e[4].size, 0u);
  FreeRBHFile(dir);
  EXPECT_EQ(FreeTotal(), freeBefore);
}

// The second block's data begins at byte 20060: 12 of file header, 32 of directory chunk, 8 +
// 20000 for the first BODY and 8 for its own chunk header. Neighbouring bytes differ and the two
// blocks use different steps, so a byte lost or doubled at a refill shows in the comparison.
TEST_F(Bundles, BlocksAcrossBufferRefillsArriveWhole) {
  tools::RbhBundle bundle;
  bundle.entries.resize(2);
  for (size_t i = 0; i < 20000; ++i) bundle.entries[0].data.push_back(uint8_t(i * 7));
  for (size_t i = 0; i < 30000; ++i) bundle.entries[1].data.push_back(uint8_t(i * 13 + 1));
  RBHDirectory* dir = Load(tools::WriteRbh(bundle));
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(std::memcmp(RBHPointer(dir->entry[0].data), bundle.entries[0].data.data(), 20000), 0);
  EXPECT_EQ(std::memcmp(RBHPointer(dir->entry[1].data), bundle.entries[1].data.data(), 30000), 0);
  FreeRBHFile(dir);
}

TEST_F(Bundles, OtherContainersAreReportedThroughTheHookAndShowNothing) {
  // A well-formed container with the right form but another leading word. The length of 4 covers
  // the form alone.
  Bytes riff = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'R', 'B', 'H', 'F'};
  EXPECT_EQ(Load(riff), nullptr);
  ASSERT_EQ(slateCalls.size(), 1u);
  EXPECT_EQ(slateCalls[0].colour, 255);
  // The number is the file's first word in hexadecimal, read low byte first: 'R' 52, 'I' 49, 'F'
  // 46, 'F' 46 gives 46464952.
  EXPECT_EQ(slateCalls[0].text, "Not an RBH file. 46464952");
  EXPECT_EQ(disk_file, -1);
  EXPECT_TRUE(plat::TakeShownBoxes().empty());
}

TEST_F(Bundles, MissingFileIsShownByTheDiscReader) {
  // Called directly, since Load would write the file first. The box names the path on C:, the
  // drive that stood in for E:.
  EXPECT_EQ(LoadRBHFile("E:\\NONE.RBH"), nullptr);
  std::vector<plat::BoxRecord> boxes = plat::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "File not found - 'C:\\NONE.RBH'");
}

TEST_F(Bundles, ABundleWithoutADirectoryGivesNull) {
  Bytes out;
  // The start given by HiffBegin goes back to HiffEnd to complete the container. What is refused
  // is therefore the lack of a directory and not a wrong length.
  size_t start = tools::HiffBegin(&out, "RBHF");
  tools::HiffChunk(&out, "JUNK", Bytes(5, 1));
  tools::HiffEnd(&out, start);
  uint64_t freeBefore = FreeTotal();
  EXPECT_EQ(Load(out), nullptr);
  EXPECT_EQ(FreeTotal(), freeBefore);
}

// ---------------------------------------------------------------- damage

using Chunks = std::vector<std::pair<std::string, Bytes>>;

// Writes the chunks in the order given and checks nothing, so a case can repeat, misplace or leave
// out a chunk while the container's length stays right.
Bytes Container(const Chunks& chunks, const std::string& form = "RBHF") {
  Bytes out;
  size_t start = tools::HiffBegin(&out, form);
  for (const auto& [id, payload] : chunks) tools::HiffChunk(&out, id, payload);
  tools::HiffEnd(&out, start);
  return out;
}

// A directory of entries of these sizes (data words 0).
Bytes Dir(const std::vector<size_t>& sizes) {
  // The directory payload takes each size from the length of the entry's data, so blank data of
  // the right length is enough; the BODY chunks are given separately and may disagree.
  std::vector<tools::RbhEntry> entries(sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) entries[i].data.resize(sizes[i]);
  return tools::RbhDirectoryPayload(entries);
}

Bytes Reloc(uint32_t t, uint32_t s, std::vector<uint32_t> offsets) {
  return tools::RbhRelocPayload({t, s, std::move(offsets)});
}

// A valid bundle to damage: two 8-byte blocks, block 1's first word an
// offset into block 0.
Bytes Valid() {
  // The file is 96 bytes: 12 of header, 32 of directory, 16 for each BODY and 20 of RELC, so its
  // length field is 88. Once loaded, the 4 in block 1 refers to byte 4 of block 0.
  return Container({{"RBHH", Dir({8, 8})},
                    {"BODY", Bytes(8, 0)},
                    {"BODY", {4, 0, 0, 0, 0, 0, 0, 0}},
                    {"RELC", Reloc(1, 0, {0})}});
}

// Changes only the length field at byte 4 and leaves the chunks alone. The sum is done in 64 bits
// so that a negative delta works: 88 with -3 gives 85, and the last chunk then ends 3 bytes
// outside.
Bytes WithLength(Bytes bytes, int delta) {
  uint32_t length = WordAt(bytes.data(), 4);
  tools::SetU32(&bytes, 4, uint32_t(int64_t(length) + delta));
  return bytes;
}

// A directory of one 4-byte entry whose data word in the file is 0x99: the
// entry is kept without a block.
Bytes KeptEntryDir() {
  std::vector<tools::RbhEntry> entries(1);
  entries[0].data.resize(4);
  entries[0].fileWord = 0x99;
  return tools::RbhDirectoryPayload(entries);
}

// Bundles that keep to the format as the loader reads it: fewer BODY chunks
// than blocks, the empty BODY of an entry kept without a block, and
// relocated words holding offsets past their source block.
TEST_F(Bundles, ShortAndUnusualButValidBundlesLoad) {
  // Dirty the heap where the blocks will come from.
  void* junk = MallocAttrib(4096, 0);
  // Leaves a pattern in memory that later blocks may reuse, so the zeros expected below come from
  // the loader clearing a block and not from an untouched heap.
  std::memset(junk, 0xAB, 4096);
  MemoryFree(nullptr, junk);

  uint64_t freeBefore = FreeTotal();
  // Three entries but one BODY: the loader accepts a file that ends before every entry has had its
  // chunk.
  RBHDirectory* dir = Load(Container({{"RBHH", Dir({8, 12, 0})}, {"BODY", Bytes(8, 0x11)}}));
  ASSERT_NE(dir, nullptr);
  ASSERT_EQ(dir->count, 3u);
  const auto* b0 = static_cast<const uint8_t*>(RBHPointer(dir->entry[0].data));
  const auto* b1 = static_cast<const uint8_t*>(RBHPointer(dir->entry[1].data));
  ASSERT_NE(b0, nullptr);
  ASSERT_NE(b1, nullptr);
  EXPECT_EQ(b0[7], 0x11);
  EXPECT_EQ(dir->entry[1].size, 12u);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(b1[i], 0) << i;  // no BODY: cleared
  EXPECT_EQ(dir->entry[2].data, 0u);
  FreeRBHFile(dir);
  EXPECT_EQ(FreeTotal(), freeBefore);

  Bytes dir2;
  {
    std::vector<tools::RbhEntry> entries(2);
    entries[0].data.resize(4);
    // The entry claims 4 bytes in the file but is kept without a block. Its BODY may be empty, as
    // here, or have the 4 bytes claimed, as in the hand-made bundle; the damage cases refuse 8.
    entries[0].fileWord = 0x99;
    entries[1].data.resize(8);
    dir2 = tools::RbhDirectoryPayload(entries);
  }
  dir = Load(Container({{"RBHH", dir2}, {"BODY", {}}, {"BODY", Bytes(8, 0x22)}}));
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(dir->entry[0].data, 0x99u);
  EXPECT_EQ(dir->entry[0].size, 0u);
  EXPECT_EQ(static_cast<const uint8_t*>(RBHPointer(dir->entry[1].data))[7], 0x22);
  FreeRBHFile(dir);
  EXPECT_EQ(FreeTotal(), freeBefore);

  // Offsets 9 and 0xFFFFFFF0 into an 8-byte block 0: added modulo 2^32.
  dir = Load(Container({{"RBHH", Dir({8, 8})},
                        {"BODY", Bytes(8, 0)},
                        {"BODY", {9, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF}},
                        {"RELC", Reloc(1, 0, {0, 4})}}));
  ASSERT_NE(dir, nullptr);
  const void* w = RBHPointer(dir->entry[1].data);
  EXPECT_EQ(WordAt(w, 0), dir->entry[0].data + 9);
  // 0xFFFFFFF0 is 2^32 - 16, so the 32-bit sum wraps round to 16 bytes before block 0.
  EXPECT_EQ(WordAt(w, 4), dir->entry[0].data - 16);
  FreeRBHFile(dir);
  EXPECT_EQ(FreeTotal(), freeBefore);
}

// Each case departs from a bundle that would load, and must give null, leave the free total
// unchanged and close the file, however far the load had got.
TEST_F(Bundles, DamagedBundlesAreRefusedWithEverythingFreed) {
  const Bytes noBlockEntryDir = KeptEntryDir();
  Bytes hugeDirectory = Container({{"RBHH", Dir({8})}, {"BODY", Bytes(8, 0)}});
  // Byte 16 is the directory chunk's length, after the 12-byte header and the 4-byte id. With the
  // 8 bytes of chunk header this value adds up to 2^32, which is 0 in 32 bits, so a check on a
  // wrapped sum would let it through.
  tools::SetU32(&hugeDirectory, 16, 0xFFFFFFF8u);
  Bytes truncated = Valid();
  // The length field still says 88, so the file now ends at byte 93 of the 96 it promises, inside
  // the RELC payload.
  truncated.resize(truncated.size() - 3);
  Bytes trailing = Valid();
  // The length is raised along with the file, so the two agree; what is wrong is that the last 4
  // bytes cannot hold an 8-byte chunk header.
  trailing.insert(trailing.end(), 4, 0);
  trailing = WithLength(trailing, 4);

  // The limits behind the RELC cases: a relocated word needs 4 bytes inside its target, so in a
  // block of 8 the last offset allowed is 4, and 5 reaches one byte too far. 0xFFFFFFFE + 4 wraps
  // to 2 and must not pass as small. A payload of 6 bytes lacks the two entry numbers, and one of
  // 10 ends in half an offset. The target's BODY has to come first, because relocation adds to the
  // words it brings.
  const std::pair<const char*, Bytes> cases[] = {
      {"form RBHX", Container({{"RBHH", Dir({8})}, {"BODY", Bytes(8, 0)}}, "RBHX")},
      {"shorter than a header", {'H', 'I', 'F', 'F', 4, 0}},
      {"BODY before the directory", Container({{"BODY", Bytes(8, 0)}, {"RBHH", Dir({8})}, {"BODY", Bytes(8, 0)}})},
      {"RELC before the directory", Container({{"RELC", Reloc(0, 0, {})}, {"RBHH", Dir({8})}, {"BODY", Bytes(8, 0)}})},
      {"a second directory",
       Container({{"RBHH", Dir({8})}, {"BODY", Bytes(8, 0)}, {"RBHH", Dir({8})}, {"BODY", Bytes(8, 0)}})},
      {"a BODY too many", Container({{"RBHH", Dir({8})}, {"BODY", Bytes(8, 0)}, {"BODY", {}}})},
      {"a BODY longer than its entry", Container({{"RBHH", Dir({8})}, {"BODY", Bytes(12, 0)}})},
      {"a BODY shorter than its entry", Container({{"RBHH", Dir({8})}, {"BODY", Bytes(4, 0)}})},
      {"the BODY of a kept entry of the wrong length", Container({{"RBHH", noBlockEntryDir}, {"BODY", Bytes(8, 0)}})},
      {"a directory of 13 bytes", Container({{"RBHH", Bytes(13, 0)}})},
      {"a directory of 0xFFFFFFF8 bytes", hugeDirectory},
      {"RELC target out of range",
       Container({{"RBHH", Dir({8, 8})}, {"BODY", Bytes(8, 0)}, {"BODY", Bytes(8, 0)}, {"RELC", Reloc(2, 0, {0})}})},
      {"RELC source out of range",
       Container({{"RBHH", Dir({8, 8})}, {"BODY", Bytes(8, 0)}, {"BODY", Bytes(8, 0)}, {"RELC", Reloc(0, 2, {0})}})},
      {"RELC offset size - 3",
       Container({{"RBHH", Dir({8, 8})}, {"BODY", Bytes(8, 0)}, {"BODY", Bytes(8, 0)}, {"RELC", Reloc(1, 0, {5})}})},
      {"RELC offset 0xFFFFFFFE", Container({{"RBHH", Dir({8, 8})},
                                             {"BODY", Bytes(8, 0)},
                                             {"BODY", Bytes(8, 0)},
                                             {"RELC", Reloc(1, 0, {0xFFFFFFFEu})}})},
      {"RELC of 6 bytes",
       Container({{"RBHH", Dir({8, 8})}, {"BODY", Bytes(8, 0)}, {"BODY", Bytes(8, 0)}, {"RELC", Bytes(6, 0)}})},
      {"RELC of 10 bytes",
       Container({{"RBHH", Dir({8, 8})}, {"BODY", Bytes(8, 0)}, {"BODY", Bytes(8, 0)}, {"RELC", Bytes(10, 0)}})},
      {"RELC into an entry without a block",
       Container({{"RBHH", Dir({8, 0})}, {"BODY", Bytes(8, 0)}, {"BODY", {}}, {"RELC", Reloc(1, 0, {0})}})},
      {"RELC from an entry without a block",
       Container({{"RBHH", Dir({8, 0})}, {"BODY", Bytes(8, 0)}, {"BODY", {}}, {"RELC", Reloc(0, 1, {0})}})},
      {"RELC before its target's BODY",
       Container({{"RBHH", Dir({8, 8})}, {"BODY", Bytes(8, 0)}, {"RELC", Reloc(1, 0, {0})}, {"BODY", Bytes(8, 0)}})},
      {"RELC into a block whose BODY never came",
       Container({{"RBHH", Dir({8, 8})}, {"BODY", Bytes(8, 0)}, {"RELC", Reloc(1, 0, {0})}})},

      {"length larger than the file", WithLength(Valid(), 1)},
      {"a chunk running past length", WithLength(Valid(), -3)},
      {"a truncated last chunk", truncated},
      {"bytes short of a chunk header inside length", trailing},
      {"no memory for the directory", Container({{"RBHH", Bytes(12 * 400000, 0)}})},
      {"no memory for a block",
       Container({{"RBHH", Dir({16, 5000000})}, {"BODY", Bytes(16, 0)}, {"BODY", Bytes(5000000, 0)}})},
  };
  for (const auto& [name, bytes] : cases) {
    // Taken anew for each case, so a leak is reported under the name of the case that caused it
    // and does not fail those after it.
    uint64_t freeBefore = FreeTotal();
    EXPECT_EQ(Load(bytes), nullptr) << name;
    EXPECT_EQ(FreeTotal(), freeBefore) << name;
    EXPECT_EQ(disk_file, -1) << name;
  }
  // Damage is reported by the null result without a message box, unlike a missing file.
  EXPECT_TRUE(plat::TakeShownBoxes().empty());
  // The undamaged bundle loads.
  RBHDirectory* dir = Load(Valid());
  // Shows that the bundle the cases were built from is valid, so they failed for their damage, and
  // that the loader still works after all the refusals.
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(RBHPointer(WordAt(RBHPointer(dir->entry[1].data), 0)),
            static_cast<uint8_t*>(RBHPointer(dir->entry[0].data)) + 4);
  FreeRBHFile(dir);
}

}  // namespace
