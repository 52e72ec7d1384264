// The frame descriptors of the game's graphics banks and where each bank
// lives: the size (and build-time picture offset) of every picture of the
// main bank "GFX" and of each bonus room's part of the "ROOM" bank, the
// layout of the ROOM bank's frame table, and each bank's frame-table offset,
// texture place and CLUT row. Constant data only (no other header of the
// game or the engine), so that the sample disc's bank writer builds its
// files from the same tables the game reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// One picture of a bank. The game reads height and width; format and offset
// tell how the bank's picture data was laid out when it was built.
struct FrameDef {
  int32_t format;  // 0 = 16-bit pixels, 1 = 8-bit pixels
  int32_t offset;  // byte offset in the bank's picture data; 0 = not stored
  int32_t height;
  int32_t width;
};

namespace framedefs {

// A run of consecutive frames of one format and size.
struct FrameRun {
  int first, last;  // inclusive
  int32_t format, height, width;
};

// The first stored picture starts here; each further stored one starts where
// the previous stored one ends.
constexpr int32_t kFirstOffset = 512;

constexpr int32_t PictureBytes(const FrameDef& d) { return d.height * d.width * (d.format == 0 ? 2 : 1); }

// Builds a table from runs in frame order that cover frames 0..N-1 once;
// frames from `firstUnstored` on get offset 0.
template <size_t N, size_t R>
constexpr std::array<FrameDef, N> BuildTable(const FrameRun (&runs)[R], int firstUnstored) {
  std::array<FrameDef, N> table{};
  int32_t offset = kFirstOffset;
  int next = 0;
  for (const FrameRun& r : runs) {
    if (r.first != next || r.last < r.first) throw "runs must cover the frames in order";
    for (int f = r.first; f <= r.last; ++f) {
      FrameDef d{r.format, 0, r.height, r.width};
      if (f < firstUnstored) {
        d.offset = offset;
        offset += PictureBytes(d);
      }
      table[size_t(f)] = d;
    }
    next = r.last + 1;
  }
  if (size_t(next) != N) throw "runs must cover every frame";
  return table;
}

// The main bank: frames 0-305 stored, 306-360 not.
constexpr FrameRun kGfxRuns[] = {
    {0, 13, 0, 128, 64},    {14, 23, 0, 14, 12},    {24, 24, 0, 15, 16},    {25, 34, 0, 14, 12},
    {35, 35, 0, 15, 16},    {36, 45, 0, 14, 12},    {46, 46, 0, 16, 48},    {47, 47, 0, 12, 32},
    {48, 57, 0, 8, 8},      {58, 83, 0, 7, 8},      {84, 84, 0, 8, 8},      {85, 106, 0, 64, 64},
    {107, 109, 0, 7, 8},    {110, 110, 0, 12, 84},  {111, 115, 0, 8, 8},    {116, 135, 0, 64, 64},
    {136, 164, 0, 18, 16},  {165, 165, 0, 18, 12},  {166, 166, 0, 22, 16},  {167, 176, 0, 128, 128},
    {177, 177, 0, 16, 8},   {178, 178, 0, 17, 8},   {179, 179, 0, 18, 8},   {180, 180, 0, 33, 116},
    {181, 182, 0, 14, 16},  {183, 191, 0, 64, 64},  {192, 192, 0, 24, 104}, {193, 193, 0, 24, 100},
    {194, 196, 0, 15, 60},  {197, 197, 0, 15, 64},  {198, 198, 0, 15, 60},  {199, 199, 0, 15, 64},
    {200, 202, 0, 15, 60},  {203, 203, 0, 15, 64},  {204, 204, 0, 15, 60},  {205, 205, 0, 15, 64},
    {206, 211, 0, 16, 108}, {212, 216, 0, 128, 128}, {217, 225, 0, 100, 100}, {226, 231, 1, 128, 104},
    {232, 240, 1, 240, 168}, {241, 250, 1, 24, 32}, {251, 252, 1, 38, 72},  {253, 256, 0, 8, 8},
    {257, 257, 0, 89, 100}, {258, 287, 0, 35, 24},  {288, 289, 0, 130, 112}, {290, 290, 0, 38, 116},
    {291, 292, 0, 130, 112}, {293, 294, 0, 14, 16}, {295, 298, 0, 15, 64},  {299, 300, 0, 40, 260},
    {301, 301, 0, 16, 40},  {302, 302, 0, 16, 60},  {303, 303, 0, 16, 8},   {304, 304, 0, 17, 8},
    {305, 305, 0, 18, 8},
    // Not stored in the bank's picture data.
    {306, 306, 0, 128, 112}, {307, 327, 0, 240, 160}, {328, 335, 0, 24, 24}, {336, 336, 0, 16, 16},
    {337, 337, 0, 160, 128}, {338, 339, 0, 24, 120}, {340, 340, 0, 160, 128}, {341, 341, 0, 24, 104},
    {342, 342, 0, 24, 88},  {343, 343, 0, 160, 128}, {344, 345, 0, 24, 120}, {346, 346, 0, 160, 128},
    {347, 347, 0, 24, 104}, {348, 348, 0, 24, 88},  {349, 349, 0, 160, 128}, {350, 351, 0, 24, 120},
    {352, 352, 0, 160, 128}, {353, 353, 0, 24, 24}, {354, 354, 0, 24, 32},  {355, 355, 0, 160, 128},
    {356, 357, 0, 24, 120}, {358, 358, 0, 160, 128}, {359, 359, 0, 24, 24}, {360, 360, 0, 24, 32},
};

constexpr FrameRun kHeadsRuns[] = {{0, 5, 0, 64, 64}};
constexpr FrameRun kSharkRuns[] = {{0, 27, 0, 44, 80}, {28, 45, 0, 36, 92}};
constexpr FrameRun kDuck2Runs[] = {{0, 1, 0, 68, 32}};
constexpr FrameRun kCarRaceRuns[] = {{0, 1, 0, 48, 48}, {2, 3, 0, 33, 120}};
constexpr FrameRun kHorseRaceRuns[] = {{0, 1, 0, 48, 48}, {2, 5, 0, 60, 112}};
constexpr FrameRun kClownRuns[] = {{0, 0, 0, 16, 16}, {1, 22, 0, 88, 88}};
constexpr FrameRun kLedgeRuns[] = {{0, 0, 0, 51, 48}, {1, 1, 0, 48, 36}, {2, 2, 0, 40, 48}};
constexpr FrameRun kCompuBrickRuns[] = {{0, 0, 0, 22, 22}, {1, 2, 0, 23, 27}};
constexpr FrameRun kBoardRuns[] = {{0, 0, 0, 35, 35}};
constexpr FrameRun kSubRuns[] = {{0, 4, 0, 23, 78}};
constexpr FrameRun kRockRuns[] = {{0, 15, 0, 64, 80}};

}  // namespace framedefs

