// The secret bonus rooms' steps (the target rooms, the star room) and the
// release of the room targets. Not written yet; their stand-ins are in
// stubs_flow.cpp.
#pragma once

// One step of a timed target room while its time lasts.
void SharkPlay(void);
void HeadPlay(void);
void Duck2Play(void);
void CarRacePlay(void);
void HorseRacePlay(void);
void ClownPlay(void);
void LedgePlay(void);
void CompuBrickPlay(void);
void BoardPlay(void);
void SubPlay(void);
void RockPlay(void);
// One step of the star room; nonzero when the room is over.
int StarPlay(void);
// The star room's counts.
extern int Starleftcount, Starrightcount;
// Frees the room targets and their sprites; safe with none.
void ClearAllTargets(void);
