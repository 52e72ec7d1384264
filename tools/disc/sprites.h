// The figures' pictures: small 16-colour sprites drawn by code, standing
// for the game's targets (gunmen, bystanders, crates, barrels, bottles,
// drones) and for the scenery that moves in the other movies (ducks, balls,
// stars). A variant number shifts a sprite's colours so that figures of one
// kind differ.
#pragma once

#include <cstdint>

#include "tools/disc/scene.h"

namespace disc {

enum SpriteKind : int {
  SPRITE_GUNMAN,
  SPRITE_BYSTANDER,
  SPRITE_CRATE,
  SPRITE_BARREL,
  SPRITE_BOTTLE,
  SPRITE_DRONE,
  SPRITE_DUCK,
  SPRITE_BALL,
  SPRITE_STAR,
  SPRITE_KIND_COUNT
};

Sprite MakeSprite(SpriteKind kind, uint32_t variant);

}  // namespace disc
