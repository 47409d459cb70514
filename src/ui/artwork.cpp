/*
 * Paints three pictures straight onto a device context, from gradients, lines, discs and text.
 * Each painter lays down its background first and the details over it, so the order of calls
 * decides what stays visible. They share one network motif, held as points in percent, which
 * DrawNetwork stretches to the box it is given. Fixed distances go through Scale, while the
 * monitor's parts are fractions of the area, so that picture follows the size of its control.
 */
#include "ui/artwork.h"

#include "rtl/scoped.h"
#include "ui/colors.h"
#include "ui/metrics.h"

namespace {

// Moves each channel from a towards b by step/steps in integer arithmetic, so steps must not be
// zero. Going from kDeepBlue to kBlack, blue at step 50 of 100 is 110 + (0 - 110) * 50 / 100 = 55.
COLORREF Mix(COLORREF a, COLORREF b, int step, int steps) {
  auto channel = [&](int ca, int cb) { return ca + (cb - ca) * step / steps; };
  return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
             channel(GetBValue(a), GetBValue(b)));
}

void VerticalGradient(HDC dc, const RECT& area, COLORREF top, COLORREF bottom) {
  const int height = area.bottom - area.top;
  // Bands are two pixels tall, which halves the number of brushes and fills. Each takes the colour
  // of its upper row, so at height 100 the last band starts at 98 and stops just short of the
  // bottom colour. An empty area draws nothing.
  for (int y = 0; y < height; y += 2) {
    RECT band = {area.left, area.top + y, area.right, area.top + y + 2};
    const ScopedGdiObject<HBRUSH> brush(CreateSolidBrush(Mix(top, bottom, y, height > 0 ? height : 1)));
    FillRect(dc, &band, brush.Get());
  }
}

void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF color, int width = 1) {
  const ScopedGdiObject<HPEN> pen(CreatePen(PS_SOLID, width, color));
  // Declared after the pen so that it is destroyed before it: GDI does not delete a pen that is
  // still selected into a device context.
  const ScopedSelectObject selected(dc, pen.Get());
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

void Node(HDC dc, int x, int y, int radius, COLORREF fill, COLORREF ring) {
  const ScopedGdiObject<HBRUSH> brush(CreateSolidBrush(fill));
  const ScopedGdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, ring));
  const ScopedSelectObject selectedBrush(dc, brush.Get());
  const ScopedSelectObject selectedPen(dc, pen.Get());
  // Ellipse leaves out the right and bottom edges of its rectangle, hence the + 1: radius 5 spans
  // x - 5 to x + 5, 11 pixels centred on the point.
  Ellipse(dc, x - radius, y - radius, x + radius + 1, y + radius + 1);
}

void Text(HDC dc, const char* text, int x, int y, const char* face, int height96, int weight, COLORREF color,
          bool italic = false) {
  const ScopedGdiObject<HFONT> font(MakeFont(face, height96, weight, italic));
  const ScopedSelectObject selected(dc, font.Get());
  // Without this, each letter would sit on a filled box and hide the gradient behind it.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  TextOutA(dc, x, y, text, lstrlenA(text));
}

// A small network: nodes at points given in a 100 x 100 square, linked in pairs.
struct Network {
  const POINT* nodes;
  int nodeCount;
  const POINT* links;  // pairs of node indexes
  int linkCount;
};

const POINT kNodes[] = {{8, 50}, {30, 18}, {34, 78}, {55, 45}, {74, 14}, {80, 70}, {96, 40}, {58, 92}};
const POINT kLinks[] = {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, 4}, {3, 5}, {4, 6}, {5, 6}, {2, 7}, {5, 7}, {1, 4}};
// The counts are written by hand and bound the loops in DrawNetwork, so they must change together
// with the arrays. Each number in a link must be a valid index into kNodes.
const Network kNetwork = {kNodes, 8, kLinks, 11};

void DrawNetwork(HDC dc, const RECT& box, COLORREF link, COLORREF fill, COLORREF ring, int radius) {
  // Turns percentages into device positions inside the box: in a box 200 wide and 100 high, node
  // {55, 45} lands 110 right of and 45 below its corner.
  auto at = [&](POINT p) {
    return POINT{box.left + (box.right - box.left) * p.x / 100, box.top + (box.bottom - box.top) * p.y / 100};
  };
  // Links come first so that the discs drawn afterwards cover the line ends.
  for (int i = 0; i < kNetwork.linkCount; ++i) {
    POINT a = at(kNetwork.nodes[kNetwork.links[i].x]), b = at(kNetwork.nodes[kNetwork.links[i].y]);
    Line(dc, a.x, a.y, b.x, b.y, link, Scale(1));
  }
  for (int i = 0; i < kNetwork.nodeCount; ++i) {
    POINT p = at(kNetwork.nodes[i]);
    // Node 3 has four links, more than any other, and gets a larger disc.
    Node(dc, p.x, p.y, i == 3 ? radius + Scale(2) : radius, fill, ring);
  }
}

constexpr COLORREF kNight = RGB(0, 0, 40);
constexpr COLORREF kDeepBlue = RGB(0, 40, 110);
constexpr COLORREF kTeal = RGB(0, 140, 160);

}  // namespace

