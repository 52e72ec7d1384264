// The targets of a mission movie as game hunks (targets.h).
#include "tools/disc/targets.h"

#include <algorithm>
#include <array>

#include "tools/canvas.h"
#include "tools/movsprwriter.h"

namespace disc {
namespace {

// The draw_mode column of the game's 64 target types.
constexpr std::array<int8_t, 64> kDrawModes = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0-9: enemies
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 10-19: enemies, paired, fire marker, marked
    0, 0, 0, 1, 1, 1, 1, 1, 1, 1,  // 20-29: prop, helicopter, enemy, breakables
    1, 1, 1, 0, 1, 1, 1, 1, 1, 0,  // 30-39: breakables, helicopters, the 5-hit enemy, 39
    1, 1, 1, 1, 1, 1, 1, 0, 1, 0,  // 40-49: breakables, enemy 47, the 50-hit enemy
    0, 0, 0, 0, 0, 0, 0, 1, 1, 0,  // 50-59: enemy, pick-ups, prop, innocent, breakables, paired
    0, 0, 0, 0,                    // 60-63: fire marker, prop, innocents
};

constexpr int kScreenWidth = kMovieWidth, kScreenHeight = kMovieHeight;
constexpr uint16_t kSeeThrough = 0x8000;  // the frame pixel the sprite plotter skips
constexpr uint16_t kCrackIndex = 15;

bool IsTarget(const Figure& f) {
  return f.id >= 0 && f.id <= kMostTargetId && f.type >= 0 && f.type < int(kDrawModes.size());
}

uint32_t Aligned(size_t n) { return uint32_t((n + kImageAlign - 1) / kImageAlign * kImageAlign); }

// One look of a figure: its sprite as drawn (mirrored or not, broken or
// not), cut to the part (cx, cy, cw, ch) that lies on the screen.
struct Look {
  int sprite = 0;
  bool mirror = false, broken = false;
  int cx = 0, cy = 0, cw = 0, ch = 0;
  bool operator==(const Look&) const = default;
};

struct RingImage {
  Look look;
  tools::Bytes bytes;
  uint32_t offset = 0;
  bool resident = false;
  int pinned = -1;  // the frame that uses it, which it must outlast
};

tools::Bytes MakeImage(const Scene& scene, const Look& look) {
  const Sprite& intact = scene.sprites[size_t(look.sprite)];
  const Sprite sprite = look.broken ? BrokenSprite(intact) : intact;
  tools::MovSprImage image;
  image.width = look.cw;
  image.height = look.ch;
  image.palette[0] = kSeeThrough;
  for (size_t i = 1; i < image.palette.size(); ++i) image.palette[i] = tools::RgbFramePixel(sprite.palette[i]);
  image.indices.resize(size_t(look.cw) * size_t(look.ch));
  const int w = sprite.image.width;
  for (int y = 0; y < look.ch; ++y)
    for (int x = 0; x < look.cw; ++x) {
      const int sx = look.cx + x;
      const uint16_t i = tools::PixelAt(sprite.image, look.mirror ? w - 1 - sx : sx, look.cy + y);
      image.indices[size_t(y) * size_t(look.cw) + size_t(x)] = i < 16 ? uint8_t(i) : 0;
    }
  return tools::WriteMovSprImage(image);
}

// The images of a movie and the ring buffer they are stored in, written
// round from offset 0.
class Ring {
 public:
  explicit Ring(const Scene& scene) : scene_(scene) {}

  // The image of a look, made the first time it is asked for.
  size_t Find(const Look& look) {
    for (size_t i = 0; i < images_.size(); ++i)
      if (images_[i].look == look) return i;
    images_.push_back(RingImage{look, MakeImage(scene_, look)});
    return images_.size() - 1;
  }
  RingImage& at(size_t i) { return images_[i]; }

  // Keeps a stored image from being written over during `frame`.
  void Pin(size_t i, int frame) {
    if (images_[i].resident) images_[i].pinned = frame;
  }

  // Stores image i at the write cursor, past the images `frame` uses;
  // whatever it writes over is no longer stored. False when it cannot fit.
  bool Store(size_t i, int frame) {
    RingImage& image = images_[i];
    const uint32_t size = Aligned(image.bytes.size());
    if (size > kRingBytes) return false;
    int wraps = 0;
    for (;;) {
      if (cursor_ + size > kRingBytes) {
        cursor_ = 0;
        if (++wraps > 1) return false;
      }
      const RingImage* blocking = nullptr;
      for (const RingImage& r : images_)
        if (r.resident && r.pinned == frame && Overlaps(r, cursor_, size)) blocking = &r;
      if (blocking == nullptr) break;
      cursor_ = blocking->offset + Aligned(blocking->bytes.size());
    }
    for (RingImage& r : images_)
      if (r.resident && Overlaps(r, cursor_, size)) r.resident = false;
    image.offset = cursor_;
    image.resident = true;
    image.pinned = frame;
    cursor_ += size;
    return true;
  }

 private:
  static bool Overlaps(const RingImage& r, uint32_t at, uint32_t size) {
    return r.offset < at + size && at < r.offset + Aligned(r.bytes.size());
  }

