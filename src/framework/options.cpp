// The options record (options.h): its defaults, its stored image and the
// load and save of the "Options" block.
#include "framework/options.h"

#include <array>
#include <initializer_list>
#include <utility>

#include "engine/byteorder.h"
#include "framework/prefs.h"

GameOptionsRecord GameOptions;

namespace {

constexpr int kWords = kGameOptionsSize / 4;
constexpr int kConfigWords = kControllerConfigSize / 4;

// The record's words in their stored order.
std::array<int32_t*, kWords> Words(GameOptionsRecord* o) {
  std::array<int32_t*, kWords> w{};
  int n = 0;
  for (int32_t* f : {&o->version, &o->fxvolume, &o->musicvolume, &o->reserved12, &o->reserved16, &o->sound,
                     &o->reserved24, &o->reserved28, &o->difficulty, &o->lives, &o->coins[0], &o->coins[1],
                     &o->innocentdelay, &o->language, &o->splat, &o->content, &o->secretrooms, &o->reserved68,
                     &o->controller[0], &o->controller[1]}) {
    w[n++] = f;
  }
  for (ControllerConfig& c : o->config) {
    for (int32_t* f : {&c.reserved0, &c.reserved4, &c.up, &c.down, &c.left, &c.right, &c.firekind, &c.fire,
                       &c.reloadkind, &c.reload, &c.reserved40, &c.reserved44, &c.reserved48, &c.invert,
                       &c.joymode}) {
      w[n++] = f;
    }
  }
  w[n++] = &o->arcaderooms;
  w[n++] = &o->disctested;
  return w;
}
static_assert(20 + CONFIG_COUNT * kConfigWords + 2 == kWords, "the record is 97 words");

// The defaults written over a zeroed record: the value each checked word
// falls back to.
GameOptionsRecord DefaultRecord() {
  GameOptionsRecord r{};
  SetDefaultGameOptions(&r);
  return r;
}

constexpr int kInnocentDelays = 8;
constexpr int kLanguages = 7;    // 0..6
constexpr int kKeyCodes = 256;
constexpr int kJoyButtons = 8;   // joystick events 9..16
constexpr int kMouseButtons = 2;

// Resets `*word` to `def` when it lies outside 0..limit-1; 1 when it did.
int Hold(int32_t* word, int32_t def, int limit) {
  if (*word >= 0 && *word < limit) return 0;
  *word = def;
  return 1;
}

// A fire or reload binding: a button number when its kind is the record's
// button kind, else a key code.
int HoldBinding(int32_t kind, int32_t* binding, int32_t def, int32_t buttonKind, int buttons) {
  return Hold(binding, def, kind == buttonKind ? buttons : kKeyCodes);
}

}  // namespace

void SetDefaultGameOptions(GameOptionsRecord* o) {
  o->version = OPTIONS_VERSION;
  o->fxvolume = 128;
  o->musicvolume = 128;
  o->sound = 1;
  o->reserved24 = 0;
  o->reserved28 = 0;
  o->difficulty = 2;
  o->lives = 4;
  o->coins[0] = 6;
  o->coins[1] = 6;
  o->innocentdelay = 3;
  o->language = 0;
  o->splat = 1;
  o->content = 1;
  o->secretrooms = 1;
  o->controller[0] = 4;  // mouse
  o->controller[1] = 0;  // keyboard

  ControllerConfig& mouse = o->config[CONFIG_MOUSE];
  mouse.firekind = BIND_MOUSE_BUTTON;
  mouse.fire = 0;  // left
  mouse.reloadkind = BIND_MOUSE_BUTTON;
  mouse.reload = 1;  // right
  mouse.invert = 0;

  ControllerConfig& joy = o->config[CONFIG_JOYSTICK1];
  joy.firekind = BIND_JOY_BUTTON;
  joy.fire = 0;
  joy.reloadkind = BIND_JOY_BUTTON;
  joy.reload = 1;
  joy.invert = 0;
  joy.joymode = 106;  // neither 1 nor 2: digital

  ControllerConfig& keys = o->config[CONFIG_KEYBOARD1];
  keys.up = 38;  // the arrow keys
  keys.down = 40;
  keys.left = 37;
  keys.right = 39;
  keys.fire = 17;    // Ctrl
  keys.reload = 18;  // Alt

  o->arcaderooms = 1;
  o->disctested = 0;
}

void GameOptionsToBytes(const GameOptionsRecord* options, uint8_t image[kGameOptionsSize]) {
  GameOptionsRecord copy = *options;
  const auto w = Words(&copy);
  for (int i = 0; i < kWords; ++i) PutLe32(image + 4 * i, uint32_t(*w[i]));
}

void GameOptionsFromBytes(const uint8_t image[kGameOptionsSize], GameOptionsRecord* options) {
  const auto w = Words(options);
  for (int i = 0; i < kWords; ++i) *w[i] = int32_t(Le32(image + 4 * i));
}

int CheckGameOptions(GameOptionsRecord* o) {
  const GameOptionsRecord d = DefaultRecord();
  int reset = Hold(&o->innocentdelay, d.innocentdelay, kInnocentDelays);
  reset += Hold(&o->language, d.language, kLanguages);
  for (int i = 0; i < CONFIG_COUNT; ++i) {
    ControllerConfig& c = o->config[i];
    const ControllerConfig& def = d.config[i];
    switch (i) {
      case CONFIG_KEYBOARD1:
      case CONFIG_KEYBOARD2:
        // Every binding of a keyboard record is a key; its kinds are not read.
        for (auto [word, dw] : std::initializer_list<std::pair<int32_t*, int32_t>>{
                 {&c.up, def.up}, {&c.down, def.down}, {&c.left, def.left},
                 {&c.right, def.right}, {&c.fire, def.fire}, {&c.reload, def.reload}}) {
          reset += Hold(word, dw, kKeyCodes);
        }
        break;
      case CONFIG_JOYSTICK1:
      case CONFIG_JOYSTICK2:
        reset += HoldBinding(c.firekind, &c.fire, def.fire, BIND_JOY_BUTTON, kJoyButtons);
        reset += HoldBinding(c.reloadkind, &c.reload, def.reload, BIND_JOY_BUTTON, kJoyButtons);
        break;
      default:  // the mouse
        reset += HoldBinding(c.firekind, &c.fire, def.fire, BIND_MOUSE_BUTTON, kMouseButtons);
        reset += HoldBinding(c.reloadkind, &c.reload, def.reload, BIND_MOUSE_BUTTON, kMouseButtons);
        break;
    }
  }
  return reset;
}

int LoadGameOptions(void) {
  uint8_t image[kGameOptionsSize];
  int taken = 0;
  if (GPR_GetExactPreferencesBlock(kOptionsBlockName, image, kGameOptionsSize)) {
    GameOptionsFromBytes(image, &GameOptions);
    taken = GameOptions.version == OPTIONS_VERSION ? 1 : 0;
  }
  if (!taken) SetDefaultGameOptions(&GameOptions);
  // An old record's surviving controller records are checked too.
  CheckGameOptions(&GameOptions);
  if (!taken) SaveGameOptions();
  return taken;
}

int SaveGameOptions(void) {
  uint8_t image[kGameOptionsSize];
  GameOptionsToBytes(&GameOptions, image);
  return GPR_SavePreferencesBlock(kOptionsBlockName, image, kGameOptionsSize);
}
