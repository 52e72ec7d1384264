// Sound codes: the game asks for sounds by small integer codes, which are
// sound-bank indices. Most codes play their bank entry once at the effects
// volume of the options; eighteen start a looping sound (the helicopter at
// the effects volume, seventeen music loops at the music volume) only when
// it is not running, and remember its channel so that it can be stopped,
// silenced while the game is paused and restored; a few stop loops and some
// are ignored. Every call is a synchronous message to the sound task.
//
// kSoundCodes lists every code with what it does, for the writer of the sound
// bank (every code of the game gets an entry; the loop codes' entries loop).
#pragma once

#include <array>
#include <cstdint>

// The codes with a name of their own.
enum SoundCode : int {
  AUD_SELECT_P1 = 12,  // a menu item chosen by player 0 (13: player 1)
  AUD_SELECT_P2 = 13,
  AUD_HELICOPTER_ON = 42,
  AUD_HELICOPTER_OFF = 57,
  AUD_STOP_LOOPS = 58,
  AUD_STOP_SELECT1 = 60,
  AUD_STOP_SELECT2 = 61,
  AUD_STOP_SELECT3 = 62,
  AUD_LOOP_SELECT1 = 63,  // the select musics
  AUD_LOOP_SELECT2 = 64,
  AUD_LOOP_SELECT3 = 65,
  AUD_LOOP_STATUS1A = 66,  // the statistics musics
  AUD_LOOP_STATUS1B = 67,
  AUD_LOOP_STATUS1C = 70,
  AUD_LOOP_STATUS2A = 71,
  AUD_LOOP_STATUS2B = 76,
  AUD_LOOP_STATUS2C = 77,
  AUD_LOOP_STATUS3A = 78,
  AUD_LOOP_HISCORE = 79,
  AUD_LOOP_STATUS3B = 85,
  AUD_LOOP_CLOWN = 93,  // the bonus-room musics
  AUD_LOOP_DUCK2 = 94,
  AUD_LOOP_STAR = 95,
  AUD_LOOP_SHARK = 96,
  AUD_LOOP_CARD = 97,
};

// What a code does.
enum SoundCodeKind : uint8_t {
  SOUNDCODE_ONESHOT = 0,  // plays its entry once at the effects volume
  SOUNDCODE_LOOP = 1,     // starts its looping entry unless it runs
  SOUNDCODE_IGNORED = 2,  // nothing
  SOUNDCODE_CONTROL = 3,  // stops loops; its own entry is never played
};

struct SoundCodeInfo {
  int code;
  const char* name;
  SoundCodeKind kind;
};

