// The fixture of the target-processing and death-animation suites
// (targets_fixture.h).
#include "targets_fixture.h"

#include <algorithm>
#include <array>

#include "display/texmem.h"
#include "engine/heap.h"
#include "engine/misc.h"
#include "framework/aud.h"
#include "framework/coin.h"
#include "framework/gameloop.h"
#include "framework/gamehooks.h"
#include "framework/gun.h"
#include "framework/movsprite.h"
#include "framework/ob.h"
#include "framework/options.h"
#include "game/anim.h"
#include "game/fts.h"
#include "game/gfx.h"
#include "game/player.h"
#include "game/game.h"
#include "game/money.h"
#include "game/playerstuff.h"
#include "game/roomtargets.h"
#include "game/targets.h"
#include "media/soundtask.h"

namespace targetfx {

// Builds a small running game around each target test and takes it down again. SetUp lends the
// game a heap and texture memory owned by the fixture, puts a recording task in the place of the
// sound task, resets the globals and fills the picture tables with marker addresses. A test then
// latches shots with Shoot or Reload, passes records through Frame, and reads the outcome from the
// globals, the recorded sounds and the marked pictures. RoomTest adds its own layer after the base
// SetUp and removes it before the base TearDown.
std::vector<int> sounds;

namespace {

ITask soundTask;
int nextChannel;

// Records the low byte of p1 and drops the higher bits, so 0x112 is noted as 18. Each play returns
// a new channel number; other messages return 0 and leave no trace.
int RecordingSoundTask(ITask*, void*, int msg, intptr_t p1, intptr_t) {
  if (msg != SOUND_PLAY) return 0;
  sounds.push_back(int(p1 & 0xFF));
  return nextChannel++;
}

// One byte per main-bank frame: its address marks the frame's picture.
std::array<unsigned char, kGfxFrames> marks;
// And one per ROOM-bank entry.
std::array<unsigned char, kRoomFrames> roomMarks;

// The image every test record points at: a palette, then runs of 128
// words each, enough for any record of the screen's size.
constexpr uint32_t kImageRuns = 2 * 240;

// Writes 32 + 480 * 2 = 992 bytes at the start of the ring buffer, where the image offset 0 of
// every Record leads.
void PutImage() {
  uint8_t* at = NormalringBuffer;
  for (int i = 0; i < 32; ++i) *at++ = uint8_t(i);
  for (uint32_t r = 0; r < kImageRuns; ++r) {
    *at++ = 0x80;  // -128: the next byte 128 times
    *at++ = 0x21;
  }
}

}  // namespace

// Only the address counts: the byte behind it is no NxNFrame and must not be read as one. f must
// be below kGfxFrames.
const NxNFrame* FrameMark(int f) { return reinterpret_cast<const NxNFrame*>(&marks[size_t(f)]); }

int FrameOf(const Ob* ob) {
  if (ob == nullptr || ob->img == nullptr) return -1;
  const auto* p = reinterpret_cast<const unsigned char*>(ob->img);
  // A picture from elsewhere, such as a ROOM-bank mark, gives -1 instead of a meaningless index.
  if (p < marks.data() || p >= marks.data() + marks.size()) return -1;
  return int(p - marks.data());
}

// The casts keep values that ValidRecord must refuse, such as id 5000 or type 100, but anything
// wider than the field would wrap before the game sees it.
AlienRecord Record(int id, int type, int x, int y, int w, int h, int cue) {
  AlienRecord r{};
  r.id = int16_t(id);
  r.type = int8_t(type);
  r.cue = uint8_t(cue);
  r.w = int16_t(w);
  r.h = int16_t(h);
  r.x = int16_t(x);
  r.y = int16_t(y);
  r.image = 0;
  r.column = 0;
  r.row = 0;
  return r;
}

void TargetTest::SetUp() {
  heap_.assign(kHeapSize / sizeof(uint64_t), 0);
  // Must come before the sprite objects are set up, as they live in this heap.
  GlobalMemoryInit(heap_.data(), kHeapSize);
  ob_mem_init();
  InitClutData(&ClutIDTable, &ClutPointerTable);
  vram_.assign(kVramBytes, 0);
  bitmap = vram_.data();
  ringBuffer = NormalringBuffer;
  PutImage();
  InitCreatureCluts();
  Objects = Objects1;
  tpage_dblbuf = 0;
  block_ = std::make_unique<AlienBlock>();

  PlayerState[0] = PlayerState[1] = PLAYER_IDLE;
  sounds.clear();
  nextChannel = 0;
  soundTask = ITask{};
  soundTask.procedure = RecordingSoundTask;
  _SOUND_SoundTask = &soundTask;
  aud_init(0);

  GameOptions = GameOptionsRecord{};
  // The defaults go in first, then the three switches the tests count on are forced on; a test
  // that needs one off clears it itself.
  SetDefaultGameOptions(&GameOptions);
  GameOptions.splat = 1;
  GameOptions.content = 1;
  GameOptions.secretrooms = 1;
  NumberOfCoins[0] = NumberOfCoins[1] = 0;
  GameState = GS_PLAY;
  CurSegment = 0;
  MovieNum = 0;
  ContinueState = ContinueFrame = 0;
  CurFrameDisplayed = 100;
  // Tests calculate from this start: an auto-fire shot at 1000 expects a retriggerTime of 1004.
  VBLcounter = 1000;
  DeltaVBL = 2;
  pfts = nullptr;
  fts_factor = 0;
  difficulty_level = 3;
  // Lets two-player targets appear with one player in; the tests of their suppression clear it.
  force2 = 1;
  InnocentVBL = 0;
  SecretHits[0] = SecretHits[1] = 0;
  SecretTrigger = SecretSubst = -1;
  SecretSegSave = SecretFrameSave = 0;
  std::fill(std::begin(SecretRoomState), std::end(SecretRoomState), 0);
  NumSecretRooms = kSecretRoomRows;
  ChopperPresent = 0;
  for (int p = 0; p < kPlayers; ++p) {
    player[p] = PlayerRecord{};
    gun[p] = GunState{};
    gun_data[p] = GunData{};
    SightAnim[p] = 0;
  }
  gun_hooks = GunGameHooks{};
  // The lambdas read the globals when called, so a GameState changed in mid-test is seen.
  gun_hooks.GameState = [] { return GameState; };
  gun_hooks.PlayerActive = [](int p) -> BOOL { return PlayerActive(p); };
  gun_hooks.PlayerIdle = [](int p) -> BOOL { return PlayerIdle(p); };
  // Reads GameOptions.content, so the options must already be set.
  InitShootable(1);

  for (int f = 0; f < kGfxFrames; ++f) gfx_frames[f] = FrameMark(f);
  // The objects of an earlier test lived in its heap.
  for (Anim& a : anim) a = Anim{};
  for (Chunk& c : chunks) c = Chunk{};
  for (Casing& c : casings) c = Casing{};
  for (MissMark& m : Miss) m = MissMark{};
  InitAnims();
}

void TargetTest::TearDown() {
  _SOUND_SoundTask = nullptr;
  // The CLUTs are released while the heap still stands; the pool pointer is cleared last.
  DestroyCluts(ClutIDTable, ClutPointerTable);
  DestroyClutData(ClutIDTable, ClutPointerTable);
  ClutIDTable = nullptr;
  ClutPointerTable = nullptr;
  bitmap = nullptr;
  for (const NxNFrame*& f : gfx_frames) f = nullptr;
  _GlobalMemoryPool = nullptr;
}

void TargetTest::Shoot(int p, int x, int y) {
  // The sight is set first because gun_fire takes no position.
  gun[p].sightx = int16_t(x);
  gun[p].sighty = int16_t(y);
  gun_fire(p);
}

void TargetTest::Reload(int p) { gun_reload(p); }

void TargetTest::Activate(int p, int lives, int weapon) {
  PlayerState[p] = PLAYER_ACTIVE;
  player[p] = PlayerRecord{};
  player[p].lives = lives;
  player[p].weapon = weapon;
  player[p].shells = weapon_defs[weapon].magazine;
  // Well past the 5400 below which KillPlayer spares a last life.
  player[p].playTime = 10000;
}

void TargetTest::Frame(const std::vector<AlienRecord>& records) {
  block_->count = uint16_t(records.size());
  std::copy(records.begin(), records.end(), block_->records);
  // Clears the last frame's flags, so that what a test reads afterwards was set by this frame.
  for (FrameObject& f : Objects1) f.active = f.valid = 0;
  ProcessFrameObjects(0, block_.get());
}

void RoomTest::SetUp() {
  TargetTest::SetUp();
  for (int f = 0; f < kRoomFrames; ++f) RoomFrames[f] = reinterpret_cast<const NxNFrame*>(&roomMarks[size_t(f)]);
  // Follows the base SetUp, which would otherwise reset both players and put DeltaVBL back to 2.
  Activate(0);
  Activate(1);
  DeltaVBL = 1;
}

void RoomTest::TearDown() {
  // Must run before the base TearDown takes the heap away from the room's objects.
  ClearAllTargets();
  for (const NxNFrame*& f : RoomFrames) f = nullptr;
  TargetTest::TearDown();
}

int RoomTest::RoomFrameOf(const Ob* ob) {
  if (ob == nullptr || ob->img == nullptr) return -1;
  const auto* p = reinterpret_cast<const unsigned char*>(ob->img);
  if (p < roomMarks.data() || p >= roomMarks.data() + roomMarks.size()) return -1;
  return int(p - roomMarks.data());
}

}  // namespace targetfx
