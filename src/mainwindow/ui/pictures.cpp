/*
 * Paints the pictures with QPainter and loads no image files. A toolbar picture gets its face and
 * bevel first, then a shape or a text mark chosen by index; a register picture is a numbered tile.
 * The icon, the splash picture and three toolbar buttons share one relief, computed pixel by pixel
 * from the slopes of a formula. No state is kept between calls, but QPixmap needs a running
 * QGuiApplication.
 */
#include "mainwindow/ui/pictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qlb {

namespace {

// Short marks of the toolbar buttons.
const char* toolbarMark(int index) {
  // Indices that toolbarPicture draws as shapes, such as 14 or 30, are not listed; an unknown
  // index gives an empty mark, and so a blank button face.
  switch (index) {
    case 1: return "N";
    case 2: return "O";
    case 3: return "S";
    case 4: return "\u21B6";
    case 5: return "I";
    case 6: return "G";
    case 7: return "R";
    case 9: return "C";
    case 10: return "\u00BD";
    case 11: return "2";
    case 12: return "+";
    case 13: return "-";
    case 20: return "B";
    case 21: return "Ch";
    case 22: return "Sh";
    case 26: return "Fx";
    case 27: return "Si";
    case 41: return "A";
    case 42: return "2";
    case 43: return "F";
    case 47: return "D";
    case 48: return "E";
    case 51: return "T";
    case 91: return "P";
    case 92: return "L";
    case 93: return "G";
    case 94: return "LS";
    case 96: return "PP";
    default: return "";
  }
}

// Hill shading of a smooth synthetic terrain, light from the north-west.
double terrain(double x, double y) {
  // Three waves plus one round hill of height 0.8 centred at (0.6, 0.4).
  return 0.55 * std::sin(3.1 * x) * std::cos(2.3 * y) + 0.35 * std::sin(5.7 * x + 1.3 * y) +
         0.25 * std::cos(7.9 * y - 2.1 * x) + 0.8 * std::exp(-8 * ((x - 0.6) * (x - 0.6) + (y - 0.4) * (y - 0.4)));
}

void drawShadedSquare(QPainter& p, const QRectF& r, double exposure) {
  QImage img(static_cast<int>(r.width()), static_cast<int>(r.height()), QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      // Scaling to the range 0 to 1 shows the same terrain at any size: in a 32 pixel square, x =
      // 16 gives u = 0.5.
      const double u = static_cast<double>(x) / img.width(), v = static_cast<double>(y) / img.height();
      const double e = 0.01;
      // Central difference: the heights 0.01 to either side, divided by the 0.02 between them. The
      // formula also holds just outside 0 to 1, so the edges need no special case.
      const double dx = (terrain(u + e, v) - terrain(u - e, v)) / (2 * e);
      const double dy = (terrain(u, v + e) - terrain(u, v - e)) / (2 * e);
      // Level ground gives 0.5, a middle grey, and exposure scales the contrast around it. Slopes
      // dx = dy = -1 at exposure 1 give 0.5 + 0.24 = 0.74, so g is 188. Steep slopes can leave 0
      // to 1, hence the clamp.
      double shade = 0.5 + exposure * (-dx - dy) * 0.12;
      shade = std::clamp(shade, 0.0, 1.0);
      const int g = static_cast<int>(shade * 255);
      // Slightly more green and blue give a cool tint; the cap matters because qRgb keeps only the
      // low 8 bits, and 263 would wrap to 7.
      img.setPixel(x, y, qRgb(g, std::min(255, g + 8), std::min(255, g + 20)));
    }
  p.drawImage(r.topLeft(), img);
}

}  // namespace

