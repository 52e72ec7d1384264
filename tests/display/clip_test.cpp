// The clippers: sprite cuts at each side with and without mirroring, the
// four-pass polygon clipper (vertex lists worked out by hand, its rounding
// for textured polygons, duplicate removal, results that do not fit a
// record), line cuts from the far end point, and the clip pool's ends.
#include "display/clip.h"
#include "sprite_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

inline bool operator==(const PrimVertex& a, const PrimVertex& b) { return a.x == b.x && a.y == b.y; }
inline std::ostream& operator<<(std::ostream& o, const PrimVertex& v) { return o << "(" << v.x << "," << v.y << ")"; }

namespace {

constexpr int32_t F = 65536;  // 1.0 in 16.16

class ClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(p_ft8, 0, sizeof(p_ft8));
    c_p8 = p_ft8;
  }
  static Prim Sprite(int x, int y, int w, int h, int32_t u, int32_t v, int32_t uspan, int32_t vspan,
                     int xflip = 0, int yflip = 0) {
    return SpriteRecord(x, y, w, h, 3, u, v, uspan, vspan, xflip, yflip, 7);
  }
  static std::vector<PrimVertex> Vertices(const PrimVertex* v, int count) { return {v, v + count}; }
  ClipRect16 clip_{10, 10, 100, 100};
};

TEST_F(ClipTest, SpriteInsideOrFillingTheRectangleIsReturnedItself) {
  Prim inside = Sprite(20, 30, 8, 8, 0, 0, 8 * F, 8 * F);
  EXPECT_EQ(ClipSprite(&inside, &clip_), &inside);
  Prim filling = Sprite(10, 10, 90, 90, 0, 0, 90 * F, 90 * F);
  EXPECT_EQ(ClipSprite(&filling, &clip_), &filling);
  EXPECT_EQ(c_p8, p_ft8);
}

TEST_F(ClipTest, SpriteOutsideOrOnlyTouchingTheExclusiveSideIsDropped) {
  Prim atRight = Sprite(100, 20, 8, 8, 0, 0, 8 * F, 8 * F);  // first column at x1
  Prim atBottom = Sprite(20, 100, 8, 8, 0, 0, 8 * F, 8 * F);
  Prim leftOf = Sprite(0, 20, 10, 8, 0, 0, 10 * F, 8 * F);   // last column at x0 - 1
  Prim far = Sprite(-500, -500, 30, 30, 0, 0, 30 * F, 30 * F);
  for (Prim* p : {&atRight, &atBottom, &leftOf, &far}) EXPECT_EQ(ClipSprite(p, &clip_), nullptr);
  EXPECT_EQ(c_p8, p_ft8);
}

