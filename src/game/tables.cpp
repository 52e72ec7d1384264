// The game's flow tables (tables.h), row for row.
#include "game/tables.h"

#include "game/fts.h"

// ---------------------------------------------------------------- segments

const SegmentEntry segments[kSegmentCount] = {
    // movie, frames, stats, mission select, reserved, end sound, movie, table, re-arm
    {0, 0, 2840, 1, 0, 2, 66, &m1s1Movie, qt0_fts, 1},
    {1, 0, 2659, 1, 0, 3, 67, &m1s2Movie, qt0_fts, 0},
    {1, 2660, 2934, 0, 0, 3, 67, &m1s2Movie, qt0_fts, 0},
    {3, 0, 147, 0, 0, 3, 67, &secretvMovie, nullptr, 0},
    {2, 0, 1424, 1, 1, 4, 70, &m1s3Movie, qt0_fts, 0},
    {4, 0, 2504, 1, 0, 5, 71, &m2s1Movie, qt1_fts, 1},
    {5, 0, 644, 0, 0, 6, 76, &m2s2Movie, qt1_fts, 1},
    {5, 645, 1995, 1, 0, 6, 76, &m2s2Movie, qt3_fts, 1},
    {6, 0, 3049, 1, 1, 7, 77, &m2s3Movie, qt2_fts, 1},
    {7, 0, 2579, 1, 0, 8, 78, &m3s1Movie, qt4_fts, 1},
    {8, 0, 2842, 1, 1, 9, 85, &m3s2Movie, qt5_fts, 1},
    {11, 0, 147, 0, 0, -1, 0, &secretbMovie, nullptr, 0},
    {12, 0, 147, 0, 0, 21, 0, &secretdMovie, nullptr, 0},
    {13, 0, 147, 0, 0, -1, 0, &secreteMovie, nullptr, 0},
    {14, 0, 147, 0, 0, -1, 0, &secretgMovie, nullptr, 0},
    {15, 0, 147, 0, 0, 8, 0, &secretiMovie, nullptr, 0},
    {16, 0, 147, 0, 0, -1, 0, &secretlMovie, nullptr, 0},
    {17, 0, 187, 0, 0, 15, 0, &secretkMovie, nullptr, 0},
    {18, 0, 112, 0, 0, -1, 0, &secretjMovie, nullptr, 0},
    {19, 0, 147, 0, 0, 19, 0, &secretnMovie, nullptr, 0},
};

// ------------------------------------------------------------------- doors

const DoorEntry DoorTab[kDoorCount] = {
    {&door01Movie, 0, 14, 44}, {&door02Movie, 0, 29, 44}, {&door03Movie, 0, 29, 44},
    {&door04Movie, 0, 29, 44}, {&door05Movie, 0, 14, 44}, {&door07Movie, 0, 14, 44},
    {&door08Movie, 0, 29, 44},
};

// ---------------------------------------------------------- innocent delay

const int inno_delay_tab[kInnocentDelays] = {600, 1200, 1800, 2400, 3000, 3600, 4200, 4800};

// --------------------------------------------------------------- star room

const PixelOffset starhit[kStarHitPixels] = {
    {-1, -2}, {0, -2}, {1, -2},                      //
    {-2, -1}, {-1, -1}, {0, -1}, {1, -1}, {2, -1},   //
    {-2, 0},  {-1, 0},  {0, 0},  {1, 0},  {2, 0},    //
    {-2, 1},  {-1, 1},  {0, 1},  {1, 1},  {2, 1},    //
    {-1, 2},  {0, 2},   {1, 2},
};

// ------------------------------------------------------------ secret rooms

const char* const SecretRoomNames[kRoomKinds] = {
    "BONE",    "SHARK", "ROACH",      "LOLLIBOT", "ROTOR",  "CHICKEN", "STAR",     "GLASS",
    "SPIN",    "VAULT", "CARD",       "POOL",     "DUCK",   "HEAD",    "DUCK2",    "CARRACE",
    "HORSERACE", "CLOWN", "LEDGE",    "COMPUBRICK", "BOARD", "SUB",    "ROCK",
};

