// Play-throughs of the bonus rooms on the sample disc, headless, with the
// mouse as player 1's gun. A mission movie shows the stars of each of the
// game's trigger rows (the disc's scenes say where and when); shooting every
// star of a row opens its room through a door, the room plays and is
// tallied, and the door back leads into the mission again. The player shoots
// every enemy as it shows, so that a whole session of missions can be
// played. What happened is read from the state log; every session is played
// twice at the end and must repeat exactly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "playthrough_fixture.h"
#include "tools/disc/figures.h"
#include "tools/disc/scene.h"

namespace {

using test::kFps;
using test::kPlay;
using test::LoggedState;

// Game states of the log.
constexpr int kDoorOpen = 10, kDoorClose = 11, kRoomEnd = 13, kRoomTally = 14, kCardRoom = 25, kSelect = 7;

// The game state of each room kind (BONE, SHARK, ROACH, ...).
constexpr int kRoomState[23] = {16, 15, 17, 18, 19, 20, 21, 23, 24, 22, 25, 26,
                                27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37};

// The room visits of a log, in order: the room's state and what followed
// it, up to the mission playing again.
struct Visit {
  int room = -1;
  bool ended = false, tallied = false, backInMission = false;
};
std::vector<Visit> Visits(const std::vector<LoggedState>& states) {
  std::vector<Visit> visits;
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].state < 15 || states[i].state > 37) continue;
    Visit v;
    v.room = states[i].state;
    for (size_t j = i + 1; j < states.size(); ++j) {
      const int s = states[j].state;
      v.ended |= s == kRoomEnd;
      v.tallied |= s == kRoomTally;
      if (s == kPlay) {
        v.backInMission = true;
        i = j;
        break;
      }
      if (s != kRoomEnd && s != kRoomTally && s != kDoorOpen && s != kDoorClose && s != v.room) break;
    }
    visits.push_back(v);
  }
  return visits;
}

std::string DescribeVisits(const std::vector<Visit>& visits) {
  std::string s;
  for (const Visit& v : visits)
    s += std::to_string(v.room) + (v.ended ? " end" : "") + (v.tallied ? " tally" : "") +
         (v.backInMission ? " back" : "") + "; ";
  return s;
}

std::optional<LoggedState> EnteredAfter(const std::vector<LoggedState>& states, int state, int afterMs) {
  return test::Entered(states, state, -2, afterMs + 1);
}

// The shots at mission select: 1 the lower left, 2 the upper half, 3 the
// lower right (the spare ones fall into the mission's opening frames).
void ChooseMission(test::Script* s, int ms, int mission) {
  const int x = mission == 1 ? 80 : mission == 2 ? 160 : 240, y = mission == 2 ? 60 : 180;
  s->Aim(ms - 20, x, y);
  for (int t = ms; t <= ms + 1000; t += 500) s->Shot(t);
}

// The usual start; with `keyCode` the key code is typed on the title menu
// first (a key every 125 ms: the reader takes one at most every 5 VBLs).
test::Script Start(int mission, bool keyCode) {
  test::Script s = test::Start(mission);
  if (keyCode) {
    int ms = 5100;
    for (const char* k = "SNOWPEAKFIG"; *k != 0; ++k, ms += 125) s.Key(ms, *k, 60);
  }
  return s;
}

// The mission rows of the game's segment table: the movie, its frames, the
// row after it (-1: mission select) and whether the state log shows the
// next row's start (statistics come between) or the movie just goes on.
struct MissionRow {
  int row;
  const char* file;
  int first, last, next;
  bool logged;
};
constexpr MissionRow kRows[] = {
    {0, "1M1S.NMM", 0, 2840, 1, true},     {1, "1M2S.NMM", 0, 2659, 2, true},
    {2, "1M2S.NMM", 2660, 2934, 4, false}, {4, "1M3S.NMM", 0, 1424, -1, true},
    {5, "2M1S.NMM", 0, 2504, 6, true},     {6, "2M2S.NMM", 0, 644, 7, false},
    {7, "2M2S.NMM", 645, 1995, 8, true},   {8, "2M3S.NMM", 0, 3049, -1, true},
    {9, "3M1S.NMM", 0, 2579, 10, true},    {10, "3M2S.NMM", 0, 2842, -1, true},
};
const MissionRow& RowOf(int row) {
  for (const MissionRow& r : kRows)
    if (r.row == row) return r;
  return kRows[0];
}
int MissionFirstRow(int mission) { return mission == 1 ? 0 : mission == 2 ? 5 : 9; }

