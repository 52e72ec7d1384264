// Secret-room entry: what a fired trigger row turns into (the substitutions,
// the door, the room hits cleared), and the key-code reader of the title
// menu, which switches the arcade rooms (the substitute rooms) on and off.
#pragma once

#include <cstdint>

// Called by the GS_PLAY step once a trigger row has fired; the argument is
// always 1 (the room is entered from a mission segment).
void SecretRoomSetup(int fromSegment);
// SecretTrigger = SecretSubst when there is a substitute and the arcade
// rooms are on (the GS_PLAY step makes the same test itself).
void CheckArcadeRoom(void);

// The key code typed on the title menu: 11 lower-case letters and a 0.
constexpr int kKeyCodeLength = 11;
extern const char KeyCode[kKeyCodeLength + 1];
// Letters matched so far, and VBLcounter at the last key taken.
extern int KeyCodeIndex;
extern uint32_t KeyCodeVBL;
// Keys closer together than this many VBLs count once.
constexpr uint32_t kKeyCodeGap = 4;

// Once a title step: takes a newly pressed key into the match and toggles
// the arcade-rooms flag when the whole code has been typed.
void ProcessKeyCode(void);
// Restarts the match.
void InitKeyCode(void);