// The number before each braced list is how many entries the list holds, and it must change with
// the list: a shorter list is padded with zeros, so only the count tells real entries from
// padding. The longest lists here have 15. A room kind can fill several rows, so the kind does not
// identify a row. The second column is the substitute room. Take the row {ROOM_SPIN, ROOM_CARRACE,
// 6, ...}: once CheckArcadeRoom has put ROOM_CARRACE in SecretTrigger, the content test in
// SecretRoomSetup no longer matches; without the substitution, content 0 turns ROOM_SPIN into
// ROOM_CHICKEN.
const SecretRoomEntry SecretRoom[kSecretRoomRows] = {
    {ROOM_DUCK, ROOM_NONE, 0, 0, 6, {1103, 1104, 1105, 1106, 1108, 1109}},
    {ROOM_BONE, ROOM_NONE, 0, 0, 6, {79, 72, 65, 58, 51, 44}},
    {ROOM_ROACH, ROOM_NONE, 0, 0, 3, {449, 450, 451}},
    {ROOM_CARRACE, ROOM_NONE, 0, 0, 15,
     {24, 21, 618, 438, 437, 436, 628, 435, 23, 22, 19, 430, 432, 627, 433}},
    {ROOM_CHICKEN, ROOM_NONE, 0, 0, 4, {456, 418, 417, 416}},
    {ROOM_LOLLIBOT, ROOM_COMPUBRICK, 1, 0, 6, {1125, 1127, 1123, 1126, 1122, 1124}},
    {ROOM_GLASS, ROOM_NONE, 1, 0, 9, {723, 726, 725, 724, 727, 728, 729, 730, 722}},
    {ROOM_CHICKEN, ROOM_NONE, 1, 0, 10, {1931, 1932, 1933, 1934, 1935, 1936, 1937, 1938, 1939, 1940}},
    {ROOM_LOLLIBOT, ROOM_NONE, 1, 0, 9, {651, 652, 653, 654, 658, 659, 660, 661, 662}},
    {ROOM_VAULT, ROOM_NONE, 1, 0, 15,
     {805, 817, 818, 806, 804, 807, 815, 825, 812, 830, 810, 811, 823, 809, 808}},
    {ROOM_STAR, ROOM_NONE, 2, 0, 1, {1651}},
    {ROOM_HEAD, ROOM_NONE, 2, 0, 1, {3804}},
    {ROOM_ROTOR, ROOM_DUCK2, 2, 0, 9, {952, 956, 919, 920, 927, 940, 930, 955, 936}},
    {ROOM_ROACH, ROOM_NONE, 4, 0, 10, {305, 306, 307, 308, 304, 301, 298, 297, 302, 303}},
    {ROOM_SPIN, ROOM_NONE, 4, 0, 6, {24, 23, 33, 80, 76, 22}},
    {ROOM_SHARK, ROOM_SUB, 5, 580, 3, {994, 993, 992}},
    {ROOM_SHARK, ROOM_NONE, 5, 0, 1, {1033}},
    {ROOM_POOL, ROOM_NONE, 5, 900, 8, {1419, 1420, 1421, 366, 371, 373, 374, 375}},
    {ROOM_GLASS, ROOM_NONE, 5, 0, 5, {1837, 1838, 1839, 1840, 1841}},
    {ROOM_HEAD, ROOM_NONE, 5, 0, 3, {354, 355, 356}},
    {ROOM_SPIN, ROOM_CARRACE, 6, 0, 8, {1453, 1454, 1455, 1456, 1457, 1458, 1459, 1460}},
    {ROOM_STAR, ROOM_NONE, 6, 0, 6, {1279, 1280, 1281, 1282, 1308, 1310}},
    {ROOM_CHICKEN, ROOM_NONE, 6, 0, 5, {1593, 1595, 1591, 1594, 1592}},
    {ROOM_ROACH, ROOM_LEDGE, 6, 0, 11, {1490, 1493, 1492, 1494, 1508, 1497, 1498, 1499, 1542, 1546, 1545}},
    {ROOM_DUCK, ROOM_NONE, 6, 0, 2, {1461, 1463}},
    {ROOM_ROCK, ROOM_NONE, 6, 0, 8, {1283, 1284, 1285, 1286, 1288, 1328, 1329, 1330}},
    {ROOM_STAR, ROOM_NONE, 6, 0, 15,
     {1509, 1511, 1512, 1513, 1516, 1510, 1528, 1527, 1534, 1533, 1536, 1535, 1529, 1414, 1413}},
    {ROOM_ROACH, ROOM_NONE, 7, 0, 5, {481, 482, 484, 485, 486}},
    {ROOM_GLASS, ROOM_NONE, 7, 0, 5, {152, 153, 154, 159, 160}},
    {ROOM_DUCK, ROOM_ROCK, 7, 0, 11, {311, 312, 313, 315, 316, 317, 318, 320, 327, 333, 334}},
    {ROOM_LOLLIBOT, ROOM_NONE, 7, 0, 2, {141, 142}},
    {ROOM_CHICKEN, ROOM_BOARD, 7, 0, 1, {609}},
    {ROOM_DUCK, ROOM_NONE, 7, 0, 6, {236, 237, 238, 239, 240, 241}},
    {ROOM_CLOWN, ROOM_NONE, 7, 0, 4, {267, 265, 283, 305}},
    {ROOM_STAR, ROOM_NONE, 7, 0, 3, {374, 375, 376}},
    {ROOM_HEAD, ROOM_NONE, 8, 0, 4, {835, 836, 839, 848}},
    {ROOM_ROTOR, ROOM_CLOWN, 8, 0, 8, {675, 674, 673, 632, 672, 671, 670, 772}},
    {ROOM_DUCK, ROOM_NONE, 8, 0, 2, {818, 819}},
    {ROOM_CARD, ROOM_NONE, 8, 0, 15,
     {694, 696, 697, 698, 699, 693, 702, 703, 700, 701, 774, 704, 705, 706, 707}},
    {ROOM_STAR, ROOM_HORSERACE, 8, 0, 8, {996, 997, 998, 999, 1000, 1001, 1002, 1003}},
    {ROOM_ROACH, ROOM_NONE, 8, 0, 1, {1024}},
};