// The movies, drawn once.
const test::Movie& MovieOf(const char* file) {
  static std::map<std::string, test::Movie> movies;
  auto it = movies.find(file);
  if (it == movies.end()) it = movies.emplace(file, test::Movie(file)).first;
  return it->second;
}

int MsOf(int frame0Ms, int frame) { return frame0Ms + frame * 1000 / kFps; }
int FrameAt(int frame0Ms, int ms) { return (ms - frame0Ms) * kFps / 1000; }

// A point of figure f in `frame` that no other target covers in the frames
// around it (a shot at a gunman behind a bystander hits the bystander), its
// middle when there is none; false when f is not drawn then.
bool AimPoint(const disc::Scene& scene, const disc::Figure& f, int frame, int* x, int* y) {
  disc::Placement p;
  if (!disc::PlaceFigure(scene, f, frame, &p)) return false;
  const int cx = p.x + p.w / 2, cy = p.y + p.h / 2;
  const int points[5][2] = {{cx, cy}, {cx, p.y + 4}, {cx, p.y + p.h - 4}, {p.x + 3, cy}, {p.x + p.w - 4, cy}};
  for (const auto& pt : points) {
    bool covered = false;
    for (const disc::Figure& o : scene.figures) {
      if (&o == &f || o.id < 0) continue;
      for (int g = frame - 1; g <= frame + 2 && !covered; ++g) {
        disc::Placement q;
        covered = disc::PlaceFigure(scene, o, g, &q) && pt[0] >= q.x - 2 && pt[0] < q.x + q.w + 2 && pt[1] >= q.y - 2 &&
                  pt[1] < q.y + q.h + 2;
      }
      if (covered) break;
    }
    if (!covered) {
      *x = pt[0];
      *y = pt[1];
      return true;
    }
  }
  *x = cx;
  *y = cy;
  return true;
}

// One shot at (x, y) at `ms`, then a reload.
void ShootAt(test::Script* s, int ms, int x, int y) {
  s->Click(ms, x, y);
  s->Reload(ms + 150);
}
constexpr int kShotMs = 300;  // a shot and its reload

