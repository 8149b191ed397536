// Drawing the launcher's picture and icon; every shape is laid out on a 100 x 100 grid.
#include "artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

const QColor worm_skin(236, 150, 160);
const QColor worm_shade(190, 95, 115);
const QColor dirt(138, 92, 52);
const QColor dirt_dark(96, 62, 34);

// A worm body as overlapping round segments from tail to head, then the head with one eye.
void draw_worm(QPainter &p, const QPointF *points, int count, qreal radius) {
  // The outline scales with the body: radius 14 gives a line about 2.5 grid units wide, radius 5.2
  // about 0.9.
  p.setPen(QPen(worm_shade, radius * 0.18));
  for (int i = 0; i < count; i++) {
    QRadialGradient g(points[i] - QPointF(radius * 0.3, radius * 0.3), radius * 1.3);
    g.setColorAt(0, worm_skin.lighter(115));
    g.setColorAt(1, worm_skin);
    p.setBrush(g);
    // Segments grow from three quarters of the radius at the tail to all of it at the head: with
    // five points and radius 5.2, from 3.9 through 4.55 to 5.2. The division needs `count` to be
    // at least 2.
    qreal r = radius * (0.75 + 0.25 * i / (count - 1));
    p.drawEllipse(points[i], r, r);
  }
  // y grows downwards, so the negative offsets put the eye in the upper right of the head, and the
  // worm looks right.
  const QPointF head = points[count - 1];
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(head + QPointF(radius * 0.35, -radius * 0.25), radius * 0.38, radius * 0.42);
  p.setBrush(Qt::black);
  p.drawEllipse(head + QPointF(radius * 0.47, -radius * 0.22), radius * 0.17, radius * 0.2);
}

} // namespace

QImage draw_menu_picture(int width, int height) {
  // A new QImage holds undefined pixels; the sky fill below has to cover the whole grid.
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The axes scale separately, so a picture that is not square stretches the shapes: 640 x 480
  // gives 6.4 and 4.8.
  p.scale(width / 100.0, height / 100.0);

  QLinearGradient sky(0, 0, 0, 60);
  sky.setColorAt(0, QColor(40, 60, 120));
  sky.setColorAt(1, QColor(120, 170, 220));
  p.fillRect(QRectF(0, 0, 100, 100), sky);

  // The ground with a round hole blown into it, and the darker rim of the hole.
  QPainterPath ground;
  ground.moveTo(0, 62);
  ground.cubicTo(20, 55, 35, 66, 55, 60);
  ground.cubicTo(72, 55, 85, 64, 100, 58);
  ground.lineTo(100, 100);
  ground.lineTo(0, 100);
  ground.closeSubpath();
  QPainterPath hole;
  hole.addEllipse(QPointF(68, 66), 13, 11);
  p.setPen(Qt::NoPen);
  p.setBrush(dirt);
  p.drawPath(ground.subtracted(hole));
  p.setBrush(dirt_dark);
  // The inner ellipse is smaller and sits one unit lower, which makes the rim 3 units thick at the
  // top (55 to 58) and 1 at the bottom (76 to 77). Intersecting with the ground keeps it from
  // showing against the sky.
  p.drawPath(ground.intersected(hole).subtracted([] {
    QPainterPath inner;
    inner.addEllipse(QPointF(68, 67), 11, 9);
    return inner;
  }()));
  p.setBrush(QColor(70, 48, 28));
  for (QPointF stone : {QPointF(12, 78), QPointF(30, 90), QPointF(48, 74), QPointF(86, 86), QPointF(20, 68)})
    p.drawEllipse(stone, 2.2, 1.6);

  // The rope from the top edge to the worm.
  p.setPen(QPen(QColor(230, 220, 150), 1.2));
  // Drawn before the worm, so that the head, centred on (37, 40), covers the rope's end.
  p.drawLine(QPointF(58, 0), QPointF(36, 38));

  const QPointF body[] = {{18, 50}, {22, 47}, {27, 45}, {32, 43}, {37, 40}};
  draw_worm(p, body, 5, 5.2);

  // A crosshair where the worm aims.
  p.setPen(QPen(QColor(255, 80, 60), 1.4));
  // draw_worm leaves a black brush behind, which would fill the ring.
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(78, 28), 5, 5);
  p.drawLine(QPointF(78, 20), QPointF(78, 24));
  p.drawLine(QPointF(78, 32), QPointF(78, 36));
  p.drawLine(QPointF(70, 28), QPointF(74, 28));
  p.drawLine(QPointF(82, 28), QPointF(86, 28));
  return image;
}

QImage draw_icon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // Nothing is painted outside the rounded square, so the corners keep this fill.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 100.0, size / 100.0);

  QLinearGradient back(0, 0, 0, 100);
  back.setColorAt(0, QColor(70, 110, 190));
  back.setColorAt(1, QColor(30, 50, 110));
  p.setPen(Qt::NoPen);
  p.setBrush(back);
  p.drawRoundedRect(QRectF(4, 4, 92, 92), 18, 18);
  p.setBrush(dirt);
  QPainterPath ground;
  // The same rounded square as the background, cut off above y = 70, so the soil follows its lower
  // corners.
  ground.addRoundedRect(QRectF(4, 4, 92, 92), 18, 18);
  QPainterPath top;
  top.addRect(QRectF(0, 0, 100, 70));
  p.drawPath(ground.subtracted(top));

  const QPointF body[] = {{22, 72}, {32, 66}, {44, 60}, {58, 52}};
  draw_worm(p, body, 4, 14);
  return image;
}
