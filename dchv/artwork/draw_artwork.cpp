// Draws the program's two background pictures and writes them as JPEG files:
//   plorn_artwork <folder>
// start_panel.jpg (640 x 263): the instrument's front panel behind the start
// window: a display under the status text and the big button, three lamps,
// the power switch under the close button, a printer and a knob.
// background.jpg (441 x 305): the picture shared by the other borderless
// windows. The checked-in files in this folder were made with it.
#include "artwork/jpeg_picture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace {

QImage startPanel() {
  QImage img(640, 263, QImage::Format_RGB888);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient body(0, 0, 0, 263);
  body.setColorAt(0, QColor(86, 96, 110));
  body.setColorAt(0.5, QColor(58, 66, 78));
  body.setColorAt(1, QColor(38, 44, 52));
  p.fillRect(img.rect(), body);
  p.setPen(QPen(QColor(140, 150, 165), 3));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(6, 6, 628, 251), 14, 14);
  // The display: under the status text and the big button of the window.
  QRectF screen(70, 22, 230, 170);
  p.setPen(QPen(QColor(20, 24, 28), 4));
  QLinearGradient lcd(screen.topLeft(), screen.bottomRight());
  lcd.setColorAt(0, QColor(168, 200, 150));
  lcd.setColorAt(1, QColor(120, 160, 110));
  p.setBrush(lcd);
  p.drawRoundedRect(screen, 6, 6);
  p.setPen(QPen(QColor(100, 130, 95, 90), 1));
  for (int y = 30; y < 190; y += 6) p.drawLine(QPointF(76, y), QPointF(294, y));
  // Three lamps.
  const QColor lamps[3] = {QColor(230, 200, 40), QColor(220, 40, 30), QColor(40, 190, 60)};
  for (int i = 0; i < 3; ++i) {
    QPointF c(350 + i * 45, 60);
    QRadialGradient g(c - QPointF(4, 4), 16);
    g.setColorAt(0, lamps[i].lighter(170));
    g.setColorAt(1, lamps[i].darker(130));
    p.setPen(QPen(QColor(25, 25, 25), 2));
    p.setBrush(g);
    p.drawEllipse(c, 13, 13);
  }
  // The knob.
  QPointF k(395, 170);
  QRadialGradient kg(k - QPointF(10, 10), 48);
  kg.setColorAt(0, QColor(200, 200, 205));
  kg.setColorAt(1, QColor(60, 62, 66));
  p.setBrush(kg);
  p.setPen(QPen(QColor(20, 20, 20), 2));
  p.drawEllipse(k, 40, 40);
  p.setPen(QPen(QColor(40, 40, 44), 2));
  for (int i = 0; i < 24; ++i) {
    const double a = i * M_PI / 12;
    p.drawLine(k + QPointF(std::cos(a) * 34, std::sin(a) * 34),
               k + QPointF(std::cos(a) * 40, std::sin(a) * 40));
  }
  p.setPen(QPen(QColor(240, 240, 240), 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(k, k + QPointF(0, -28));
  // The power switch, under the close button of the window (616,48 41x49 of 721x249).
  QRectF sw(547, 51, 36, 52);
  p.setPen(QPen(QColor(15, 15, 15), 2));
  p.setBrush(QColor(30, 30, 32));
  p.drawRoundedRect(sw, 5, 5);
  QLinearGradient rocker(sw.topLeft(), sw.bottomLeft());
  rocker.setColorAt(0, QColor(230, 70, 60));
  rocker.setColorAt(1, QColor(140, 20, 20));
  p.setBrush(rocker);
  p.drawRoundedRect(sw.adjusted(5, 5, -5, -5), 3, 3);
  p.setPen(QPen(Qt::white, 2));
  p.drawLine(QPointF(565, 62), QPointF(565, 72));
  p.drawEllipse(QPointF(565, 88), 5, 5);
  // The printer: a paper slot with a sheet.
  QRectF printer(480, 140, 130, 90);
  p.setPen(QPen(QColor(20, 20, 20), 2));
  p.setBrush(QColor(70, 76, 86));
  p.drawRoundedRect(printer, 6, 6);
  p.setBrush(QColor(15, 15, 18));
  p.drawRect(QRectF(495, 160, 100, 8));
  p.setBrush(QColor(245, 245, 235));
  p.setPen(QPen(QColor(180, 180, 170), 1));
  p.drawRect(QRectF(505, 150, 80, 14));
  // Screws in the corners.
  p.setBrush(QColor(150, 150, 155));
  p.setPen(QPen(QColor(40, 40, 40), 1));
  for (QPointF s : {QPointF(20, 20), QPointF(620, 20), QPointF(20, 243), QPointF(620, 243)})
    p.drawEllipse(s, 5, 5);
  p.end();
  return img;
}

QImage background() {
  QImage img(441, 305, QImage::Format_RGB888);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, 305);
  g.setColorAt(0, QColor(196, 214, 234));
  g.setColorAt(0.18, QColor(150, 178, 210));
  g.setColorAt(1, QColor(214, 226, 240));
  p.fillRect(img.rect(), g);
  p.setPen(QPen(QColor(255, 255, 255, 40), 1));
  for (int x = -305; x < 441; x += 14) p.drawLine(x, 305, x + 305, 0);
  QLinearGradient band(0, 0, 0, 56);
  band.setColorAt(0, QColor(60, 90, 140, 200));
  band.setColorAt(1, QColor(90, 120, 170, 60));
  p.fillRect(QRect(0, 0, 441, 56), band);
  p.setPen(QPen(QColor(50, 70, 110), 3));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(1.5, 1.5, 438, 302));
  p.setPen(QPen(QColor(255, 255, 255, 120), 1));
  p.drawRect(QRectF(5.5, 5.5, 430, 294));
  p.end();
  return img;
}

bool save(const QString& path, const QImage& img) {
  QString err;
  const QByteArray bytes = plorn::encodeJpeg(img, 85, &err);
  QFile f(path);
  if (bytes.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "plorn_artwork: cannot write %s %s\n", qPrintable(path), qPrintable(err));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(dir);
  const bool ok = save(dir + "/start_panel.jpg", startPanel()) && save(dir + "/background.jpg", background());
  return ok ? 0 : 1;
}
