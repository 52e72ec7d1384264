// Secret-room entry: what a fired trigger row turns into (the substitutions,
// the door, the room hits cleared). Not written yet; its stand-in is in
// stubs_flow.cpp.
#pragma once

// Called by the GS_PLAY step once a trigger row has fired; the argument is
// always 1 (the room is entered from a mission segment).
void SecretRoomSetup(int fromSegment);