// The codes of the game: 0..97. (A code is taken modulo 256 as a bank index;
// the game asks for none above 97.)
constexpr int kSoundCodeCount = 98;
constexpr std::array<SoundCodeInfo, kSoundCodeCount> kSoundCodes = {{
    {0, "AUD_SFX_00", SOUNDCODE_ONESHOT},
    {1, "AUD_SFX_01", SOUNDCODE_ONESHOT},
    {2, "AUD_SFX_02", SOUNDCODE_ONESHOT},
    {3, "AUD_SFX_03", SOUNDCODE_ONESHOT},
    {4, "AUD_SFX_04", SOUNDCODE_ONESHOT},
    {5, "AUD_SFX_05", SOUNDCODE_ONESHOT},
    {6, "AUD_SFX_06", SOUNDCODE_ONESHOT},
    {7, "AUD_SFX_07", SOUNDCODE_ONESHOT},
    {8, "AUD_SFX_08", SOUNDCODE_ONESHOT},
    {9, "AUD_SFX_09", SOUNDCODE_ONESHOT},
    {10, "AUD_SFX_10", SOUNDCODE_ONESHOT},
    {11, "AUD_SFX_11", SOUNDCODE_ONESHOT},
    {12, "AUD_SELECT_P1", SOUNDCODE_ONESHOT},
    {13, "AUD_SELECT_P2", SOUNDCODE_ONESHOT},
    {14, "AUD_SFX_14", SOUNDCODE_ONESHOT},
    {15, "AUD_SFX_15", SOUNDCODE_ONESHOT},
    {16, "AUD_SFX_16", SOUNDCODE_ONESHOT},
    {17, "AUD_SFX_17", SOUNDCODE_ONESHOT},
    {18, "AUD_SFX_18", SOUNDCODE_ONESHOT},
    {19, "AUD_SFX_19", SOUNDCODE_ONESHOT},
    {20, "AUD_SFX_20", SOUNDCODE_ONESHOT},
    {21, "AUD_SFX_21", SOUNDCODE_ONESHOT},
    {22, "AUD_SFX_22", SOUNDCODE_ONESHOT},
    {23, "AUD_SFX_23", SOUNDCODE_ONESHOT},
    {24, "AUD_SFX_24", SOUNDCODE_ONESHOT},
    {25, "AUD_SFX_25", SOUNDCODE_ONESHOT},
    {26, "AUD_SFX_26", SOUNDCODE_ONESHOT},
    {27, "AUD_SFX_27", SOUNDCODE_ONESHOT},
    {28, "AUD_SFX_28", SOUNDCODE_ONESHOT},
    {29, "AUD_SFX_29", SOUNDCODE_ONESHOT},
    {30, "AUD_SFX_30", SOUNDCODE_ONESHOT},
    {31, "AUD_SFX_31", SOUNDCODE_ONESHOT},
    {32, "AUD_SFX_32", SOUNDCODE_ONESHOT},
    {33, "AUD_SFX_33", SOUNDCODE_ONESHOT},
    {34, "AUD_SFX_34", SOUNDCODE_ONESHOT},
    {35, "AUD_SFX_35", SOUNDCODE_ONESHOT},
    {36, "AUD_SFX_36", SOUNDCODE_ONESHOT},
    {37, "AUD_SFX_37", SOUNDCODE_ONESHOT},
    {38, "AUD_SFX_38", SOUNDCODE_ONESHOT},
    {39, "AUD_SFX_39", SOUNDCODE_ONESHOT},
    {40, "AUD_SFX_40", SOUNDCODE_ONESHOT},
    {41, "AUD_SFX_41", SOUNDCODE_ONESHOT},
    {42, "AUD_HELICOPTER_ON", SOUNDCODE_LOOP},
    {43, "AUD_SFX_43", SOUNDCODE_ONESHOT},
    {44, "AUD_SFX_44", SOUNDCODE_IGNORED},
    {45, "AUD_SFX_45", SOUNDCODE_IGNORED},
    {46, "AUD_SFX_46", SOUNDCODE_IGNORED},
    {47, "AUD_SFX_47", SOUNDCODE_IGNORED},
    {48, "AUD_SFX_48", SOUNDCODE_IGNORED},
    {49, "AUD_SFX_49", SOUNDCODE_IGNORED},
    {50, "AUD_SFX_50", SOUNDCODE_IGNORED},
    {51, "AUD_SFX_51", SOUNDCODE_IGNORED},
    {52, "AUD_SFX_52", SOUNDCODE_IGNORED},
    {53, "AUD_SFX_53", SOUNDCODE_IGNORED},
    {54, "AUD_SFX_54", SOUNDCODE_IGNORED},
    {55, "AUD_SFX_55", SOUNDCODE_IGNORED},
    {56, "AUD_SFX_56", SOUNDCODE_IGNORED},
    {57, "AUD_HELICOPTER_OFF", SOUNDCODE_CONTROL},
    {58, "AUD_STOP_LOOPS", SOUNDCODE_CONTROL},
    {59, "AUD_SFX_59", SOUNDCODE_IGNORED},
    {60, "AUD_STOP_SELECT1", SOUNDCODE_CONTROL},
    {61, "AUD_STOP_SELECT2", SOUNDCODE_CONTROL},
    {62, "AUD_STOP_SELECT3", SOUNDCODE_CONTROL},
    {63, "AUD_LOOP_SELECT1", SOUNDCODE_LOOP},
    {64, "AUD_LOOP_SELECT2", SOUNDCODE_LOOP},
    {65, "AUD_LOOP_SELECT3", SOUNDCODE_LOOP},
    {66, "AUD_LOOP_STATUS1A", SOUNDCODE_LOOP},
    {67, "AUD_LOOP_STATUS1B", SOUNDCODE_LOOP},
    {68, "AUD_SFX_68", SOUNDCODE_ONESHOT},
    {69, "AUD_SFX_69", SOUNDCODE_ONESHOT},
    {70, "AUD_LOOP_STATUS1C", SOUNDCODE_LOOP},
    {71, "AUD_LOOP_STATUS2A", SOUNDCODE_LOOP},
    {72, "AUD_SFX_72", SOUNDCODE_ONESHOT},
    {73, "AUD_SFX_73", SOUNDCODE_ONESHOT},
    {74, "AUD_SFX_74", SOUNDCODE_ONESHOT},
    {75, "AUD_SFX_75", SOUNDCODE_ONESHOT},
    {76, "AUD_LOOP_STATUS2B", SOUNDCODE_LOOP},
    {77, "AUD_LOOP_STATUS2C", SOUNDCODE_LOOP},
    {78, "AUD_LOOP_STATUS3A", SOUNDCODE_LOOP},
    {79, "AUD_LOOP_HISCORE", SOUNDCODE_LOOP},
    {80, "AUD_SFX_80", SOUNDCODE_ONESHOT},
    {81, "AUD_SFX_81", SOUNDCODE_ONESHOT},
    {82, "AUD_SFX_82", SOUNDCODE_ONESHOT},
    {83, "AUD_SFX_83", SOUNDCODE_ONESHOT},
    {84, "AUD_SFX_84", SOUNDCODE_ONESHOT},
    {85, "AUD_LOOP_STATUS3B", SOUNDCODE_LOOP},
    {86, "AUD_SFX_86", SOUNDCODE_ONESHOT},
    {87, "AUD_SFX_87", SOUNDCODE_ONESHOT},
    {88, "AUD_SFX_88", SOUNDCODE_ONESHOT},
    {89, "AUD_SFX_89", SOUNDCODE_ONESHOT},
    {90, "AUD_SFX_90", SOUNDCODE_ONESHOT},
    {91, "AUD_SFX_91", SOUNDCODE_ONESHOT},
    {92, "AUD_SFX_92", SOUNDCODE_ONESHOT},
    {93, "AUD_LOOP_CLOWN", SOUNDCODE_LOOP},
    {94, "AUD_LOOP_DUCK2", SOUNDCODE_LOOP},
    {95, "AUD_LOOP_STAR", SOUNDCODE_LOOP},
    {96, "AUD_LOOP_SHARK", SOUNDCODE_LOOP},
    {97, "AUD_LOOP_CARD", SOUNDCODE_LOOP},
}};

