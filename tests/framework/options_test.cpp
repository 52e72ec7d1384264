// The options record: the exact 388-byte image of the defaults (worked out
// word by word from the record's layout), a record of an older version
// merged with the defaults, blocks that are short, long, of another type or
// missing taking the defaults, and the words that select memory set back to
// their defaults after a load while the counting words stay as stored.
#include "framework/options.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <vector>

#include "framework/prefs.h"
#include "support/platform_fixture.h"

namespace {

using Image = std::array<uint8_t, kGameOptionsSize>;

// The words the defaults set, by byte offset in the image.
struct Word {
  int offset;
  int32_t value;
};
constexpr Word kDefaults[] = {
    {0, 257},   {4, 128},  {8, 128},  {20, 1},  {24, 0},  {28, 0},  {32, 2},  {36, 4},  {40, 6},
    {44, 6},    {48, 3},   {52, 0},   {56, 1},  {60, 1},  {64, 1},  {72, 4},  {76, 0},
    // mouse record at 80: fire kind, fire, reload kind, reload, invert
    {104, 102}, {108, 0},  {112, 102}, {116, 1}, {132, 0},
    // joystick 1 record at 140: the same, and the joystick mode
    {164, 101}, {168, 0},  {172, 101}, {176, 1}, {192, 0}, {196, 106},
    // keyboard 1 record at 260: up, down, left, right, fire, reload
    {268, 38},  {272, 40}, {276, 37}, {280, 39}, {288, 17}, {296, 18},
    {380, 1},   {384, 0},
};

int32_t WordAt(const Image& image, int offset) {
  return int32_t(uint32_t(image[offset]) | uint32_t(image[offset + 1]) << 8 | uint32_t(image[offset + 2]) << 16 |
                 uint32_t(image[offset + 3]) << 24);
}

void PutWord(Image* image, int offset, int32_t value) {
  for (int i = 0; i < 4; ++i) (*image)[offset + i] = uint8_t(uint32_t(value) >> (8 * i));
}

// An image whose every word holds `fill(offset)`, then the defaults.
template <typename F>
Image ImageOf(F fill, bool withDefaults) {
  Image image{};
  for (int offset = 0; offset < kGameOptionsSize; offset += 4) PutWord(&image, offset, fill(offset));
  if (withDefaults) {
    for (const Word& w : kDefaults) PutWord(&image, w.offset, w.value);
  }
  return image;
}

Image DefaultImage() {
  return ImageOf([](int) { return 0; }, true);
}

Image ImageOfRecord(const GameOptionsRecord& record) {
  Image image{};
  GameOptionsToBytes(&record, image.data());
  return image;
}

Image StoredOptions() {
  Image image{};
  image.fill(0xEE);
  EXPECT_EQ(GPR_GetPreferencesBlock("Options", image.data(), kGameOptionsSize), kGameOptionsSize);
  return image;
}

TEST(OptionsImage, DefaultsOfAZeroRecord) {
  GameOptionsRecord record{};
  SetDefaultGameOptions(&record);
  const Image image = ImageOfRecord(record);
  EXPECT_EQ(image, DefaultImage());
  // A few bytes as they lie on disc.
  EXPECT_EQ(image[0], 0x01);
  EXPECT_EQ(image[1], 0x01);
  EXPECT_EQ(image[4], 0x80);
  EXPECT_EQ(image[164], 0x65);
  EXPECT_EQ(image[196], 0x6A);
  EXPECT_EQ(image[288], 0x11);
  // The record in memory names the same words.
  EXPECT_EQ(record.config[CONFIG_KEYBOARD1].fire, 17);
  EXPECT_EQ(record.config[CONFIG_JOYSTICK1].joymode, 106);
  EXPECT_EQ(record.controller[0], 4);
}

TEST(OptionsImage, EveryWordKeepsItsPlace) {
  // Word i holds a value that shows its place and uses every byte.
  const Image image = ImageOf([](int offset) { return int32_t(0x01020300u + uint32_t(offset) * 0x01010101u); }, false);
  GameOptionsRecord record{};
  GameOptionsFromBytes(image.data(), &record);
  EXPECT_EQ(ImageOfRecord(record), image);
  EXPECT_EQ(record.reserved68, WordAt(image, 68));
  EXPECT_EQ(record.config[CONFIG_KEYBOARD2].joymode, WordAt(image, 376));
  EXPECT_EQ(record.disctested, WordAt(image, 384));
  // Negative words too.
  GameOptionsRecord negative{};
  negative.difficulty = -2;
  EXPECT_EQ(WordAt(ImageOfRecord(negative), 32), -2);
}

class OptionsLoad : public test::HeadlessTest {
 protected:
  void Store(const void* data, size_t size, DWORD type = REG_BINARY) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kVersionKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "Options", 0, type, static_cast<const BYTE*>(data), DWORD(size)), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  void Store(const Image& image) { Store(image.data(), image.size()); }
};

TEST_F(OptionsLoad, StoredRecordIsTakenUnchanged) {
  Image image = DefaultImage();
  PutWord(&image, 12, 77);     // reserved words are kept
  PutWord(&image, 36, 6);      // lives
  PutWord(&image, 384, 1);     // the disc speed test has passed
  Store(image);
  EXPECT_EQ(LoadGameOptions(), 1);
  EXPECT_EQ(ImageOfRecord(GameOptions), image);
  EXPECT_EQ(GameOptions.lives, 6);
}

