// The mission movies' targets, read as the game reads them: the movie glue
// takes every "CRET" hunk, the sprite service decodes every record into
// texture memory. Each frame in which target figures are visible carries
// one record per figure, every field in the game's range, its rectangle
// where the figure is, its image stored by a "DATA" hunk before it is used
// and decoded to the figure's own texels; the picture with the sprites over
// it is the scene as a player should see it, the targets that vanish when
// shot left out of the picture. A small scene of large images makes the ring
// buffer wrap round and a frame's images overflow the texture pages. The
// figures' ids and types against the game's tables; two runs, one result.
#include "tools/disc/targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "display/frame.h"
#include "display/texmem.h"
#include "engine/heap.h"
#include "framework/movieglue.h"
#include "framework/movsprite.h"
#include "game/fts.h"
#include "game/tables.h"
#include "media/nmm.h"
#include "media/nmpvideo.h"
#include "media/streamer.h"
#include "platform/files.h"
#include "support/platform_fixture.h"
#include "tools/canvas.h"
#include "tools/disc/figures.h"
#include "tools/disc/fts.h"
#include "tools/disc/movies.h"
#include "tools/disc/scene.h"
#include "tools/nmmwriter.h"

namespace {

// The mission movies and the game's movie numbers of them.
const std::vector<std::pair<std::string, int>> kMissions = {
    {"1M1S.NMM", 0}, {"1M2S.NMM", 1}, {"1M3S.NMM", 2}, {"2M1S.NMM", 4},
    {"2M2S.NMM", 5}, {"2M3S.NMM", 6}, {"3M1S.NMM", 7}, {"3M2S.NMM", 8},
};

// A figure's visible part in a frame, as its record should give it.
struct Seen {
  const disc::Figure* figure;
  disc::Placement place;   // the whole figure
  int x, y, w, h;          // its part on the screen
};

bool Visible(const disc::Scene& scene, const disc::Figure& f, int frame, Seen* seen) {
  disc::Placement p;
  if (!disc::PlaceFigure(scene, f, frame, &p)) return false;
  const int x0 = std::max(p.x, 0), y0 = std::max(p.y, 0);
  const int x1 = std::min(p.x + p.w, 320), y1 = std::min(p.y + p.h, 240);
  if (x1 <= x0 || y1 <= y0) return false;
  *seen = Seen{&f, p, x0, y0, x1 - x0, y1 - y0};
  return true;
}

// The sprite's palette index at screen pixel (sx, sy) of a placed figure
// (0 outside it or where it is see-through).
int IndexAt(const disc::Scene& scene, const disc::Figure& f, const disc::Placement& p, int sx, int sy) {
  const tools::Canvas& image = scene.sprites[size_t(f.sprite)].image;
  const int col = sx - p.x, row = sy - p.y;
  if (col < 0 || row < 0 || col >= p.w || row >= p.h) return 0;
  return tools::PixelAt(image, p.mirror ? p.w - 1 - col : col, row);
}

int Brightness(uint16_t rgb555) { return (rgb555 & 31) + (rgb555 >> 5 & 31) + (rgb555 >> 10 & 31); }

// Bytes of an image (palette and rows) as the decoder reads them; 0 when it
// runs past `end`.
size_t ImageLength(const uint8_t* image, const uint8_t* end, int w, int h) {
  const uint8_t* p = image + 32;
  const int words = (w + 1) / 2;
  for (int r = 0; r < h; ++r)
    for (int made = 0; made < words;) {
      if (p >= end) return 0;
      const int c = int8_t(*p++);
      if (c == 0) return 0;
      made += c < 0 ? -c : c;
      p += c < 0 ? 1 : c;
      if (p > end) return 0;
    }
  return size_t(p - image);
}

// What walking one movie found.
struct Totals {
  int frames = 0, cretFrames = 0, records = 0, dataHunks = 0, wraps = 0;
  int dropped = 0;         // visible figures without a record
  int pictures = 0;        // frames whose picture was compared
  std::set<int> drawModes;
};

class Targets : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    cd_ = platform_->PathOf("cd");
    std::filesystem::create_directories(cd_ + "/QUELFIRE/MOVIES");
    plat::SetDriveMap(platform_->folder(), {QUELFIRE_DISC, cd_});
    heap_.assign(kHeapSize / sizeof(uint64_t), 0);
    GlobalMemoryInit(heap_.data(), kHeapSize);
    MoviePlayerInit();
    InitClutData(&ClutIDTable, &ClutPointerTable);
    ASSERT_NE(ClutIDTable, nullptr);
    InitCreatureCluts();
    vram_.assign(kVramBytes, 0);
    bitmap = vram_.data();
    CurFrameDisplayed = 0;
  }
  void TearDown() override {
    bitmap = nullptr;
    pAlienData = nullptr;
    DestroyCluts(ClutIDTable, ClutPointerTable);
    DestroyClutData(ClutIDTable, ClutPointerTable);
    ClutIDTable = nullptr;
    ClutPointerTable = nullptr;
    _GlobalMemoryPool = nullptr;
    plat::ResetDriveMap();
    HeadlessTest::TearDown();
  }

  // Walks the movie at `path` (a game path), checking every frame against
  // `scene`; `everyFigure`: each visible figure has its record; the picture
  // is compared every `pictureEvery` frames.
  void Walk(const std::string& path, const disc::Scene& scene, bool everyFigure, int pictureEvery, Totals* totals) {
    Totals& t = *totals;
    const std::unique_ptr<Streamer, void (*)(Streamer*)> open(StreamerOpen(nullptr, path.c_str(), 0), StreamerClose);
    Streamer* s = open.get();
    ASSERT_NE(s, nullptr) << path;
    NMPHeader header{};
    int32_t left = 0;
    EXPECT_EQ(NMMReadStart(s, &header, &left), NMM_START_OK);
    picture_.assign(size_t(kFrameWidth) * kFrameHeight, 0);
    written_.assign(kRingBufferBytes, 0);
    std::fill(NormalringBuffer, NormalringBuffer + kRingBufferBytes, 0);
    SwitchToSecret(0);
    std::vector<uint8_t> payload;
    NMMHunkHeader hunk;
    int phase = 0;  // 0 after a picture, 1 after a "DATA", 2 after the "CRET"
    uint32_t lastOffset = 0;
    while (!HasFatalFailure() && NMMNextHunk(s, &header, &left, &hunk)) {
      const std::string id(reinterpret_cast<const char*>(&hunk.id), 4);
      const std::string at = "frame " + std::to_string(t.frames) + " " + id;
      if (id == "DATA") {
        // A 4-byte offset, then an image stored 16-byte aligned inside the ring.
        EXPECT_LE(phase, 1) << at;
        phase = 1;
        ++t.dataHunks;
        payload.resize(hunk.size);
        ASSERT_GE(hunk.size, 4u) << at;
        ASSERT_TRUE(StreamerRead(s, payload.data(), int(hunk.size))) << at;
        const uint32_t offset = payload[0] | payload[1] << 8 | payload[2] << 16 | uint32_t(payload[3]) << 24;
        const uint32_t length = hunk.size - 4;
        EXPECT_EQ(offset % 16, 0u) << at;
        ASSERT_LE(uint64_t(offset) + length, kRingBufferBytes) << at;
        std::copy(payload.begin() + 4, payload.end(), ringBuffer + offset);
        std::fill(written_.begin() + offset, written_.begin() + offset + length, 1);
        if (offset < lastOffset) ++t.wraps;
        lastOffset = offset;
      } else if (id == "CRET") {
        EXPECT_LE(phase, 1) << at;
        phase = 2;
        EXPECT_EQ(UnknownHunkCallback(s, hunk.id, hunk.size), 1) << at;
        EXPECT_NE(pAlienData, nullptr) << at;
      } else if (id == "BODY") {
        payload.resize(hunk.size);
        if (hunk.size > 0) {
          ASSERT_TRUE(StreamerRead(s, payload.data(), int(hunk.size)));
        }
        ASSERT_EQ(GenerateNMCFrame(picture_.data(), 40, 30, 8, 8, payload.data(), payload.size(), picture_.data()),
                  NMC_OK);
        CheckFrame(scene, t.frames, phase == 2 ? pAlienData : nullptr, everyFigure,
                   pictureEvery > 0 && t.frames % pictureEvery == 0, &t);
        pAlienData = nullptr;
        phase = 0;
        ++t.frames;
      } else {
        EXPECT_EQ(phase, 0) << at;  // the sound comes first
        ASSERT_TRUE(NMMSkip(s, hunk.size));
      }
    }
    EXPECT_EQ(left, 0);
    EXPECT_EQ(t.frames, scene.frames);
  }

  void CheckFrame(const disc::Scene& scene, int frame, AlienBlock* block, bool everyFigure, bool comparePicture,
                  Totals* t) {
    const std::string at = scene.file + " frame " + std::to_string(frame);
    std::vector<Seen> seen;
    for (const disc::Figure& f : scene.figures) {
      Seen v;
      if (f.id >= 0 && Visible(scene, f, frame, &v)) seen.push_back(v);
    }
    if (seen.empty()) {
      EXPECT_EQ(block, nullptr) << at << ": records without a target in sight";
      if (comparePicture) ComparePicture(scene, frame, nullptr, seen, t);
      return;
    }
    ASSERT_NE(block, nullptr) << at << ": targets in sight without records";
    ++t->cretFrames;
    const int n = block->count;
    ASSERT_GE(n, 1) << at;
    ASSERT_LE(n, disc::kMostRecords) << at;
    if (everyFigure) {
      ASSERT_EQ(size_t(n), seen.size()) << at;
    } else {
      ASSERT_LE(size_t(n), seen.size()) << at;
    }
    t->dropped += int(seen.size()) - n;
    t->records += n;

    struct Texture {
      int page, u, v, w, h;
    };
    std::vector<Texture> textures;
    std::set<int> ids;
    size_t next = 0;  // records come in the figures' order
    for (int j = 0; j < n; ++j) {
      const AlienRecord r = block->records[j];
      const std::string rat = at + " record " + std::to_string(j) + " id " + std::to_string(r.id);
      while (next < seen.size() && seen[next].figure->id != r.id) ++next;
      ASSERT_LT(next, seen.size()) << rat << ": no such figure in sight";
      const Seen& v = seen[next++];
      const disc::Figure& f = *v.figure;
      EXPECT_TRUE(ids.insert(r.id).second) << rat;
      // What the target is.
      EXPECT_GE(r.id, 0);
      EXPECT_LE(r.id, 4095);
      EXPECT_EQ(r.type, f.type) << rat;
      ASSERT_GE(r.type, 1) << rat;
      ASSERT_LT(r.type, kShootableTypes) << rat;
      const ShootableType& type = shootable_type[r.type];
      EXPECT_NE(type.kind, KIND_INVALID) << rat;
      EXPECT_EQ(r.cue, f.cue) << rat;
      EXPECT_LE(r.cue, 16);
      // Where it is: the figure's part on the screen, which the game takes.
      EXPECT_EQ(r.x, v.x) << rat;
      EXPECT_EQ(r.y, v.y) << rat;
      EXPECT_EQ(r.w, v.w) << rat;
      EXPECT_EQ(r.h, v.h) << rat;
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= 320 && r.y + r.h <= 240) << rat;
      // Where it goes: whole texels of one page of the buffer's two, apart
      // from the frame's other images.
      const int u = 4 * r.column, texels = (r.w + 1) & ~1;
      EXPECT_LT(u, 512) << rat;
      EXPECT_LE(u % 256 + texels, 256) << rat;
      EXPECT_LE(r.row + r.h, 256) << rat;
      const Texture mine{u / 256, u % 256, r.row, texels, r.h};
      for (const Texture& o : textures) {
        const bool apart = o.page != mine.page || o.u + o.w <= mine.u || mine.u + mine.w <= o.u ||
                           o.v + o.h <= mine.v || mine.v + mine.h <= o.v;
        EXPECT_TRUE(apart) << rat << ": texels shared with another record";
      }
      textures.push_back(mine);
      // Its image: in the ring, every byte stored by an earlier "DATA".
      const uint32_t offset = 16u * r.image;
      ASSERT_LT(offset, kRingBufferBytes) << rat;
      const size_t length = ImageLength(ringBuffer + offset, ringBuffer + kRingBufferBytes, r.w, r.h);
      ASSERT_GT(length, 0u) << rat << ": the image runs past the ring";
      const bool stored = std::all_of(written_.begin() + offset, written_.begin() + offset + long(length),
                                      [](uint8_t b) { return b != 0; });
      ASSERT_TRUE(stored) << rat << ": the image is used before it is stored";

      // Decoded by the game: the figure's texels; the palette its colours,
      // or for a breakable the broken look over the same outline.
      objInsert(&block->records[j], int16_t(j));
      const FrameObject& slot = Objects[j];
      ASSERT_EQ(slot.valid, 1) << rat;
      const FramePixel* colours = ClutColours(FrameObjectClut(tpage_dblbuf, j));
      ASSERT_NE(colours, nullptr);
      EXPECT_EQ(colours[0], PIXEL_TRANSPARENT) << rat;
      const disc::Sprite& sprite = scene.sprites[size_t(f.sprite)];
      t->drawModes.insert(type.draw_mode);
      bool changed = false;
      for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
          const int want = IndexAt(scene, f, v.place, r.x + x, r.y + y);
          const int got = slot.dest[y * 256 + x];
          if (type.draw_mode == 0) {
            ASSERT_EQ(got, want) << rat << " texel " << x << "," << y;
          } else {
            ASSERT_EQ(got != 0, want != 0) << rat << " outline at " << x << "," << y;
            if (got == 0) continue;
            const uint16_t intact = tools::RgbFramePixel(sprite.palette[size_t(want)]);
            ASSERT_LE(Brightness(colours[got]), Brightness(intact)) << rat << " at " << x << "," << y;
            changed = changed || colours[got] != intact;
          }
        }
      if (type.draw_mode == 0) {
        for (int i = 1; i < 16; ++i) EXPECT_EQ(colours[i], tools::RgbFramePixel(sprite.palette[size_t(i)])) << rat;
      } else {
        EXPECT_TRUE(changed) << rat << ": the broken look is the intact one";
      }
    }
    if (comparePicture) ComparePicture(scene, frame, block, seen, t);
  }

  // The decoded picture with the sprites of the living targets over it is
  // the scene with every figure drawn (but where figures overlap, or the
  // tag lies over a figure); a target shown as a sprite is not in the
  // picture itself.
  void ComparePicture(const disc::Scene& scene, int frame, const AlienBlock* block, const std::vector<Seen>& seen,
                      Totals* t) {
    ++t->pictures;
    disc::Scene all = scene, bare = scene;
    all.hunks = nullptr;
    bare.figures.clear();
    tools::Canvas full, none;
    const tools::Canvas backdrop = disc::DrawBackdrop(scene);
    disc::DrawFrame(all, backdrop, frame, &full);
    disc::DrawFrame(bare, backdrop, frame, &none);
    // Figures over each pixel; a figure whose record did not fit counts
    // for two, so that its pixels are left out.
    std::set<int> recorded;
    for (int j = 0; block != nullptr && j < block->count; ++j) recorded.insert(block->records[j].id);
    std::vector<int> cover(size_t(kFrameWidth) * kFrameHeight, 0);
    for (const disc::Figure& f : scene.figures) {
      disc::Placement p;
      if (!disc::PlaceFigure(scene, f, frame, &p)) continue;
      const int weight = f.id >= 0 && recorded.count(f.id) == 0 ? 2 : 1;
      for (int y = std::max(p.y, 0); y < std::min(p.y + p.h, 240); ++y)
        for (int x = std::max(p.x, 0); x < std::min(p.x + p.w, 320); ++x)
          if (IndexAt(scene, f, p, x, y) != 0) cover[size_t(y) * 320 + size_t(x)] += weight;
    }
    std::vector<FramePixel> view = picture_;
    std::vector<const Seen*> sprites(block != nullptr ? block->count : 0, nullptr);
    for (int j = 0; block != nullptr && j < block->count; ++j) {
      const AlienRecord& r = block->records[j];
      if (shootable_type[r.type].draw_mode != 0) continue;
      for (const Seen& v : seen)
        if (v.figure->id == r.id) sprites[size_t(j)] = &v;
      const disc::Sprite& sprite = scene.sprites[size_t(sprites[size_t(j)]->figure->sprite)];
      for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
          const int texel = Objects[j].dest[y * 256 + x];
          if (texel != 0)
            view[size_t(r.y + y) * 320 + size_t(r.x + x)] = tools::MovieFramePixel(sprite.palette[size_t(texel)]);
        }
    }
    int wrong = 0, inPicture = 0;
    for (size_t k = 0; k < view.size(); ++k) {
      const bool tag = none.pixels[k] != backdrop.pixels[k];
      if (cover[k] >= 2 || (cover[k] == 1 && tag)) continue;
      wrong += view[k] != full.pixels[k];
    }
    for (size_t j = 0; j < sprites.size(); ++j) {
      if (sprites[j] == nullptr) continue;
      const Seen& v = *sprites[j];
      for (int y = v.y; y < v.y + v.h; ++y)
        for (int x = v.x; x < v.x + v.w; ++x) {
          const size_t k = size_t(y) * 320 + size_t(x);
          if (cover[k] == 1 && none.pixels[k] == backdrop.pixels[k] && IndexAt(scene, *v.figure, v.place, x, y) != 0)
            inPicture += picture_[k] != none.pixels[k];
        }
    }
    EXPECT_EQ(wrong, 0) << scene.file << " frame " << frame << ": pixels the player sees wrong";
    EXPECT_EQ(inPicture, 0) << scene.file << " frame " << frame << ": a sprite's figure is also in the picture";
  }

  std::string cd_;
  std::vector<uint64_t> heap_;
  std::vector<uint8_t> vram_, written_;
  std::vector<FramePixel> picture_;
};

