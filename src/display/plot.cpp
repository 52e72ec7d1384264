// The plotters: scaled CLUT sprites, flat and textured polygons, points and
// lines, drawn into `output` (rows of W pixels), and the rectangle fills.
// Every plotter keeps its writes inside the 320 x 240 picture (a record
// reaching past it is cut there, so pixels inside come out as they would
// uncut), reads texels only inside texture memory and colours only from a
// registered CLUT; a record naming a page outside 0..31 or an unknown CLUT
// draws nothing. The span table and edge state are static scratch: drawing
// is not re-entrant.
#include "display/plot.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "display/texmem.h"

int32_t W = kFrameWidth;

namespace {

// The part of output the plotters may write: columns and rows of the
// picture at row width W.
struct Picture {
  FramePixel* pixels;
  int cols, rows;
};

bool GetPicture(Picture& pic) {
  if (output == nullptr || W <= 0) return false;
  pic.pixels = output;
  pic.cols = std::min<int>(W, kFrameWidth);
  pic.rows = kFrameWidth * kFrameHeight / W;
  return pic.cols > 0 && pic.rows > 0;
}

// Colours of the record's CLUT (at least 256), or null. Ids are 16-bit
// keys 0..32767; a negative record value is an id of 32768 and up.
const FramePixel* RecordClut(int16_t id) { return ClutColours(int32_t(uint16_t(id))); }

bool ValidPage(int16_t page) { return page >= 0 && page < kTexturePages; }

// Floor of a 16.16 value (arithmetic shift).
inline int64_t Floor16(int64_t v) { return v >> 16; }
inline int64_t Ceil16(int64_t v) { return (v + 0xFFFF) >> 16; }

// ------------------------------------------------------------------ sprites

// The pixel rules of the two sprite plotters: the picture pixel that a CLUT
// colour leaves; a see-through colour leaves the old pixel.
struct OpaqueRule {
  // Without a branch on the colour (see-through texels come in no order a
  // processor could predict), so a row's merge runs on vector units.
  static FramePixel Mix(FramePixel old, FramePixel colour) {
    const FramePixel keep = FramePixel(0u - unsigned(colour == PIXEL_TRANSPARENT));
    return FramePixel((old & keep) | (colour & ~keep));
  }
};
struct BlendRule {
  static FramePixel Mix(FramePixel old, FramePixel colour) {
    if (colour == PIXEL_TRANSPARENT) return old;
    if (colour & 0x8000) return colour;
    return FramePixel(((old & 0x7BDE) >> 1) + colour);
  }
};

// One row of a sprite: the CLUT colours of its n texels are looked up
// first, then merged into the picture. 1:1 sprites (a column step of
// exactly one texel, either way) read the texel row in order; scaled ones
// through the column table.
template <class Rule>
inline void SpriteRowMerge(FramePixel* dst, const FramePixel* colours, int n) {
  for (int k = 0; k < n; ++k) dst[k] = Rule::Mix(dst[k], colours[k]);
}
template <class Rule>
inline void SpriteRowStep(FramePixel* dst, const uint8_t* src, int step, int n, const FramePixel* clut,
                          FramePixel* colours) {
  if (step > 0) {
    for (int k = 0; k < n; ++k) colours[k] = clut[src[k]];
  } else {
    for (int k = 0; k < n; ++k) colours[k] = clut[src[-k]];
  }
  SpriteRowMerge<Rule>(dst, colours, n);
}
template <class Rule>
inline void SpriteRowMapped(FramePixel* dst, const uint8_t* src, const int32_t* col, int n, const FramePixel* clut,
                            FramePixel* colours) {
  for (int k = 0; k < n; ++k) colours[k] = clut[src[col[k]]];
  SpriteRowMerge<Rule>(dst, colours, n);
}

// Most output columns one call keeps steps for (sprites are cut to the
// picture, at most 320 columns).
constexpr int kSpriteColumns = 400;

template <class Rule>
void DrawSprite(Prim* p) {
  const PrimSpriteBody& s = p->spr;
  Picture pic;
  if (!GetPicture(pic) || bitmap == nullptr) return;
  // A zero or negative size has no pixels; a negative span has no meaning
  // for the unsigned steps.
  if (s.w <= 0 || s.h <= 0 || s.uspan < 0 || s.vspan < 0 || !ValidPage(s.tpage)) return;
  const FramePixel* clut = RecordClut(s.clut);
  if (clut == nullptr) return;

  int64_t du = uint32_t(s.uspan) / uint16_t(s.w);
  int64_t dv = uint32_t(s.vspan) / uint16_t(s.h);
  int64_t U = s.u, V = s.v;
  // Mirrored: the last source column (row) is drawn first.
  if (s.xflip != 0) {
    U = int64_t(s.u) + s.uspan - du;
    du = -du;
  }
  if (s.yflip != 0) {
    V = int64_t(s.v) + s.vspan - dv;
    dv = -dv;
  }

  // The output columns and rows inside the picture.
  const int i0 = std::max(0, -s.x), i1 = std::min<int>(s.w, pic.cols - s.x);
  const int j0 = std::max(0, -s.y), j1 = std::min<int>(s.h, pic.rows - s.y);
  if (i0 >= i1 || j0 >= j1) return;
  const int n = i1 - i0;

  // Source column of each output column: floor(U + i du), the fraction
  // carried over the whole row, kept relative to the first one. Columns
  // past 255 read on into the next row of the page (addresses do not wrap).
  const int64_t col0 = Floor16(U + int64_t(i0) * du);
  const int64_t colLast = Floor16(U + int64_t(i1 - 1) * du);
  const int64_t colMin = std::min(col0, colLast), colMax = std::max(col0, colLast);
  const int step = du == 0x10000 ? 1 : du == -0x10000 ? -1 : 0;
  int32_t col[kSpriteColumns];
  FramePixel colours[kSpriteColumns];
  if (step == 0) {
    for (int k = 0; k < n; ++k) col[k] = int32_t(Floor16(U + int64_t(i0 + k) * du) - col0);
  }

  const int64_t page = int64_t(s.tpage) * kTexturePageBytes;
  for (int j = j0; j < j1; ++j) {
    const int64_t row = page + Floor16(V + int64_t(j) * dv) * 256;
    FramePixel* dst = pic.pixels + int64_t(s.y + j) * W + s.x + i0;
    if (row + colMin >= 0 && row + colMax < int64_t(kVramBytes)) {
      const uint8_t* src = bitmap + row + col0;
      if (step != 0) {
        SpriteRowStep<Rule>(dst, src, step, n, clut, colours);
      } else {
        SpriteRowMapped<Rule>(dst, src, col, n, clut, colours);
      }
    } else {
      // A source area reaching past texture memory: only texels inside it
      // are drawn.
      for (int k = 0; k < n; ++k) {
        const int64_t at = row + col0 + (step != 0 ? int64_t(k) * step : col[k]);
        if (at >= 0 && at < int64_t(kVramBytes)) dst[k] = Rule::Mix(dst[k], clut[bitmap[at]]);
      }
    }
  }
}

// ----------------------------------------------------------------- polygons

// One edge of the polygon walk: its upper (cur) and lower (next) vertex,
// x in 16.16 with its per-row step, and (textured) u, v with theirs.
struct Edge {
  int cur, next;
  int dir;
  int64_t x, xstep;
  int64_t u, v, ustep, vstep;
};

// The edge state: set up by ProcessPolyF, ProcessPolyTT and ProcessPolyT,
// and left by ProcessPolyTT for the ProcessPolyT call on the same record.
struct EdgeState {
  const Prim* owner;  // the record ProcessPolyTT set up, else null
  const PrimVertex* vert;
  const PrimUV* uv;   // textured only
  int count;
  bool textured;
  int top;
  Edge left, right;
  int row, bottom;
};

EdgeState edge;
SpanEntry spans[kSpanRows];

// The farthest column a span end is kept at.
constexpr int64_t kFarColumn = int64_t(1) << 29;

int Wrap(int i, int count) { return i >= count ? 0 : i < 0 ? count - 1 : i; }

// The per-row steps of an edge from its cur vertex to its next. Flat
// polygons divide; textured ones multiply by one reciprocal of the edge
// height.
void EdgeSteps(Edge& e) {
  const PrimVertex& a = edge.vert[e.cur];
  const PrimVertex& b = edge.vert[e.next];
  const int64_t h = int64_t(b.y) - a.y;
  e.xstep = e.ustep = e.vstep = 0;
  if (h == 0) return;
  const int64_t dx = (int64_t(b.x) - a.x) * 65536;
  if (!edge.textured) {
    e.xstep = dx / h;
    return;
  }
  if (h < 0) return;  // an edge going up (not convex) never advances
  const int64_t recip = 2147483647 / h;
  e.xstep = (dx * recip) >> 31;
  e.ustep = ((int64_t(edge.uv[e.next].u) - edge.uv[e.cur].u) * recip) >> 31;
  e.vstep = ((int64_t(edge.uv[e.next].v) - edge.uv[e.cur].v) * recip) >> 31;
}

// Moves the edge's lower vertex one step on, passing over vertices on the
// same row (horizontal edges).
void NextVertex(Edge& e) {
  e.next = Wrap(e.cur + e.dir, edge.count);
  for (int guard = 0; guard < edge.count && edge.vert[e.next].y == edge.vert[e.cur].y; ++guard) {
    e.cur = e.next;
    e.next = Wrap(e.cur + e.dir, edge.count);
  }
}

void Advance(Edge& e) {
  e.cur = e.next;
  NextVertex(e);
  EdgeSteps(e);
}

// The common set-up: top and bottom, both edges at their first vertices.
// False when nothing is to be drawn (no rows, or a record the walk cannot
// follow: a vertex count outside 1..8 or a vertex step other than +1, -1).
bool SetUpEdges(const Prim* p, const PrimVertex* vert, const PrimUV* uv, int count, int step) {
  edge.owner = nullptr;
  if (count < 1 || count > 8 || (step != 1 && step != -1)) return false;
  edge.vert = vert;
  edge.uv = uv;
  edge.count = count;
  edge.textured = uv != nullptr;
  // Scanning from the last vertex to the first, the first least y wins.
  int top = count - 1, ymax = vert[count - 1].y;
  for (int i = count - 1; i >= 0; --i) {
    if (vert[i].y < vert[top].y) top = i;
    ymax = std::max<int>(ymax, vert[i].y);
  }
  if (vert[top].y == ymax) return false;
  edge.top = top;
  edge.row = vert[top].y;
  edge.bottom = ymax;
  Edge* sides[2] = {&edge.left, &edge.right};
  for (int s = 0; s < 2; ++s) {
    Edge& e = *sides[s];
    e.dir = s == 0 ? step : -step;
    e.cur = top;
    NextVertex(e);
    e.x = int64_t(vert[e.cur].x) * 65536;
    e.u = uv ? uv[e.cur].u : 0;
    e.v = uv ? uv[e.cur].v : 0;
    EdgeSteps(e);
  }
  edge.owner = p;
  return true;
}

// Walks the edges from the top row to the row above the bottom, keeping
// the spans of the rows inside the picture. Returns the first kept row and
// the number kept.
void WalkEdges(int rows, int& first, int& kept) {
  first = 0;
  kept = 0;
  // Rows below the picture are of no use.
  const int end = std::min(edge.bottom, rows);
  for (int row = edge.row; row < end; ++row) {
    // An edge whose lower vertex is reached goes on with its next edge; x
    // continues from its stepped value.
    if (row == edge.vert[edge.left.next].y) Advance(edge.left);
    if (row == edge.vert[edge.right.next].y) Advance(edge.right);
    if (row >= 0 && kept < kSpanRows) {
      if (kept == 0) first = row;
      SpanEntry& s = spans[kept++];
      const int64_t L = Ceil16(edge.left.x), R = Floor16(edge.right.x);
      // Far beyond any vertex only a walk that is not convex can go; such
      // ends are held where the sums below cannot overflow.
      const int64_t Lc = std::clamp<int64_t>(L, -kFarColumn, kFarColumn);
      const int64_t Rc = std::clamp<int64_t>(R, -kFarColumn, kFarColumn);
      s.negLeft = int32_t(-Lc);
      s.len = int32_t(Rc - Lc);
      s.u = int32_t(uint32_t(edge.right.u));
      s.v = int32_t(uint32_t(edge.right.v));
    }
    edge.left.x += edge.left.xstep;
    edge.right.x += edge.right.xstep;
    edge.left.u += edge.left.ustep;
    edge.left.v += edge.left.vstep;
    edge.right.u += edge.right.ustep;
    edge.right.v += edge.right.vstep;
  }
  edge.row = edge.bottom;
  edge.owner = nullptr;  // the walk consumes the state
}

// 32-bit signed division, truncated; 0 where the quotient has no value.
int32_t Div32(int64_t a, int64_t b) {
  if (b == 0) return 0;
  const int64_t q = a / b;
  return int32_t(uint32_t(uint64_t(q)));
}

}  // namespace