// The shots of one stretch of a movie (frames from..to, frame 0 at
// frame0Ms, nothing before notBeforeMs): every gunman once and every drone
// twice a few frames after it shows, and the stars of trigger row `row` (-1
// none) once they stand, enemies first. The last star goes at a frame
// midway between two multiples of 15, so that a late gun read still kills it
// in the same 15 frames. Returns the time after the last shot; with a row,
// nothing after its last star is shot and *fireFrame is that star's frame.
int ShootStretch(test::Script* s, const char* file, int from, int to, int frame0Ms, int row, int* fireFrame,
                 int notBeforeMs) {
  const disc::Scene& scene = MovieOf(file).scene;
  std::vector<std::pair<int, const disc::Figure*>> enemies;
  for (const disc::Figure& f : scene.figures) {
    if (f.id < 0 || f.lastFrame < from + 2 || f.firstFrame > to) continue;
    if (f.type != disc::kGunmanType && f.type != disc::kDroneType) continue;
    const int ms = MsOf(frame0Ms, std::max(f.firstFrame, from) + 4);
    enemies.push_back({ms, &f});
    if (f.type == disc::kDroneType) enemies.push_back({ms + 1, &f});  // two hits
  }
  std::sort(enemies.begin(), enemies.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  int cursor = notBeforeMs;
  size_t next = 0;
  const auto shootEnemiesUntil = [&](int ms) {
    for (; next < enemies.size() && enemies[next].first <= std::max(ms, cursor); ++next) {
      const disc::Figure& f = *enemies[next].second;
      const int t = std::max(enemies[next].first, cursor);
      int x = 0, y = 0;
      if (!AimPoint(scene, f, std::clamp(FrameAt(frame0Ms, t) + 1, f.firstFrame, f.lastFrame), &x, &y)) continue;
      ShootAt(s, t, x, y);
      cursor = t + kShotMs;
    }
  };
  // The gun's cross is drawn where it points: it is put down out of the
  // way of the movie's tag after the last shot, for the pictures that follow.
  if (row < 0) {
    shootEnemiesUntil(MsOf(frame0Ms, to + 1));
    s->Aim(cursor, 160, 200);
    return cursor;
  }
  const disc::SecretTriggerRow& r = disc::kSecretTriggers[size_t(row)];
  int ms = MsOf(frame0Ms, disc::TriggerFirstFrame(row) + 3);
  for (size_t i = 0; i < r.ids.size(); ++i) {
    shootEnemiesUntil(ms);
    int x = 0, y = 0;
    disc::TriggerSpot(int(i), &x, &y);
    int t = std::max(ms, cursor);
    if (i + 1 == r.ids.size()) {
      while (FrameAt(frame0Ms, t) % 15 != 6) t += 20;
      *fireFrame = FrameAt(frame0Ms, t);
    }
    ShootAt(s, t, x + 8, y + 8);
    cursor = ms = t + kShotMs;
  }
  s->Aim(cursor, 160, 200);
  return cursor;
}

// The card room's board: 15 cards, 3 rows of 5, each drawn 52 x 72.
constexpr int kCards = 15;
int CardX(int c) { return 16 + 60 * (c % 5); }
int CardY(int c) { return 4 + 80 * (c / 5); }
// A card's picture as a number: its top two thirds (the bottom row reaches
// down to where the lives and prompts are drawn) but for the middle, where a
// shot leaves its mark.
uint64_t CardLook(const test::Picture& p, int c) {
  uint64_t h = 1469598103934665603u;
  if (p.width < 320 || p.height < 240) return 0;
  for (int y = CardY(c); y < CardY(c) + 48; ++y)
    for (int x = CardX(c); x < CardX(c) + 52; ++x) {
      if (x >= CardX(c) + 14 && x < CardX(c) + 38 && y >= CardY(c) + 24 && y < CardY(c) + 48) continue;
      const uint8_t* rgb = p.At(x, y);
      h = (h ^ (uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2])) * 1099511628211u;
    }
  return h;
}

// A planned session: missions played in turn, with the key code or without,
// the trigger rows whose stars are shot, the room states expected, and the
// rows of the segment table the state log must show played. Without `segments` the session ends back in the mission
// after its last room; with them it plays its last mission to the end.
struct Session {
  std::string name;
  bool keyCode;
  std::vector<int> missions;
  std::set<int> rows;
  std::vector<int> rooms;
  std::set<int> segments = {};
};

class RoomsPlaythrough : public test::PlaythroughTest {
 protected:
  RoomsPlaythrough() : PlaythroughTest("rooms") {}

