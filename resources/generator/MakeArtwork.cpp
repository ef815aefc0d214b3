// Draws the program's pictures: the button faces (up, down, disabled), the zoom icons, the two
// logo strips and the nine skin pieces of the Rip and Burn windows. Run once after a change of
// the artwork; the PNG files it writes under the given folder, and the resource list
// arl32.qrc naming them, are checked in.
//   MakeArtwork <resources folder>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The three states each button is drawn in. main draws every button once per state. Down also
// shifts the glyph one pixel, and Disabled replaces the ink with grey.
enum class Face { Up, Down, Disabled };

// kInk is the glyph colour of most buttons. Play buttons use the green, record uses the red, and
// the effect buttons use the accent colour.
const QColor kInk(232, 241, 255);
const QColor kInkDisabled(120, 126, 134);
const QColor kPlayGreen(108, 220, 120);
const QColor kRecordRed(240, 64, 64);
// kAccent also colours the edit button's waveform, the current-file icon's waveform and the
// underline of the first logo.
const QColor kAccent(106, 181, 255);

using Glyph = std::function<void(QPainter&, const QRectF&, const QColor&, Face)>;

// A disabled face always gets the grey ink, whatever colour the button asks for. So a disabled
// play button is grey, not green. The edit and burn glyphs test for this exact colour to mute
// their own extra colours.
QColor InkFor(Face face, const QColor& ink) { return face == Face::Disabled ? kInkDisabled : ink; }

// A rounded face with a soft gradient; the down face is darker and lit from below.
void DrawFace(QPainter& p, const QSize& size, Face face) {
  // The rectangle is inset by half a pixel so a 1-pixel antialiased pen falls on pixel centres. A
  // 39x25 button gets the rectangle 0.5..38.5 by 0.5..24.5.
  const QRectF r(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
  // The vertical gradient spans the full height. Its colour stops are chosen per face below, and
  // the down face runs dark to light.
  QLinearGradient g(0, 0, 0, size.height());
  switch (face) {
    case Face::Up:
      g.setColorAt(0, QColor(74, 92, 114));
      g.setColorAt(0.5, QColor(46, 58, 74));
      g.setColorAt(1, QColor(30, 38, 50));
      break;
    case Face::Down:
      g.setColorAt(0, QColor(20, 26, 36));
      g.setColorAt(1, QColor(44, 56, 72));
      break;
    case Face::Disabled:
      g.setColorAt(0, QColor(78, 82, 88));
      g.setColorAt(1, QColor(62, 66, 72));
      break;
  }
  p.setRenderHint(QPainter::Antialiasing);
  // The border is slightly darker on the down face.
  p.setPen(QPen(face == Face::Down ? QColor(10, 14, 20) : QColor(14, 18, 24), 1));
  p.setBrush(g);
  p.drawRoundedRect(r, 4, 4);
  if (face == Face::Up) {  // a thin highlight along the top edge
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    // The highlight runs from x=4 to width-4, so it stays clear of the rounded corners, whose
    // radius is 4.
    p.drawLine(QPointF(4, 1.5), QPointF(size.width() - 4, 1.5));
  }
}

// Draws one button picture: a transparent image, the face, then the glyph on top. The glyph gets
// the whole image as its area, so glyphs centre themselves on it.
QImage MakeButton(const QSize& size, Face face, const Glyph& glyph, const QColor& ink) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // The fill is needed because a new QImage is uninitialised, and the corners outside the rounded
  // face must stay transparent.
  image.fill(Qt::transparent);
  QPainter p(&image);
  DrawFace(p, size, face);
  QRectF area(0, 0, size.width(), size.height());
  // Pressed look: the glyph moves one pixel right and down. The centre of a 39x25 area goes from
  // (19.5, 12.5) to (20.5, 13.5).
  if (face == Face::Down) area.translate(1, 1);
  p.setRenderHint(QPainter::Antialiasing);
  glyph(p, area, InkFor(face, ink), face);
  return image;
}

