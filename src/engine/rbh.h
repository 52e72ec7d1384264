// RBH resource bundles: data blocks with a directory and pointer fix-ups,
// loaded whole into blocks of the engine heap through the disc reader, so
// that structures pointing into each other are usable right after loading.
//
// The directory keeps the file's byte layout: a u32 count, then 12-byte
// entries. On this 64-bit build an entry's data word and every relocated word
// hold heap offsets (a block's address minus the heap's base), which
// RBHPointer turns into addresses; the records keep their file sizes.
#pragma once

#include <cstdint>

struct RBHEntry {
  uint32_t data;   // the block's heap offset; 0 = no block (a non-zero word
                   // from the file is kept as it was, with no block)
  uint32_t size;   // the block's size in bytes, 0 = no block
  uint16_t flags;  // carried from the file
  uint16_t spare;
};
static_assert(sizeof(RBHEntry) == 12);

struct RBHDirectory {
  uint32_t count;
  RBHEntry entry[];  // entry i at byte 4 + 12 i
};
static_assert(sizeof(RBHDirectory) == 4);

// The address a bundle word stands for: the engine heap's base plus the word,
// NULL for 0 (and while there is no heap).
void* RBHPointer(uint32_t word);

// Loads a bundle; NULL on any failure (a missing file has been reported by
// the disc reader; a damaged one is refused silently). Uses the disc reader,
// so no other data file may be open.
RBHDirectory* LoadRBHFile(const char* path);
// Frees every entry's block and the directory; NULL is ignored.
void FreeRBHFile(RBHDirectory* directory);

// The error-text hook of the loader, defined by the game: a colour and a
// printf-style text.
void SlateColourText(int colour, const char* format, ...);