  const Scene& scene_;
  std::vector<RingImage> images_;
  uint32_t cursor_ = 0;
};

// Places the frame's images in the two texture pages of a buffer of slots:
// rows of images left to right, each image on whole texels of one page,
// columns on multiples of 4 (the record keeps the column / 4).
class TexturePacker {
 public:
  // False, with nothing taken, when the image does not fit in what is left
  // (a smaller one after it still may).
  bool Place(int w, int h, int* u, int* v) {
    const int texels = (w + 1) & ~1;  // the decoder writes whole pairs
    if (texels > kTargetPageSide || h > kTargetPageSide) return false;
    Shelf s = at_;
    for (;;) {
      if (s.x + texels <= kTargetPageSide && s.top + h <= kTargetPageSide) {
        *u = s.page * kTargetPageSide + s.x;
        *v = s.top;
        s.x = (s.x + texels + 3) & ~3;
        s.tallest = std::max(s.tallest, h);
        at_ = s;
        return true;
      }
      if (s.x > 0 && s.top + s.tallest + h <= kTargetPageSide) {
        s = Shelf{s.page, 0, s.top + s.tallest, 0};
        continue;
      }
      if (++s.page >= kTargetPages) return false;
      s = Shelf{s.page, 0, 0, 0};
    }
  }

 private:
  // The page, the next free column and the top row of the row of images
  // being filled, and the tallest image in it.
  struct Shelf {
    int page = 0, x = 0, top = 0, tallest = 0;
  };
  Shelf at_;
};

// A record of the frame being made and its image.
struct Entry {
  tools::CretRecord record;
  size_t image;
};

}  // namespace

int TargetDrawMode(int type) { return type >= 0 && type < int(kDrawModes.size()) ? kDrawModes[size_t(type)] : -1; }

bool FigureInPicture(const Scene& scene, const Figure& figure) {
  return scene.hunks == nullptr || !IsTarget(figure) || TargetDrawMode(figure.type) != 0;
}

Sprite BrokenSprite(const Sprite& intact) {
  Sprite s = intact;
  // Charred: every colour darker, towards brown; the cracks black.
  for (size_t i = 1; i < kCrackIndex; ++i) {
    const tools::Rgb c = intact.palette[i];
    s.palette[i] = tools::Rgb{uint8_t(c.r * 7 / 16), uint8_t(c.g * 6 / 16), uint8_t(c.b * 5 / 16)};
  }
  s.palette[kCrackIndex] = tools::Rgb{0, 0, 0};
  const int w = intact.image.width, h = intact.image.height;
  tools::Canvas cracks = tools::MakeCanvas(w, h, nullptr, 0);
  const int ends[5][2] = {{0, h / 3}, {w - 1, h / 4}, {w / 3, h - 1}, {w - 1, 2 * h / 3}, {w / 2 + 1, 0}};
  for (const auto& e : ends) tools::DrawLine(&cracks, w / 2, h / 2, e[0], e[1], 1);
  for (size_t k = 0; k < s.image.pixels.size(); ++k)
    if (s.image.pixels[k] != 0 && cracks.pixels[k] != 0) s.image.pixels[k] = kCrackIndex;
  return s;
}

std::vector<std::vector<tools::NmmHunk>> TargetHunks(const Scene& scene) {
  std::vector<std::vector<tools::NmmHunk>> hunks(size_t(std::max(scene.frames, 0)));
  Ring ring(scene);
  std::vector<Entry> entries;
  for (int frame = 0; frame < scene.frames; ++frame) {
    entries.clear();
    TexturePacker packer;
    for (const Figure& f : scene.figures) {
      Placement p;
      if (!IsTarget(f) || int(entries.size()) >= kMostRecords || !PlaceFigure(scene, f, frame, &p)) continue;
      // The part on the screen: the game takes no record past its right or
      // bottom edge, and the hit box is what the player sees.
      const int x0 = std::max(p.x, 0), y0 = std::max(p.y, 0);
      const int x1 = std::min({p.x + p.w, kScreenWidth, x0 + kTargetPageSide});
      const int y1 = std::min({p.y + p.h, kScreenHeight, y0 + kTargetPageSide});
      if (x1 <= x0 || y1 <= y0) continue;
      int u = 0, v = 0;
      if (!packer.Place(x1 - x0, y1 - y0, &u, &v)) continue;
      const Look look{f.sprite, p.mirror, TargetDrawMode(f.type) == 1, x0 - p.x, y0 - p.y, x1 - x0, y1 - y0};
      tools::CretRecord r;
      r.id = int16_t(f.id);
      r.type = int8_t(f.type);
      r.cue = uint8_t(f.cue);
      r.w = int16_t(x1 - x0);
      r.h = int16_t(y1 - y0);
      r.x = int16_t(x0);
      r.y = int16_t(y0);
      r.column = uint8_t(u / 4);
      r.row = uint8_t(v);
      entries.push_back(Entry{r, ring.Find(look)});
    }
    if (entries.empty()) continue;

    // The images this frame uses stay; those not stored yet go in now.
    for (const Entry& e : entries) ring.Pin(e.image, frame);
    std::vector<tools::NmmHunk>& out = hunks[size_t(frame)];
    std::vector<tools::CretRecord> records;
    for (const Entry& e : entries) {
      RingImage& image = ring.at(e.image);
      if (!image.resident) {
        if (!ring.Store(e.image, frame)) continue;
        out.push_back({"DATA", tools::WriteDataPayload(image.offset, image.bytes)});
      }
      tools::CretRecord r = e.record;
      r.image = uint16_t(image.offset / kImageAlign);
      records.push_back(r);
    }
    if (!records.empty()) out.push_back({"CRET", tools::WriteCretPayload(records)});
  }
  return hunks;
}

void AddTargetHunks(Scene* scene) { scene->hunks = TargetHunks; }

}  // namespace disc