void ProcessSprN(Prim* p) { DrawSprite<OpaqueRule>(p); }
void PROCESSSPRT(Prim* p) { DrawSprite<BlendRule>(p); }

void ProcessPolyF(Prim* p) {
  Picture pic;
  if (!GetPicture(pic)) return;
  if (!SetUpEdges(p, p->polyf.v, nullptr, p->polyf.count, p->polyf.step)) return;
  int first, kept;
  WalkEdges(pic.rows, first, kept);
  const FramePixel colour = FramePixelFromRGB(p->red, p->green, p->blue);
  for (int k = 0; k < kept; ++k) {
    const int L = -spans[k].negLeft, len = spans[k].len;
    if (len <= -2) continue;
    // Columns L + 1 through L + len + 2, cut to the picture.
    const int x0 = std::max(L + 1, 0), x1 = std::min(L + len + 2, pic.cols - 1);
    FramePixel* at = pic.pixels + int64_t(first + k) * W;
    for (int x = x0; x <= x1; ++x) at[x] = colour;
  }
}

void ProcessPolyTT(Prim* p) {
  PrimPolyTBody& t = p->polyt;
  if (!SetUpEdges(p, t.v, t.uv, t.count, t.step)) return;
  const PrimVertex* v = t.v;
  const PrimUV* uv = t.uv;
  const Edge& L = edge.left;
  const Edge& R = edge.right;
  const int yl = v[L.next].y, yr = v[R.next].y;
  int64_t du = 0, dv = 0, dx = 1;
  if (yr < yl) {
    // At the row of the right edge's next vertex N, against the left edge.
    const int N = R.next;
    const int64_t k = int64_t(yr) - v[L.cur].y;
    const int64_t xl = Floor16(L.x + k * L.xstep);
    du = int64_t(uv[N].u) - (L.u + k * L.ustep);
    dv = int64_t(uv[N].v) - (L.v + k * L.vstep);
    dx = v[N].x - xl + 1;
  } else if (yl < yr) {
    const int N = L.next;
    const int64_t k = int64_t(yl) - v[R.cur].y;
    const int64_t xr = Floor16(R.x + k * R.xstep);
    du = (R.u + k * R.ustep) - uv[N].u;
    dv = (R.v + k * R.vstep) - uv[N].v;
    dx = xr - v[N].x + 1;
  } else {
    // Both on one row: between the two next vertices, or between the two
    // upper vertices when both edges end in the same vertex.
    const int a = L.next != R.next ? L.next : L.cur;
    const int b = L.next != R.next ? R.next : R.cur;
    du = int64_t(uv[b].u) - uv[a].u;
    dv = int64_t(uv[b].v) - uv[a].v;
    dx = int64_t(v[b].x) - v[a].x + 1;
  }
  t.ugrad = Div32(du, dx);
  t.vgrad = Div32(dv, dx);
}

