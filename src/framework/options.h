// The options record: every player-adjustable setting in one record, the
// global GameOptions, read directly by its users. It is stored whole in the
// registry as the preference block "Options", a 388-byte image of 97
// little-endian signed 32-bit words (a file format: the image is written and
// read field by field, whatever the host).
#pragma once

#include <cstdint>

// Fire and reload kinds of a controller record; any other value: a key.
constexpr int32_t BIND_JOY_BUTTON = 101;
constexpr int32_t BIND_MOUSE_BUTTON = 102;

// One controller's bindings: 60 bytes, 15 words.
struct ControllerConfig {
  int32_t reserved0;   // 0
  int32_t reserved4;   // 4
  int32_t up;          // 8   keys: Windows virtual-key codes (keyboard records)
  int32_t down;        // 12
  int32_t left;        // 16
  int32_t right;       // 20
  int32_t firekind;    // 24  BIND_JOY_BUTTON, BIND_MOUSE_BUTTON or a key
  int32_t fire;        // 28  button index (mouse 0 left, 1 right) or key
  int32_t reloadkind;  // 32
  int32_t reload;      // 36
  int32_t reserved40;  // 40
  int32_t reserved44;  // 44
  int32_t reserved48;  // 48
  int32_t invert;      // 52  nonzero: vertical direction turned around
  int32_t joymode;     // 56  1 absolute, 2 relative, other digital
};
constexpr int kControllerConfigSize = 60;

// The five controller records, in their order in the record.
enum ControllerRecord : int {
  CONFIG_MOUSE = 0,
  CONFIG_JOYSTICK1 = 1,
  CONFIG_JOYSTICK2 = 2,
  CONFIG_KEYBOARD1 = 3,
  CONFIG_KEYBOARD2 = 4,
  CONFIG_COUNT = 5,
};

struct GameOptionsRecord {
  int32_t version;        // 0   OPTIONS_VERSION
  int32_t fxvolume;       // 4   0..248, one-shot sound codes
  int32_t musicvolume;    // 8   0..248, music loops; /17 the movie volume
  int32_t reserved12;     // 12
  int32_t reserved16;     // 16
  int32_t sound;          // 20  sound switch, shown by the options menu
  int32_t reserved24;     // 24
  int32_t reserved28;     // 28
  int32_t difficulty;     // 32  0..4
  int32_t lives;          // 36  3..7
  int32_t coins[2];       // 40, 44  coins put into each slot at a coin reset
  int32_t innocentdelay;  // 48  index into the game's eight innocent delays
  int32_t language;       // 52  0, 1, 2, 5 English; 3 Spanish; 4 French; 6 Italian
  int32_t splat;          // 56  enemy hit animations use their splat frames
  int32_t content;        // 60  content switch
  int32_t secretrooms;    // 64  secret-room triggers tested
  int32_t reserved68;     // 68
  int32_t controller[2];  // 72, 76  controller code of player 0 (left), 1 (right)
  ControllerConfig config[CONFIG_COUNT];  // 80, 140, 200, 260, 320
  int32_t arcaderooms;    // 380 secret-room substitutes apply
  int32_t disctested;     // 384 the disc speed test has passed
};

constexpr int OPTIONS_VERSION = 257;
constexpr int kGameOptionsSize = 388;
constexpr const char* kOptionsBlockName = "Options";

// Byte offsets of the record's words in the stored image.
constexpr int kOptControllerOffset = 72;
constexpr int kOptConfigOffset = 80;
constexpr int kOptArcadeRoomsOffset = 380;
constexpr int kOptDiscTestedOffset = 384;

extern GameOptionsRecord GameOptions;

// Writes the default settings into `options`; the words without a default
// (reserved words, the reserved controller words, the records of joystick 2
// and keyboard 2) keep what they hold.
void SetDefaultGameOptions(GameOptionsRecord* options);

// The 388-byte stored image of a record, and back.
void GameOptionsToBytes(const GameOptionsRecord* options, uint8_t image[kGameOptionsSize]);
void GameOptionsFromBytes(const uint8_t image[kGameOptionsSize], GameOptionsRecord* options);

// Sets every word that selects memory (innocent-delay index, language, key
// codes, joystick and mouse button numbers) and lies outside its range back
// to its default; returns how many were reset. Words that only count or
// compare are left as they are.
int CheckGameOptions(GameOptionsRecord* options);

// Loads "Options" into GameOptions. A block of exactly 388 bytes is taken
// into the record; when there is none, or its version word is not 257, the
// defaults are written over what the record holds (so an old record's
// words without a default survive) and saved at once. Returns 1 when the
// stored record was taken, 0 when the defaults were written.
int LoadGameOptions(void);

// Saves GameOptions as "Options"; 1 on success, 0 when the write failed.
int SaveGameOptions(void);
