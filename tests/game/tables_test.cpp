// The game's flow tables against their listed rows: the segments' frames,
// flags and frame-to-shoot tables, the doors, the innocent delays, the star
// room's shot shape, the secret-room triggers (their own consistency and
// the rows that tell them apart) and the attract sequence.
#include "game/tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/fts.h"

namespace {

// Each test holds a global table from game/tables.h against literal rows written into the test, so
// a deliberate change to the data has to be made in both places. The tests only read the tables
// and share no state, so they can run in any order. Several loops run to the table's own count
// constant while indexing the literal rows, so the two lengths must stay equal. SCOPED_TRACE puts
// the row number into a failure message, and ASSERT replaces EXPECT where the lines after it
// depend on the value.
TEST(Tables, SegmentsCutTheMissionsWithTheirTablesAndMusic) {
  struct Row {
    int movieNum, first, last;
    FtsEntry* fts;
    int stats, select, sound, rearm;
  } rows[] = {
      {0, 0, 2840, qt0_fts, 1, 0, 66, 1},    {1, 0, 2659, qt0_fts, 1, 0, 67, 0},
      {1, 2660, 2934, qt0_fts, 0, 0, 67, 0}, {3, 0, 147, nullptr, 0, 0, 67, 0},
      {2, 0, 1424, qt0_fts, 1, 1, 70, 0},    {4, 0, 2504, qt1_fts, 1, 0, 71, 1},
      {5, 0, 644, qt1_fts, 0, 0, 76, 1},     {5, 645, 1995, qt3_fts, 1, 0, 76, 1},
      {6, 0, 3049, qt2_fts, 1, 1, 77, 1},    {7, 0, 2579, qt4_fts, 1, 0, 78, 1},
      {8, 0, 2842, qt5_fts, 1, 1, 85, 1},
  };
  // The literal rows and the segments share an index here. A movie can be cut over several rows
  // with inclusive bounds: row 6 ends movie 5's first part at frame 644 with qt1_fts, and row 7
  // goes on at 645 with qt3_fts.
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    const SegmentEntry& s = segments[i];
    EXPECT_EQ(s.movieNum, rows[i].movieNum);
    EXPECT_EQ(s.firstFrame, rows[i].first);
    EXPECT_EQ(s.lastFrame, rows[i].last);
    EXPECT_EQ(s.fts, rows[i].fts);
    EXPECT_EQ(s.goToStats, rows[i].stats);
    EXPECT_EQ(s.goToMissionSelect, rows[i].select);
    EXPECT_EQ(s.endSound, rows[i].sound);
    EXPECT_EQ(s.initShootable, rows[i].rearm);
  }
  // Row 2 goes on with row 1's movie.
  EXPECT_EQ(segments[2].movie, segments[1].movie);
  // Compares addresses: a segment must refer to the shared descriptor itself, not to an equal
  // copy.
  EXPECT_EQ(segments[1].movie, &m1s2Movie);
  EXPECT_EQ(segments[3].movie, &secretvMovie);
  // The secret rooms' rows: movie numbers 11-19, no table, no statistics.
  const std::pair<MovieDescriptor*, int> rooms[] = {
      {&secretbMovie, 147}, {&secretdMovie, 147}, {&secreteMovie, 147}, {&secretgMovie, 147}, {&secretiMovie, 147},
      {&secretlMovie, 147}, {&secretkMovie, 187}, {&secretjMovie, 112}, {&secretnMovie, 147}};
  // From row 11 on the movie number equals the row, and rooms is read with an offset of 11. Row
  // 17, for example, takes rooms[6], secretkMovie with last frame 187. The nine entries serve rows
  // 11 to 19.
  for (int i = 11; i < kSegmentCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(segments[i].movieNum, i);
    EXPECT_EQ(segments[i].movie, rooms[i - 11].first);
    EXPECT_EQ(segments[i].lastFrame, rooms[i - 11].second);
    EXPECT_EQ(segments[i].fts, nullptr);
    EXPECT_EQ(segments[i].goToStats, 0);
    EXPECT_EQ(segments[i].endSound, 0);
  }
}