TEST_F(Targets, EveryMissionMovieCarriesItsTargetsAsTheGameReadsThem) {
  for (const auto& [file, movieNum] : kMissions) {
    SCOPED_TRACE(file);
    const disc::Scene scene = disc::SceneOf(*disc::FindMovie(file));
    ASSERT_NE(scene.hunks, nullptr);
    Totals t;
    Walk("D:\\QUELFIRE\\MOVIES\\" + file, scene, true, 10, &t);
    if (HasFatalFailure()) return;
    // A wave lasts at least 45 frames and the next starts at most 90 after it.
    EXPECT_GT(t.cretFrames, scene.frames / 3);
    EXPECT_GT(t.records, t.cretFrames);  // some frames show several targets
    EXPECT_GE(t.pictures, scene.frames / 10);
    EXPECT_EQ(t.drawModes, (std::set<int>{0, 1}));  // living targets and breakables
    EXPECT_EQ(t.dropped, 0);
    // Images are stored once and reused: a few per kind of figure.
    EXPECT_GT(t.dataHunks, 0);
    EXPECT_LT(t.dataHunks, 40);
  }
}

TEST_F(Targets, OtherMoviesCarryNone) {
  for (const disc::MovieInfo& info : disc::kMovies) {
    if (info.kind == disc::MOVIE_MISSION) continue;
    const disc::Scene scene = disc::SceneOf(info);
    EXPECT_EQ(scene.hunks, nullptr) << info.file;
    for (const disc::Figure& f : scene.figures) EXPECT_EQ(f.id, -1) << info.file;
  }
}

