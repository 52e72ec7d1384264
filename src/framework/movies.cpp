// The 35 movie descriptors: the path of each movie the game plays, written
// for drive E: (the open puts the data drive's letter in its place).
#include "framework/movieglue.h"

// Pairs each movie with a variable holding its path and gathers the variables' addresses in one
// table, so a movie can be picked by name or by index. StartMovie takes such an address and copies
// the path into a 128-byte buffer before changing its first character, so the literals stay
// untouched; a path over 127 characters would be cut short. The macro joins adjacent string
// literals, so its argument must itself be a literal.
#define MOVIE(file) "E:\\QUELFIRE\\MOVIES\\" file

MovieDescriptor m1s1Movie = MOVIE("1M1S.NMM");
MovieDescriptor m1s2Movie = MOVIE("1M2S.NMM");
MovieDescriptor m1s3Movie = MOVIE("1M3S.NMM");
MovieDescriptor m2s1Movie = MOVIE("2M1S.NMM");
MovieDescriptor m2s2Movie = MOVIE("2M2S.NMM");
MovieDescriptor m2s3Movie = MOVIE("2M3S.NMM");
MovieDescriptor m3s1Movie = MOVIE("3M1S.NMM");
MovieDescriptor m3s2Movie = MOVIE("3M2S.NMM");
MovieDescriptor logoMovie = MOVIE("LOGO.NMM");
MovieDescriptor titleMovie = MOVIE("TITL.NMM");
MovieDescriptor mselMovie = MOVIE("MSEL.NMM");
MovieDescriptor shooMovie = MOVIE("SHOO.NMM");
MovieDescriptor powerupMovie = MOVIE("POWR.NMM");
// The file name does not follow the variable's name here.
MovieDescriptor damageMovie = MOVIE("BONS.NMM");
MovieDescriptor gameoverMovie = MOVIE("GMOV.NMM");
MovieDescriptor secretbMovie = MOVIE("SECB.NMM");
MovieDescriptor secretkMovie = MOVIE("SECK.NMM");
MovieDescriptor secretdMovie = MOVIE("SECD.NMM");
MovieDescriptor secreteMovie = MOVIE("SECE.NMM");
MovieDescriptor secretlMovie = MOVIE("SECL.NMM");
MovieDescriptor secretnMovie = MOVIE("SECN.NMM");
MovieDescriptor secretgMovie = MOVIE("SECG.NMM");
MovieDescriptor secretiMovie = MOVIE("SECI.NMM");
MovieDescriptor secretjMovie = MOVIE("SECJ.NMM");
MovieDescriptor secretvMovie = MOVIE("SECV.NMM");
// Ten doors, five door movies.
MovieDescriptor door01Movie = MOVIE("DOOR03.NMM");
// A door's number need not match its file's: doors 1, 3 and 6 share DOOR03.NMM, doors 2, 4 and 9
// DOOR04.NMM, doors 7 and 10 DOOR07.NMM.
MovieDescriptor door02Movie = MOVIE("DOOR04.NMM");
MovieDescriptor door03Movie = MOVIE("DOOR03.NMM");
MovieDescriptor door04Movie = MOVIE("DOOR04.NMM");
MovieDescriptor door05Movie = MOVIE("DOOR05.NMM");
MovieDescriptor door06Movie = MOVIE("DOOR03.NMM");
MovieDescriptor door07Movie = MOVIE("DOOR07.NMM");
MovieDescriptor door08Movie = MOVIE("DOOR08.NMM");
MovieDescriptor door09Movie = MOVIE("DOOR04.NMM");
MovieDescriptor door10Movie = MOVIE("DOOR07.NMM");

// The position is the movie's index, so a new entry in the middle shifts all later ones. Too few
// entries would still compile, leaving null pointers at the end.
MovieDescriptor* const MovieTable[kMovieCount] = {
    &m1s1Movie,    &m1s2Movie,    &m1s3Movie,    &m2s1Movie,    &m2s2Movie,    &m2s3Movie,    &m3s1Movie,
    &m3s2Movie,    &logoMovie,    &titleMovie,   &mselMovie,    &shooMovie,    &powerupMovie, &damageMovie,
    &gameoverMovie, &secretbMovie, &secretkMovie, &secretdMovie, &secreteMovie, &secretlMovie, &secretnMovie,
    &secretgMovie, &secretiMovie, &secretjMovie, &secretvMovie, &door01Movie,  &door02Movie,  &door03Movie,
    &door04Movie,  &door05Movie,  &door06Movie,  &door07Movie,  &door08Movie,  &door09Movie,  &door10Movie,
};
