// VMC image and VMP palette files: the loaders that put a file's blocks of
// texels into texture memory and its CLUT records into the CLUT registry.
//
// VMC (little-endian): blocks of int16 x, y (first word column and row of
// the word view), w (words), h (rows; 0 ends the file), then h rows of w
// words. A block lies inside one texture page.
// VMP (little-endian): records in the Clut layout, int16 count (0 ends the
// file), int16 id, 12 carried bytes, count colours.
//
// Files are outside input: a block is written only where it lies inside its
// page (the rest of its rows is read past), a record only registered when
// its relocated id lies in 0..32767 and its storage can be had (else it is
// read past, without a box), and a file that ends early, or whose
// length can no longer be known (a negative width, height or count), stops
// the load where it is.
#pragma once

#include <cstdint>

#include "display/texmem.h"

// base + ".VMC" into bitmap, then base + ".VMP" with its ids as stored.
void CDReadVRAM(const char* base);
// A VMP file with every id moved by the load position (cx, cy).
void CDReadCLUTXY(const char* name, uint16_t cx, uint16_t cy);
void CDReadCLUT(const char* name);
void CDReadIMAGE(const char* name);

// A VMC file into texture memory whose page 0 starts at `base`, read
// through the disc layer.
void LoadVMC_bpaged(const char* name, uint8_t* base);
// A VMP file through the disc layer, each id moved by
// (cy << 6) | (cx / 16) and registered.
void LoadClutsReloc(int16_t* idTable, Clut** pointerTable, const char* name, uint16_t cx, uint16_t cy);
void LoadCluts(int16_t* idTable, Clut** pointerTable, const char* name);

// The same formats read from the name as given, without the data drive.
void OLDLoadVMC_bpaged(const char* name, uint8_t* base);
void OLDLoadCluts(int16_t* idTable, Clut** pointerTable, const char* name);
