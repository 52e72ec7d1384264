// Background pictures and the transparent-movie merge: the two still pictures
// that show through a transparent movie's key-colour pixels (filled from
// full-screen ".FRM" picture files, by grabbing the picture shown last, or
// with colour ramps), and the conversion of a movie frame onto a locked
// 16-bit display surface through the pixel table.
#pragma once

#include <cstdint>

#include "display/frame.h"

// Pixels of one background picture (320 x 240, rows of 640 bytes).
constexpr int kBackgroundPixels = kFrameWidth * kFrameHeight;

// The two pictures, picture k at pixel k x kBackgroundPixels.
extern FramePixel BackgroundImage[2 * kBackgroundPixels];
// 0: the movie is opaque; 1 or 2: background picture n - 1 shows through it.
extern int nTransparentMovie;
// 1 + the picture last grabbed.
extern int GrabFrame;

// Loads a full-screen picture file into picture 1 and returns picture 1.
// `name` is a path on drive E: ("E:\QUELFIRE\ART\GFX\KORA.FRM"). With the
// product key's value "path" the file is "<path>\quelfire\art\gfx\KORA.FRM";
// without it name's first character becomes the data drive letter (the
// caller's string changes) and the file is name. A file that cannot be
// opened (or a path longer than 1,023 characters) leaves the picture as it
// was; a short file replaces only its length, a long one only the picture.
FramePixel* LoadFirstFrame(char* name);
// Copies the picture presented last into picture n (0 or 1) and returns it;
// NULL for any other n.
FramePixel* NMPGrabFrame(int n);
// Fills both pictures with colour ramps.
void NMPCreateBackground(void);

// Writes the 320 x 240 frame (rows of 640 bytes) to a 16-bit surface whose
// rows are `pitch` bytes apart, through the 65,536-entry table; with a
// transparent movie the background picture's pixel takes the place of every
// PIXEL_TRANSPARENT and PIXEL_MOVIE_BLACK pixel. The last argument is not used.
void NMPMerge(FramePixel* frame, void* surface, int pitch, const uint32_t* table, int spare);

// The conversion loops, over rowGroupsDown groups of 8 rows of groupsAcross
// groups of 8 pixels; source and background rows are 640 bytes apart,
// destination rows `pitch` bytes. A destination pixel is the low 16 bits of
// the table entry of its source pixel (of the background pixel, for the
// merge's key colours). The spare arguments are not used.
void DDMergeTransparentMovie(const FramePixel* source, const FramePixel* background, void* destination, int spare1,
                             int spare2, int groupsAcross, int rowGroupsDown, int pitch, const uint32_t* table);
void DDCnvImgFormat(const FramePixel* source, void* destination, int groupsAcross, int rowGroupsDown, int pitch,
                    const uint32_t* table);
// The double-size variant: each source pixel's whole 32-bit table entry is
// stored, and each source row is written twice, the second copy pitch / 2
// bytes below the first; destination rows of source rows are pitch apart.
void DDCNVIMGFORMATP2(const FramePixel* source, void* destination, int groupsAcross, int rowGroupsDown, int pitch,
                      const uint32_t* table);

// The read of a value of the product key (the game framework's GetRegEntry:
// bounded, always terminated, the bytes stored or 0), through which
// LoadFirstFrame finds the installation path. The program sets it at
// start-up; while it is null there is no installation path value.
extern int (*pGetRegEntry)(const char* name, char* buffer, int size);