// Fills a triangle whose bounding box runs from left to left+w and is centred on cy; pointRight
// chooses the side the apex is on. The play glyph passes left = cx-4 and w = 10, so its apex sits
// at cx+6.
void Triangle(QPainter& p, double left, double cy, double w, double h, bool pointRight, const QColor& c) {
  QPainterPath path;
  if (pointRight) {
    path.moveTo(left, cy - h / 2);
    path.lineTo(left + w, cy);
    path.lineTo(left, cy + h / 2);
  } else {
    path.moveTo(left + w, cy - h / 2);
    path.lineTo(left, cy);
    path.lineTo(left + w, cy + h / 2);
  }
  path.closeSubpath();
  // fillPath fills without an outline, so the triangle is exactly w by h and the painter's pen and
  // brush are left as they were.
  p.fillPath(path, c);
}

// A w-wide rectangle, h tall, centred vertically on cy.
void Bar(QPainter& p, double left, double cy, double w, double h, const QColor& c) {
  p.fillRect(QRectF(left, cy - h / 2, w, h), c);
}

// The font and pen set here stay on the painter for anything drawn after it.
void Text(QPainter& p, const QRectF& r, const QString& text, const QColor& c, int pixelSize, bool bold = true,
          Qt::Alignment align = Qt::AlignCenter) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  p.setFont(f);
  p.setPen(c);
  p.drawText(r, align, text);
}