constexpr int kGfxFrames = 361;

// The main bank, indexed like gfx_frames.
inline constexpr std::array<FrameDef, kGfxFrames> gfx_frame_def =
    framedefs::BuildTable<kGfxFrames>(framedefs::kGfxRuns, 306);

// The bonus rooms, each indexed like its view of RoomFrames. The heads and
// the sharks are stored from offset 512 on; the rest have offset 0.
inline constexpr std::array<FrameDef, 6> heads_frame_def = framedefs::BuildTable<6>(framedefs::kHeadsRuns, 6);
inline constexpr std::array<FrameDef, 46> shark_frame_def = framedefs::BuildTable<46>(framedefs::kSharkRuns, 46);
inline constexpr std::array<FrameDef, 2> duck2_frame_def = framedefs::BuildTable<2>(framedefs::kDuck2Runs, 0);
inline constexpr std::array<FrameDef, 4> carrace_frame_def = framedefs::BuildTable<4>(framedefs::kCarRaceRuns, 0);
inline constexpr std::array<FrameDef, 6> horserace_frame_def =
    framedefs::BuildTable<6>(framedefs::kHorseRaceRuns, 0);
inline constexpr std::array<FrameDef, 23> clown_frame_def = framedefs::BuildTable<23>(framedefs::kClownRuns, 0);
inline constexpr std::array<FrameDef, 3> ledge_frame_def = framedefs::BuildTable<3>(framedefs::kLedgeRuns, 0);
inline constexpr std::array<FrameDef, 3> compubrick_frame_def =
    framedefs::BuildTable<3>(framedefs::kCompuBrickRuns, 0);
inline constexpr std::array<FrameDef, 1> board_frame_def = framedefs::BuildTable<1>(framedefs::kBoardRuns, 0);
inline constexpr std::array<FrameDef, 5> sub_frame_def = framedefs::BuildTable<5>(framedefs::kSubRuns, 0);
inline constexpr std::array<FrameDef, 16> rock_frame_def = framedefs::BuildTable<16>(framedefs::kRockRuns, 0);

// The ROOM bank's frame table: entry 0 the bonus plate (320 x 148), then
// each room's frames from its first entry; the card room's 25 pictures
// (52 x 72: the back, then each face with its two taken forms) have no
// descriptor table of their own.
constexpr int kRoomPlateFrame = 0;
constexpr int kRoomSharkFirst = 1;
constexpr int kRoomHeadsFirst = 47;
constexpr int kRoomCardFirst = 53;
constexpr int kRoomDuck2First = 78;
constexpr int kRoomCarRaceFirst = 80;
constexpr int kRoomHorseRaceFirst = 84;
constexpr int kRoomClownFirst = 90;
constexpr int kRoomLedgeFirst = 113;
constexpr int kRoomCompuBrickFirst = 116;
constexpr int kRoomBoardFirst = 119;
constexpr int kRoomSubFirst = 120;
constexpr int kRoomRockFirst = 125;
constexpr int kRoomFrames = 141;
constexpr int kRoomCardFrames = 25;
constexpr int32_t kRoomPlateWidth = 320, kRoomPlateHeight = 148;
constexpr int32_t kCardWidth = 52, kCardHeight = 72;

// The credits bank's frame table: the pages' pictures (their sizes are the
// bank's own; the game reads none).
constexpr int kCreditFrames = 12;

// Where a bank lives: its frame table's offset in the data of the bundle's
// first block, its picture's place in the word view of texture memory, the
// CLUT row its palette file is moved to, and the frames the game indexes.
struct BankPlace {
  uint32_t tableOffset;
  int16_t vx, vy;
  uint16_t cy;
  int frames;
};

constexpr BankPlace kGfxBank{49244, 0, 0, 266, kGfxFrames};
constexpr BankPlace kRoomBank{10700, 1280, 256, 482, kRoomFrames};
constexpr BankPlace kCreditBank{1744, 256, 256, 426, kCreditFrames};
