// Draws the program icon (the same picture as resources/icons/hicolor/scalable/apps/auralith.svg)
// into the hicolor PNG sizes: MakeIcon <hicolor folder>.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

// Draws one open polyline through the points, in order, with the current pen; the first point
// starts the path.
void Wave(QPainter& p, std::initializer_list<QPointF> points) {
  QPainterPath path;
  bool first = true;
  for (const QPointF& pt : points) {
    if (first) path.moveTo(pt);
    else path.lineTo(pt);
    first = false;
  }
  p.drawPath(path);
}

QImage Draw(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The picture is drawn on a 256-unit canvas scaled down to size. At 48 the scale is 0.1875, so
  // the disc's radius of 118 becomes about 22 pixels.
  p.scale(size / 256.0, size / 256.0);
  // The gradient is centred above the middle with radius 154, larger than the disc, so the
  // outermost stop lies past the disc's edge.
  QRadialGradient disc(QPointF(128, 115), 154);
  disc.setColorAt(0, QColor(0xe8, 0xee, 0xf7));
  disc.setColorAt(0.6, QColor(0x9f, 0xb3, 0xd1));
  disc.setColorAt(1, QColor(0x3d, 0x5a, 0x8a));
  p.setBrush(disc);
  p.setPen(QPen(QColor(0x1f, 0x33, 0x57), 6));
  p.drawEllipse(QPointF(128, 128), 118, 118);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1f, 0x33, 0x57));
  // A dark hub of radius 22 with a light hole of radius 9.
  p.drawEllipse(QPointF(128, 128), 22, 22);
  p.setBrush(QColor(0xe8, 0xee, 0xf7));
  p.drawEllipse(QPointF(128, 128), 9, 9);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0xd9, 0x48, 0x0f), 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The first wave ends at the centre, over the hub. The second starts at 150, the hub's right
  // edge (128+22).
  Wave(p, {{24, 128}, {52, 128}, {62, 84}, {76, 176}, {90, 60}, {104, 196}, {118, 100}, {128, 128}});
  Wave(p, {{150, 128}, {160, 96}, {174, 168}, {188, 72}, {202, 184}, {214, 112}, {232, 128}});
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: MakeIcon <hicolor folder>\n");
    return 2;
  }
  // Writes <folder>/<n>x<n>/apps/auralith.png. The folders must already exist, and the first
  // failed write ends the program with 1.
  for (int size : {48, 128, 256}) {
    // %2 appears twice, so the second arg fills both with the size.
    const QString name = QStringLiteral("%1/%2x%2/apps/auralith.png").arg(QString::fromLocal8Bit(argv[1])).arg(size);
    if (!Draw(size).save(name)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
      return 1;
    }
  }
  return 0;
}