QPixmap toolbarPicture(int index, ButtonLook look, int size) {
  QPixmap pm(size, size);
  pm.fill(look == ButtonLook::Down ? QColor(150, 150, 150) : QColor(214, 214, 214));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = look == ButtonLook::Disabled ? QColor(110, 110, 110) : QColor(0, 0, 0);
  // Light top and left edges with dark bottom and right ones look raised; Down swaps the two
  // colours and looks pressed in.
  p.setPen(look == ButtonLook::Down ? QColor(80, 80, 80) : QColor(255, 255, 255));
  p.drawLine(0, 0, size - 1, 0);
  p.drawLine(0, 0, 0, size - 1);
  p.setPen(look == ButtonLook::Down ? QColor(255, 255, 255) : QColor(80, 80, 80));
  p.drawLine(size - 1, 0, size - 1, size - 1);
  p.drawLine(0, size - 1, size - 1, size - 1);
  const QRectF inner(2, 2, size - 4, size - 4);
  switch (index) {
    case 14:
    case 15:
    case 16:
      // The three buttons differ only in contrast: 15 is the softest, 16 the strongest.
      drawShadedSquare(p, inner, index == 14 ? 1.0 : index == 15 ? 0.6 : 1.4);
      break;
    case 30: {  // output tool: a hand moving the picture
      p.setPen(QPen(ink, 1.5));
      p.drawRect(inner.adjusted(3, 3, -3, -3));
      p.drawLine(QPointF(size / 2.0, 3), QPointF(size / 2.0, size - 3));
      p.drawLine(QPointF(3, size / 2.0), QPointF(size - 3, size / 2.0));
      break;
    }
    case 31: {  // pointer tool: an arrow
      QPainterPath arrow;
      arrow.moveTo(5, 3);
      arrow.lineTo(5, size - 5);
      arrow.lineTo(9, size - 9);
      arrow.lineTo(13, size - 3);
      arrow.lineTo(15, size - 5);
      arrow.lineTo(11, size - 10);
      arrow.lineTo(16, size - 10);
      arrow.closeSubpath();
      p.fillPath(arrow, ink);
      break;
    }
    case 32:  // tools off: a crossed circle
      p.setPen(QPen(ink, 1.5));
      p.drawEllipse(inner.adjusted(2, 2, -2, -2));
      p.drawLine(inner.bottomLeft() + QPointF(3, -3), inner.topRight() + QPointF(-3, 3));
      break;
    case 98:  // painting tools: a brush stroke
      p.setPen(QPen(QColor(160, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(4, size - 4), QPointF(size - 5, 4));
      break;
    default: {
      QFont f = p.font();
      // Integer arithmetic: size 24 gives 216 / 20 = 10 pixels, while size 16 would give 7 and is
      // lifted to 8.
      f.setPixelSize(std::max(8, size * 9 / 20));
      f.setBold(true);
      p.setFont(f);
      p.setPen(ink);
      p.drawText(inner, Qt::AlignCenter, QString::fromUtf8(toolbarMark(index)));
    }
  }
  return pm;
}

QPixmap registerPicture(int index, bool occupied, int size) {
  QPixmap pm(size, size);
  QColor fill = occupied ? QColor(64, 128, 96) : QColor(200, 200, 200);
  // Register 0 stands out in blue only when occupied; empty, it looks like the others.
  if (occupied && index == 0) fill = QColor(40, 90, 160);
  pm.fill(fill);
  QPainter p(&pm);
  p.setPen(occupied ? QColor(255, 255, 255) : QColor(140, 140, 140));
  QFont f = p.font();
  f.setPixelSize(std::max(7, size * 9 / 20));
  p.setFont(f);
  p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::asprintf("%02d", index));
  p.setPen(QColor(90, 90, 90));
  // An outline drawn by drawRect reaches one pixel past the given width, so size - 1 keeps it
  // inside the pixmap.
  p.drawRect(0, 0, size - 1, size - 1);
  return pm;
}

QIcon quelbaIcon() {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  drawShadedSquare(p, QRectF(0, 0, 32, 32), 1.2);
  return QIcon(pm);
}

QPixmap splashPicture(int width, int height) {
  // A new pixmap has undefined content; no fill is needed because the relief covers it all.
  QPixmap pm(width, height);
  QPainter p(&pm);
  drawShadedSquare(p, QRectF(0, 0, width, height), 1.0);
  return pm;
}

}  // namespace qlb