// The loop channel handles: the sound task's channel of each running loop,
// -1 while it is not running.
extern int helicopter_chan, select1_chan, select2_chan, select3_chan;
extern int status1a_chan, status1b_chan, status1c_chan;
extern int status2a_chan, status2b_chan, status2c_chan;
extern int status3a_chan, status3b_chan;
extern int hiscore_chan, clown_chan, duck2_chan, star_chan, shark_chan, card_chan;

// The helicopter loop runs: set by AUD_HELICOPTER_ON, cleared by
// AUD_HELICOPTER_OFF and AUD_STOP_LOOPS, and by the game itself.
extern int ChopperSoundOn;

// Sets every loop handle to -1; returns 0. The argument is not used.
int aud_init(int unused);
// Plays or controls a sound by code; returns a channel, or -1.
int aud_put(int code);
// Plays bank entry code & 0xFF once at calc_volume(distance, volume) and
// calc_pan(pan); the sound task's channel, or -1.
int aud_put_loc(int code, int distance, int pan, int volume);
// volume x 546 x (120 - distance) / 255, held to the sound task's 0..65535.
int calc_volume(int distance, int volume);
// 3 x pan, held to a signed 16-bit pan.
int calc_pan(int pan);
// Plays the code in the record's first byte once at the effects volume;
// returns 0.
int aud_mput(const unsigned char* record);
// Sets a channel's level to calc_volume(0, volume) (pan 0); returns the sound
// task's result (0). A channel below 0 sends nothing.
int aud_change_channel_volume(int channel, int volume);
// Silences every running loop, and restores them all at the music volume.
void aud_pause_looping(void);
void aud_unpause_looping(void);
int aud_setvol(void);       // returns 0
void aud_adj_volume(void);  // does nothing
