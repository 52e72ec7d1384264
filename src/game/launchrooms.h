// The launched-target rooms: sharks (with swimmers), ducks and submarines
// cross the screen from either side, heads and rocks drop from above.
// Targets are launched at intervals and on counted hits; each counted hit
// adds one to the shooter's SecretHits. The rooms' steps are declared with
// the other rooms' in rooms.h; this header gives the launch operations.
#pragma once

// The heads bank's frames in the order the heads appear (the position last
// used is HeadIndex, roomtargets.h).
extern const int headtab[6];

// Each takes the lowest free target slot; with every slot in play it
// launches nothing.
void LaunchShark(void);
void LaunchDuck(void);
void LaunchSub(void);
void LaunchRock(void);
// 1 when a target was launched, 0 when every slot was in play.
int LaunchSwimmer(void);
int LaunchHead(void);
