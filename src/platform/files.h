// The Files face of the platform layer: drive letters mapped to host folders,
// the drive and program-file queries, and reading files named by drive paths
// ("E:\QUELFIRE\ART\GFX\GFX.RBH") through the C runtime's low-level calls,
// its fopen and KERNEL32's file handles.
//
// The drive map: C: is the folder that holds the program; D:, E:, ... are
// CD-ROM drives, first the folders listed in QUELFIRE_CD (':'-separated),
// then the optical media (iso9660, udf) mounted under /media, /run/media and
// /mnt. Paths are resolved case-insensitively component by component; "\" and
// "/" both separate; a path without a drive letter is taken from the root of
// C:, the current drive. "." and ".." components, and paths that would lead
// out of their drive's folder (through a symbolic link), are refused.
//
// Drives are read-only: every open is for reading, whatever access is asked
// for, and only regular files open.
//
// Names: the C runtime's low-level calls keep their Windows names (_open,
// _read, _lseek, _close; the C library here has none of them); its fopen
// would clash with the C library's and is drive_fopen.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32.h"

// ------------------------------------------------------------ drives
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_CDROM = 5;

// The type of the drive whose root is given ("X:\", "X:/" or "X:"; NULL is
// the current drive C:): DRIVE_FIXED for C:, DRIVE_CDROM for a CD-ROM drive,
// DRIVE_NO_ROOT_DIR for any other letter or text.
UINT GetDriveTypeA(const char* rootPathName);
// The program's file, "C:\QUELFIRE.EXE", whatever the module. Copies at most
// size - 1 characters and a terminator; returns the characters copied, or
// `size` when the name was cut.
DWORD GetModuleFileNameA(HINSTANCE module, char* fileName, DWORD size);

// ---------------------------------------------------- C runtime calls
constexpr int _O_RDONLY = 0x0000;
constexpr int _O_BINARY = 0x8000;  // untranslated; every open is

// A descriptor of the file, or -1 (also for any write access).
int _open(const char* path, int flags);
// Bytes read (fewer only at the end of the file), or -1.
int _read(int fd, void* buffer, unsigned int count);
// SEEK_SET, SEEK_CUR or SEEK_END; the new position or -1.
long _lseek(int fd, long offset, int origin);
int _close(int fd);
// fopen of a drive path: the host file opened for reading ("r" or "rb", with
// or without "t"), closed with fclose; NULL for any other mode.
FILE* drive_fopen(const char* path, const char* mode);

// ------------------------------------------------------ KERNEL32 files
using HANDLE = void*;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(intptr_t(-1));

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x00000001u;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002u;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080u;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;

// Opens an existing file (OPEN_EXISTING; any other disposition fails) for
// reading; write access asked for is not granted, as on read-only media.
// Sharing, attributes and flags make no difference. INVALID_HANDLE_VALUE on
// failure.
HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD shareMode, void* securityAttributes,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
// Reads up to `toRead` bytes (fewer only at the end of the file); TRUE unless
// the read fails. `bytesRead` may be NULL.
BOOL ReadFile(HANDLE file, void* buffer, DWORD toRead, DWORD* bytesRead, void* overlapped);
// Moves the file position; `distanceHigh`, when given, carries the high 32
// bits of a 64-bit distance in and of the new position out. Returns the low
// 32 bits of the new position, or INVALID_SET_FILE_POINTER.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);
// The file's length (low 32 bits; the high ones into `sizeHigh` when given),
// or INVALID_FILE_SIZE.
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
// Closes a handle of CreateFileA, or an event or thread of threads.h
// (threads.cpp tells them apart and hands file handles to CloseFileHandle).
BOOL CloseHandle(HANDLE object);

namespace plat {

// Closes a handle of CreateFileA; FALSE for any other value.
BOOL CloseFileHandle(HANDLE file);

// The host file or folder a drive path names, found case-insensitively;
// false when the path is refused or names nothing.
bool ResolveDrivePath(const char* path, std::string* hostPath);

// The host folder of a drive letter (either case), "" when the letter has none.
std::string DriveFolder(char letter);

// Rebuilds the drive map from these folders: C: the program's, D:, E:, ...
// the CD-ROM drives in order (tests).
void SetDriveMap(const std::string& programFolder, const std::vector<std::string>& cdFolders);
// Forgets the map: the next use builds it again from the program's folder,
// QUELFIRE_CD and the mounted media.
void ResetDriveMap();

// The mount points of optical media (iso9660, udf) at or under /media,
// /run/media and /mnt in a text laid out as /proc/mounts: in that order of
// the three folders, then in the text's order.
std::vector<std::string> OpticalMountPoints(const std::string& mountsText);

}  // namespace plat
