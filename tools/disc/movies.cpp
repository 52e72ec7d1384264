// The disc's movies (movies.h): the table of files, their scenes, and the
// movie made from a scene, frame by frame.
#include "tools/disc/movies.h"

#include <cstdio>
#include <utility>

#include "tools/disc/ambience.h"
#include "tools/disc/backdrops.h"
#include "tools/disc/figures.h"
#include "tools/disc/targets.h"
#include "tools/nmmaudio.h"
#include "tools/nmmvideo.h"

namespace disc {
namespace {

// Frames a movie runs on past the last frame it is stopped at: the game
// stops a movie when a frame beyond its stop frame is shown, which must come
// before the movie's own last frame ends it.
constexpr int kTail = 16;
constexpr int Frames(int lastStop) { return lastStop + kTail; }

constexpr uint16_t kNoLeadIn = 0x0002;

}  // namespace

// Stop frames: the segment table (missions, bonus rooms, the vault), the
// attract table (title 119, shoot 292, power-up 110, bonus 72), mission
// select 299, game over 74, the door table (every door movie to frame 44).
const std::vector<MovieInfo> kMovies = {
    {"1M1S.NMM", MOVIE_MISSION, "MISSION 1 SEGMENT 1", 2840, Frames(2840), 3, 11025, 1, kProbeBytes},
    {"1M2S.NMM", MOVIE_MISSION, "MISSION 1 SEGMENT 2", 2934, Frames(2934), 3, 11025, 1, 0},
    {"1M3S.NMM", MOVIE_MISSION, "MISSION 1 SEGMENT 3", 1424, Frames(1424), 3, 11025, 1, 0},
    {"2M1S.NMM", MOVIE_MISSION, "MISSION 2 SEGMENT 1", 2504, Frames(2504), 3, 11025, 1, 0},
    {"2M2S.NMM", MOVIE_MISSION, "MISSION 2 SEGMENT 2", 1995, Frames(1995), 3, 11025, 1, 0},
    {"2M3S.NMM", MOVIE_MISSION, "MISSION 2 SEGMENT 3", 3049, Frames(3049), 3, 11025, 1, 0},
    {"3M1S.NMM", MOVIE_MISSION, "MISSION 3 SEGMENT 1", 2579, Frames(2579), 3, 11025, 1, 0},
    {"3M2S.NMM", MOVIE_MISSION, "MISSION 3 SEGMENT 2", 2842, Frames(2842), 3, 11025, 1, 0},
    {"LOGO.NMM", MOVIE_CARD, "VELMORA", -1, 90, 0, 22050, 1, 0},
    {"TITL.NMM", MOVIE_CARD, "QUELFIRE", 119, Frames(119), 0, 22050, 2, 0},
    {"MSEL.NMM", MOVIE_SELECT, "MISSION SELECT", 299, Frames(299), 2, 11025, 1, 0},
    {"SHOO.NMM", MOVIE_CARD, "SHOOT!", 292, Frames(292), 1, 22050, 1, 0},
    {"POWR.NMM", MOVIE_CARD, "POWER UP", 110, Frames(110), 2, 22050, 1, 0},
    {"BONS.NMM", MOVIE_CARD, "BONUS", 72, Frames(72), 1, 11025, 2, 0},
    {"GMOV.NMM", MOVIE_CARD, "GAME OVER", 74, Frames(74), 0, 11025, 1, 0},
    {"SECB.NMM", MOVIE_ROOM, "BONE ROOM", 147, Frames(147), 3, 22050, 2, 0},
    {"SECK.NMM", MOVIE_ROOM, "SPIN ROOM", 187, Frames(187), 0, 11025, 1, 0},
    {"SECD.NMM", MOVIE_ROOM, "ROACH ROOM", 147, Frames(147), 1, 22050, 1, 0},
    {"SECE.NMM", MOVIE_ROOM, "LOLLIBOT ROOM", 147, Frames(147), 2, 11025, 1, 0},
    {"SECL.NMM", MOVIE_ROOM, "GLASS ROOM", 147, Frames(147), 3, 22050, 1, 0},
    {"SECN.NMM", MOVIE_ROOM, "DUCK ROOM", 147, Frames(147), 0, 11025, 2, 0},
    {"SECG.NMM", MOVIE_ROOM, "ROTOR ROOM", 147, Frames(147), 1, 22050, 2, 0},
    {"SECI.NMM", MOVIE_ROOM, "CHICKEN ROOM", 147, Frames(147), 2, 11025, 2, 0},
    {"SECJ.NMM", MOVIE_ROOM, "POOL ROOM", 112, Frames(112), 3, 11025, 1, 0},
    {"SECV.NMM", MOVIE_ROOM, "THE VAULT", 147, Frames(147), 0, 22050, 1, 0},
    {"DOOR03.NMM", MOVIE_DOOR, "DOOR 3", 44, Frames(44), 1, 22050, 1, 0},
    {"DOOR04.NMM", MOVIE_DOOR, "DOOR 4", 44, Frames(44), 1, 11025, 1, 0},
    {"DOOR05.NMM", MOVIE_DOOR, "DOOR 5", 44, Frames(44), 3, 22050, 1, 0},
    {"DOOR07.NMM", MOVIE_DOOR, "DOOR 7", 44, Frames(44), 0, 22050, 1, 0},
    {"DOOR08.NMM", MOVIE_DOOR, "DOOR 8", 44, Frames(44), 2, 22050, 1, 0},
};

const MovieInfo* FindMovie(const std::string& file) {
  for (const MovieInfo& m : kMovies)
    if (file == m.file) return &m;
  return nullptr;
}

namespace {

tools::Rgb Tint(uint32_t r, uint32_t g, uint32_t b) { return tools::Rgb{uint8_t(r), uint8_t(g), uint8_t(b)}; }

// The first target id of each mission movie (1M1S, 1M2S, 1M3S, 2M1S, 2M2S,
// 2M3S, 3M1S, 3M2S), each taking kTargetIdsPerMovie ids from there. Every
// movie has ids of its own, since the game keeps a target's state from one
// movie of a mission to the next and one frame-to-shoot table times several
// movies; and each block stays clear of the ids the game singles out in that
// movie (its secret-room triggers, the targets it starts dead or absent, the
// ids it renames) and below the ids the frame-to-shoot tables' own rows use.
constexpr int kMissionFirstIds[8] = {100, 200, 300, 400, 500, 600, 700, 1100};

int MissionFirstId(const char* file) {
  const int movie = (file[0] - '1') * 3 + (file[2] - '1');
  return kMissionFirstIds[movie];
}

uint32_t SeedOf(const char* file) {
  uint32_t h = 2166136261u;
  for (const char* p = file; *p != 0; ++p) h = (h ^ uint8_t(*p)) * 16777619u;
  return h;
}

// The look of each mission: day, dusk and night.
struct MissionLook {
  tools::Rgb sky, ground, brick;
  int root;
};
constexpr MissionLook kLooks[3] = {
    {{96, 150, 224}, {84, 84, 92}, {156, 76, 56}, 45},
    {{208, 116, 84}, {96, 84, 80}, {120, 104, 92}, 41},
    {{20, 26, 64}, {48, 48, 60}, {72, 72, 104}, 38},
};

}  // namespace

Scene SceneOf(const MovieInfo& info) {
  Scene s;
  s.file = info.file;
  s.title = s.file.substr(0, s.file.find('.'));
  s.caption = info.caption;
  s.frames = info.frames;
  s.seed = SeedOf(info.file);
  s.sound.encoding = info.encoding;
  s.sound.rate = info.rate;
  s.sound.channels = info.channels;
  switch (info.kind) {
    case MOVIE_MISSION: {
      const MissionLook& look = kLooks[(info.file[0] - '1') % 3];
      s.sky = look.sky;
      s.ground = look.ground;
      s.accent = look.brick;
      s.backdrop = StreetBackdrop;
      s.sound.make = AmbientSound;
      s.sound.root = look.root + (info.file[2] - '1') * 2;
      AddTargetWaves(&s, MissionFirstId(info.file));
      AddSecretTriggers(&s, MissionMovieNum(info.file));
      AddTargetHunks(&s);
      break;
    }
    case MOVIE_ROOM:
      s.sky = Tint(112 + s.seed % 5 * 20, 88, 136);
      s.ground = {150, 140, 120};
      s.accent = Tint(64, 40 + s.seed % 7 * 16, 96);
      s.backdrop = RoomBackdrop;
      s.sound.make = AmbientSound;
      s.sound.root = 50 + int(s.seed % 12);
      AddBouncers(&s, s.title == "SECN" ? SPRITE_DUCK : SPRITE_BALL, 3, 0, 120, kMovieWidth, 120);
      break;
    case MOVIE_CARD:
    case MOVIE_SELECT:
      s.sky = {24, 32, 88};
      s.ground = {236, 200, 72};
      s.accent = Tint(136 + s.seed % 4 * 24, 40, 48);
      s.backdrop = info.kind == MOVIE_SELECT ? MissionSelectBackdrop : CardBackdrop;
      s.sound.make = TuneSound;
      s.sound.root = 45 + int(s.seed % 8);
      if (info.kind == MOVIE_SELECT)
        AddBouncers(&s, SPRITE_STAR, 3, 12, 190, kMovieWidth - 24, 46);
      else
        AddBouncers(&s, s.title == "SHOO" ? SPRITE_DUCK : SPRITE_STAR, 3, 16, 150, kMovieWidth - 32, 80);
      break;
    case MOVIE_DOOR:
      s.accent = Tint(96 + s.seed % 5 * 16, 100, 112);
      s.backdrop = SeeThroughBackdrop;
      s.paint = DoorPainter;
      s.sound.make = DoorSound;
      s.sound.root = 36 + int(s.seed % 6);
      break;
  }
  return s;
}

namespace {

tools::Bytes EncodeSound(const Scene& scene, tools::TadpcmEncoder* tadpcm, const std::vector<int16_t>& samples) {
  switch (scene.sound.encoding) {
    case 1: return tools::EncodePcm8(samples);
    case 2: return tools::EncodeLog8(samples);
    case 3: return tools::EncodeTadpcm(tadpcm, samples);
    default: return tools::EncodePcm16(samples);
  }
}

// Sample frames of sound that belong before the picture of `frame`.
int64_t SoundThrough(const Scene& scene, int frame) { return int64_t(frame) * scene.sound.rate / scene.fps; }

}  // namespace

bool BuildMovie(const Scene& scene, uint32_t minBytes, tools::NmmMovie* movie) {
  *movie = tools::NmmMovie{};
  tools::NmmHeader& h = movie->header;
  h.flags = kNoLeadIn;
  h.blocksAcross = kMovieBlocksAcross;
  h.blocksDown = kMovieBlocksDown;
  h.frameRate = uint16_t(scene.fps * 256);
  h.frameCount = uint16_t(scene.frames);
  h.sampleRate = scene.sound.rate;
  h.encoding = scene.sound.encoding;
  h.channels = scene.sound.channels;

  const int channels = scene.sound.channels;
  // TADPCM carries whole groups of 30 sample frames: each hunk takes the
  // groups due by then, so the sound keeps step with the pictures.
  const int64_t granule = scene.sound.encoding == 3 ? 30 : 1;
  const int64_t total = SoundThrough(scene, scene.frames + 1);
  std::vector<int16_t> sound;
  if (scene.sound.make != nullptr) sound = scene.sound.make(scene, int(total));
  sound.resize(size_t(total) * size_t(channels), 0);
  tools::TadpcmEncoder tadpcm;
  tadpcm.channels = channels;

  std::vector<std::vector<tools::NmmHunk>> game;
  if (scene.hunks != nullptr) game = scene.hunks(scene);

  const tools::Canvas backdrop = DrawBackdrop(scene);
  tools::Canvas held = tools::MakeCanvas(kMovieWidth, kMovieHeight, tools::MovieFramePixel, 0);
  tools::Canvas next = held;
  int64_t sent = 0;
  uint64_t bytes = 84;
  for (int f = 0; f < scene.frames; ++f) {
    tools::NmmFrame frame;
    const int64_t due = SoundThrough(scene, f + 2) / granule * granule;
    if (due > sent) {
      const std::vector<int16_t> part(sound.begin() + long(sent * channels), sound.begin() + long(due * channels));
      frame.hasAudio = true;
      frame.audio = EncodeSound(scene, &tadpcm, part);
      sent = due;
    }
    if (size_t(f) < game.size()) frame.owner = std::move(game[size_t(f)]);
    DrawFrame(scene, backdrop, f, &next);
    if (!tools::NmcEncodeFrame(held.pixels, next.pixels, kMovieBlocksAcross, kMovieBlocksDown, &frame.body)) {
      std::fprintf(stderr, "quelfire_disc: frame %d of %s cannot be encoded\n", f, scene.file.c_str());
      return false;
    }
    bytes += 8 + frame.body.size() + (frame.hasAudio ? 8 + frame.audio.size() : 0);
    for (const tools::NmmHunk& hunk : frame.owner) bytes += 8 + hunk.payload.size();
    tools::NmmAddFrame(movie, frame);
    std::swap(held, next);
  }
  // Padding after the last picture, in a hunk the game skips.
  if (bytes + 8 < minBytes) tools::NmmAddHunk(movie, "SYNC", tools::Bytes(minBytes - bytes - 8, 0));
  return true;
}

namespace {

bool WriteMovie(const DiscTree& tree, size_t index) {
  const MovieInfo& info = kMovies[index];
  tools::NmmMovie movie;
  if (!BuildMovie(SceneOf(info), info.minBytes, &movie)) return false;
  return WriteDiscFile(tree, std::string(kMovieFolder) + "/" + info.file, tools::WriteNmm(movie));
}

}  // namespace

// The longest movies come first in the table, so that they start first.
bool WriteMovies(const DiscTree& tree) { return ForEachJob(tree.jobs, kMovies.size(), WriteMovie, tree); }

}  // namespace disc