void PaintBanner(HDC dc, const RECT& area) {
  RECT top = area;
  // Three quarters of the height fade from black to blue and the rest fades back. Both gradients
  // have kDeepBlue at the seam, so no edge shows there.
  top.bottom = area.top + (area.bottom - area.top) * 3 / 4;
  RECT bottom = area;
  bottom.top = top.bottom;
  VerticalGradient(dc, top, kBlack, kDeepBlue);
  VerticalGradient(dc, bottom, kDeepBlue, kBlack);

  // The motif sits on the right; the product name is centred in the space left of it.
  const int width = area.right - area.left;
  RECT motif = {area.right - Scale(300), area.top + Scale(14), area.right - Scale(24), area.bottom - Scale(14)};
  if (width < Scale(600)) motif.left = area.right;  // too narrow: name only
  DrawNetwork(dc, motif, kTeal, RGB(0, 60, 90), kAqua, Scale(5));

  const int left = area.left + Scale(40);
  Text(dc, "Oxbarrow", left, area.top + Scale(22), "Arial", 52, FW_BOLD, kWhite);
  Text(dc, "Network utilities by Ambergrove", left + Scale(4), area.top + Scale(84), "Arial", 18, FW_NORMAL, kAqua,
       true);
  Line(dc, left + Scale(4), area.top + Scale(80), left + Scale(260), area.top + Scale(80), kTeal, Scale(2));
}

void PaintProductPicture(HDC dc, const RECT& area) {
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  const int w = area.right - area.left;
  const int h = area.bottom - area.top;
  // Monitor frame and stand.
  RECT frame = {area.left + w / 10, area.top + h / 20, area.right - w / 10, area.top + h * 78 / 100};
  {
    const ScopedGdiObject<HBRUSH> grey(CreateSolidBrush(RGB(170, 170, 180)));
    FillRect(dc, &frame, grey.Get());
    // The stand starts at the frame's bottom and the foot at the stand's, so rounding in the
    // percentages cannot open a gap between them.
    RECT stand = {area.left + w * 43 / 100, frame.bottom, area.left + w * 57 / 100, area.top + h * 88 / 100};
    FillRect(dc, &stand, grey.Get());
    RECT foot = {area.left + w * 30 / 100, stand.bottom, area.left + w * 70 / 100, area.top + h * 93 / 100};
    FillRect(dc, &foot, grey.Get());
  }

  RECT screen = frame;
  // Negative amounts shrink the rectangle, leaving a grey border of the frame around the screen.
  InflateRect(&screen, -Scale(8), -Scale(8));
  VerticalGradient(dc, screen, kNight, RGB(0, 30, 80));
  // Left: the network map; right: a response-time chart.
  const int split = screen.left + (screen.right - screen.left) * 55 / 100;
  RECT map = {screen.left + Scale(6), screen.top + Scale(6), split - Scale(6), screen.bottom - Scale(6)};
  DrawNetwork(dc, map, kTeal, RGB(0, 80, 100), kAqua, Scale(3));
  static const int kSamples[] = {60, 45, 52, 30, 38, 20, 34, 28, 12, 26, 18, 22};
  const int chartLeft = split + Scale(4), chartRight = screen.right - Scale(6);
  const int chartTop = screen.top + Scale(8), chartBottom = screen.bottom - Scale(8);
  Line(dc, chartLeft, chartBottom, chartRight, chartBottom, kTeal);
  Line(dc, chartLeft, chartTop, chartLeft, chartBottom, kTeal);
  const int count = sizeof kSamples / sizeof kSamples[0];
  // Starts at 1 because each pass joins a sample to the one before it: 12 samples give 11
  // segments. Dividing by count - 1 puts the first sample on chartLeft and the last on chartRight.
  for (int i = 1; i < count; ++i) {
    auto x = [&](int k) { return chartLeft + (chartRight - chartLeft) * k / (count - 1); };
    // Offsets are measured down from the top, so larger samples sit lower. The divisor 70 exceeds
    // the largest sample and keeps the curve above the axis: in a chart 140 high, 60 lands 120
    // down and 12 lands 24 down.
    auto y = [&](int k) { return chartTop + (chartBottom - chartTop) * kSamples[k] / 70; };
    Line(dc, x(i - 1), y(i - 1), x(i), y(i), RGB(80, 255, 120), Scale(2));
  }
}

void PaintSidePicture(HDC dc, const RECT& area) {
  VerticalGradient(dc, area, kDeepBlue, kNight);
  // The larger inset at the top keeps the motif below the two lines of text, which start at 14 and
  // 40.
  RECT motif = {area.left + Scale(10), area.top + Scale(70), area.right - Scale(10), area.bottom - Scale(20)};
  DrawNetwork(dc, motif, kTeal, RGB(0, 60, 90), kAqua, Scale(4));
  Text(dc, "Oxbarrow", area.left + Scale(9), area.top + Scale(14), "Arial", 19, FW_BOLD, kWhite);
  Text(dc, "by Ambergrove", area.left + Scale(12), area.top + Scale(40), "Arial", 12, FW_NORMAL, kAqua, true);
}