// Seventy frames of large images (200 x 120 texels of noise, about 12 KB
// each), each shown for three frames: more than the ring holds together, so
// that it wraps round past the crate's image, which every frame uses. At
// frames 60-62 six more at once, more than the two texture pages hold; at
// 65-67 two cut by the screen's edges; at 68-69 the first image again, long
// written over; some mirrored; the crate, a breakable drawn in the picture,
// on the ground all along.
disc::Scene LargeImages() {
  disc::Scene s;
  s.file = "LARGE.NMM";
  s.title = "LARGE";
  s.caption = "LARGE";
  s.frames = 70;
  s.sky = {40, 60, 90};
  uint32_t seed = 5;
  for (int k = 0; k < 66; ++k) {
    disc::Sprite sprite;
    sprite.image = tools::MakeCanvas(200, 120, nullptr, 0);
    for (uint16_t& px : sprite.image.pixels) {
      seed = seed * 1103515245u + 12345u;
      px = uint16_t((seed >> 16) % 16);
    }
    for (int i = 1; i < 16; ++i) sprite.palette[size_t(i)] = {uint8_t(16 * i), uint8_t(255 - 9 * i), uint8_t(3 * k)};
    s.sprites.push_back(sprite);
  }
  s.sprites.push_back(disc::MakeSprite(disc::SPRITE_CRATE, 0));
  auto add = [&s](int id, int sprite, int type, int first, int last, int x, int y, bool mirror) {
    disc::Figure f;
    f.id = id;
    f.type = type;
    f.cue = 1 + id % 16;
    f.sprite = sprite;
    f.firstFrame = first;
    f.lastFrame = last;
    f.mirror = mirror;
    f.path = {{first, x, y}, {last, x + 12, y + 8}};
    s.figures.push_back(f);
  };
  add(3000, 66, 24, 0, 69, 150, 200, false);
  for (int k = 0; k < 60; ++k) add(1000 + k, k, 6, k, k + 2, 10 + k % 4 * 10, 10 + k % 5 * 10, k % 3 == 0);
  for (int k = 0; k < 6; ++k) add(2000 + k, 60 + k, 6, 60, 62, 20 * k, 10 * k, false);
  add(2100, 60, 6, 65, 67, -30, 20, true);  // cut on the left: 170 (to 182) wide
  add(2101, 61, 6, 65, 67, 250, 180, false);  // cut on the right and below
  add(2200, 0, 6, 68, 69, 10, 10, true);  // the look of figure 1000
  disc::AddTargetHunks(&s);
  return s;
}