// ----------------------------------------------------------------- attract

namespace {

// Texture-memory pictures of the picture rows (CDReadVRAM adds ".VMC" and
// ".VMP").
constexpr const char kLegal2[] = "E:\\QUELFIRE\\ART\\GFX\\LEGAL2";
// Each texture-memory name has a separate .FRM string for the same picture further down. The two
// cannot share storage: the extensions differ, and a drive letter written into the .FRM array
// leaves this constant one at E.
constexpr const char kZanLogo[] = "E:\\QUELFIRE\\ART\\GFX\\ZANLOGO";
constexpr const char kVelmora[] = "E:\\QUELFIRE\\ART\\GFX\\VELMORA";
constexpr const char kKora[] = "E:\\QUELFIRE\\ART\\GFX\\KORA";
// Used by a single row of attract_tab, the one whose param is kAttractLanguageMarker.
constexpr const char kAdvisory[] = "E:\\QUELFIRE\\ART\\GFX\\ADVISORY";

// Full-screen first-frame pictures; the loader writes the data drive's
// letter into the first character, so they are writable.
char frmLegal2[] = "E:\\QUELFIRE\\ART\\GFX\\LEGAL2.FRM";
// These must stay char arrays. As pointers to string literals they would still look alike in the
// table, but writing the drive letter through them would be undefined behaviour. The table stores
// the array's address, so a letter written here is seen by each row that names the array.
char frmTitl[] = "E:\\QUELFIRE\\ART\\GFX\\TITL.FRM";
char frmZanLogo[] = "E:\\QUELFIRE\\ART\\GFX\\ZANLOGO.FRM";
char frmVelmora[] = "E:\\QUELFIRE\\ART\\GFX\\VELMORA.FRM";
char frmKora[] = "E:\\QUELFIRE\\ART\\GFX\\KORA.FRM";
// Named by two demo rows, as are frm2M1S and frm3M1S, so the drive letter may be written into the
// same array more than once. That does no harm, because it replaces one character in place and
// leaves the length and the rest of the path alone.
char frm1M1S[] = "E:\\QUELFIRE\\ART\\GFX\\1M1S.FRM";
char frmShoo[] = "E:\\QUELFIRE\\ART\\GFX\\SHOO.FRM";
char frm2M1S[] = "E:\\QUELFIRE\\ART\\GFX\\2M1S.FRM";
char frmPowr[] = "E:\\QUELFIRE\\ART\\GFX\\POWR.FRM";
char frm3M1S[] = "E:\\QUELFIRE\\ART\\GFX\\3M1S.FRM";
char frmBons[] = "E:\\QUELFIRE\\ART\\GFX\\BONS.FRM";
char frmAdvisory[] = "E:\\QUELFIRE\\ART\\GFX\\ADVISORY.FRM";
// Only the high-score row with param 0 names this picture; the rows with params 1 and 2 that
// follow it have a null first frame.
char frmHs1[] = "E:\\QUELFIRE\\ART\\GFX\\HS1.FRM";

// A null movie pointer for rows that name no art of their own: the credits, demo and high-score
// rows. The first picture row uses it too, with a nonzero param, so ATTRACT_PICTURE alone does not
// mean that a picture name is present.
constexpr AttractSource kNone{.movie = nullptr};
// Movie and Picture fill different members of AttractSource, and nothing in the source says which
// one was set. The row's kind has to agree: ATTRACT_MOVIE goes with Movie, ATTRACT_PICTURE with
// Picture or kNone. A mismatch still compiles.
constexpr AttractSource Movie(MovieDescriptor* movie) { return {.movie = movie}; }
// Keeps the pointer, not the text, so the name needs static storage like the arrays above.
constexpr AttractSource Picture(const char* name) { return {.picture = name}; }

}  // namespace

