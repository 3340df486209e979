// lookart DIR: draws the pictures of the dialog look (background, button faces, logo strip, header
// band, service symbol and its mask) into DIR as PNG files.
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <cstdio>

namespace {

// Dark blue-grey, a soft glow to the upper left, and a faint pattern of fine diagonal lines.
QImage background() {
  // Painted as RGB32 and converted to RGB888 on return, the 24-bit form the other pictures are
  // created in.
  QImage image(2117, 1482, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient base(0, 0, 0, image.height());
  base.setColorAt(0.0, QColor(34, 40, 52));
  base.setColorAt(1.0, QColor(10, 12, 18));
  p.fillRect(image.rect(), base);
  // Centered at (520, 300) with radius 1100. The alpha fades from 120 to fully clear at the rim,
  // so the glow tints the base gradient instead of covering it.
  QRadialGradient glow(QPointF(520, 300), 1100);
  glow.setColorAt(0.0, QColor(70, 90, 120, 120));
  glow.setColorAt(1.0, QColor(0, 0, 0, 0));
  p.fillRect(image.rect(), glow);
  // White at alpha 10 and two pixels wide, so the lines stay faint over the dark base.
  p.setPen(QPen(QColor(255, 255, 255, 10), 2));
  // Each line climbs at 45 degrees from (x, height) to (x + height, 0), one every 24 pixels.
  // Starting x at minus the height fills the lower-left corner: the first line runs from (-1482,
  // 1482) to (0, 0).
  for (int x = -image.height(); x < image.width(); x += 24) p.drawLine(x, image.height(), x + image.height(), 0);
  p.end();
  return image.convertToFormat(QImage::Format_RGB888);
}

// sunken swaps the gradient ends and the light and dark outer edges, so a pressed face looks
// pushed in. The lighter edge colour is 140 percent of edge.
QImage buttonFace(const QColor& top, const QColor& bottom, const QColor& edge, bool sunken) {
  QImage image(150, 23, QImage::Format_RGB888);
  QPainter p(&image);
  QLinearGradient g(0, 0, 0, image.height());
  g.setColorAt(0.0, sunken ? bottom : top);
  g.setColorAt(1.0, sunken ? top : bottom);
  p.fillRect(image.rect(), g);
  p.setPen(sunken ? QColor(0, 0, 0) : edge.lighter(140));
  p.drawLine(0, 0, image.width() - 1, 0);
  p.drawLine(0, 0, 0, image.height() - 1);
  p.setPen(sunken ? edge.lighter(140) : QColor(0, 0, 0));
  p.drawLine(0, image.height() - 1, image.width() - 1, image.height() - 1);
  p.drawLine(image.width() - 1, 0, image.width() - 1, image.height() - 1);
  p.setPen(edge);
  // Sits one pixel inside the outer lines: for the 150 by 23 face it covers columns 1 to 148 and
  // rows 1 to 21.
  p.drawRect(1, 1, image.width() - 3, image.height() - 3);
  return image;
}

QImage band(const QColor& left, const QColor& right, bool marks) {
  QImage image(1000, 50, QImage::Format_RGB888);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, image.width(), 0);
  g.setColorAt(0.0, left);
  g.setColorAt(1.0, right);
  p.fillRect(image.rect(), g);
  // Laid over the horizontal gradient: white at alpha 60 at the top, clear at mid-height, and dark
  // at alpha 70 at the bottom.
  QLinearGradient shine(0, 0, 0, image.height());
  shine.setColorAt(0.0, QColor(255, 255, 255, 60));
  shine.setColorAt(0.5, QColor(255, 255, 255, 0));
  shine.setColorAt(1.0, QColor(0, 0, 0, 70));
  p.fillRect(image.rect(), shine);
  if (marks) {
    // A test lead's lightning mark and three measuring bars.
    QPainterPath bolt;
    bolt.moveTo(40, 6);
    bolt.lineTo(22, 28);
    bolt.lineTo(34, 28);
    bolt.lineTo(26, 44);
    bolt.lineTo(48, 20);
    bolt.lineTo(36, 20);
    bolt.closeSubpath();
    p.fillPath(bolt, QColor(240, 190, 60));
    // The bars grow by 9 pixels each and share a bottom edge at y 44. They are (70, 34, height
    // 10), (84, 25, height 19) and (98, 16, height 28).
    for (int i = 0; i < 3; ++i) p.fillRect(QRectF(70 + i * 14, 34 - i * 9, 9, 10 + i * 9), QColor(200, 200, 200, 200));
  }
  return image;
}

// A small wrench: the mask says where it is, the picture gives its colours.
QPainterPath wrench() {
  // A head circle at (1, 1) with size 8 is joined to a thin handle running to the lower right. A 3
  // by 3 square at (3, 3) is cut out as the jaw opening.
  QPainterPath path;
  path.addEllipse(QRectF(1, 1, 8, 8));
  QPainterPath handle;
  handle.moveTo(6, 8);
  handle.lineTo(14, 15);
  handle.lineTo(15, 14);
  handle.lineTo(8, 6);
  handle.closeSubpath();
  path = path.united(handle);
  QPainterPath jaw;
  jaw.addRect(QRectF(3, 3, 3, 3));
  return path.subtracted(jaw);
}

QImage serviceMask() {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.fillPath(wrench(), Qt::black);
  p.end();
  // Threshold dithering turns each pixel into plain black or white, with no dot pattern, giving a
  // 1-bit mask with the wrench in black.
  return image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

QImage servicePicture() {
  QImage image(16, 16, QImage::Format_RGB888);
  image.fill(QColor(0, 0, 0));
  QPainter p(&image);
  QLinearGradient steel(0, 0, 16, 16);
  steel.setColorAt(0.0, QColor(230, 230, 235));
  steel.setColorAt(1.0, QColor(120, 125, 135));
  // The whole 16 by 16 square gets the steel gradient; only where the mask marks the wrench is it
  // meant to show.
  p.fillRect(image.rect(), steel);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lookart DIR\n");
    return 2;
  }
  // A slash is appended once, so each file name below is joined straight onto the folder.
  const QString dir = QString::fromLocal8Bit(argv[1]) + "/";
  const QColor edge(70, 80, 96);
  // Every picture is drawn before the first file is written.
  const struct {
    const char* name;
    QImage image;
  } pictures[] = {
      {"look_background.png", background()},
      {"look_button_pressed.png", buttonFace(QColor(58, 66, 80), QColor(28, 32, 40), edge, true)},
      {"look_button_focus.png", buttonFace(QColor(72, 84, 104), QColor(36, 42, 54), QColor(150, 120, 50), false)},
      {"look_button.png", buttonFace(QColor(64, 72, 88), QColor(30, 34, 44), edge, false)},
      {"look_logo.png", band(QColor(20, 26, 36), QColor(54, 66, 86), true)},
      {"look_header.png", band(QColor(44, 60, 86), QColor(86, 104, 132), false)},
      {"look_service_mask.png", serviceMask()},
      {"look_service.png", servicePicture()},
  };
  // Stops at the first file that cannot be saved, returning 1; files saved before it stay. Wrong
  // usage returns 2.
  for (const auto& picture : pictures) {
    if (!picture.image.save(dir + picture.name, "PNG")) {
      std::fprintf(stderr, "lookart: cannot write %s%s\n", argv[1], picture.name);
      return 1;
    }
  }
  return 0;
}