TEST_F(Targets, TheRingWrapsRoundAndAFullFrameKeepsTheRecordsThatFit) {
  const disc::Scene scene = LargeImages();
  tools::NmmMovie movie;
  ASSERT_TRUE(disc::BuildMovie(scene, 0, &movie));
  ASSERT_TRUE(tools::WriteNmmFile(cd_ + "/QUELFIRE/MOVIES/LARGE.NMM", movie));
  Totals t;
  Walk("E:\\QUELFIRE\\MOVIES\\LARGE.NMM", scene, false, 1, &t);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_GE(t.wraps, 1);
  // The crate (28 texels) and then two images of 200 x 120 fit the first
  // page (one above the other), two more the second. Frame 60 shows the
  // crate, figures 1058 and 1059 and the six: four of the six dropped;
  // frame 61 the crate, figure 1059 and the six: three dropped; frame 62 the
  // crate and the six: two dropped. Every other frame shows the crate and
  // at most three large images, which fit.
  EXPECT_EQ(t.dropped, 4 + 3 + 2);
  EXPECT_EQ(t.pictures, 70);
  EXPECT_EQ(t.drawModes, (std::set<int>{0, 1}));
}

TEST(TargetHunks, TwoRunsGiveTheSameHunks) {
  const disc::Scene a = disc::SceneOf(*disc::FindMovie("2M2S.NMM"));
  const disc::Scene b = disc::SceneOf(*disc::FindMovie("2M2S.NMM"));
  const auto first = disc::TargetHunks(a), second = disc::TargetHunks(b);
  ASSERT_EQ(first.size(), size_t(a.frames));
  ASSERT_EQ(first.size(), second.size());
  for (size_t f = 0; f < first.size(); ++f) {
    ASSERT_EQ(first[f].size(), second[f].size()) << f;
    for (size_t h = 0; h < first[f].size(); ++h) {
      EXPECT_EQ(first[f][h].id, second[f][h].id) << f;
      EXPECT_EQ(first[f][h].payload, second[f][h].payload) << f;
    }
  }
}