void ProcessPolyT(Prim* p) {
  PrimPolyTBody& t = p->polyt;
  Picture pic;
  const bool ready = t.clip == 0 && edge.owner == p;
  if (!ready && !SetUpEdges(p, t.v, t.uv, t.count, t.step)) return;
  if (!GetPicture(pic) || bitmap == nullptr || !ValidPage(t.tpage)) {
    edge.owner = nullptr;
    return;
  }
  const FramePixel* clut = RecordClut(t.clut);
  if (clut == nullptr) {
    edge.owner = nullptr;
    return;
  }
  int first, kept;
  WalkEdges(pic.rows, first, kept);
  const uint8_t* page = bitmap + size_t(t.tpage) * kTexturePageBytes;
  const uint32_t dudx = uint32_t(t.ugrad), dvdx = uint32_t(t.vgrad);
  for (int k = 0; k < kept; ++k) {
    const int L = -spans[k].negLeft, len = spans[k].len;
    if (len <= -2) continue;
    // From floor(right x) + 1 down to L; the first pixel takes the right
    // edge's u, v, each further one steps back by the gradients.
    int x = L + len + 1;
    uint32_t u = uint32_t(spans[k].u), v = uint32_t(spans[k].v);
    if (x > pic.cols - 1) {
      const uint32_t skip = uint32_t(x - (pic.cols - 1));
      u -= skip * dudx;
      v -= skip * dvdx;
      x = pic.cols - 1;
    }
    const int xend = std::max(L, 0);
    FramePixel* at = pic.pixels + int64_t(first + k) * W;
    for (; x >= xend; --x) {
      at[x] = clut[page[((v >> 16) & 255) * 256 + ((u >> 16) & 255)]];
      u -= dudx;
      v -= dvdx;
    }
  }
}