  // Runs a script until `done` holds for its state log and the clock time of
  // its last presented frame (checked as the run goes), or until it ends.
  template <typename Done>
  void RunUntil(const std::string& run, const test::Script& script, Done done, int seconds = 300) {
    const pid_t pid = Launch(run, script);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) != 0) return;
      if (done(Log(run), LastFrameMs(run)) || std::chrono::steady_clock::now() > end) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
  }
  int LastFrameMs(const std::string& run) const {
    const std::string frames = Read(run, "frames");
    if (frames.size() < 2) return 0;
    const size_t end = frames.rfind('\n', frames.size() - 2);
    return std::atoi(frames.c_str() + (end == std::string::npos ? 0 : end + 1));
  }

  // The clock time of frame 0 of `file`, from the last of the pictures
  // "<prefix><ms>.png" taken every second from firstMs for 8 seconds that
  // plainly shows a frame near `from` (a player being shot has cracks drawn
  // over it; a resumed movie can stand still a moment before it plays); -1.
  int Frame0FromPictures(const std::string& run, const std::string& prefix, int firstMs, const char* file,
                         int from) const {
    int frame0 = -1;
    for (int k = 0, ms = firstMs; k < 8; ++k, ms += 1000) {
      const int f = test::FrameShown(Png(run, prefix + std::to_string(ms) + ".png"), MovieOf(file),
                                     std::max(0, from - 15), from + 60 + 15 * k);
      if (f >= 0) frame0 = ms - f * 1000 / kFps - 30;
    }
    return frame0;
  }

  test::Script PlaySession(const Session& s);
  void Play(const Session& s);
};

