// Disc file access: the data drive and the files read from it.
#pragma once

// Chooses the drive that holds the game's data.
void CDInit(void);