TEST(Tables, DoorsAndInnocentDelays) {
  struct Row {
    MovieDescriptor* movie;
    int half;
  } rows[] = {{&door01Movie, 14}, {&door02Movie, 29}, {&door03Movie, 29}, {&door04Movie, 29},
              {&door05Movie, 14}, {&door07Movie, 14}, {&door08Movie, 29}};
  // The row is not the number in the door's name: there is no door06 here, so row 5 is
  // door07Movie. The split is uneven, at frame 14 or at frame 29 of a movie that ends at 44.
  for (int i = 0; i < kDoorCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(DoorTab[i].movie, rows[i].movie);
    EXPECT_EQ(DoorTab[i].firstFrame, 0);
    EXPECT_EQ(DoorTab[i].firstHalfLast, rows[i].half);
    EXPECT_EQ(DoorTab[i].lastFrame, 44);
  }
  const int delays[] = {600, 1200, 1800, 2400, 3000, 3600, 4200, 4800};
  // The delays rise in even steps, 600 * (i + 1), so index 0 gives 600 and index 7 gives 4800.
  for (int i = 0; i < kInnocentDelays; ++i) EXPECT_EQ(inno_delay_tab[i], delays[i]);
}

TEST(Tables, AStarShotIsAFiveByFiveSquareWithoutCorners) {
  std::set<std::pair<int, int>> shape;
  // A set ignores order, and a repeated offset in the table would collapse and leave the shape
  // short of a cell.
  for (const PixelOffset& o : starhit) shape.insert({o.dx, o.dy});
  std::set<std::pair<int, int>> expected;
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      // Drops a cell only when both coordinates are at their limit: (-2, -2) goes but (-2, 0)
      // stays. That leaves 25 - 4 = 21 cells, which fits the last index, 20, checked below.
      if ((dx == -2 || dx == 2) && (dy == -2 || dy == 2)) continue;
      expected.insert({dx, dy});
    }
  }
  EXPECT_EQ(shape, expected);
  // The set has lost the order, so the two ends are checked directly. In a scan row by row, (-1,
  // -2) is the first cell kept and (1, 2) the last.
  EXPECT_EQ(starhit[0].dx, -1);
  EXPECT_EQ(starhit[0].dy, -2);
  EXPECT_EQ(starhit[20].dx, 1);
  EXPECT_EQ(starhit[20].dy, 2);
}

TEST(Tables, EverySecretRoomRowIsWellFormed) {
  // Movie 3 is left out, as are the secret rooms' own movies from 11 on: no row may be triggered
  // from those.
  const std::set<int> missionMovies = {0, 1, 2, 4, 5, 6, 7, 8};
  for (int k = 0; k < kSecretRoomRows; ++k) {
    SCOPED_TRACE(k);
    const SecretRoomEntry& r = SecretRoom[k];
    EXPECT_GE(r.room, 0);
    EXPECT_LT(r.room, kRoomKinds);
    // Unlike the room, the substitute may be -1, for a row that has none.
    EXPECT_GE(r.substitute, -1);
    EXPECT_LT(r.substitute, kRoomKinds);
    EXPECT_TRUE(missionMovies.count(r.movieNum));
    // The count bounds the ids examined below, so a bad one ends the whole test here, and later
    // rows are not looked at.
    ASSERT_GE(r.count, 1);
    ASSERT_LE(r.count, kMaxTriggers);
    std::set<int> ids;
    for (int i = 0; i < kMaxTriggers; ++i) {
      if (i < r.count) {
        // A used slot holds 1 to 4095. Zero is kept for unused slots, and 4095 is the highest id
        // that ValidRecord accepts.
        EXPECT_GT(r.ids[i], 0);
        EXPECT_LT(r.ids[i], 4096);
        ids.insert(r.ids[i]);
      } else {
        // Slots past the count must be zero: a row with one id, such as row 10, has 1651 in its
        // first slot and zeros after it.
        EXPECT_EQ(r.ids[i], 0);
      }
    }
    EXPECT_EQ(int(ids.size()), r.count);  // no id twice
  }
}