TEST(TargetTypes, DrawModesAreTheGames) {
  for (int type = 0; type < kShootableTypes; ++type)
    EXPECT_EQ(disc::TargetDrawMode(type), shootable_type[type].draw_mode) << type;
  EXPECT_EQ(disc::TargetDrawMode(-1), -1);
  EXPECT_EQ(disc::TargetDrawMode(64), -1);
}

TEST(TargetTypes, MissionFiguresHaveIdsOfTheirOwnAndTypesTheGameKnows) {
  std::set<int> all;
  for (const auto& [file, movieNum] : kMissions) {
    SCOPED_TRACE(file);
    const disc::Scene scene = disc::SceneOf(*disc::FindMovie(file));
    std::set<int> ids, partners;
    for (const disc::Figure& f : scene.figures) {
      ASSERT_GE(f.id, 0);
      ASSERT_LE(f.id, 4095);
      ASSERT_GE(f.type, 1);
      ASSERT_LT(f.type, kShootableTypes);
      EXPECT_NE(shootable_type[f.type].kind, KIND_INVALID) << f.type;
      EXPECT_GE(f.cue, 0);
      EXPECT_LE(f.cue, 16);
      if (f.type == disc::kTriggerType) continue;  // the trigger stars, below
      EXPECT_TRUE(all.insert(f.id).second) << f.id << " is used by another mission movie";
      ids.insert(f.id);
      if (shootable_type[f.type].kind == KIND_PAIRED_ENEMY) partners.insert(f.id + disc::kDronePartnerOffset);
    }
    EXPECT_GE(ids.size(), 20u);
    // A paired enemy's kill takes id + 60 with it in one movie: never a
    // target of the disc.
    for (int p : partners) EXPECT_EQ(ids.count(p), 0u) << p;
    // No secret room of this movie is entered by shooting its waves.
    for (const SecretRoomEntry& row : SecretRoom) {
      if (row.movieNum != movieNum) continue;
      for (int k = 0; k < row.count; ++k) EXPECT_EQ(ids.count(row.ids[k]), 0u) << row.ids[k];
    }
  }
}

