// The figures of the scenes (figures.h).
#include "tools/disc/figures.h"

#include <algorithm>
#include <set>

#include "tools/disc/backdrops.h"
#include "tools/disc/rng.h"

namespace disc {
namespace {

int AddSprite(Scene* scene, SpriteKind kind, uint32_t variant) {
  scene->sprites.push_back(MakeSprite(kind, variant));
  return int(scene->sprites.size()) - 1;
}

struct TargetSprites {
  int gunmen[4];
  int bystanders[2];
  int breakables[4];
  int drone;
};
constexpr int kBreakableTypes[4] = {kCrateType, kBarrelType, kBottleType, kBottleType};

// The ids of a movie's targets, handed out upwards from the first, passing
// over those kept free.
struct TargetIds {
  int next = 0, end = 0;
  std::set<int> kept;
  bool Left() {
    while (kept.count(next) != 0) ++next;
    return next < end;
  }
};

Figure Target(Scene* scene, TargetIds* ids, int sprite, int type, int first, int last) {
  Figure f;
  ids->Left();
  f.id = ids->next++;
  f.type = type;
  f.cue = 0;  // a cue would sound every frame the target is in sight
  f.sprite = sprite;
  f.firstFrame = first;
  f.lastFrame = std::min(last, scene->frames - 1);
  if (type == kDroneType) ids->kept.insert(f.id + kDronePartnerOffset);
  return f;
}

}  // namespace

void AddTargetWaves(Scene* scene, int firstId) {
  const StreetLayout layout = MakeStreetLayout(scene->seed);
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
  for (int start = 24; start + 60 < scene->frames && ids.Left(); start += rng.Between(45, 90)) {
    switch (rng.Below(6)) {
      case 0:
      case 1: {  // a gunman at a window
        const Opening& w = layout.windows[size_t(rng.Below(int(layout.windows.size())))];
        Figure f = Target(scene, &ids, s.gunmen[rng.Below(4)], kGunmanType, start, start + rng.Between(45, 90));
        f.path = {{start, w.x + 4, w.y + 2}};
        f.mirror = rng.Below(2) == 1;
        scene->figures.push_back(f);
        break;
      }
      case 2: {  // a gunman steps out of a door and back in
        const Opening& d = layout.doors[size_t(rng.Below(int(layout.doors.size())))];
        const int stay = rng.Between(50, 90);
        Figure f = Target(scene, &ids, s.gunmen[rng.Below(4)], kGunmanType, start, start + stay);
        f.path = {{start, d.x + 4, d.y + 8},
                  {start + 10, d.x + 4, d.y + 20},
                  {start + stay - 10, d.x + 4, d.y + 20},
                  {start + stay, d.x + 4, d.y + 8}};
        scene->figures.push_back(f);
        break;
      }
      case 3: {  // someone walks along the road
        const bool bystander = rng.Below(3) == 0;
        const int which = bystander ? rng.Below(2) : rng.Below(4);
        const int sprite = bystander ? s.bystanders[which] : s.gunmen[which];
        const int type = bystander ? kBystanderTypes[which] : kGunmanType;
        const int walk = rng.Between(100, 160);
        const bool leftwards = rng.Below(2) == 1;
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
        f.path = {{start, 0, y}, {start + fly, kMovieWidth - 32, y + rng.Between(-12, 12)}};
        scene->figures.push_back(f);
        break;
      }
      default: {  // something breakable on the kerb
        const int which = rng.Below(4);
        const int sprite = s.breakables[which];
        const tools::Canvas& image = scene->sprites[size_t(sprite)].image;
        const int x = rng.Between(8, kMovieWidth - 8 - image.width);
        Figure f = Target(scene, &ids, sprite, kBreakableTypes[which], start, start + rng.Between(120, 200));
        f.path = {{start, x, layout.groundTop + 4 - image.height}};
        scene->figures.push_back(f);
        break;
      }
    }
  }
}

void AddBouncers(Scene* scene, SpriteKind kind, int count, int x, int y, int w, int h) {
  Rng rng{scene->seed * 1597u + uint32_t(kind) * 31u + 3};
  for (int n = 0; n < count; ++n) {
    const int sprite = AddSprite(scene, kind, uint32_t(n) + scene->seed);
    const tools::Canvas& image = scene->sprites[size_t(sprite)].image;
    const int maxX = x + w - image.width, maxY = y + h - image.height;
    if (maxX < x || maxY < y) continue;
    Figure f;
    f.sprite = sprite;
    f.firstFrame = 0;
    f.lastFrame = scene->frames - 1;
    int px = rng.Between(x, maxX), py = rng.Between(y, maxY);
    int vx = rng.Between(2, 4) * (rng.Below(2) ? 1 : -1), vy = rng.Between(1, 3) * (rng.Below(2) ? 1 : -1);
    f.mirror = vx < 0;
    // Straight runs between bounces, a waypoint at each turn.
    f.path.push_back({0, px, py});
    for (int frame = 1; frame < scene->frames; ++frame) {
      const bool turnX = px + vx < x || px + vx > maxX, turnY = py + vy < y || py + vy > maxY;
      if (turnX || turnY) {
        if (f.path.back().frame != frame - 1) f.path.push_back({frame - 1, px, py});
        if (turnX) vx = -vx;
        if (turnY) vy = -vy;
      }
      px += vx;
      py += vy;
    }
    f.path.push_back({scene->frames - 1, px, py});
    scene->figures.push_back(f);
  }
}

}  // namespace disc
