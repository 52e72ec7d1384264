// The clippers and the clip pool. A sprite or polygon partly inside the
// viewport's clip rectangle is replaced by a clipped copy taken from the
// pool p_ft8 (reset by the drawing pass before each viewport); a line is cut
// in place. Intermediate products are 64-bit so that far-off coordinates
// cannot overflow; within range they equal the 32-bit results.
#include "display/clip.h"

#include <algorithm>
#include <cstdint>

Prim p_ft8[kClipPoolRecords];
Prim* c_p8 = p_ft8;

namespace {

// The next free pool record, or null when the pool is used up (the record
// is then not drawn).
Prim* TakePoolRecord() {
  if (c_p8 < p_ft8 || c_p8 >= p_ft8 + kClipPoolRecords) return nullptr;
  return c_p8++;
}

// A vertex of the polygon clipper, with its texture coordinates (textured
// polygons only).
struct ClipVertex {
  int32_t x, y;
  int32_t u, v;
};

// Working room of one pass. Each input edge gives at most two vertices; a
// polygon of up to eight vertices never needs more than this, and a pass
// that would is treated as nothing visible.
constexpr int kPassVertices = 64;

struct ClipPoly {
  int count;
  ClipVertex v[kPassVertices];
};

// 64-bit signed division, truncated; 0 for a zero divisor.
int64_t Div(int64_t a, int64_t b) { return b == 0 ? 0 : a / b; }

// The crossing of the edge prev -> cur with the line `axis` = bound. `axis`
// 0 is x (a vertical bound), 1 is y. Textured polygons round the other
// coordinate to the nearest and interpolate u and v.
ClipVertex Crossing(const ClipVertex& prev, const ClipVertex& cur, int axis, int32_t bound, bool textured) {
  const int64_t a0 = axis == 0 ? prev.x : prev.y, a1 = axis == 0 ? cur.x : cur.y;
  const int64_t b0 = axis == 0 ? prev.y : prev.x, b1 = axis == 0 ? cur.y : cur.x;
  // The 32-bit original: t = ((bound - a0) << 16) / (a1 - a0).
  const int64_t t = Div((int64_t(bound) - a0) * 65536, a1 - a0);
  const int64_t b = b0 + (((b1 - b0) * t + (textured ? 0x8000 : 0)) >> 16);
  ClipVertex out{};
  if (axis == 0) {
    out.x = bound;
    out.y = int32_t(b);
  } else {
    out.x = int32_t(b);
    out.y = bound;
  }
  if (textured) {
    // The difference's fraction is dropped: whole texels times t.
    out.u = int32_t(uint32_t(int64_t(prev.u) + ((int64_t(cur.u) - prev.u) >> 16) * t));
    out.v = int32_t(uint32_t(int64_t(prev.v) + ((int64_t(cur.v) - prev.v) >> 16) * t));
  }
  return out;
}

// Inside tests of the four passes: left, right, top, bottom.
bool Inside(const ClipVertex& p, int pass, const ClipRect16& c) {
  switch (pass) {
    case 0: return p.x >= c.x0;
    case 1: return p.x <= c.x1;
    case 2: return p.y >= c.y0;
    default: return p.y <= c.y1;
  }
}

// One Sutherland-Hodgman pass; false when the output would not fit.
bool ClipPass(const ClipPoly& in, ClipPoly& out, int pass, const ClipRect16& c, bool textured) {
  const int axis = pass < 2 ? 0 : 1;
  const int32_t bound = pass == 0 ? c.x0 : pass == 1 ? c.x1 : pass == 2 ? c.y0 : c.y1;
  out.count = 0;
  for (int i = 0; i < in.count; ++i) {
    const ClipVertex& cur = in.v[i];
    const ClipVertex& prev = in.v[i == 0 ? in.count - 1 : i - 1];
    const bool curIn = Inside(cur, pass, c), prevIn = Inside(prev, pass, c);
    if (out.count > kPassVertices - 2) return false;
    if (prevIn && curIn) {
      out.v[out.count++] = cur;
    } else if (prevIn) {
      out.v[out.count++] = Crossing(prev, cur, axis, bound, textured);
    } else if (curIn) {
      out.v[out.count++] = Crossing(prev, cur, axis, bound, textured);
      out.v[out.count++] = cur;
    }
  }
  return true;
}

// Clips a polygon of `count` vertices (with texture coordinates when `uv`
// is given) and returns the final vertex list in `out`, or false when
// nothing is visible or the result does not fit a record.
bool ClipPolygon(const PrimVertex* v, const PrimUV* uv, int count, const ClipRect16& c, ClipPoly& out) {
  if (count < 3 || count > 8) return false;
  static ClipPoly a, b;  // rasterizer scratch: drawing is not re-entrant
  a.count = count;
  for (int i = 0; i < count; ++i) {
    a.v[i] = ClipVertex{v[i].x, v[i].y, uv ? uv[i].u : 0, uv ? uv[i].v : 0};
  }
  ClipPoly* in = &a;
  ClipPoly* res = &b;
  for (int pass = 0; pass < 4; ++pass) {
    if (!ClipPass(*in, *res, pass, c, uv != nullptr) || res->count < 3) return false;
    std::swap(in, res);
  }
  // Vertex 0 stays; every further vertex that differs from the one before
  // it in the pass output is kept.
  out.count = 0;
  for (int i = 0; i < in->count; ++i) {
    if (i > 0 && in->v[i].x == in->v[i - 1].x && in->v[i].y == in->v[i - 1].y) continue;
    out.v[out.count++] = in->v[i];
  }
  return out.count >= 3 && out.count <= 8;
}

}  // namespace

