/*
 * Draws each button picture from polygons, lines and arcs laid out on a 16 by 16 grid. DrawGlyph
 * packs the target square and the enabled state into a Canvas and picks a shape function, and the
 * Canvas scales the grid points and chooses the colours. Later shapes cover earlier ones, so the
 * drawing order matters.
 */
#include "ui/glyphs.h"

#include <algorithm>

#include "rtl/scoped.h"
#include "ui/colors.h"

namespace {

struct Canvas {
  HDC dc;
  int left, top, size;
  bool enabled;

  // MulDiv rounds to the nearest pixel: at size 24 and left 10, x = 5 gives 7.5, rounded to 8, so
  // 18.
  POINT At(int x, int y) const { return {left + MulDiv(x, size, 16), top + MulDiv(y, size, 16)}; }
  COLORREF Ink(COLORREF color) const { return enabled ? color : GetSysColor(COLOR_GRAYTEXT); }

  void Polygon(const POINT* points16, int count, COLORREF fill, COLORREF outline) const {
    // Room for 12 points, which count must not exceed; the largest shape here has 7.
    POINT points[12];
    for (int i = 0; i < count; ++i) points[i] = At(points16[i].x, points16[i].y);
    const ScopedGdiObject<HBRUSH> brush(CreateSolidBrush(Ink(fill)));
    const ScopedGdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, Ink(outline)));
    // Declared after the brush and pen, so these go first on return; GDI objects must not be
    // deleted while selected.
    const ScopedSelectObject selectedBrush(dc, brush.Get());
    const ScopedSelectObject selectedPen(dc, pen.Get());
    ::Polygon(dc, points, count);
  }

  void Line(int x0, int y0, int x1, int y1, int width16, COLORREF color) const {
    // The width scales with the picture but stays at least one pixel: 3 at size 24 gives 4.5,
    // rounded to 5.
    const ScopedGdiObject<HPEN> pen(CreatePen(PS_SOLID, std::max(1, MulDiv(width16, size, 16)), Ink(color)));
    const ScopedSelectObject selected(dc, pen.Get());
    POINT a = At(x0, y0), b = At(x1, y1);
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
  }

  void Arc(int x0, int y0, int x1, int y1, int startX, int startY, int endX, int endY, int width16,
           COLORREF color) const {
    const ScopedGdiObject<HPEN> pen(CreatePen(PS_SOLID, std::max(1, MulDiv(width16, size, 16)), Ink(color)));
    const ScopedSelectObject selected(dc, pen.Get());
    POINT a = At(x0, y0), b = At(x1, y1), s = At(startX, startY), e = At(endX, endY);
    ::Arc(dc, a.x, a.y, b.x, b.y, s.x, s.y, e.x, e.y);
  }
};

constexpr COLORREF kDarkGreen = RGB(0, 80, 0);
constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kDarkRed = RGB(120, 0, 0);
constexpr COLORREF kYellow = RGB(240, 200, 60);
constexpr COLORREF kBrown = RGB(128, 80, 0);

void Check(const Canvas& c) {
  const POINT mark[] = {{1, 8}, {4, 5}, {7, 8}, {13, 2}, {15, 5}, {7, 13}};
  c.Polygon(mark, 6, kGreen, kDarkGreen);
}

void Cross(const Canvas& c) {
  c.Line(3, 3, 13, 13, 3, kRed);
  c.Line(13, 3, 3, 13, 3, kRed);
}

void Door(const Canvas& c) {
  const POINT frame[] = {{3, 1}, {13, 1}, {13, 15}, {3, 15}};
  c.Polygon(frame, 4, kWhite, kNavy);
  // Narrower than the frame, with its free edge starting lower, so a white strip stays visible and
  // the door looks ajar.
  const POINT door[] = {{3, 1}, {10, 3}, {10, 15}, {3, 15}};
  c.Polygon(door, 4, kBrown, RGB(80, 40, 0));
  c.Line(8, 8, 8, 9, 2, kYellow);
}

void Install(const Canvas& c) {
  const POINT tray[] = {{1, 10}, {15, 10}, {15, 15}, {1, 15}};
  c.Polygon(tray, 4, RGB(192, 192, 192), RGB(64, 64, 64));
  const POINT arrow[] = {{6, 0}, {10, 0}, {10, 6}, {13, 6}, {8, 12}, {3, 6}, {6, 6}};
  c.Polygon(arrow, 7, kGreen, kDarkGreen);
}

void Update(const Canvas& c) {
  // Arcs run counterclockwise by default, so this one goes from the right over the top and the
  // next from the left under the bottom. The second arrowhead is the first turned by half a circle
  // about (8, 8).
  c.Arc(2, 2, 14, 14, 14, 6, 2, 6, 2, kGreen);
  c.Arc(2, 2, 14, 14, 2, 10, 14, 10, 2, kNavy);
  const POINT head1[] = {{11, 5}, {16, 5}, {15, 0}};
  c.Polygon(head1, 3, kGreen, kGreen);
  const POINT head2[] = {{5, 11}, {0, 11}, {1, 16}};
  c.Polygon(head2, 3, kNavy, kNavy);
}

void Folder(const Canvas& c) {
  const POINT body[] = {{1, 4}, {6, 4}, {7, 5}, {15, 5}, {15, 14}, {1, 14}};
  c.Polygon(body, 6, kYellow, kBrown);
}

}  // namespace

void DrawGlyph(HDC dc, int left, int top, int size, Glyph glyph, bool enabled) {
  const Canvas c{dc, left, top, size, enabled};
  switch (glyph) {
    case Glyph::Finish:
    case Glyph::Start: Check(c); break;
    case Glyph::Cancel: Cross(c); break;
    case Glyph::Exit:
    case Glyph::Close: Door(c); break;
    case Glyph::Install: Install(c); break;
    case Glyph::Update: Update(c); break;
    case Glyph::Browse: Folder(c); break;
    case Glyph::None: break;
  }
}