// A cut copy keeps what the record held and shows the visible part of the
// source: the first source columns are the ones cut on the right when the
// sprite is mirrored.
TEST_F(ClipTest, SpriteCutsAtEachSideAdvanceTheSourceFromTheRightEnd) {
  struct Case {
    const char* what;
    Prim in;
    int x, y, w, h;
    int32_t u, v, uspan, vspan;
  };
  // du = 2.0 (20 texels onto 10 pixels), dv = 1.0.
  const Case cases[] = {
      {"left 3 cut", Sprite(7, 20, 10, 6, 5 * F, 0, 20 * F, 6 * F), 10, 20, 7, 6, 11 * F, 0, 14 * F, 6 * F},
      {"left 3 cut, mirrored", Sprite(7, 20, 10, 6, 5 * F, 0, 20 * F, 6 * F, 1), 10, 20, 7, 6, 5 * F, 0, 14 * F,
       6 * F},
      {"right 5 cut", Sprite(95, 20, 10, 6, 5 * F, 0, 20 * F, 6 * F), 95, 20, 5, 6, 5 * F, 0, 10 * F, 6 * F},
      {"right 5 cut, mirrored", Sprite(95, 20, 10, 6, 5 * F, 0, 20 * F, 6 * F, 1), 95, 20, 5, 6, 15 * F, 0,
       10 * F, 6 * F},
      {"top 2 cut", Sprite(20, 8, 10, 6, 0, 4 * F, 20 * F, 6 * F), 20, 10, 10, 4, 0, 6 * F, 20 * F, 4 * F},
      {"top 2 cut, mirrored", Sprite(20, 8, 10, 6, 0, 4 * F, 20 * F, 6 * F, 0, 1), 20, 10, 10, 4, 0, 4 * F,
       20 * F, 4 * F},
      {"bottom 3 cut, mirrored", Sprite(20, 97, 10, 6, 0, 4 * F, 20 * F, 6 * F, 0, 1), 20, 97, 10, 3, 0, 7 * F,
       20 * F, 3 * F},
      // Steps are truncated: 10 texels and 5/65536 onto 10 pixels is 1.0.
      {"truncated step", Sprite(8, 20, 10, 6, 0, 0, 10 * F + 5, 6 * F), 10, 20, 8, 6, 2 * F, 0, 8 * F, 6 * F},
      {"all four sides", Sprite(0, 0, 120, 120, 0, 0, 120 * F, 240 * F), 10, 10, 90, 90, 10 * F, 20 * F, 90 * F,
       180 * F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c_p8 = p_ft8;
    Prim in = c.in;
    in.red = 0x11;
    Prim* out = ClipSprite(&in, &clip_);
    ASSERT_EQ(out, p_ft8);
    EXPECT_EQ(c_p8, p_ft8 + 1);
    EXPECT_EQ(out->kind, PRIM_SPRITE);
    EXPECT_EQ(out->red, 0x11);
    EXPECT_EQ(out->spr.clut, 7);
    EXPECT_EQ(out->spr.tpage, 3);
    EXPECT_EQ(out->spr.xflip, in.spr.xflip);
    EXPECT_EQ(out->spr.yflip, in.spr.yflip);
    EXPECT_EQ(out->spr.x, c.x);
    EXPECT_EQ(out->spr.y, c.y);
    EXPECT_EQ(out->spr.w, c.w);
    EXPECT_EQ(out->spr.h, c.h);
    EXPECT_EQ(out->spr.u, c.u);
    EXPECT_EQ(out->spr.v, c.v);
    EXPECT_EQ(out->spr.uspan, c.uspan);
    EXPECT_EQ(out->spr.vspan, c.vspan);
    // The record given is never changed.
    EXPECT_EQ(std::memcmp(&in.spr, &c.in.spr, sizeof(in.spr)), 0);
  }
}

TEST_F(ClipTest, PoolEndDropsWhatWouldNeedANewRecord) {
  c_p8 = p_ft8 + kClipPoolRecords;
  Prim cut = Sprite(5, 20, 10, 6, 0, 0, 10 * F, 6 * F);
  EXPECT_EQ(ClipSprite(&cut, &clip_), nullptr);
  Prim inside = Sprite(20, 20, 10, 6, 0, 0, 10 * F, 6 * F);
  EXPECT_EQ(ClipSprite(&inside, &clip_), &inside);
  Prim tri{};
  tri.kind = PRIM_POLYF;
  tri.polyf.count = 3;
  tri.polyf.v[0] = {20, 20};
  tri.polyf.v[1] = {50, 20};
  tri.polyf.v[2] = {30, 40};
  EXPECT_EQ(Clip_FN8(&tri, &clip_), nullptr);
  EXPECT_EQ(c_p8, p_ft8 + kClipPoolRecords);
}

Prim FlatPolygon(std::initializer_list<PrimVertex> v) {
  Prim p{};
  p.kind = PRIM_POLYF;
  p.red = 1;
  p.green = 2;
  p.blue = 3;
  p.polyf.step = -1;
  p.polyf.count = int16_t(v.size());
  int i = 0;
  for (const PrimVertex& x : v) p.polyf.v[i++] = x;
  return p;
}

TEST_F(ClipTest, PolygonsComeBackAsAPoolCopyWithTheHeadOfTheRecord) {
  struct Case {
    const char* what;
    Prim in;
    std::vector<PrimVertex> out;
  };
  const Case cases[] = {
      {"triangle inside", FlatPolygon({{20, 20}, {50, 20}, {30, 40}}), {{20, 20}, {50, 20}, {30, 40}}},
      // Passes left, right, top, bottom; the crossings are exact here.
      {"square over the whole rectangle", FlatPolygon({{0, 0}, {200, 0}, {200, 200}, {0, 200}}),
       {{10, 100}, {10, 10}, {100, 10}, {100, 100}}},
      // Left pass: from (30,33) to (5,20), t = (-20 << 16) / -25 = 52428,
      // y = 33 + ((-13 x 52428) >> 16) = 33 - 11; then (10,20).
      {"triangle over the left side", FlatPolygon({{5, 20}, {30, 20}, {30, 33}}),
       {{10, 22}, {10, 20}, {30, 20}, {30, 33}}},
      // Left pass gives (10,40), (10,20), (10,20), (10,40): only a vertex
      // equal to the one before it goes.
      {"duplicates", FlatPolygon({{5, 20}, {10, 20}, {10, 40}}), {{10, 40}, {10, 20}, {10, 40}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c_p8 = p_ft8;
    Prim in = c.in;
    Prim marker{};
    in.next = &marker;
    Prim* out = Clip_FN8(&in, &clip_);
    ASSERT_EQ(out, p_ft8);
    EXPECT_EQ(c_p8, p_ft8 + 1);
    EXPECT_EQ(out->next, &marker);
    EXPECT_EQ(out->red, 1);
    EXPECT_EQ(out->green, 2);
    EXPECT_EQ(out->blue, 3);
    EXPECT_EQ(out->kind, PRIM_POLYF);
    EXPECT_EQ(out->polyf.step, -1);
    EXPECT_EQ(Vertices(out->polyf.v, out->polyf.count), c.out);
  }
}

TEST_F(ClipTest, PolygonWithNothingVisibleOrTooManyVerticesLeavesThePoolAlone) {
  c_p8 = p_ft8 + 5;
  Prim outside = FlatPolygon({{200, 200}, {250, 200}, {220, 240}});
  EXPECT_EQ(Clip_FN8(&outside, &clip_), nullptr);
  // Two of three vertices alike: two are left.
  Prim line = FlatPolygon({{20, 20}, {20, 20}, {40, 20}});
  EXPECT_EQ(Clip_FN8(&line, &clip_), nullptr);
  // A zigzag crossing the left side eight times gives twelve vertices, more
  // than a record holds.
  Prim zigzag = FlatPolygon(
      {{0, 10}, {20, 12}, {0, 14}, {20, 16}, {0, 18}, {20, 20}, {0, 22}, {20, 24}});
  EXPECT_EQ(Clip_FN8(&zigzag, &clip_), nullptr);
  // Vertex counts a record cannot hold.
  Prim nine = FlatPolygon({{20, 20}, {50, 20}, {30, 40}});
  nine.polyf.count = 9;
  EXPECT_EQ(Clip_FN8(&nine, &clip_), nullptr);
  nine.polyf.count = -3;
  EXPECT_EQ(Clip_FN8(&nine, &clip_), nullptr);
  EXPECT_EQ(c_p8, p_ft8 + 5);
}

TEST_F(ClipTest, TexturedCrossingsRoundAndCarryTextureCoordinates) {
  Prim p{};
  p.kind = PRIM_POLYT;
  p.polyt.step = 1;
  p.polyt.tpage = 4;
  p.polyt.clip = 1;
  p.polyt.clut = 99;
  p.polyt.ugrad = 123;
  p.polyt.vgrad = -45;
  p.polyt.count = 3;
  p.polyt.v[0] = {5, 20};
  p.polyt.v[1] = {30, 20};
  p.polyt.v[2] = {30, 33};
  p.polyt.uv[0] = {0, 0};
  p.polyt.uv[1] = {25 * F, 0};
  p.polyt.uv[2] = {25 * F, 13 * F};
  Prim* out = Clip_TX8(&p, &clip_);
  ASSERT_EQ(out, p_ft8);
  EXPECT_EQ(out->kind, PRIM_POLYT);
  EXPECT_EQ(out->polyt.step, 1);
  EXPECT_EQ(out->polyt.tpage, 4);
  EXPECT_EQ(out->polyt.clip, 1);
  EXPECT_EQ(out->polyt.clut, 99);
  EXPECT_EQ(out->polyt.ugrad, 123);
  EXPECT_EQ(out->polyt.vgrad, -45);
  // (30,33) -> (5,20): t = 52428, y = 33 + ((-13 x 52428 + 0x8000) >> 16) =
  // 23, u = 25 F - 25 x 52428, v = 13 F - 13 x 52428. (5,20) -> (30,20):
  // t = (5 << 16) / 25 = 13107, u = 25 x 13107.
  EXPECT_EQ(Vertices(out->polyt.v, out->polyt.count),
            (std::vector<PrimVertex>{{10, 23}, {10, 20}, {30, 20}, {30, 33}}));
  const PrimUV uv[4] = {{327700, 170404}, {327675, 0}, {25 * F, 0}, {25 * F, 13 * F}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(out->polyt.uv[i].u, uv[i].u) << i;
    EXPECT_EQ(out->polyt.uv[i].v, uv[i].v) << i;
  }
}

TEST_F(ClipTest, LinesAreCutInPlaceFromTheFarEndPoint) {
  struct Case {
    const char* what;
    int x0, y0, x1, y1;
    bool kept;
    int ex0, ey0, ex1, ey1;
  };
  // Inclusive bounds 10..99, as the drawing pass hands them over.
  const Case cases[] = {
      {"horizontal beyond both sides", 0, 50, 200, 50, true, 10, 50, 99, 50},
      {"vertical left of x0", 5, 0, 5, 200, false, 0, 0, 0, 0},
      {"inside", 20, 30, 40, 35, true, 20, 30, 40, 35},
      // Y0 = 60 - 110 x 60 / 120 = 5; Y1 = 5 + trunc(89 x 55 / 110) = 49;
      // X0 = 99 - trunc(39 x 89 / 44) = 21.
      {"diagonal through left, right and top", 0, 0, 120, 60, true, 21, 10, 99, 49},
      {"the same given reversed", 120, 60, 0, 0, true, 21, 10, 99, 49},
      // Swapped to run top-down: X0 = 20 - trunc(110 x -30 / 120) = 47,
      // X1 = 47 + trunc(89 x -27 / 110) = 26 (toward zero).
      {"bottom-up through top and bottom", 20, 120, 50, 0, true, 47, 10, 26, 99},
      // Cut at x0 it lies wholly above y0.
      {"diagonal missing the corner", 0, 15, 15, 0, false, 0, 0, 0, 0},
      {"both below", 20, 100, 60, 150, false, 0, 0, 0, 0},
  };
  const ClipRect16 bounds{10, 10, 99, 99};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prim p{};
    p.kind = PRIM_LINE;
    p.line.x0 = int16_t(c.x0);
    p.line.y0 = int16_t(c.y0);
    p.line.x1 = int16_t(c.x1);
    p.line.y1 = int16_t(c.y1);
    ClipRect16 b = bounds;
    Prim* r = ClipLine(&p, &b);
    EXPECT_EQ(r != nullptr, c.kept);
    if (r == nullptr) continue;
    EXPECT_EQ(r, &p);
    EXPECT_EQ(p.line.x0, c.ex0);
    EXPECT_EQ(p.line.y0, c.ey0);
    EXPECT_EQ(p.line.x1, c.ex1);
    EXPECT_EQ(p.line.y1, c.ey1);
  }
  EXPECT_EQ(c_p8, p_ft8);
}

TEST_F(ClipTest, FarOffCoordinatesDoNotOverflow) {
  // A line spanning the whole 16-bit range.
  Prim l{};
  l.line.x0 = -32768;
  l.line.y0 = -32768;
  l.line.x1 = 32767;
  l.line.y1 = 32767;
  ClipRect16 b{0, 0, 319, 239};
  ASSERT_NE(ClipLine(&l, &b), nullptr);
  EXPECT_EQ(l.line.x0, 0);
  EXPECT_EQ(l.line.y0, 0);
  EXPECT_EQ(l.line.y1, 239);
  EXPECT_EQ(l.line.x1, 239);
  // A polygon over the whole range comes back as the clip rectangle.
  Prim p = FlatPolygon({{-32768, -32768}, {32767, -32768}, {32767, 32767}, {-32768, 32767}});
  ClipRect16 c{0, 0, 320, 240};
  Prim* out = Clip_FN8(&p, &c);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Vertices(out->polyf.v, out->polyf.count),
            (std::vector<PrimVertex>{{0, 240}, {0, 0}, {320, 0}, {320, 240}}));
}

}  // namespace