TEST(Tables, TheTellingSecretRoomRows) {
  struct Row {
    // The row is the index into SecretRoom; the samples are not in table order.
    int row, room, substitute, movie, minFrame;
    std::vector<int> ids;
  } rows[] = {
      {15, ROOM_SHARK, ROOM_SUB, 5, 580, {994, 993, 992}},
      {17, ROOM_POOL, ROOM_NONE, 5, 900, {1419, 1420, 1421, 366, 371, 373, 374, 375}},
      {10, ROOM_STAR, ROOM_NONE, 2, 0, {1651}},
      {7, ROOM_CHICKEN, ROOM_NONE, 1, 0, {1931, 1932, 1933, 1934, 1935, 1936, 1937, 1938, 1939, 1940}},
      {5, ROOM_LOLLIBOT, ROOM_COMPUBRICK, 1, 0, {1125, 1127, 1123, 1126, 1122, 1124}},
      {20, ROOM_SPIN, ROOM_CARRACE, 6, 0, {1453, 1454, 1455, 1456, 1457, 1458, 1459, 1460}},
      {39, ROOM_STAR, ROOM_HORSERACE, 8, 0, {996, 997, 998, 999, 1000, 1001, 1002, 1003}},
      {40, ROOM_ROACH, ROOM_NONE, 8, 0, {1024}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    const SecretRoomEntry& e = SecretRoom[r.row];
    EXPECT_EQ(e.room, r.room);
    EXPECT_EQ(e.substitute, r.substitute);
    EXPECT_EQ(e.movieNum, r.movie);
    EXPECT_EQ(e.minFrame, r.minFrame);
    // The vector is built from the first count ids, so a wrong count fails as well as a wrong id,
    // and the order of the ids matters too.
    EXPECT_EQ(std::vector<int>(e.ids, e.ids + e.count), r.ids);
  }
  // Only the two rows of movie 5 wait for a frame; the car race, clown and
  // rock rooms are reached by their own rows 3, 33 and 25 alone.
  std::vector<int> waiting, ownLateRooms;
  for (int k = 0; k < kSecretRoomRows; ++k) {
    if (SecretRoom[k].minFrame != 0) waiting.push_back(k);
    // Relies on the numbering of the room constants: a kind added after ROOM_DUCK2 would bring its
    // rows into this list. Only the room is tested, not the substitute, so row 20, which has the
    // car race as its substitute, is not collected.
    if (SecretRoom[k].room >= ROOM_DUCK2) ownLateRooms.push_back(k);
  }
  EXPECT_EQ(waiting, (std::vector<int>{15, 17}));
  EXPECT_EQ(ownLateRooms, (std::vector<int>{3, 25, 33}));
  // The names are indexed by the room constants, so a name missing or inserted before one of these
  // three would shift it and fail.
  EXPECT_STREQ(SecretRoomNames[ROOM_BONE], "BONE");
  EXPECT_STREQ(SecretRoomNames[ROOM_DUCK2], "DUCK2");
  EXPECT_STREQ(SecretRoomNames[ROOM_ROCK], "ROCK");
}

TEST(Tables, TheAttractSequence) {
  // Rows 2-19: what each shows and whether a door leads on; logo pictures
  // 4-6 and the score pages 16-18 follow one another without doors.
  struct Row {
    int kind, param, stop, sound, stopSound, door;
    const char* firstFrame;  // the file's name, or null
  } rows[] = {
      {ATTRACT_PICTURE, 0, 300, 65, 1, 1, "LEGAL2.FRM"},
      {ATTRACT_MOVIE, 0, 119, 0, 0, 1, "TITL.FRM"},
      {ATTRACT_PICTURE, 0, 300, 63, 1, 0, "ZANLOGO.FRM"},
      {ATTRACT_PICTURE, 0, 300, 64, 1, 0, "VELMORA.FRM"},
      {ATTRACT_PICTURE, 0, 300, 65, 1, 1, "KORA.FRM"},
      {ATTRACT_DEMO, 0, 300, 0, 0, 1, "1M1S.FRM"},
      {ATTRACT_MOVIE, 0, 292, 64, 1, 1, "SHOO.FRM"},
      {ATTRACT_DEMO, 5, 300, 0, 0, 1, "2M1S.FRM"},
      {ATTRACT_MOVIE, 0, 110, 63, 1, 1, "POWR.FRM"},
      {ATTRACT_DEMO, 9, 300, 0, 0, 1, "3M1S.FRM"},
      {ATTRACT_MOVIE, 0, 72, 63, 1, 1, "BONS.FRM"},
      {ATTRACT_DEMO, 0, 300, 0, 0, 1, "1M1S.FRM"},
      {ATTRACT_PICTURE, kAttractLanguageMarker, 300, 65, 1, 1, "ADVISORY.FRM"},
      {ATTRACT_DEMO, 5, 300, 0, 0, 1, "2M1S.FRM"},
      {ATTRACT_HIGHSCORE, 0, 480, 63, 1, 0, "HS1.FRM"},
      {ATTRACT_HIGHSCORE, 1, 480, 64, 1, 0, nullptr},
      {ATTRACT_HIGHSCORE, 2, 480, 65, 1, 1, nullptr},
      {ATTRACT_DEMO, 9, 300, 0, 0, 1, "3M1S.FRM"},
  };
  const std::string dir = "E:\\QUELFIRE\\ART\\GFX\\";
  for (int i = kAttractFirstRow; i < kAttractRows; ++i) {
    SCOPED_TRACE(i);
    const AttractEntry& a = attract_tab[i];
    // The literal rows begin at the first row played, so attract_tab[3] is compared with rows[1]
    // and attract_tab[14] with rows[12].
    const Row& r = rows[i - kAttractFirstRow];
    EXPECT_EQ(a.kind, r.kind);
    EXPECT_EQ(a.param, r.param);
    EXPECT_EQ(a.startFrame, 0);
    EXPECT_EQ(a.stop, r.stop);
    EXPECT_EQ(a.sound, r.sound);
    EXPECT_EQ(a.stopSound, r.stopSound);
    EXPECT_EQ(a.door, r.door);
    // The second and third score pages have no first frame. Null is handled apart because neither
    // joining it to dir nor comparing it with a std::string is allowed.
    if (r.firstFrame == nullptr) {
      EXPECT_EQ(a.firstFrame, nullptr);
    } else {
      ASSERT_NE(a.firstFrame, nullptr);
      EXPECT_EQ(a.firstFrame, dir + r.firstFrame);
    }
  }
  // Which member of source is read depends on the row's kind: movie for rows 3 and 12, picture for
  // rows 2 and 14. A picture's path has no extension, while firstFrame ends in .FRM.
  EXPECT_EQ(attract_tab[3].source.movie, &titleMovie);
  EXPECT_EQ(attract_tab[12].source.movie, &damageMovie);
  EXPECT_EQ(attract_tab[2].source.picture, dir + "LEGAL2");
  EXPECT_EQ(attract_tab[14].source.picture, dir + "ADVISORY");
  // The two rows never played: a picture with another marker, and credits.
  EXPECT_EQ(attract_tab[0].param, 4009451);
  EXPECT_EQ(attract_tab[0].source.movie, nullptr);
  EXPECT_EQ(attract_tab[1].kind, ATTRACT_CREDITS);
}

}  // namespace
