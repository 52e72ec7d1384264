// The weapons and the target types (fts.h): constant data, row for row.
#include "game/fts.h"

// Holds constant rows that the game looks up by number: a player's weapon picks a row of
// weapon_defs, as when doors.cpp refills the shells from magazine, and a target's type picks a row
// of shootable_type. A row's position is therefore its identity, so moving or inserting one
// changes what the existing numbers mean. Rows used by several target types are written once as
// constants and copied into the table.
const WeaponDef weapon_defs[kWeaponCount + 1] = {
    // magazine, auto fire, people margins, breakable margins, break limit,
    // left: sounds, shell, mark, casing; right: the same
    {8, 0, 0, 0, 0, 0, 1, {{0, 50, 177, 247, 303}, {1, 51, 177, 249, 303}}},
    {12, 1, 0, 0, 0, 0, 1, {{3, 47, 178, 245, 304}, {4, 48, 178, 243, 304}}},
    {6, 0, 1, 1, 8, 8, 8, {{12, 54, 179, 241, 305}, {13, 55, 179, 241, 305}}},
    {0, 0, 0, 0, 0, 0, 0, {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}},
};

namespace {

// The rows that several types share.
// kind, voice, exact timing, draw mode, hits to kill, death anim, score, wound score
constexpr ShootableType kFemale{KIND_ENEMY, 2, 0, 0, 1, 11, 150, 0};
// Same values as kFemale except the voice, 1 instead of 2. Death animation 11 is ANIM_ENEMY in
// anim.h.
constexpr ShootableType kMale{KIND_ENEMY, 1, 0, 0, 1, 11, 150, 0};
// Differs from kFemale only in the exact timing field; kMaleExact differs from kMale in the same
// way.
constexpr ShootableType kFemaleExact{KIND_ENEMY, 2, 1, 0, 1, 11, 150, 0};
constexpr ShootableType kMaleExact{KIND_ENEMY, 1, 1, 0, 1, 11, 150, 0};
constexpr ShootableType kFireMarker{KIND_FIRE_MARKER, 0, 0, 0, 1, 0, 0, 0};
constexpr ShootableType kProp{KIND_PROP, 0, 0, 0, 1, 0, 0, 0};
// In this row and the next four the number in the name is the death animation.
constexpr ShootableType kBreak17{KIND_BREAKABLE, 0, 0, 1, 1, 17, 100, 0};
constexpr ShootableType kBreak16{KIND_BREAKABLE, 0, 0, 1, 1, 16, 100, 0};
constexpr ShootableType kBreak12{KIND_BREAKABLE, 0, 0, 1, 1, 12, 100, 0};
constexpr ShootableType kBreak13{KIND_BREAKABLE, 0, 0, 1, 1, 13, 100, 0};
constexpr ShootableType kBreak21{KIND_BREAKABLE, 0, 0, 1, 1, 21, 150, 0};
// Here the number in the name is the score: 400 points with animation 12. kBreak16x200 names both,
// animation 16 and 200 points.
constexpr ShootableType kBreak400{KIND_BREAKABLE, 0, 0, 1, 1, 12, 400, 0};
constexpr ShootableType kBreak16x200{KIND_BREAKABLE, 0, 0, 1, 1, 16, 200, 0};
constexpr ShootableType kPickup{KIND_PICKUP, 0, 0, 0, 1, 15, 0, 0};
// Death animation 10 is ANIM_INNOCENT, and the kill scores 0.
constexpr ShootableType kInnocentFemale{KIND_INNOCENT, 2, 0, 0, 1, 10, 0, 0};

}  // namespace

// Changing a shared row changes each type that uses it: kBreak400 serves types 41, 57 and 58. To
// alter one type alone, write its row out in place, as type 40 does. The hits to kill range
// widely: helicopters take 40, types 49 and 50 take 50, and type 39 takes 200.
const ShootableType shootable_type[kShootableTypes] = {
    /* 0 */ {KIND_ENEMY, 0, 0, 0, 1, 0, 0, 0},
    /* 1 */ kFemale,
    /* 2 */ kFemale,
    /* 3 */ kFemale,
    /* 4 */ kFemale,
    /* 5 */ kFemale,
    /* 6 */ kMale,
    /* 7 */ kMale,
    /* 8 */ kMale,
    /* 9 */ kMale,
    /* 10 */ kMale,
    /* 11 */ kFemaleExact,
    /* 12 */ kFemaleExact,
    /* 13 */ kFemaleExact,
    /* 14 */ kMaleExact,
    /* 15 */ kMaleExact,
    /* 16 */ kMaleExact,
    /* 17 */ {KIND_PAIRED_ENEMY, 0, 0, 0, 1, 13, 500, 0},
    /* 18 */ kFireMarker,
    /* 19 */ {KIND_MARKED_ENEMY, 0, 0, 0, 1, 13, 500, 0},
    /* 20 */ kProp,
    /* 21 */ {KIND_HELICOPTER, 0, 0, 0, 40, 13, 0, 0},
    /* 22 */ kMaleExact,
    /* 23 */ kBreak17,
    /* 24 */ kBreak16,
    /* 25 */ kBreak12,
    /* 26 */ kBreak13,
    /* 27 */ kBreak16,
    /* 28 */ kBreak16,
    /* 29 */ kBreak12,
    /* 30 */ kBreak17,
    /* 31 */ kBreak17,
    /* 32 */ kBreak13,
    /* 33 */ {KIND_HELICOPTER, 0, 0, 0, 40, 13, 1000, 0},
    /* 34 */ {KIND_HELICOPTER, 0, 0, 1, 40, 13, 1000, 0},
    /* 35 */ {KIND_ENEMY, 0, 0, 1, 5, 17, 100, 0},
    /* 36 */ kBreak16,
    /* 37 */ kBreak21,
    /* 38 */ kBreak21,
    /* 39 */ {KIND_BREAKABLE, 0, 0, 0, 200, 0, 0, 0},
    /* 40 */ {KIND_BREAKABLE, 0, 0, 1, 1, 12, 200, 0},
    /* 41 */ kBreak400,
    /* 42 */ {KIND_BREAKABLE, 0, 0, 1, 1, 17, 200, 0},
    /* 43 */ {KIND_BREAKABLE, 0, 0, 1, 1, 14, 200, 0},
    /* 44 */ {KIND_BREAKABLE, 0, 0, 1, 1, 18, 200, 0},
    /* 45 */ {KIND_BREAKABLE, 0, 0, 1, 1, 13, 200, 0},
    /* 46 */ kBreak16x200,
    /* 47 */ kMale,
    /* 48 */ kBreak16x200,
    /* 49 */ {KIND_ENEMY, 0, 0, 0, 50, 13, 1000, 0},
    /* 50 */ {KIND_ENEMY, 1, 0, 0, 50, 11, 150, 0},
    /* 51 */ kPickup,
    /* 52 */ kPickup,
    /* 53 */ kPickup,
    /* 54 */ kMale,
    /* 55 */ {KIND_PROP11, 0, 0, 0, 0, 0, 0, 0},
    /* 56 */ kInnocentFemale,
    /* 57 */ kBreak400,
    /* 58 */ kBreak400,
    /* 59 */ {KIND_PAIRED_ENEMY, 0, 0, 0, 2, 13, 100, 0},
    /* 60 */ kFireMarker,
    /* 61 */ kProp,
    /* 62 */ kInnocentFemale,
    /* 63 */ {KIND_INNOCENT, 1, 0, 0, 1, 10, 0, 0},
};
