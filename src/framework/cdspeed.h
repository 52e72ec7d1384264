// The disc speed test: one timed read of up to 1,000,000 bytes of the probe
// movie, rated in bytes per millisecond (about kB per second). The game-loop
// task runs it at its creation until a start has passed it.
#pragma once

#include "platform/files.h"

// The probe movie, which the disc check opens and the speed test reads, and
// the size of the buffers data paths are built in.
constexpr const char* kProbeMoviePath = "E:\\QUELFIRE\\MOVIES\\1M1S.NMM";
constexpr int kDataPathSize = 128;

// Copies a data path into `out` (kDataPathSize bytes) with its first
// character replaced by the data drive letter `_drive`.
void DataDrivePath(const char* path, char* out);

// The bytes the test reads, and the lowest rate that passes.
constexpr DWORD kCDSpeedReadBytes = 1000000;
constexpr int kCDSpeedMinimum = 450;

// The bytes really read divided by the milliseconds the read took (a read
// faster than the tick count's resolution counts as 1 ms); 0 when the probe
// file cannot be opened or nothing could be read.
int CDSpeed(void);

// The read the test times: ReadFile, unless a test puts a slower one here.
extern BOOL (*CDSpeedRead)(HANDLE file, void* buffer, DWORD toRead, DWORD* bytesRead);