Prim* ClipSprite(Prim* p, ClipRect16* clip) {
  const PrimSpriteBody& s = p->spr;
  const int16_t right = int16_t(s.x + s.w), bottom = int16_t(s.y + s.h);
  const int16_t cx0 = std::max(clip->x0, s.x), cy0 = std::max(clip->y0, s.y);
  const int16_t cx1 = std::min(clip->x1, right), cy1 = std::min(clip->y1, bottom);
  const int nw = cx1 - cx0, nh = cy1 - cy0;
  if (nw == s.w && nh == s.h) return p;
  if (nw <= 0 || nh <= 0) return nullptr;

  Prim* q = TakePoolRecord();
  if (q == nullptr) return nullptr;
  *q = *p;
  PrimSpriteBody& d = q->spr;
  // Steps per screen pixel, signed and truncated (a zero size cannot reach
  // here: it would have a zero or negative visible size).
  const int64_t du = s.w != 0 ? int64_t(s.uspan) / s.w : 0;
  const int64_t dv = s.h != 0 ? int64_t(s.vspan) / s.h : 0;
  d.x = cx0;
  d.y = cy0;
  d.w = int16_t(nw);
  d.h = int16_t(nh);
  // A mirrored sprite is read from its other end, so the columns cut on the
  // right are its first source columns.
  if (s.xflip == 0) {
    if (cx0 != s.x) d.u = int32_t(uint32_t(s.u + (cx0 - s.x) * du));
  } else {
    if (cx1 != right) d.u = int32_t(uint32_t(s.u + (right - cx1) * du));
  }
  if (nw != s.w) d.uspan = int32_t(uint32_t(du * nw));
  if (s.yflip == 0) {
    if (cy0 != s.y) d.v = int32_t(uint32_t(s.v + (cy0 - s.y) * dv));
  } else {
    if (cy1 != bottom) d.v = int32_t(uint32_t(s.v + (bottom - cy1) * dv));
  }
  if (nh != s.h) d.vspan = int32_t(uint32_t(dv * nh));
  return q;
}

// A clipped polygon keeps the head of the record it was cut from: its link,
// colour and kind.
static void CopyHead(Prim* q, const Prim* p) {
  q->next = p->next;
  q->red = p->red;
  q->green = p->green;
  q->blue = p->blue;
  q->kind = p->kind;
}

Prim* Clip_FN8(Prim* p, ClipRect16* clip) {
  static ClipPoly out;
  if (!ClipPolygon(p->polyf.v, nullptr, p->polyf.count, *clip, out)) return nullptr;
  Prim* q = TakePoolRecord();
  if (q == nullptr) return nullptr;
  CopyHead(q, p);
  q->polyf.step = p->polyf.step;
  q->polyf.count = int16_t(out.count);
  for (int i = 0; i < out.count; ++i) q->polyf.v[i] = PrimVertex{int16_t(out.v[i].x), int16_t(out.v[i].y)};
  return q;
}

Prim* Clip_TX8(Prim* p, ClipRect16* clip) {
  static ClipPoly out;
  if (!ClipPolygon(p->polyt.v, p->polyt.uv, p->polyt.count, *clip, out)) return nullptr;
  Prim* q = TakePoolRecord();
  if (q == nullptr) return nullptr;
  CopyHead(q, p);
  q->polyt.step = p->polyt.step;
  q->polyt.clip = p->polyt.clip;
  q->polyt.tpage = p->polyt.tpage;
  q->polyt.clut = p->polyt.clut;
  q->polyt.ugrad = p->polyt.ugrad;
  q->polyt.vgrad = p->polyt.vgrad;
  q->polyt.count = int16_t(out.count);
  for (int i = 0; i < out.count; ++i) {
    q->polyt.v[i] = PrimVertex{int16_t(out.v[i].x), int16_t(out.v[i].y)};
    q->polyt.uv[i] = PrimUV{out.v[i].u, out.v[i].v};
  }
  return q;
}

Prim* ClipLine(Prim* p, ClipRect16* clip) {
  int64_t X0 = p->line.x0, Y0 = p->line.y0, X1 = p->line.x1, Y1 = p->line.y1;
  const int64_t x0 = clip->x0, y0 = clip->y0, x1 = clip->x1, y1 = clip->y1;
  auto outsideY = [&] { return (Y0 < y0 && Y1 < y0) || (Y0 > y1 && Y1 > y1); };

  if (X0 > X1) {
    std::swap(X0, X1);
    std::swap(Y0, Y1);
  }
  if ((X0 < x0 && X1 < x0) || (X0 > x1 && X1 > x1) || outsideY()) return nullptr;
  // Each new coordinate is computed from the far end point.
  if (X0 < x0) {
    Y0 = Y1 - Div((X1 - x0) * (Y1 - Y0), X1 - X0);
    X0 = x0;
    if (outsideY()) return nullptr;
  }
  if (X1 > x1) {
    Y1 = Y0 + Div((x1 - X0) * (Y1 - Y0), X1 - X0);
    X1 = x1;
    if (outsideY()) return nullptr;
  }
  if (Y0 > Y1) {
    std::swap(X0, X1);
    std::swap(Y0, Y1);
  }
  if (Y0 < y0) {
    X0 = X1 - Div((Y1 - y0) * (X1 - X0), Y1 - Y0);
    Y0 = y0;
  }
  if (Y1 > y1) {
    X1 = X0 + Div((y1 - Y0) * (X1 - X0), Y1 - Y0);
    Y1 = y1;
  }
  p->line.x0 = int16_t(X0);
  p->line.y0 = int16_t(Y0);
  p->line.x1 = int16_t(X1);
  p->line.y1 = int16_t(Y1);
  return p;
}