// Plays a session round by round: each round runs the script so far until
// the game reaches the next point the script must wait for (a segment
// starting or resuming, the card room, mission select), reads from the run
// when that happened and what the movie shows then, and writes the shots
// that follow. Where a mission resumes after a room, or a segment starts
// after the statistics, is not known beforehand: pictures every second tell
// (they are left out of the final script).
test::Script RoomsPlaythrough::PlaySession(const Session& s) {
  enum Wait { kLogged, kUnlogged, kCard, kCardFaces, kChoose };
  test::Script script = Start(s.missions[0], s.keyCode);
  size_t mission = 0;
  Wait wait = kLogged;
  int row = MissionFirstRow(s.missions[0]), from = 0, afterMs = 0, predictedMs = 0, cardMs = 0;
  std::set<int> rowsLeft = s.rows;
  for (int round = 0; round < 80; ++round) {
    const std::string run = s.name + "-r" + std::to_string(round);
    const int state = wait == kCard ? kCardRoom : wait == kChoose ? kSelect : kPlay;
    test::Script trial = script;
    if (wait == kLogged)
      for (int ms = afterMs + 1000; ms < afterMs + 90000; ms += 1000) trial.Add(ms, "png @a" + std::to_string(ms) + ".png");
    trial.Add(afterMs + 400000, "close");
    RunUntil(run, trial, [&](const std::vector<LoggedState>& states, int lastMs) {
      if (wait == kUnlogged) return lastMs > predictedMs + 9500;
      if (wait == kCardFaces) return lastMs > cardMs + 6500;
      const auto e = EnteredAfter(states, state, afterMs);
      return e && lastMs > e->ms + (wait == kLogged ? 9000 : 1500);
    });
    const std::string log = Read(run, "states");
    int anchorMs = 0;
    if (wait == kLogged || wait == kCard || wait == kChoose) {
      const auto e = EnteredAfter(test::States(log), state, afterMs);
      if (!e) {
        ADD_FAILURE() << run << ": no state " << state << " after " << afterMs << "\n" << log;
        return {};
      }
      anchorMs = e->ms;
    }
    if (wait == kCard) {
      // The board before a shot, then every card in turn, each pictured
      // while it shows its face.
      script.Add(anchorMs + 200, "png @cards0.png");
      for (int c = 0; c < kCards; ++c) {
        const int ms = anchorMs + 400 + 350 * c;
        script.Click(ms, CardX(c) + 26, CardY(c) + 36);
        script.Add(ms + 300, "png @card" + std::to_string(c) + ".png");
      }
      wait = kCardFaces;
      cardMs = afterMs = anchorMs;
      continue;
    }
    if (wait == kCardFaces) {
      // The pairs seen are shot one card after the other; the board is
      // pictured once the shots are over and every card not taken has
      // turned back.
      std::map<uint64_t, std::vector<int>> faces;
      for (int c = 0; c < kCards; ++c) faces[CardLook(Png(run, "card" + std::to_string(c) + ".png"), c)].push_back(c);
      int ms = cardMs + 400 + 350 * kCards;
      for (const auto& [look, cards] : faces) {
        if (cards.size() != 2) continue;
        for (int c : cards) {
          script.Click(ms, CardX(c) + 26, CardY(c) + 36);
          ms += 350;
        }
      }
      script.Add(cardMs + 14000, "png @cards1.png");
      wait = kLogged;
      continue;
    }
    if (wait == kChoose) {
      ChooseMission(&script, anchorMs + 800, s.missions[mission]);
      row = MissionFirstRow(s.missions[mission]);
      from = RowOf(row).first;
      wait = kLogged;
      afterMs = anchorMs;
      continue;
    }
    const MissionRow& r = RowOf(row);
    const int firstPicture =
        wait == kUnlogged ? predictedMs + 1000 : (anchorMs + 100 - afterMs + 999) / 1000 * 1000 + afterMs;
    const int frame0 = Frame0FromPictures(run, wait == kUnlogged ? "p" : "a", firstPicture, r.file, from);
    if (frame0 < 0) {
      ADD_FAILURE() << run << ": " << r.file << " near frame " << from << " does not show after " << firstPicture
                    << "\n" << log;
      return {};
    }
    // The next planned trigger row of this stretch, by the frames its
    // stars stand in.
    int trigger = -1;
    const int movieNum = disc::MissionMovieNum(r.file);
    for (int k : rowsLeft) {
      const int first = disc::TriggerFirstFrame(k);
      if (disc::kSecretTriggers[size_t(k)].movieNum == movieNum && first >= from && first <= r.last &&
          (trigger < 0 || first < disc::TriggerFirstFrame(trigger)))
        trigger = k;
    }
    int fire = -1;
    const int cursor =
        ShootStretch(&script, r.file, from, r.last, frame0, trigger, &fire, wait == kUnlogged ? 0 : anchorMs + 100);
    if (trigger >= 0) {
      rowsLeft.erase(trigger);
      from = fire / 15 * 15;
      afterMs = cursor;
      wait = disc::kSecretTriggers[size_t(trigger)].room == 10 ? kCard : kLogged;
      if (rowsLeft.empty() && mission + 1 == s.missions.size() && wait == kLogged && s.segments.empty()) {
        // After the last room: a last round to see the mission again.
        const std::string last = s.name + "-last";
        test::Script trial = script;
        trial.Add(cursor + 400000, "close");
        RunUntil(last, trial, [&](const std::vector<LoggedState>& states, int) {
          return EnteredAfter(states, kPlay, cursor).has_value();
        });
        const auto e = EnteredAfter(Log(last), kPlay, cursor);
        if (!e) {
          ADD_FAILURE() << last << ": not back in the mission\n" << Read(last, "states");
          return {};
        }
        script.Add(e->ms + 3000, "close");
        return script;
      }
      continue;
    }
    if (r.next < 0) {
      if (++mission == s.missions.size()) {
        script.Add(cursor + 3000, "close");
        return script;
      }
      wait = kChoose;
      afterMs = MsOf(frame0, r.last) - 2000;
      continue;
    }
    row = r.next;
    from = RowOf(row).first;
    afterMs = MsOf(frame0, r.last) - 2000;
    wait = r.logged ? kLogged : kUnlogged;
    if (!r.logged) {
      // The next row starts with no line in the log: pictures from a
      // second after its predicted start.
      predictedMs = MsOf(frame0, r.last + 1);
      for (int k = 0; k < 8; ++k) {
        const int ms = predictedMs + 1000 + 1000 * k;
        script.Add(ms, "png @p" + std::to_string(ms) + ".png");
      }
    }
  }
  ADD_FAILURE() << s.name << ": too many rounds";
  return {};
}