void ProcessPtN(Prim* p) {
  Picture pic;
  if (!GetPicture(pic)) return;
  const unsigned x = uint16_t(p->pt.x), y = uint16_t(p->pt.y);
  // Points are not clipped: one outside the picture is dropped.
  if (x >= unsigned(pic.cols) || y >= unsigned(pic.rows)) return;
  pic.pixels[y * W + x] = FramePixelFromRGB(p->red, p->green, p->blue);
}

void Octant0(int x, int y, int adx, int dy, int xstep, FramePixel* picture, FramePixel colour) {
  Picture pic;
  if (picture == nullptr || !GetPicture(pic)) return;
  int e = 2 * dy - adx;
  for (int n = 0; n <= adx; ++n) {
    // Lines reach the plotter clipped; one given directly is cut here.
    if (unsigned(x) < unsigned(pic.cols) && unsigned(y) < unsigned(pic.rows)) picture[y * W + x] = colour;
    if (e >= 0) {
      ++y;
      e += 2 * dy - 2 * adx;
    } else {
      e += 2 * dy;
    }
    x += xstep;
  }
}

void Octant1(int x, int y, int adx, int dy, int xstep, FramePixel* picture, FramePixel colour) {
  Picture pic;
  if (picture == nullptr || !GetPicture(pic)) return;
  int e = 2 * adx - dy;
  for (int n = 0; n <= dy; ++n) {
    if (unsigned(x) < unsigned(pic.cols) && unsigned(y) < unsigned(pic.rows)) picture[y * W + x] = colour;
    if (e >= 0) {
      x += xstep;
      e += 2 * adx - 2 * dy;
    } else {
      e += 2 * adx;
    }
    ++y;
  }
}