TEST_F(OptionsLoad, OlderVersionIsMergedWithTheDefaultsAndSaved) {
  // Version 256; every other word holds its index + 1 (all in range).
  Image old = ImageOf([](int offset) { return offset == 0 ? 256 : offset / 4 + 1; }, false);
  Store(old);
  EXPECT_EQ(LoadGameOptions(), 0);
  // The named defaults over the old record: words 12, 16, 68, the reserved
  // controller words and the records of joystick 2 and keyboard 2 survive.
  const Image expected = ImageOf([](int offset) { return offset / 4 + 1; }, true);
  EXPECT_EQ(ImageOfRecord(GameOptions), expected);
  EXPECT_EQ(WordAt(expected, 12), 4);
  EXPECT_EQ(WordAt(expected, 68), 18);
  EXPECT_EQ(WordAt(expected, 200), 51);  // joystick 2's first word
  EXPECT_EQ(StoredOptions(), expected);
}

TEST_F(OptionsLoad, UnusableBlocksGiveTheDefaults) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    DWORD type;
    bool store;
  };
  const Image good = DefaultImage();
  std::vector<uint8_t> longer(good.begin(), good.end());
  longer.resize(400, 0);
  const Case cases[] = {
      {"missing", {}, REG_BINARY, false},
      {"4 bytes holding 257", {0x01, 0x01, 0x00, 0x00}, REG_BINARY, true},
      {"387 bytes", std::vector<uint8_t>(good.begin(), good.end() - 1), REG_BINARY, true},
      {"400 bytes", longer, REG_BINARY, true},
      {"a string", std::vector<uint8_t>(good.begin(), good.end()), REG_SZ, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    if (c.store) Store(c.bytes.data(), c.bytes.size(), c.type);
    // Something in memory that a half-read block would leave behind.
    GameOptions = GameOptionsRecord{};
    GameOptions.lives = 99;
    EXPECT_EQ(LoadGameOptions(), 0);
    Image expected = DefaultImage();
    EXPECT_EQ(ImageOfRecord(GameOptions), expected);
    EXPECT_EQ(StoredOptions(), expected);
  }
}

TEST_F(OptionsLoad, WithoutTheKeyTheDefaultsAreUsedAndNotSaved) {
  std::filesystem::remove_all(platform_->folder() +
                              "/config/quelfire/registry/HKEY_LOCAL_MACHINE/SOFTWARE/Velmora/Quelfire/1.0");
  EXPECT_EQ(LoadGameOptions(), 0);
  EXPECT_EQ(ImageOfRecord(GameOptions), DefaultImage());
  EXPECT_EQ(SaveGameOptions(), 0);
}

TEST_F(OptionsLoad, SaveWritesTheImage) {
  SetDefaultGameOptions(&GameOptions);
  GameOptions.musicvolume = 248;
  GameOptions.controller[0] = 2;
  ASSERT_EQ(SaveGameOptions(), 1);
  Image expected = DefaultImage();
  PutWord(&expected, 8, 248);
  PutWord(&expected, 72, 2);
  EXPECT_EQ(StoredOptions(), expected);
}

// A version-257 record with one word changed: the words that select memory
// take their default when out of range, the others stay as stored.
TEST_F(OptionsLoad, OutOfRangeWordsThatSelectMemoryTakeTheirDefault) {
  struct Case {
    const char* what;
    Word change;
    Word also;  // a second word to change first (offset 0: none)
    int32_t expected;
  };
  const Case cases[] = {
      {"innocent delay -1", {48, -1}, {0, 0}, 3},
      {"innocent delay 8", {48, 8}, {0, 0}, 3},
      {"innocent delay 7", {48, 7}, {0, 0}, 7},
      {"language -3", {52, -3}, {0, 0}, 0},
      {"language 9", {52, 9}, {0, 0}, 0},
      {"language 6", {52, 6}, {0, 0}, 6},
      {"keyboard 1 fire key 300", {288, 300}, {0, 0}, 17},
      {"keyboard 1 fire key 255", {288, 255}, {0, 0}, 255},
      {"keyboard 1 up key -1", {268, -1}, {0, 0}, 38},
      {"keyboard 1 reload key 256", {296, 256}, {0, 0}, 18},
      {"keyboard 2 fire key 256", {348, 256}, {0, 0}, 0},
      {"joystick 1 fire button 8", {168, 8}, {0, 0}, 0},
      {"joystick 1 fire button 7", {168, 7}, {0, 0}, 7},
      {"joystick 1 reload button 40", {176, 40}, {0, 0}, 1},
      {"joystick 1 fire key 200", {168, 200}, {164, 0}, 200},
      {"joystick 1 fire key 400", {168, 400}, {164, 0}, 0},
      {"joystick 2 fire button 9", {228, 9}, {224, 101}, 0},
      {"mouse fire button 2", {108, 2}, {0, 0}, 0},
      {"mouse reload button -1", {116, -1}, {0, 0}, 1},
      {"mouse fire key 32", {108, 32}, {104, 0}, 32},
      {"difficulty 9", {32, 9}, {0, 0}, 9},
      {"lives 0", {36, 0}, {0, 0}, 0},
      {"coins -3", {40, -3}, {0, 0}, -3},
      {"effects volume 100000", {4, 100000}, {0, 0}, 100000},
      {"controller 7", {72, 7}, {0, 0}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    Image image = DefaultImage();
    if (c.also.offset != 0) PutWord(&image, c.also.offset, c.also.value);
    PutWord(&image, c.change.offset, c.change.value);
    Store(image);
    EXPECT_EQ(LoadGameOptions(), 1);
    const Image loaded = ImageOfRecord(GameOptions);
    EXPECT_EQ(WordAt(loaded, c.change.offset), c.expected);
    // Nothing else moved.
    PutWord(&image, c.change.offset, c.expected);
    EXPECT_EQ(loaded, image);
  }
}

}  // namespace
