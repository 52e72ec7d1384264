// Test helper of the menu suites: the guns as the menus read them (a menu
// state, sights and shots put straight into the emulated guns), the key
// snapshot, the engine tick, and a recording stand-in of the sound task
// that numbers the channels it hands out.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/heap.h"
#include "engine/scan.h"
#include "engine/task.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/menu.h"
#include "framework/options.h"
#include "media/soundtask.h"
#include "platform/vkeys.h"

namespace menutest {

struct Sent {
  int msg;
  intptr_t p1, p2;
  bool operator==(const Sent&) const = default;
};
inline std::vector<Sent> sent;

inline int StandInSoundTask(ITask*, void*, int msg, intptr_t p1, intptr_t p2) {
  sent.push_back({msg, p1, p2});
  return msg == SOUND_PLAY ? 7 : 0;
}
inline ITask standIn;

// The bank entries the stand-in was asked to play, in order.
inline std::vector<int> Played() {
  std::vector<int> out;
  for (const Sent& s : sent)
    if (s.msg == SOUND_PLAY) out.push_back(int(s.p1 & 0xFF));
  return out;
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sent.clear();
    standIn = ITask{};
    standIn.procedure = StandInSoundTask;
    _SOUND_SoundTask = &standIn;
    gun_hooks = GunGameHooks{};
    gun_hooks.GameState = [] { return 44; };  // the title menu: both guns are read
    for (int p = 0; p < 2; ++p) {
      gun[p] = GunState{};
      gun_data[p] = GunData{};
      MenuGun[p] = MenuGunReading{};
    }
    GameOptions = GameOptionsRecord{};
    SetDefaultGameOptions(&GameOptions);
    THE_KEYBOARD.current = THE_KEYBOARD.buffer[0];
    THE_KEYBOARD.previous = THE_KEYBOARD.buffer[1];
    std::memset(THE_KEYBOARD.buffer, 0, sizeof THE_KEYBOARD.buffer);
    bInputValid = 1;
    SetTick(1000);
  }
  void TearDown() override {
    _SOUND_SoundTask = nullptr;
    gun_hooks = GunGameHooks{};
  }

  static void SetTick(uint32_t t) { RealTimerTickOver.store(t); }
  // The sight of player p over (x, y), no shot.
  static void Aim(int p, int x, int y) {
    gun[p].sightx = int16_t(x);
    gun[p].sighty = int16_t(y);
  }
  // A shot of player p at (x, y), latched as the gun latches it.
  static void Shoot(int p, int x, int y) {
    Aim(p, x, y);
    gun[p].shotx = int16_t(x);
    gun[p].shoty = int16_t(y);
    gun[p].flags |= GUN_SHOT_LATCHED;
  }
  // Escape newly pressed at the last scan, or not.
  static void Escape(bool pressed) {
    THE_KEYBOARD.current[VK_ESCAPE] = pressed ? 0x80 : 0;
    THE_KEYBOARD.previous[VK_ESCAPE] = 0;
  }
};

}  // namespace menutest