// Plays the session, then runs its script twice: the same frames and states
// both times, no sanitizer report, and the rooms expected, each entered,
// ended, tallied and left for the mission again.
void RoomsPlaythrough::Play(const Session& s) {
  const test::Script script = PlaySession(s);
  ASSERT_FALSE(HasFailure());
  RunTwice(s.name, script, 600);
  const std::string log = Read(s.name + "a", "states");
  const std::vector<Visit> visits = Visits(test::States(log));
  // A row that follows on from the one before shows in the log only on the
  // line of its statistics.
  std::set<int> played;
  for (const LoggedState& st : test::States(log))
    if (st.state == kPlay || st.state == test::kStatsIn) played.insert(st.segment);
  for (int row : s.segments) EXPECT_TRUE(played.count(row)) << "segment row " << row << " never played\n" << log;
  ASSERT_EQ(visits.size(), s.rooms.size()) << DescribeVisits(visits) << log;
  for (size_t k = 0; k < visits.size(); ++k) {
    EXPECT_EQ(visits[k].room, s.rooms[k]) << DescribeVisits(visits);
    // The POOL room goes straight back, with no end and no tally.
    const bool pool = s.rooms[k] == kRoomState[11];
    EXPECT_EQ(visits[k].ended, !pool) << k;
    EXPECT_EQ(visits[k].tallied, !pool) << k;
    EXPECT_TRUE(visits[k].backInMission) << k;
  }
  if (std::find(s.rooms.begin(), s.rooms.end(), kRoomState[10]) != s.rooms.end()) {
    // Every pair and the odd card were taken: at the end no card shows its
    // back.
    const test::Picture before = Png(s.name + "a", "cards0.png"), after = Png(s.name + "a", "cards1.png");
    int taken = 0;
    for (int c = 0; c < kCards; ++c) taken += CardLook(before, c) != CardLook(after, c);
    EXPECT_EQ(taken, kCards);
  }
}

// The arcade-rooms flag is on by default, so the rows with a substitute
// enter it. Room states: DUCK 27, BONE 16, ROACH 17, CARRACE 30, CHICKEN 20,
// COMPUBRICK 34 (row 5's substitute), GLASS 23, LOLLIBOT 18, VAULT 22,
// STAR 21, HEAD 28, DUCK2 29 (row 12's substitute).
TEST_F(RoomsPlaythrough, MissionOnesTriggersOpenTheirRoomsAndLeadBack) {
  Play({"m1", false, {1}, {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}, {27, 16, 17, 30, 20, 34, 23, 18, 22, 21, 28, 29}});
}

// SPIN 24, SUB 36 (row 15's substitute), SHARK 15, POOL 26 (straight back,
// no tally), LEDGE 33 (row 23's substitute), ROCK 37.
TEST_F(RoomsPlaythrough, MissionTwosTriggersOpenTheirRoomsAndLeadBack) {
  Play({"m2", false, {2}, {14, 15, 16, 17, 23, 25}, {24, 36, 15, 26, 33, 37}});
}

// The key code typed on the title menu turns the arcade rooms off: the rows
// keep their own rooms, LOLLIBOT 18 for row 5 and ROTOR 19 for row 12.
TEST_F(RoomsPlaythrough, TheKeyCodeTurnsTheArcadeRoomsOff) { Play({"key", true, {1}, {5, 12}, {18, 19}}); }

// Mission 3 opens once missions 1 and 2 are done in one session: its rows
// lead to BOARD 35 and CLOWN 32, to the card room 25, where every pair is
// shot, and to HORSERACE 31. The session plays the three missions to the
// end, through every row of the segment table that the log shows (row 3,
// the vault, plays only from its room: the first session shows it).
TEST_F(RoomsPlaythrough, TheCardRoomAndMissionThreesRooms) {
  Play({"card", false, {1, 2, 3}, {31, 33, 38, 39}, {35, 32, 25, 31}, {0, 1, 4, 5, 7, 8, 9, 10}});
}

}  // namespace
