// The figures of the scenes (figures.h).
#include "tools/disc/figures.h"

#include <algorithm>
#include <set>

#include "tools/disc/backdrops.h"
#include "tools/disc/fts.h"
#include "tools/disc/rng.h"

namespace disc {
namespace {

// Fills a Scene with moving figures: sprites are appended to scene->sprites, and figures refer to
// them by index and carry a first frame, a last frame and a path of waypoints. AddTargetWaves
// spreads targets between the limits from OpeningFrames and ClosingFrame, AddSecretTriggers sets
// stars where TriggerFirstFrame and TriggerSpot put them, and AddBouncers works out bouncing paths
// in advance. Their random draws start from scene->seed, so the scene's seed and frame count must
// be set before these calls.
int AddSprite(Scene* scene, SpriteKind kind, uint32_t variant) {
  scene->sprites.push_back(MakeSprite(kind, variant));
  return int(scene->sprites.size()) - 1;
}

// Indices into scene->sprites, made once per movie and shared by the figures of many waves.
struct TargetSprites {
  int gunmen[4];
  int bystanders[2];
  int breakables[4];
  int drone;
};
// Runs parallel to TargetSprites::breakables, slot by slot, so both must change together. Slots 2
// and 3 are two looks of the same bottle type.
constexpr int kBreakableTypes[4] = {kCrateType, kBarrelType, kBottleType, kBottleType};

// The ids of a movie's targets, handed out upwards from the first, passing
// over those kept free.
struct TargetIds {
  // `end` is one past the last id that may be handed out.
  int next = 0, end = 0;
  std::set<int> kept;
  // Besides answering, this moves `next` past the kept ids, and Target depends on that.
  bool Left() {
    while (kept.count(next) != 0) ++next;
    return next < end;
  }
};

// The first wave comes this many frames after the opening; no gunman or
// drone is seen longer than kLongestEnemy frames.
constexpr int kWaveLead = 6;
// The longest stay asked for in the waves, a walk of up to 160 frames, must fit in this, since the
// cut-off before the closing frames is reckoned from it.
constexpr int kLongestEnemy = 160;

// Takes one id, so the caller must have seen Left() return true first. The last frame is cut to
// the scene's end, but the waypoints a caller adds afterwards are not.
Figure Target(Scene* scene, TargetIds* ids, int sprite, int type, int first, int last) {
  Figure f;
  // Called for its skipping alone; without it a kept id could be given out.
  ids->Left();
  f.id = ids->next++;
  f.type = type;
  f.cue = 0;  // a cue would sound every frame the target is in sight
  f.sprite = sprite;
  f.firstFrame = first;
  f.lastFrame = std::min(last, scene->frames - 1);
  // The id at this distance from a drone's own is set aside, so no later target in the movie
  // receives it.
  if (type == kDroneType) ids->kept.insert(f.id + kDronePartnerOffset);
  return f;
}

}  // namespace

// The first wave follows from this: frame 96 in movie 0, 126 in movies 4 and 7, and 6 in the
// others, including a file with no movie number (-1).
int OpeningFrames(int movieNum) {
  switch (movieNum) {
    case 0: return 90;
    case 4:
    case 7: return 120;
    default: return 0;
  }
}

// Movies without a closing sequence use their full length as the limit.
int ClosingFrame(int movieNum, int frames) {
  switch (movieNum) {
    case 2: return 1157;
    case 6: return 2686;
    case 8: return 2617;
    default: return frames;
  }
}

// Makes one target per wave until the frames or the ids run out. Gaps of 45 to 90 frames are often
// shorter than a target's stay, so waves overlap.
void AddTargetWaves(Scene* scene, int firstId) {
  const StreetLayout layout = MakeStreetLayout(scene->seed);
  // The waves draw from this one generator in turn, so adding or removing a draw changes the waves
  // after it.
  Rng rng{scene->seed * 69069u + 5};
  TargetSprites s{};
  for (int i = 0; i < 4; ++i) s.gunmen[i] = AddSprite(scene, SPRITE_GUNMAN, uint32_t(i) + scene->seed);
  for (int i = 0; i < 2; ++i) s.bystanders[i] = AddSprite(scene, SPRITE_BYSTANDER, uint32_t(i * 3) + scene->seed);
  s.breakables[0] = AddSprite(scene, SPRITE_CRATE, 0);
  s.breakables[1] = AddSprite(scene, SPRITE_BARREL, scene->seed);
  s.breakables[2] = AddSprite(scene, SPRITE_BOTTLE, 0);
  s.breakables[3] = AddSprite(scene, SPRITE_BOTTLE, 1);
  s.drone = AddSprite(scene, SPRITE_DRONE, scene->seed + 2);

  const int walkY = layout.groundTop - 40;  // a walker's feet on the road
  TargetIds ids{firstId, firstId + kTargetIdsPerMovie, {}};
  // Waves come only while the guns are read: after the opening frames, and
  // no one who fires is left by the closing ones (only breakables then).
  const int movieNum = MissionMovieNum(scene->file);
  // In movie 2 this is 1157 - 160 = 997: a walker starting at frame 996 for 160 frames is gone at
  // 1156, just before the closing.
  const int enemiesEnd = ClosingFrame(movieNum, scene->frames) - kLongestEnemy;
  // No wave starts in the last 60 frames; in a scene of 1000 frames the latest start is 939. One
  // check of the ids per turn is enough, as each case takes a single id.
  for (int start = OpeningFrames(movieNum) + kWaveLead; start + 60 < scene->frames && ids.Left();
       start += rng.Between(45, 90)) {
    const int kind = rng.Below(6);
    // From enemiesEnd on, every draw is turned into the breakable case. Before that a window
    // gunman has two of the six numbers, the other kinds one each.
    switch (start < enemiesEnd ? kind : 5) {
      case 0:
      case 1: {  // a gunman at a window
        // The layout must have at least one window here, and at least one door in the next case.
        const Opening& w = layout.windows[size_t(rng.Below(int(layout.windows.size())))];
        Figure f = Target(scene, &ids, s.gunmen[rng.Below(4)], kGunmanType, start, start + rng.Between(60, 100));
        // A single waypoint: the gunman stays in one place for his whole time.
        f.path = {{start, w.x + 4, w.y + 2}};
        f.mirror = rng.Below(2) == 1;
        scene->figures.push_back(f);
        break;
      }
      case 2: {  // a gunman steps out of a door and back in
        const Opening& d = layout.doors[size_t(rng.Below(int(layout.doors.size())))];
        // Kept in a variable because the last frame and the path must agree on it. At 60 or more,
        // the waypoints stay in time order.
        const int stay = rng.Between(60, 100);
        Figure f = Target(scene, &ids, s.gunmen[rng.Below(4)], kGunmanType, start, start + stay);
        // With start 300 and stay 60 he is out at frame 310, stands until 350 and is back at 360.
        f.path = {{start, d.x + 4, d.y + 8},
                  {start + 10, d.x + 4, d.y + 20},
                  {start + stay - 10, d.x + 4, d.y + 20},
                  {start + stay, d.x + 4, d.y + 8}};
        scene->figures.push_back(f);
        break;
      }
      case 3: {  // someone walks along the road
        const bool bystander = rng.Below(3) == 0;
        // One index picks both sprite and type, so a bystander's look always goes with its entry
        // in kBystanderTypes.
        const int which = bystander ? rng.Below(2) : rng.Below(4);
        const int sprite = bystander ? s.bystanders[which] : s.gunmen[which];
        const int type = bystander ? kBystanderTypes[which] : kGunmanType;
        const int walk = rng.Between(100, 160);
        const bool leftwards = rng.Below(2) == 1;
        // The walk covers the same distance whatever its length in frames, so a shorter walk is a
        // faster one.
        const int from = leftwards ? kMovieWidth - 24 : 0, to = leftwards ? 0 : kMovieWidth - 24;
        Figure f = Target(scene, &ids, sprite, type, start, start + walk);
        f.path = {{start, from, walkY}, {start + walk, to, walkY}};
        f.mirror = leftwards;
        scene->figures.push_back(f);
        break;
      }
      case 4: {  // a drone crosses the sky
        const int fly = rng.Between(80, 120), y = rng.Between(64, 96);
        Figure f = Target(scene, &ids, s.drone, kDroneType, start, start + fly);
        // The height drifts by at most 12 lines over the flight, so a drone starting at 64 ends
        // between 52 and 76.
        f.path = {{start, 0, y}, {start + fly, kMovieWidth - 32, y + rng.Between(-12, 12)}};
        scene->figures.push_back(f);
        break;
      }
      default: {  // something breakable on the kerb
        const int which = rng.Below(4);
        const int sprite = s.breakables[which];
        // This reference holds only while no sprite is added, since growing the vector may move
        // its elements.
        const tools::Canvas& image = scene->sprites[size_t(sprite)].image;
        const int x = rng.Between(8, kMovieWidth - 8 - image.width);
        Figure f = Target(scene, &ids, sprite, kBreakableTypes[which], start, start + rng.Between(120, 200));
        // Path points place the top edge, so the height is subtracted: an image 20 high starts at
        // groundTop - 16 and its foot rests at groundTop + 4.
        f.path = {{start, x, layout.groundTop + 4 - image.height}};
        scene->figures.push_back(f);
        break;
      }
    }
  }
}

// The game's trigger table ("1931 to 1940" and the like written out).
const std::vector<SecretTriggerRow> kSecretTriggers = {
    {12, -1, 0, 0, {1103, 1104, 1105, 1106, 1108, 1109}},
    {0, -1, 0, 0, {79, 72, 65, 58, 51, 44}},
    {2, -1, 0, 0, {449, 450, 451}},
    {15, -1, 0, 0, {24, 21, 618, 438, 437, 436, 628, 435, 23, 22, 19, 430, 432, 627, 433}},
    {5, -1, 0, 0, {456, 418, 417, 416}},
    {3, 19, 1, 0, {1125, 1127, 1123, 1126, 1122, 1124}},
    {7, -1, 1, 0, {723, 726, 725, 724, 727, 728, 729, 730, 722}},
    {5, -1, 1, 0, {1931, 1932, 1933, 1934, 1935, 1936, 1937, 1938, 1939, 1940}},
    {3, -1, 1, 0, {651, 652, 653, 654, 658, 659, 660, 661, 662}},
    {9, -1, 1, 0, {805, 817, 818, 806, 804, 807, 815, 825, 812, 830, 810, 811, 823, 809, 808}},
    {6, -1, 2, 0, {1651}},
    {13, -1, 2, 0, {3804}},
    {4, 14, 2, 0, {952, 956, 919, 920, 927, 940, 930, 955, 936}},
    {2, -1, 4, 0, {305, 306, 307, 308, 304, 301, 298, 297, 302, 303}},
    {8, -1, 4, 0, {24, 23, 33, 80, 76, 22}},
    {1, 21, 5, 580, {994, 993, 992}},
    {1, -1, 5, 0, {1033}},
    {11, -1, 5, 900, {1419, 1420, 1421, 366, 371, 373, 374, 375}},
    {7, -1, 5, 0, {1837, 1838, 1839, 1840, 1841}},
    {13, -1, 5, 0, {354, 355, 356}},
    {8, 15, 6, 0, {1453, 1454, 1455, 1456, 1457, 1458, 1459, 1460}},
    {6, -1, 6, 0, {1279, 1280, 1281, 1282, 1308, 1310}},
    {5, -1, 6, 0, {1593, 1595, 1591, 1594, 1592}},
    {2, 18, 6, 0, {1490, 1493, 1492, 1494, 1508, 1497, 1498, 1499, 1542, 1546, 1545}},
    {12, -1, 6, 0, {1461, 1463}},
    {22, -1, 6, 0, {1283, 1284, 1285, 1286, 1288, 1328, 1329, 1330}},
    {6, -1, 6, 0, {1509, 1511, 1512, 1513, 1516, 1510, 1528, 1527, 1534, 1533, 1536, 1535, 1529, 1414, 1413}},
    {2, -1, 7, 0, {481, 482, 484, 485, 486}},
    {7, -1, 7, 0, {152, 153, 154, 159, 160}},
    {12, 22, 7, 0, {311, 312, 313, 315, 316, 317, 318, 320, 327, 333, 334}},
    {3, -1, 7, 0, {141, 142}},
    {5, 20, 7, 0, {609}},
    {12, -1, 7, 0, {236, 237, 238, 239, 240, 241}},
    {17, -1, 7, 0, {267, 265, 283, 305}},
    {6, -1, 7, 0, {374, 375, 376}},
    {13, -1, 8, 0, {835, 836, 839, 848}},
    {4, 17, 8, 0, {675, 674, 673, 632, 672, 671, 670, 772}},
    {12, -1, 8, 0, {818, 819}},
    {10, -1, 8, 0, {694, 696, 697, 698, 699, 693, 702, 703, 700, 701, 774, 704, 705, 706, 707}},
    {6, 16, 8, 0, {996, 997, 998, 999, 1000, 1001, 1002, 1003}},
    {2, -1, 8, 0, {1024}},
};

// The name must match a segment's file exactly. Anything else gives -1, which the opening and
// closing limits treat as a movie without either sequence.
int MissionMovieNum(const std::string& file) {
  for (const FtsSegment& s : kFtsSegments)
    if (file == s.file) return s.movieNum;
  return -1;
}

namespace {

// The stars of a movie's rows follow one another from frame 120 (after the
// longest opening sequence, in which the guns are not read), a gap between
// rows, each row inside one segment of the movie.
constexpr int kFirstTriggerFrame = 120;
constexpr int kTriggerGap = 15;

}  // namespace

// Replays the earlier rows of the same movie to find where this one starts, so inserting, removing
// or reordering rows shifts the stars of later ones. Gives -1 for a row outside the table or a
// movie with no segment.
int TriggerFirstFrame(int row) {
  if (row < 0 || size_t(row) >= kSecretTriggers.size()) return -1;
  const int movie = kSecretTriggers[size_t(row)].movieNum;
  bool known = false;
  for (const FtsSegment& s : kFtsSegments) known |= s.movieNum == movie;
  if (!known) return -1;
  int cursor = kFirstTriggerFrame;
  for (int r = 0; r <= row; ++r) {
    const SecretTriggerRow& t = kSecretTriggers[size_t(r)];
    if (t.movieNum != movie) continue;
    // minFrame can only delay a row: 580 lifts a cursor of 120 to 580, while 0 leaves it alone.
    // The segment check below then makes a single pass, so it counts on a movie's segments being
    // listed in rising order. A segment starting at 130 moves a start of 120 to 145.
    int start = std::max(cursor, t.minFrame);
    // A segment that starts while the stars stand would cut them in two.
    for (const FtsSegment& s : kFtsSegments)
      if (s.movieNum == movie && s.firstFrame > start && s.firstFrame <= start + kTriggerFrames)
        start = s.firstFrame + kTriggerGap;
    if (r == row) return start;
    cursor = start + kTriggerFrames + kTriggerGap;
  }
  return -1;
}

// Twelve spots to a line, six on the left (x 6 to 106) and six on the right (x 196 to 296),
// leaving the middle free. Spot 7 is at 216, 8 and spot 14 at 46, 32; from spot 24 on the places
// repeat.
void TriggerSpot(int i, int* x, int* y) {
  const int k = i % 12;
  *x = k < 6 ? 6 + 20 * k : 196 + 20 * (k - 6);
  *y = 8 + 24 * (i / 12 % 2);
}

// The stars of a row appear and vanish together, and their order in `ids` decides their places.
void AddSecretTriggers(Scene* scene, int movieNum) {
  int sprite = -1;
  for (size_t row = 0; row < kSecretTriggers.size(); ++row) {
    const SecretTriggerRow& t = kSecretTriggers[row];
    const int first = TriggerFirstFrame(int(row));
    if (t.movieNum != movieNum || first < 0) continue;
    // Made at the first matching row and shared by the later ones, so a movie without rows gets no
    // star sprite.
    if (sprite < 0) sprite = AddSprite(scene, SPRITE_STAR, scene->seed + 5);
    // Ids past the first kMostTriggers of a row get no star.
    for (size_t i = 0; i < t.ids.size() && i < size_t(kMostTriggers); ++i) {
      Figure f;
      f.id = t.ids[i];
      f.type = kTriggerType;
      f.sprite = sprite;
      f.firstFrame = first;
      // The last frame is inclusive, hence the - 1 for a stay of exactly kTriggerFrames.
      f.lastFrame = std::min(first + kTriggerFrames - 1, scene->frames - 1);
      int x = 0, y = 0;
      TriggerSpot(int(i), &x, &y);
      f.path = {{first, x, y}};
      scene->figures.push_back(f);
    }
  }
}

void AddBouncers(Scene* scene, SpriteKind kind, int count, int x, int y, int w, int h) {
  // The kind goes into the seed so that two kinds in one scene do not follow the same paths.
  Rng rng{scene->seed * 1597u + uint32_t(kind) * 31u + 3};
  for (int n = 0; n < count; ++n) {
    const int sprite = AddSprite(scene, kind, uint32_t(n) + scene->seed);
    const tools::Canvas& image = scene->sprites[size_t(sprite)].image;
    // The limits are for the top left corner: the box less the image's own size.
    const int maxX = x + w - image.width, maxY = y + h - image.height;
    // An image larger than the box gets no figure, though its sprite stays in the scene.
    if (maxX < x || maxY < y) continue;
    Figure f;
    f.sprite = sprite;
    f.firstFrame = 0;
    f.lastFrame = scene->frames - 1;
    int px = rng.Between(x, maxX), py = rng.Between(y, maxY);
    // Neither speed can be zero, so a bouncer always moves along both axes.
    int vx = rng.Between(2, 4) * (rng.Below(2) ? 1 : -1), vy = rng.Between(1, 3) * (rng.Below(2) ? 1 : -1);
    f.mirror = vx < 0;
    // Straight runs between bounces, a waypoint at each turn.
    f.path.push_back({0, px, py});
    for (int frame = 1; frame < scene->frames; ++frame) {
      // The next step is tested before it is taken: at px 98 with vx 3 and maxX 100, the turn
      // comes at 98 and the next position is 95.
      const bool turnX = px + vx < x || px + vx > maxX, turnY = py + vy < y || py + vy > maxY;
      if (turnX || turnY) {
        // The turn belongs to the frame before, the last one on the old course. The check avoids
        // two waypoints for the same frame when turns follow directly on each other.
        if (f.path.back().frame != frame - 1) f.path.push_back({frame - 1, px, py});
        if (turnX) vx = -vx;
        if (turnY) vy = -vy;
      }
      px += vx;
      py += vy;
    }
    // Closes the final run, which would otherwise end at the last bounce.
    f.path.push_back({scene->frames - 1, px, py});
    scene->figures.push_back(f);
  }
}

}  // namespace disc