// The disc's trigger table is the game's, and every row's stars stand in its
// movie: one per trigger id, all at once, from a frame the row may fire at,
// inside one segment, clear of every other figure, and never firing.
TEST(TargetTypes, EveryTriggerRowHasItsStarsInItsMovie) {
  ASSERT_EQ(disc::kSecretTriggers.size(), size_t(kSecretRoomRows));
  for (int r = 0; r < kSecretRoomRows; ++r) {
    const SecretRoomEntry& game = SecretRoom[r];
    const disc::SecretTriggerRow& ours = disc::kSecretTriggers[size_t(r)];
    EXPECT_EQ(ours.room, game.room) << r;
    EXPECT_EQ(ours.substitute, game.substitute) << r;
    EXPECT_EQ(ours.movieNum, game.movieNum) << r;
    EXPECT_EQ(ours.minFrame, game.minFrame) << r;
    EXPECT_EQ(ours.ids, std::vector<int>(game.ids, game.ids + game.count)) << r;
  }
  EXPECT_EQ(shootable_type[disc::kTriggerType].kind, KIND_ENEMY);
  EXPECT_EQ(shootable_type[disc::kTriggerType].draw_mode, 0);

  const disc::FtsTableRows tables = disc::FrameToShootTables();
  for (const auto& [file, movieNum] : kMissions) {
    SCOPED_TRACE(file);
    const disc::Scene scene = disc::SceneOf(*disc::FindMovie(file));
    for (int r = 0; r < kSecretRoomRows; ++r) {
      const SecretRoomEntry& row = SecretRoom[r];
      if (row.movieNum != movieNum) continue;
      SCOPED_TRACE("row " + std::to_string(r));
      const int first = disc::TriggerFirstFrame(r), last = first + disc::kTriggerFrames - 1;
      ASSERT_GE(first, row.minFrame);
      ASSERT_GE(first, 120);  // after every opening sequence
      const disc::FtsSegment* segment = nullptr;
      for (const disc::FtsSegment& s : disc::kFtsSegments)
        if (s.movieNum == movieNum && s.firstFrame <= first && last <= s.lastFrame) segment = &s;
      ASSERT_NE(segment, nullptr) << first << ".." << last << " is not inside one segment";
      for (int k = 0; k < row.count; ++k) {
        const disc::Figure* star = nullptr;
        for (const disc::Figure& f : scene.figures)
          if (f.id == row.ids[k] && f.type == disc::kTriggerType && f.firstFrame == first) star = &f;
        ASSERT_NE(star, nullptr) << row.ids[k];
        EXPECT_EQ(star->lastFrame, last);
        for (const tools::FtsRow& fts : tables[size_t(segment->table)]) {
          if (fts.id == star->id) {
            EXPECT_EQ(fts.shootFrame, 0) << star->id;
          }
        }
        for (int frame = first; frame <= last; frame += 5) {
          disc::Placement a, b;
          ASSERT_TRUE(disc::PlaceFigure(scene, *star, frame, &a));
          ASSERT_GE(a.x, 0);
          ASSERT_LE(a.x + a.w, disc::kMovieWidth);
          for (const disc::Figure& f : scene.figures) {
            if (&f == star || !disc::PlaceFigure(scene, f, frame, &b)) continue;
            EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
                << "star " << star->id << " meets figure " << f.id << " at frame " << frame;
          }
        }
      }
    }
  }
}

TEST(TargetLooks, ABrokenLookKeepsTheOutline) {
  for (disc::SpriteKind kind : {disc::SPRITE_CRATE, disc::SPRITE_BARREL, disc::SPRITE_BOTTLE}) {
    const disc::Sprite intact = disc::MakeSprite(kind, 3);
    const disc::Sprite broken = disc::BrokenSprite(intact);
    ASSERT_EQ(broken.image.width, intact.image.width);
    ASSERT_EQ(broken.image.height, intact.image.height);
    int cracked = 0;
    for (size_t k = 0; k < intact.image.pixels.size(); ++k) {
      ASSERT_EQ(broken.image.pixels[k] != 0, intact.image.pixels[k] != 0) << k;
      cracked += broken.image.pixels[k] != intact.image.pixels[k];
    }
    EXPECT_GT(cracked, intact.image.width);
  }
}

}  // namespace