// A CD outline: an outer ring, a hub ring at 0.3 of the radius, and a faint arc as a reflection.
void Disc(QPainter& p, const QPointF& c, double radius, const QColor& ink) {
  p.setPen(QPen(ink, 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, radius, radius);
  p.drawEllipse(c, radius * 0.3, radius * 0.3);
  p.setPen(QPen(QColor(ink.red(), ink.green(), ink.blue(), 120), 1));
  // Qt measures arc angles in sixteenths of a degree, so this arc starts at 30° and sweeps 60°.
  // Its circle has 0.65 of the radius: 4.55 for radius 7.
  p.drawArc(QRectF(c.x() - radius * 0.65, c.y() - radius * 0.65, radius * 1.3, radius * 1.3), 30 * 16, 60 * 16);
}

// One row of the button table: the file base name, the picture size, the glyph drawer and the ink
// used for the up and down faces.
struct ButtonArt {
  const char* name;
  QSize size;
  Glyph glyph;
  QColor ink;
};

// The button table; main turns each row into three PNG files. The order of rows does not affect
// the resource list, because WriteResourceList sorts the names.
std::vector<ButtonArt> Buttons() {
  std::vector<ButtonArt> art;
  // Stop, playfromstart and pause share 39x25; play is one pixel narrower.
  const QSize transport(39, 25);
  art.push_back({"stop", transport, [](QPainter& p, const QRectF& a, const QColor& c, Face) {
                   p.fillRect(QRectF(a.center().x() - 5, a.center().y() - 5, 10, 10), c);
                 }, kInk});
  art.push_back({"play", QSize(38, 25), [](QPainter& p, const QRectF& a, const QColor& c, Face) {
                   Triangle(p, a.center().x() - 4, a.center().y(), 10, 12, true, c);
                 }, kPlayGreen});
  art.push_back({"playfromstart", transport, [](QPainter& p, const QRectF& a, const QColor& c, Face) {
                   // The bar covers cx-8 to cx-5.5 and the triangle starts at cx-3, which leaves a
                   // 2.5-pixel gap.
                   Bar(p, a.center().x() - 8, a.center().y(), 2.5, 12, c);
                   Triangle(p, a.center().x() - 3, a.center().y(), 10, 12, true, c);
                 }, kPlayGreen});
  art.push_back({"pause", transport, [](QPainter& p, const QRectF& a, const QColor& c, Face) {
                   Bar(p, a.center().x() - 5, a.center().y(), 3.5, 12, c);
                   Bar(p, a.center().x() + 1.5, a.center().y(), 3.5, 12, c);
                 }, kInk});
  // The skip, rewind and fastforward buttons are 29x25.
  const QSize small(29, 25);
  art.push_back({"skipstart", small, [](QPainter& p, const QRectF& a, const QColor& c, Face) {
                   Bar(p, a.center().x() - 6, a.center().y(), 2, 10, c);
                   // The bar covers cx-6 to cx-4, and the left-pointing triangle's apex is at
                   // cx-4, so the apex touches the bar.
                   Triangle(p, a.center().x() - 4, a.center().y(), 9, 10, false, c);
                 }, kInk});
  art.push_back({"rewind", small, [](QPainter& p, const QRectF& a, const QColor& c, Face) {
                   // Two 8-wide triangles placed side by side, covering cx-8 to cx+8.
                   Triangle(p, a.center().x() - 8, a.center().y(), 8, 10, false, c);
                   Triangle(p, a.center().x(), a.center().y(), 8, 10, false, c);
                 }, kInk});
  art.push_back({"fastforward", small, [](QPainter& p, const QRectF& a, const QColor& c, Face) {
                   Triangle(p, a.center().x() - 8, a.center().y(), 8, 10, true, c);
                   Triangle(p, a.center().x(), a.center().y(), 8, 10, true, c);
                 }, kInk});
  art.push_back({"skipend", small, [](QPainter& p, const QRectF& a, const QColor& c, Face) {
                   // The triangle spans cx-5 to cx+4, and the bar starts at cx+4, where the apex
                   // lies.
                   Triangle(p, a.center().x() - 5, a.center().y(), 9, 10, true, c);
                   Bar(p, a.center().x() + 4, a.center().y(), 2, 10, c);
                 }, kInk});
  art.push_back({"record", QSize(25, 25), [](QPainter& p, const QRectF& a, const QColor& c, Face) {
                   // With no pen the dot has no outline, so it is exactly radius 6.
                   p.setPen(Qt::NoPen);
                   p.setBrush(c);
                   p.drawEllipse(a.center(), 6, 6);
                 }, kRecordRed});

  // The 68x25 window-switch buttons have a picture in the left 22 pixels and their text in the
  // rest.
  const QSize window(68, 25);
  art.push_back({"rip", window, [](QPainter& p, const QRectF& a, const QColor& c, Face) {
                   Disc(p, QPointF(a.left() + 13, a.center().y()), 7, c);
                   // The text box starts 22 pixels in and stops 2 pixels short of the right edge,
                   // which is why its width is width-24.
                   Text(p, QRectF(a.left() + 22, a.top(), a.width() - 24, a.height()), QStringLiteral("Rip"), c, 12);
                 }, kInk});
  art.push_back({"edit", window, [](QPainter& p, const QRectF& a, const QColor& c, Face) {
                   // A short burst of waveform with a selection bar across it.
                   const double y = a.center().y();
                   const double amps[] = {2, 5, 7, 4, 8, 6, 3, 5, 2};
                   // The wave uses the accent colour unless the face is disabled. The test works
                   // because InkFor passes exactly kInkDisabled.
                   const QColor wave = c == kInkDisabled ? c : kAccent;
                   for (int i = 0; i < 9; ++i)
                     p.fillRect(QRectF(a.left() + 5 + i * 1.8, y - amps[i], 1.2, amps[i] * 2), wave);
                   // A translucent white band from left+9 to left+15 covers the middle bars as the
                   // selection.
                   p.fillRect(QRectF(a.left() + 9, a.top() + 4, 6, a.height() - 8), QColor(255, 255, 255, 40));
                   Text(p, QRectF(a.left() + 22, a.top(), a.width() - 24, a.height()), QStringLiteral("Edit"), c, 12);
                 }, kInk});
  art.push_back({"burn", window, [](QPainter& p, const QRectF& a, const QColor& c, Face) {
                   const QPointF centre(a.left() + 13, a.center().y());
                   Disc(p, centre, 7, c);
                   p.setPen(Qt::NoPen);
                   // An orange dot at the disc's lower right, grey when the face is disabled.
                   p.setBrush(c == kInkDisabled ? c : QColor(255, 140, 40));
                   p.drawEllipse(QPointF(centre.x() + 4, centre.y() + 4), 2.5, 2.5);
                   Text(p, QRectF(a.left() + 22, a.top(), a.width() - 24, a.height()), QStringLiteral("Burn"), c, 12);
                 }, kInk});

  // The effect buttons are 40x25.
  const QSize effect(40, 25);
  art.push_back({"equalize", effect, [](QPainter& p, const QRectF& a, const QColor& c, Face) {
                   const double heights[] = {6, 11, 8, 13, 5, 9};
                   for (int i = 0; i < 6; ++i)
                     p.fillRect(QRectF(a.left() + 8 + i * 4.3, a.center().y() + 7 - heights[i], 3, heights[i]), c);
                 }, kAccent});
  art.push_back({"fade", effect, [](QPainter& p, const QRectF& a, const QColor& c, Face) {
                   QPainterPath ramp;
                   // A right triangle: full height on the left, narrowing to a point on the right.
                   ramp.moveTo(a.left() + 8, a.center().y() - 7);
                   ramp.lineTo(a.right() - 8, a.center().y() + 6);
                   ramp.lineTo(a.left() + 8, a.center().y() + 6);
                   ramp.closeSubpath();
                   p.fillPath(ramp, c);
                 }, kAccent});
  art.push_back({"normalize", effect, [](QPainter& p, const QRectF& a, const QColor& c, Face) {
                   // Peaks brought up to the full-scale lines.
                   const double top = a.center().y() - 7;
                   const double bottom = a.center().y() + 7;
                   p.setPen(QPen(c, 1));
                   // The two full-scale lines sit at cy-7 and cy+7, 6 pixels in from each side.
                   p.drawLine(QPointF(a.left() + 6, top), QPointF(a.right() - 6, top));
                   p.drawLine(QPointF(a.left() + 6, bottom), QPointF(a.right() - 6, bottom));
                   const double heights[] = {8, 12, 10, 12, 9};
                   for (int i = 0; i < 5; ++i) {
                     const double h = heights[i];
                     // The bars are centred on cy. The tallest are 12, reaching ±6, so they stay
                     // just inside the ±7 lines.
                     p.fillRect(QRectF(a.left() + 10 + i * 4.5, a.center().y() - h / 2, 2.6, h), c);
                   }
                 }, kAccent});
  art.push_back({"echo", effect, [](QPainter& p, const QRectF& a, const QColor& c, Face) {
                   const double heights[] = {14, 10, 7, 4.5, 3};
                   for (int i = 0; i < 5; ++i) {
                     QColor shade = c;
                     // Opacity falls by 35 per bar (255, 220, 185, 150, 115) while the heights
                     // shrink.
                     shade.setAlpha(255 - i * 35);
                     p.fillRect(QRectF(a.left() + 8 + i * 5.2, a.center().y() - heights[i] / 2, 2.6, heights[i]), shade);
                   }
                 }, kAccent});
  art.push_back({"mix", effect, [](QPainter& p, const QRectF& a, const QColor& c, Face) {
                   p.setPen(QPen(c, 1.6));
                   p.setBrush(Qt::NoBrush);
                   const double cx = a.center().x();
                   const double cy = a.center().y();
                   // Two input strokes meet at (cx-1, cy), and one output stroke carries on to the
                   // arrowhead.
                   p.drawLine(QPointF(cx - 11, cy - 6), QPointF(cx - 1, cy));
                   p.drawLine(QPointF(cx - 11, cy + 6), QPointF(cx - 1, cy));
                   p.drawLine(QPointF(cx - 1, cy), QPointF(cx + 6, cy));
                   // The arrowhead spans cx+5 to cx+11, overlapping the end of the stroke at cx+6
                   // so there is no gap.
                   Triangle(p, cx + 5, cy, 6, 7, true, c);
                 }, kAccent});
  art.push_back({"more", QSize(25, 25), [](QPainter& p, const QRectF& a, const QColor& c, Face) {
                   QPainterPath down;
                   down.moveTo(a.center().x() - 5, a.center().y() - 2.5);
                   down.lineTo(a.center().x() + 5, a.center().y() - 2.5);
                   down.lineTo(a.center().x(), a.center().y() + 3.5);
                   down.closeSubpath();
                   p.fillPath(down, c);
                 }, kInk});
  // The text-only record buttons are 85x18, with 11-pixel normal-weight text filling the whole
  // picture.
  const QSize rec(85, 18);
  art.push_back({"recsource", rec, [](QPainter& p, const QRectF& a, const QColor& c, Face) {
                   Text(p, a, QStringLiteral("Rec Source"), c, 11, false);
                 }, kInk});
  art.push_back({"recsettings", rec, [](QPainter& p, const QRectF& a, const QColor& c, Face) {
                   Text(p, a, QStringLiteral("Rec Settings"), c, 11, false);
                 }, kInk});
  return art;
}

// A 20x20 magnifier with no button face. The kind picks the mark inside the lens: plus, minus,
// brackets, or, for any other name, a double arrow. main passes "zoomextents" for that last case.
QImage MakeZoomIcon(const QString& kind) {
  QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(30, 40, 56);
  p.setPen(QPen(ink, 1.6));
  p.setBrush(QColor(210, 230, 255));
  // The lens is centred on (8,8) with radius 5.5. The handle starts at 12.2, just outside the rim
  // (8 + 5.5/√2 ≈ 11.9), and ends at 17.5 with a round cap.
  p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
  p.setPen(QPen(ink, 2.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(12.2, 12.2), QPointF(17.5, 17.5));
  p.setPen(QPen(ink, 1.4));
  // All marks stay within 2.5 of the lens centre, between 5.5 and 10.5.
  if (kind == QLatin1String("zoomin")) {
    p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
    p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
  } else if (kind == QLatin1String("zoomout")) {
    p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
  } else if (kind == QLatin1String("zoomselection")) {
    p.drawLine(QPointF(5.5, 5.5), QPointF(5.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(10.5, 10.5));
    p.fillRect(QRectF(6.5, 7, 3, 2), ink);
  } else {  // extents
    p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
    p.drawLine(QPointF(4.5, 8), QPointF(6.5, 6));
    p.drawLine(QPointF(4.5, 8), QPointF(6.5, 10));
    p.drawLine(QPointF(11.5, 8), QPointF(9.5, 6));
    p.drawLine(QPointF(11.5, 8), QPointF(9.5, 10));
  }
  return image;
}

// The picture of a file button: a page with a folded corner and a short burst of waveform; the
// down picture (the current file) is lit, the up one muted.
QImage MakeFileIcon(bool down) {
  // An 18x18 file icon. The down picture has a brighter page, a darker outline and an
  // accent-coloured wave.
  QImage image(18, 18, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(30, 40, 56);
  QPainterPath page;
  // The page outline has its top right corner cut off, from (11.5, 1.5) to (15.5, 5.5); the fold
  // is drawn as a separate stroke below.
  page.moveTo(3.5, 1.5);
  page.lineTo(11.5, 1.5);
  page.lineTo(15.5, 5.5);
  page.lineTo(15.5, 16.5);
  page.lineTo(3.5, 16.5);
  page.closeSubpath();
  QLinearGradient g(0, 0, 0, 18);
  g.setColorAt(0, down ? QColor(255, 255, 255) : QColor(226, 230, 236));
  g.setColorAt(1, down ? QColor(214, 232, 255) : QColor(190, 196, 204));
  p.setPen(QPen(down ? ink : QColor(96, 104, 116), 1));
  p.setBrush(g);
  p.drawPath(page);
  QPainterPath fold;
  fold.moveTo(11.5, 1.5);
  fold.lineTo(11.5, 5.5);
  fold.lineTo(15.5, 5.5);
  // The fold path is open, so the brush is cleared to keep it from being filled.
  p.setBrush(Qt::NoBrush);
  p.drawPath(fold);
  const double amps[] = {1.5, 3.5, 5, 2.5, 4.5, 2};
  const QColor wave = down ? kAccent.darker(130) : QColor(128, 136, 148);
  // Bar tops sit at 11-amp and the heights are 2·amp-1, so each bar ends at 10+amp. For example,
  // amp 5 spans 6 to 15.
  for (int i = 0; i < 6; ++i) p.fillRect(QRectF(5.2 + i * 1.65, 11 - amps[i], 1.1, amps[i] * 2 - 1), wave);
  return image;
}

// A 248x28 strip: a rounded badge with a waveform, then the word in bold, letter-spaced type,
// underlined in the accent colour for the word's measured width.
QImage MakeLogo(const QString& word, const QColor& accent, const QColor& ink = QColor(34, 44, 60)) {
  QImage image(248, 28, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // A waveform badge, then the name.
  QLinearGradient g(0, 0, 0, 28);
  g.setColorAt(0, QColor(40, 54, 72));
  g.setColorAt(1, QColor(18, 24, 34));
  p.setPen(QPen(QColor(12, 16, 22), 1));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(2.5, 1.5, 34, 25), 5, 5);
  QPainterPath wave;
  // 27 points of a fast sine wave inside a half-sine envelope of up to 8 pixels around y=14. The
  // envelope is 0 at x=0 and nearly 0 at x=26, so the wave starts and ends on the middle line.
  for (int x = 0; x <= 26; ++x) {
    const double env = std::sin(x / 26.0 * 3.14159);
    const double y = 14 + env * 8 * std::sin(x * 1.3);
    if (x == 0) wave.moveTo(6 + x, y);
    else wave.lineTo(6 + x, y);
  }
  p.setPen(QPen(accent, 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawPath(wave);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(19);
  f.setBold(true);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
  p.setFont(f);
  p.setPen(ink);
  // The word starts at x=44, clear of the badge, which ends at 36.5.
  p.drawText(QRectF(44, 0, 200, 28), Qt::AlignVCenter | Qt::AlignLeft, word);
  // The metrics come from the painter's current font, the bold letter-spaced one, so the underline
  // matches the drawn word. The underline starts one pixel to the right of the text box.
  const int wordWidth = p.fontMetrics().horizontalAdvance(word);
  p.setPen(QPen(accent, 2));
  p.drawLine(QPointF(45, 25), QPointF(45 + wordWidth, 25));
  return image;
}

// Skin: dark steel with a faint diagonal grain, a raised rim and rounded corners.
QColor Steel(int x, int y) {
  // Pixels where x+y is a multiple of 5 are lifted by 6, giving diagonal lines. Otherwise pixels
  // where 7x+3y is a multiple of 5 are lifted by 3. (0,0) gives (58,66,78), (1,1) is lifted by 3,
  // and (1,3) by 0. The pattern repeats every 5 pixels both ways.
  const int grain = ((x + y) % 5 == 0) ? 6 : ((x * 7 + y * 3) % 5 == 0 ? 3 : 0);
  return QColor(52 + grain, 60 + grain, 72 + grain);
}

// RGB32 makes the piece opaque. Every pixel comes from shade, given its coordinates and the steel
// colour there, so the rim pieces can replace or lift the steel.
QImage SkinPiece(int w, int h, const std::function<QColor(int, int, QColor)>& shade) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixelColor(x, y, shade(x, y, Steel(x, y)));
  return image;
}

// Rim shading by distance from the outer edge (0 = outermost pixel), 12 pixels deep.
QColor Rim(int depth, QColor base) {
  // Depth 0 is the dark outline, 1 and 2 the light bevel, 3 to 8 a lifted band, 9 a dark groove,
  // and 10 and deeper plain steel. The innermost row, depth 11, therefore matches the center tile.
  if (depth == 0) return QColor(16, 20, 26);
  if (depth == 1) return QColor(112, 128, 150);
  if (depth == 2) return QColor(88, 102, 122);
  // The lift of (14,16,20) cannot pass 255, because the steel is at most (58,66,78).
  if (depth < 9) return QColor(base.red() + 14, base.green() + 16, base.blue() + 20);
  if (depth == 9) return QColor(24, 30, 38);
  return base;
}

// Inside the 6x6 corner square, depth is 6 minus the distance from pixel centre to the arc centre,
// and pixels outside the circle take the outline colour. (0,0) gives a distance of 7.78, so it
// gets the outline. (2,2) gives 4.95, so depth 1. (5,0) gives depth 0, which meets the straight
// edge. Outside the square, min(dx, dy) continues the straight rims.
QColor CornerRim(int dx, int dy, QColor base) {
  // dx, dy: distances from the corner's outer edges. Rounded with radius 6.
  const double r = 6.0;
  if (dx < r && dy < r) {
    const double d = std::hypot(r - dx - 0.5, r - dy - 0.5);
    if (d > r) return QColor(16, 20, 26);
    return Rim(static_cast<int>(r - d), base);
  }
  return Rim(std::min(dx, dy), base);
}

// Every path saved so far, in order; WriteResourceList lists them.
QStringList& Written() {
  static QStringList written;
  return written;
}

// A failure is reported only through the return value and a message, and the path is not recorded,
// so a picture that fails to save is left out of arl32.qrc.
bool Save(const QImage& image, const QString& path) {
  if (!image.save(path, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  Written() << path;
  return true;
}

// The resource list the program compiles in: every picture written, relative to the folder.
bool WriteResourceList(const QDir& root) {
  QStringList names;
  // Paths become relative to the folder: "<root>/buttons/play_up.png" becomes
  // "buttons/play_up.png". Sorting makes the file independent of drawing order.
  for (const QString& path : Written()) names << root.relativeFilePath(path);
  names.sort();
  QFile qrc(root.filePath(QStringLiteral("arl32.qrc")));
  // Truncate so a longer old list leaves nothing behind.
  if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QByteArray text = "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
  for (const QString& name : names) text += "  <file>" + name.toUtf8() + "</file>\n";
  text += "</qresource>\n</RCC>\n";
  // Success only if every byte was written.
  return qrc.write(text) == text.size();
}

}  // namespace

int main(int argc, char** argv) {
  // Font and text drawing with QPainter need a GUI application object to exist first.
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: MakeArtwork <resources folder>\n");
    return 2;
  }
  // Using the absolute path keeps filePath and relativeFilePath consistent.
  const QDir root(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
  // mkpath results are not checked; a missing folder shows up later as a Save failure.
  for (const char* sub : {"buttons", "logo", "skin"}) root.mkpath(QString::fromLatin1(sub));
  bool ok = true;
  // Each button gives <name>_up.png, <name>_down.png and <name>_disabled.png under buttons/, the
  // names ButtonPicture builds.
  for (const ButtonArt& b : Buttons()) {
    const QString base = root.filePath(QStringLiteral("buttons/") + QString::fromLatin1(b.name));
    ok &= Save(MakeButton(b.size, Face::Up, b.glyph, b.ink), base + QStringLiteral("_up.png"));
    ok &= Save(MakeButton(b.size, Face::Down, b.glyph, b.ink), base + QStringLiteral("_down.png"));
    ok &= Save(MakeButton(b.size, Face::Disabled, b.glyph, b.ink), base + QStringLiteral("_disabled.png"));
  }
  // The zoom icons get only an up picture.
  for (const char* zoom : {"zoomin", "zoomout", "zoomselection", "zoomextents"})
    ok &= Save(MakeZoomIcon(QString::fromLatin1(zoom)),
               root.filePath(QStringLiteral("buttons/") + QString::fromLatin1(zoom) + QStringLiteral("_up.png")));
  ok &= Save(MakeFileIcon(false), root.filePath(QStringLiteral("buttons/file_up.png")));
  ok &= Save(MakeFileIcon(true), root.filePath(QStringLiteral("buttons/file_down.png")));
  ok &= Save(MakeLogo(QStringLiteral("AURALITH"), kAccent), root.filePath(QStringLiteral("logo/arl_logo.png")));
  // On the dark skin of the Rip and Burn windows.
  ok &= Save(MakeLogo(QStringLiteral("AURALITH"), kAccent, QColor(226, 234, 246)),
             root.filePath(QStringLiteral("logo/arl_logo_light.png")));
  ok &= Save(MakeLogo(QStringLiteral("VELTRANE"), QColor(255, 160, 60)), root.filePath(QStringLiteral("logo/wc_logo.png")));

  const QString skin = root.filePath(QStringLiteral("skin/"));
  ok &= Save(SkinPiece(10, 10, [](int, int, QColor c) { return c; }), skin + QStringLiteral("center.png"));
  // Top: depth = y, so row 0 is the outer edge. Bottom: 11-y, so row 11 is. Left and right do the
  // same with x.
  ok &= Save(SkinPiece(10, 12, [](int, int y, QColor c) { return Rim(y, c); }), skin + QStringLiteral("top.png"));
  ok &= Save(SkinPiece(20, 12, [](int, int y, QColor c) { return Rim(11 - y, c); }), skin + QStringLiteral("bot.png"));
  ok &= Save(SkinPiece(12, 20, [](int x, int, QColor c) { return Rim(x, c); }), skin + QStringLiteral("left.png"));
  ok &= Save(SkinPiece(12, 20, [](int x, int, QColor c) { return Rim(11 - x, c); }), skin + QStringLiteral("right.png"));
  // Each corner mirrors its coordinates so the outer corner lands on the image corner. For
  // example, topright uses 11-x, so column 11 is the outer edge.
  ok &= Save(SkinPiece(12, 12, [](int x, int y, QColor c) { return CornerRim(x, y, c); }), skin + QStringLiteral("topleft.png"));
  ok &= Save(SkinPiece(12, 12, [](int x, int y, QColor c) { return CornerRim(11 - x, y, c); }), skin + QStringLiteral("topright.png"));
  ok &= Save(SkinPiece(12, 12, [](int x, int y, QColor c) { return CornerRim(x, 11 - y, c); }), skin + QStringLiteral("botLeft.png"));
  ok &= Save(SkinPiece(12, 12, [](int x, int y, QColor c) { return CornerRim(11 - x, 11 - y, c); }), skin + QStringLiteral("botRight.png"));
  ok &= WriteResourceList(root);
  // Because ok is combined with &=, every picture is still attempted after a failure; the exit
  // code is 1 if any picture or the list failed.
  return ok ? 0 : 1;
}