void ProcessPolyLNN(Prim* p) {
  if (output == nullptr) return;
  const FramePixel colour = FramePixelFromRGB(p->red, p->green, p->blue);
  int x0 = p->line.x0, y0 = p->line.y0, x1 = p->line.x1, y1 = p->line.y1;
  if (x0 == x1 && y0 == y1) return;
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const int dx = x1 - x0, dy = y1 - y0;
  const int adx = std::abs(dx), xstep = dx < 0 ? -1 : 1;
  if (dy <= adx) {
    Octant0(x0, y0, adx, dy, xstep, output, colour);
  } else {
    Octant1(x0, y0, adx, dy, xstep, output, colour);
  }
}

void ClearRect(int x, int y, int width, int height, FramePixel colour, int rowWidth) {
  if (output == nullptr || rowWidth <= 0) return;
  // The picture holds kFrameWidth x kFrameHeight pixels; rows of another
  // width are kept inside the same block.
  const int cols = std::min(rowWidth, kFrameWidth);
  const int rows = kFrameWidth * kFrameHeight / rowWidth;
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = int(std::min<long long>(static_cast<long long>(x) + width, cols));
  const int y1 = int(std::min<long long>(static_cast<long long>(y) + height, rows));
  for (int row = y0; row < y1; ++row) {
    FramePixel* at = output + row * rowWidth;
    for (int col = x0; col < x1; ++col) at[col] = colour;
  }
}

void CLEARSCREEN(FramePixel colour) { ClearRect(0, 0, kFrameWidth, kFrameHeight, colour, kFrameWidth); }