// The kind decides how a row's numbers are read. For a movie the fifth column is where it stops,
// such as 119 for titleMovie; for a picture or high-score row it is a duration, such as 300 or
// 480. A demo's param matches a row index of segments: 0 is m1s1Movie, 5 is m2s1Movie and 9 is
// m3s1Movie, in step with the 1M1S, 2M1S and 3M1S pictures. Inserting a segment row earlier would
// therefore shift the demos. Fewer rows than kAttractRows would compile and leave zero-filled rows
// at the end.
AttractEntry attract_tab[kAttractRows] = {
    // kind, param, source, start, stop/duration, sound, stop sound, door, first frame
    {ATTRACT_PICTURE, 4009451, kNone, 0, 300, 65, 0, 0, nullptr},
    {ATTRACT_CREDITS, 0, kNone, 0, 0, 0, 1, 1, nullptr},
    {ATTRACT_PICTURE, 0, Picture(kLegal2), 0, 300, 65, 1, 1, frmLegal2},
    {ATTRACT_MOVIE, 0, Movie(&titleMovie), 0, 119, 0, 0, 1, frmTitl},
    {ATTRACT_PICTURE, 0, Picture(kZanLogo), 0, 300, 63, 1, 0, frmZanLogo},
    {ATTRACT_PICTURE, 0, Picture(kVelmora), 0, 300, 64, 1, 0, frmVelmora},
    {ATTRACT_PICTURE, 0, Picture(kKora), 0, 300, 65, 1, 1, frmKora},
    {ATTRACT_DEMO, 0, kNone, 0, 300, 0, 0, 1, frm1M1S},
    {ATTRACT_MOVIE, 0, Movie(&shooMovie), 0, 292, 64, 1, 1, frmShoo},
    {ATTRACT_DEMO, 5, kNone, 0, 300, 0, 0, 1, frm2M1S},
    {ATTRACT_MOVIE, 0, Movie(&powerupMovie), 0, 110, 63, 1, 1, frmPowr},
    {ATTRACT_DEMO, 9, kNone, 0, 300, 0, 0, 1, frm3M1S},
    {ATTRACT_MOVIE, 0, Movie(&damageMovie), 0, 72, 63, 1, 1, frmBons},
    {ATTRACT_DEMO, 0, kNone, 0, 300, 0, 0, 1, frm1M1S},
    {ATTRACT_PICTURE, kAttractLanguageMarker, Picture(kAdvisory), 0, 300, 65, 1, 1, frmAdvisory},
    {ATTRACT_DEMO, 5, kNone, 0, 300, 0, 0, 1, frm2M1S},
    {ATTRACT_HIGHSCORE, 0, kNone, 0, 480, 63, 1, 0, frmHs1},
    {ATTRACT_HIGHSCORE, 1, kNone, 0, 480, 64, 1, 0, nullptr},
    {ATTRACT_HIGHSCORE, 2, kNone, 0, 480, 65, 1, 1, nullptr},
    {ATTRACT_DEMO, 9, kNone, 0, 300, 0, 0, 1, frm3M1S},
};
