// Scene descriptions: figure placement and frame drawing (scene.h).
#include "tools/disc/scene.h"

#include <algorithm>
#include <cstdio>

#include "tools/disc/targets.h"
#include "tools/font.h"

namespace disc {
namespace {

constexpr int kTagPad = 4;
constexpr int kTagGap = 3;

// Measured against four digits as well as the title, so the plate keeps one width throughout the
// movie.
int TagWidth(const Scene& scene) {
  return std::max(tools::TextWidth(scene.title, kTagTitleScale), tools::TextWidth("0000", 1)) + 2 * kTagPad;
}

void DrawTag(const Scene& scene, int frame, tools::Canvas* out) {
  const int w = TagWidth(scene);
  const int h = kTagGap + tools::kGlyphHeight * kTagTitleScale + kTagGap + tools::kGlyphHeight + kTagGap;
  const int x = (kMovieWidth - w) / 2;
  tools::FillRect(out, x, kTagTop, w, h, tools::Pen(*out, kTagPlate));
  tools::DrawText(out, TagTitleX(scene), TagTitleY(), scene.title, kTagTitleScale, tools::Pen(*out, kTagInk));
  char number[16];
  // The remainder keeps the number to the four digits TagWidth allows for: frame 12345 shows as
  // 2345.
  std::snprintf(number, sizeof number, "%04d", frame % 10000);
  tools::DrawText(out, tools::CentredX(x, w, number, 1), TagTitleY() + tools::kGlyphHeight * kTagTitleScale + kTagGap,
                  number, 1, tools::Pen(*out, kTagNumberInk));
}

}  // namespace

int TagTitleX(const Scene& scene) { return tools::CentredX((kMovieWidth - TagWidth(scene)) / 2, TagWidth(scene), scene.title, kTagTitleScale); }

int TagTitleY() { return kTagTop + kTagGap; }

// On false, *p is left untouched. True also guarantees that f.sprite is a valid index, which
// DrawFrame relies on.
bool PlaceFigure(const Scene& scene, const Figure& f, int frame, Placement* p) {
  if (frame < f.firstFrame || frame > f.lastFrame || f.path.empty()) return false;
  if (f.sprite < 0 || size_t(f.sprite) >= scene.sprites.size()) return false;
  const tools::Canvas& image = scene.sprites[size_t(f.sprite)].image;
  int x = f.path.front().x, y = f.path.front().y;
  // Before the first waypoint no segment below matches, so the starting position set above stands.
  if (frame >= f.path.back().frame) {
    x = f.path.back().x;
    y = f.path.back().y;
  } else {
    for (size_t i = 0; i + 1 < f.path.size(); ++i) {
      const Waypoint& a = f.path[i];
      const Waypoint& b = f.path[i + 1];
      if (frame >= a.frame && frame < b.frame) {
        // The test above makes span at least 1, so two waypoints on the same frame never divide by
        // zero. Division truncates: from x 10 at frame 0 to x 20 at frame 4, frame 3 gives 10 + 30
        // / 4 = 17.
        const int span = b.frame - a.frame, t = frame - a.frame;
        x = a.x + (b.x - a.x) * t / span;
        y = a.y + (b.y - a.y) * t / span;
        break;
      }
    }
  }
  *p = Placement{x, y, image.width, image.height, f.mirror};
  return true;
}

tools::Canvas DrawBackdrop(const Scene& scene) {
  // The sky colour fills the canvas first, so a scene without a backdrop function is plain sky.
  tools::Canvas c = tools::MakeCanvas(kMovieWidth, kMovieHeight, tools::MovieFramePixel,
                                      tools::MovieFramePixel(scene.sky));
  if (scene.backdrop != nullptr) scene.backdrop(scene, &c);
  return c;
}

void DrawFrame(const Scene& scene, const tools::Canvas& backdrop, int frame, tools::Canvas* out) {
  *out = backdrop;
  // The painter runs before the figures, so they cover what it draws.
  if (scene.paint != nullptr) scene.paint(scene, frame, out);
  for (const Figure& f : scene.figures) {
    Placement p;
    // PlaceFigure must succeed before the sprite is looked up, as it does the range check.
    if (!FigureInPicture(scene, f) || !PlaceFigure(scene, f, frame, &p)) continue;
    const Sprite& s = scene.sprites[size_t(f.sprite)];
    uint16_t palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = tools::MovieFramePixel(s.palette[size_t(i)]);
    tools::BlitIndexed(out, s.image, palette, 16, p.x, p.y, p.mirror);
  }
  // Drawn last so that no figure hides the tag.
  DrawTag(scene, frame, out);
}

}  // namespace disc
