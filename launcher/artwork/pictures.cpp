/*
 * Paints the launcher's backgrounds, buttons and icons with QPainter into images that are returned
 * by value. LookOf supplies the caption and colours of each instrument; DrawInstrument paints the
 * case in any rectangle and calls DrawScreen for its display. InstrumentPicture, InstrumentIcon
 * and LauncherIcon all build on DrawInstrument, so a change there shows in every one of them. The
 * two backgrounds use fixed pixel layouts, while the icons scale with the size asked for.
 */
#include "artwork/pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace lantora {
namespace {

// caption points to a string literal in UTF-8, so a Look may be copied freely and has to be
// decoded with fromUtf8.
struct Look {
  const char* caption;
  QColor body;    // the instrument's case
  QColor screen;  // its display
};

Look LookOf(Instrument kind) {
  // Without a default label a compiler can warn when a new enumerator has no case. A value outside
  // the enum falls through to the empty caption and grey case below.
  switch (kind) {
    case Instrument::Breaker:
      return {"开关动特性测试", QColor(38, 92, 160), QColor(18, 40, 30)};
    case Instrument::LoopResistance:
      return {"回路电阻测试", QColor(70, 120, 70), QColor(25, 45, 70)};
    case Instrument::DcHighVoltage:
      return {"直高发测试", QColor(170, 60, 50), QColor(30, 30, 30)};
    case Instrument::Insulation:
      return {"绝缘电阻测试", QColor(200, 140, 40), QColor(30, 40, 30)};
    case Instrument::DcResistance:
      return {"三通道直阻测试", QColor(60, 60, 70), QColor(10, 50, 70)};
    case Instrument::TurnsRatio:
      return {"变比组别测试", QColor(30, 120, 130), QColor(20, 30, 50)};
    case Instrument::TransformerLoss:
      return {"变压器损耗测试", QColor(90, 70, 140), QColor(15, 35, 25)};
    case Instrument::InstrumentTransformer:
      return {"互感器测试", QColor(120, 90, 60), QColor(20, 30, 45)};
  }
  return {"", Qt::gray, Qt::black};
}

const QColor kTrace(120, 255, 160);

QFont MonoFont(int pixelHeight) {
  QFont f(QStringLiteral("DejaVu Sans Mono"));
  // If the named family isn't installed, the hint steers Qt to another fixed-pitch font.
  f.setStyleHint(QFont::Monospace);
  // Pixels rather than points, so the text keeps its proportion to the picture whatever the
  // screen's resolution.
  f.setPixelSize(pixelHeight);
  f.setBold(true);
  return f;
}

// What the instrument's display shows, in the display's rectangle.
void DrawScreen(QPainter& p, const QRectF& r, Instrument kind) {
  p.save();
  // Everything below stays inside the display, even text that is too wide for a small icon. The
  // restore at the end lifts the clip again.
  p.setClipRect(r);
  // The line width follows the display's height but never falls below one pixel, so traces remain
  // visible in small icons.
  p.setPen(QPen(kTrace, std::max(1.0, r.height() / 40)));
  p.setBrush(Qt::NoBrush);
  // x0..x1 and y0..y1 leave a margin of 6 % at the sides and 12 % above and below. The drawings
  // use fractions of w and h inside it.
  const double x0 = r.left() + r.width() * 0.06, x1 = r.right() - r.width() * 0.06;
  const double y0 = r.top() + r.height() * 0.12, y1 = r.bottom() - r.height() * 0.12;
  const double w = x1 - x0, h = y1 - y0;
  auto text = [&](const QString& s, double top, double height, Qt::Alignment a = Qt::AlignCenter) {
    // At least 6 pixels, as a pixel size of zero is invalid for QFont. In tiny pictures the text
    // can then outgrow its row and the clip cuts it off.
    p.setFont(MonoFont(std::max(6, int(height))));
    p.drawText(QRectF(x0, top, w, height * 1.3), a, s);
  };
  switch (kind) {
    case Instrument::Breaker: {  // travel curve and the contact steps
      QPainterPath travel;
      for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0;
        // A logistic curve centred at t = 0.45: about 0.005 at t = 0, 0.5 at 0.45 and 0.999 at t =
        // 1. Scaled by 0.7 below, it leaves roughly the top 30 % to the contact lines.
        const double y = 1 / (1 + std::exp(-12 * (t - 0.45)));
        if (i == 0)
          travel.moveTo(x0 + t * w, y1 - y * h * 0.7);
        else
          travel.lineTo(x0 + t * w, y1 - y * h * 0.7);
      }
      p.drawPath(travel);
      p.setPen(QPen(QColor(255, 220, 90), std::max(1.0, r.height() / 50)));
      for (int c = 0; c < 3; ++c) {
        // The three lines lie 10 % of the height apart, and each steps a little later than the one
        // above: at 42, 46 and 50 % of the width.
        const double y = y0 + h * 0.05 + c * h * 0.1, step = x0 + w * (0.42 + 0.04 * c);
        p.drawPolyline(QPolygonF(
            {QPointF(x0, y), QPointF(step, y), QPointF(step, y + h * 0.06), QPointF(x1, y + h * 0.06)}));
      }
      break;
    }
    case Instrument::LoopResistance:
      text(QStringLiteral("100A"), y0, h * 0.3, Qt::AlignLeft | Qt::AlignTop);
      text(QStringLiteral("35.6µΩ"), y0 + h * 0.4, h * 0.45);
      break;
    case Instrument::DcHighVoltage:
      text(QStringLiteral("60.0kV"), y0, h * 0.42);
      text(QStringLiteral("150µA"), y0 + h * 0.55, h * 0.34);
      break;
    case Instrument::Insulation: {  // a dial and its reading
      const QPointF c(x0 + w * 0.3, y1);
      const double rad = std::min(w * 0.28, h * 0.9);
      // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock: the dial runs
      // from 20° to 160°.
      p.drawArc(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), 20 * 16, 140 * 16);
      const double a = 55 * M_PI / 180;
      // The sine is negated because y grows downwards; the needle thus points up and to the right
      // at 55°.
      p.drawLine(c, c + QPointF(std::cos(a) * rad * 0.9, -std::sin(a) * rad * 0.9));
      p.setFont(MonoFont(std::max(6, int(h * 0.3))));
      p.drawText(QRectF(x0 + w * 0.55, y0, w * 0.45, h), Qt::AlignCenter, QStringLiteral("2500\nMΩ"));
      break;
    }
    case Instrument::DcResistance:
      // Gives the rows A 12.345, B 12.356 and C 12.367. A letter height of h / 3.6 within a row
      // pitch of h / 3 keeps the rows apart.
      for (int i = 0; i < 3; ++i)
        text(QStringLiteral("%1 %2mΩ").arg(QChar('A' + i)).arg(QString::number(12.345 + i * 0.011, 'f', 3)),
             y0 + i * h / 3, h / 3.6);
      break;
    case Instrument::TurnsRatio:
      text(QStringLiteral("Yd11"), y0, h * 0.36);
      text(QStringLiteral("K=25.00"), y0 + h * 0.5, h * 0.34);
      break;
    case Instrument::TransformerLoss:
      // Three sine waves a third of a period apart, two periods across the display. At t = 0 the
      // second one has sin(120°) = 0.87 and starts 0.35 h above the middle.
      for (int k = 0; k < 3; ++k) {
        static const QColor colours[] = {QColor(255, 220, 90), kTrace, QColor(255, 110, 110)};
        p.setPen(QPen(colours[k], std::max(1.0, r.height() / 50)));
        QPainterPath s;
        for (int i = 0; i <= 60; ++i) {
          const double t = i / 60.0;
          const QPointF pt(x0 + t * w, y0 + h / 2 - std::sin(t * 4 * M_PI + k * 2 * M_PI / 3) * h * 0.4);
          if (i == 0)
            s.moveTo(pt);
          else
            s.lineTo(pt);
        }
        p.drawPath(s);
      }
      break;
    case Instrument::InstrumentTransformer: {  // an excitation curve on axes
      p.drawLine(QPointF(x0, y1), QPointF(x1, y1));
      p.drawLine(QPointF(x0, y1), QPointF(x0, y0));
      QPainterPath s;
      for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0;
        // tanh rises steeply and then flattens like a saturating core: 0.76 of the full height at
        // a quarter of the width, 0.96 at half, nearly 1 at the end.
        const QPointF pt(x0 + t * w, y1 - std::tanh(t * 4) * h * 0.85);
        if (i == 0)
          s.moveTo(pt);
        else
          s.lineTo(pt);
      }
      p.setPen(QPen(QColor(255, 220, 90), std::max(1.0, r.height() / 40)));
      p.drawPath(s);
      break;
    }
  }
  p.restore();
}

// The instrument itself: a case with a handle, a display, keys and
// terminals, in the rectangle r (about 4:3).
void DrawInstrument(QPainter& p, const QRectF& r, Instrument kind) {
  const Look look = LookOf(kind);
  // The unit for almost every measure below is a hundredth of the width, so the drawing scales as
  // a whole. Only the case, its face and the display also follow the height of r.
  const double u = r.width() / 100.0;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Shadow, handle, case.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 50));
  // The shadow reaches 2 u beyond r on the right and at the bottom. Callers have to leave that
  // much room or it is cut off or runs into what lies next to it.
  p.drawRoundedRect(r.adjusted(4 * u, 14 * u, 2 * u, 2 * u), 6 * u, 6 * u);
  p.setPen(QPen(QColor(40, 40, 40), 2.5 * u, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Drawn before the case, which starts 10 u below the top and so hides the lowest 6 u of the
  // handle.
  p.drawRoundedRect(QRectF(r.left() + 30 * u, r.top(), 40 * u, 16 * u), 5 * u, 5 * u);
  const QRectF body(r.left() + 2 * u, r.top() + 10 * u, r.width() - 6 * u, r.height() - 12 * u);
  QLinearGradient g(body.topLeft(), body.bottomLeft());
  g.setColorAt(0, look.body.lighter(140));
  g.setColorAt(0.5, look.body);
  g.setColorAt(1, look.body.darker(150));
  p.setPen(QPen(look.body.darker(200), 0.8 * u));
  p.setBrush(g);
  p.drawRoundedRect(body, 5 * u, 5 * u);
  // The face plate.
  const QRectF face = body.adjusted(4 * u, 4 * u, -4 * u, -4 * u);
  QLinearGradient fg(face.topLeft(), face.bottomRight());
  fg.setColorAt(0, QColor(235, 238, 240));
  fg.setColorAt(1, QColor(190, 196, 200));
  p.setPen(QPen(QColor(120, 120, 120), 0.5 * u));
  p.setBrush(fg);
  p.drawRoundedRect(face, 2.5 * u, 2.5 * u);
  // Display.
  const QRectF screen(face.left() + 4 * u, face.top() + 4 * u, face.width() * 0.56, face.height() * 0.62);
  p.setPen(QPen(QColor(30, 30, 30), 1.2 * u));
  p.setBrush(look.screen);
  p.drawRect(screen);
  // Inset by one unit so that the traces don't paint over the display's frame.
  DrawScreen(p, screen.adjusted(u, u, -u, -u), kind);
  // Keys beside the display, a knob below them.
  p.setPen(QPen(QColor(60, 60, 60), 0.4 * u));
  // Three keys share what is left between display and face edge, less a margin of 4 u. For r 100 u
  // wide the face ends at 92 u and kx is 63.16 u, so kw is 8.28 u and a key is 6.28 u wide.
  const double kx = screen.right() + 5 * u, kw = (face.right() - kx - 4 * u) / 3;
  static const QColor keys[] = {QColor(70, 150, 70), QColor(200, 60, 50), QColor(80, 80, 90)};
  for (int row = 0; row < 2; ++row)
    for (int c = 0; c < 3; ++c) {
      p.setBrush(row == 0 ? keys[c] : QColor(110, 110, 120));
      p.drawRoundedRect(QRectF(kx + c * kw + u, face.top() + 5 * u + row * 10 * u, kw - 2 * u, 7 * u), u, u);
    }
  // Centred under the three key columns, with its height tied to the lower edge of the display.
  const QPointF knob(kx + (face.right() - kx - 4 * u) / 2, screen.bottom() - 6 * u);
  // The gradient's centre lies up and to the left of the knob's, which gives the look of light
  // from that side.
  QRadialGradient kg(knob - QPointF(2 * u, 2 * u), 9 * u);
  kg.setColorAt(0, QColor(120, 120, 120));
  kg.setColorAt(1, QColor(30, 30, 30));
  p.setBrush(kg);
  p.drawEllipse(knob, 7 * u, 7 * u);
  p.setPen(QPen(Qt::white, 0.8 * u));
  p.drawLine(knob, knob + QPointF(4 * u, -4 * u));
  // Terminals along the bottom.
  static const QColor posts[] = {QColor(200, 30, 30), QColor(230, 190, 30), QColor(40, 140, 60),
                                 QColor(30, 30, 30)};
  // Six equal cells across the face less 4 u on each side; the i + 0.5 below puts a post in the
  // middle of its cell.
  const double ty = face.bottom() - 8 * u, tw = (face.width() - 8 * u) / 6;
  p.setPen(QPen(QColor(40, 40, 40), 0.4 * u));
  for (int i = 0; i < 6; ++i) {
    // Four colours for six posts: the fifth and sixth repeat red and yellow.
    p.setBrush(posts[i % 4]);
    p.drawEllipse(QPointF(face.left() + 4 * u + tw * (i + 0.5), ty), 3.2 * u, 3.2 * u);
  }
  // Gives the caller back its pen, brush and render hints; LauncherIcon's loop depends on that.
  p.restore();
}

void DrawWords(QPainter& p, const QRectF& r, const QString& words, int pixelHeight, const QColor& colour,
               bool bold = true) {
  // Font and pen stay changed on the painter afterwards, so callers set their own again before
  // they draw more.
  p.setFont(ChineseFont(pixelHeight, bold));
  p.setPen(colour);
  p.drawText(r, Qt::AlignCenter, words);
}

}  // namespace

QFont ChineseFont(int pixelHeight, bool bold) {
  QFont f;
  // Tried in this order, with the first installed family taken, so the same code finds a Chinese
  // font on different systems.
  f.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("WenQuanYi Micro Hei"),
                 QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Sans CJK SC")});
  f.setPixelSize(pixelHeight);
  f.setBold(bold);
  return f;
}

QString InstrumentCaption(Instrument kind) {
  return QString::fromUtf8(LookOf(kind).caption);
}

QImage MainBackground() {
  // RGB32 has no transparency and the image starts uninitialised; the gradient fill over the whole
  // rectangle must come first.
  QImage img(1280, 1024, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // Body.
  QLinearGradient body(0, 0, 0, 1024);
  body.setColorAt(0, QColor(226, 236, 246));
  body.setColorAt(1, QColor(176, 198, 220));
  p.fillRect(img.rect(), body);
  // Head band with a line of towers and wires.
  QLinearGradient head(0, 0, 0, 120);
  head.setColorAt(0, QColor(10, 48, 96));
  head.setColorAt(1, QColor(28, 96, 160));
  p.fillRect(QRect(0, 0, 1280, 120), head);
  // Alpha 40 of 255 lets the head band show through, which keeps the towers faint.
  p.setPen(QPen(QColor(255, 255, 255, 40), 2));
  for (int t = 0; t < 4; ++t) {
    const double x = 520 + t * 110;
    p.drawPolyline(QPolygonF({QPointF(x - 14, 118), QPointF(x, 30), QPointF(x + 14, 118)}));
    p.drawLine(QPointF(x - 20, 48), QPointF(x + 20, 48));
    p.drawLine(QPointF(x - 14, 66), QPointF(x + 14, 66));
    // Towers stand 110 apart, so the wires end at the next one's crossarms: x + 90 is its left
    // tip, 110 - 20, and x + 96 is 110 - 14. The last tower has no neighbour and gets none.
    if (t < 3) {
      p.drawLine(QPointF(x + 20, 48), QPointF(x + 90, 48));
      p.drawLine(QPointF(x + 14, 66), QPointF(x + 96, 66));
    }
  }
  p.fillRect(QRect(0, 120, 1280, 4), QColor(240, 170, 40));
  DrawWords(p, QRectF(40, 14, 520, 56), QStringLiteral("Lantora"), 44, Qt::white);
  DrawWords(p, QRectF(40, 68, 520, 40), QStringLiteral("10kV 配电设备现场测试系统"), 26,
            QColor(220, 232, 250), false);
  // The menu's heading.
  DrawWords(p, QRectF(0, 150, 1280, 70), QStringLiteral("主  菜  单"), 40, QColor(20, 60, 110));
  p.setPen(QPen(QColor(20, 60, 110, 120), 2));
  // The two rules end 110 short of the centre, x = 640, on either side and so frame the heading
  // symmetrically.
  p.drawLine(QPointF(330, 185), QPointF(530, 185));
  p.drawLine(QPointF(750, 185), QPointF(950, 185));
  // The panel behind the instrument buttons, with its heading.
  const QRectF panel(166, 250, 952, 418);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 35));
  // The shadow goes first, shifted by (5, 6); the panel then covers all but its right and lower
  // edges.
  p.drawRoundedRect(panel.translated(5, 6), 16, 16);
  p.setPen(QPen(QColor(120, 150, 185), 2));
  p.setBrush(QColor(250, 252, 255));
  p.drawRoundedRect(panel, 16, 16);
  p.setPen(QPen(QColor(200, 214, 232), 1));
  p.drawLine(QPointF(panel.left() + 20, panel.top() + 54), QPointF(panel.right() - 20, panel.top() + 54));
  DrawWords(p, QRectF(panel.left(), panel.top() + 6, panel.width(), 40), QStringLiteral("请选择测试项目"), 24,
            QColor(20, 60, 110));
  // The tool strip behind the three word buttons.
  p.setPen(QPen(QColor(120, 150, 185), 1.5));
  p.setBrush(QColor(255, 255, 255, 150));
  p.drawRoundedRect(QRectF(150, 690, 980, 76), 12, 12);
  // Foot band.
  p.fillRect(QRect(0, 964, 1280, 60), QColor(10, 48, 96));
  DrawWords(p, QRectF(0, 964, 1280, 60), QStringLiteral("单击仪器图片启动对应的测试程序"), 20,
            QColor(200, 215, 235), false);
  return img;
}

QImage InstrumentPicture(Instrument kind) {
  QImage img(200, 150, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient bg(0, 0, 0, 150);
  bg.setColorAt(0, QColor(250, 250, 252));
  bg.setColorAt(1, QColor(214, 222, 232));
  p.fillRect(img.rect(), bg);
  // About 4:3 and centred: 34 + 132 + 34 = 200. With u = 1.32 the shadow ends at y = 106 + 2.64,
  // just above the caption band at 112.
  DrawInstrument(p, QRectF(34, 6, 132, 100), kind);
  p.fillRect(QRectF(0, 112, 200, 38), QColor(20, 60, 110));
  DrawWords(p, QRectF(0, 112, 200, 38), InstrumentCaption(kind), 20, Qt::white);
  p.setPen(QPen(QColor(90, 110, 140), 1));
  p.setBrush(Qt::NoBrush);
  // Half-pixel coordinates place the one-pixel pen exactly on the outermost pixels; whole numbers
  // would smear it over two when antialiased.
  p.drawRect(QRectF(0.5, 0.5, 199, 149));
  return img;
}

QImage WordButtonPicture(const QString& word, int width, int height) {
  // Needs an alpha channel, since the corners outside the rounded button stay transparent.
  QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // One pixel is kept free all round for the 1.5 pixel border, half of which falls outside the
  // rectangle.
  const QRectF r(1, 1, width - 2, height - 2);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor(70, 140, 210));
  g.setColorAt(0.5, QColor(30, 96, 170));
  g.setColorAt(1, QColor(16, 64, 124));
  p.setPen(QPen(QColor(10, 40, 80), 1.5));
  p.setBrush(g);
  p.drawRoundedRect(r, height / 4.0, height / 4.0);
  p.setPen(QPen(QColor(255, 255, 255, 90), 1));
  p.setBrush(Qt::NoBrush);
  // A faint outline in the upper half serves as a gloss. For a height of 50 it spans y = 3 to 24
  // while the button spans 1 to 49.
  p.drawRoundedRect(r.adjusted(2, 2, -2, -height / 2.0), height / 5.0, height / 5.0);
  // Two fifths of the height, but at least 12 pixels: 50 gives 20, and 20 would give 8 and is
  // raised to 12.
  DrawWords(p, r, word, std::max(12, height * 2 / 5), Qt::white);
  return img;
}

QImage HelpBackground() {
  QImage img(400, 600, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient body(0, 0, 0, 600);
  body.setColorAt(0, QColor(246, 249, 253));
  body.setColorAt(1, QColor(210, 222, 236));
  p.fillRect(img.rect(), body);
  p.fillRect(QRect(0, 0, 400, 64), QColor(20, 60, 110));
  DrawWords(p, QRectF(0, 0, 400, 64), QStringLiteral("帮助"), 28, Qt::white);
  // Replaces the bold 28 pixel font that DrawWords left on the painter.
  p.setFont(ChineseFont(16, false));
  p.setPen(QColor(30, 40, 60));
  p.drawText(QRectF(24, 80, 360, 26), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("单击仪器图片，启动对应的测试程序："));
  // The left column repeats the captions of LookOf as separate literals, so a caption changed
  // there must be changed here as well.
  const char* const rows[][2] = {
      {"开关动特性测试", "高压开关动特性"}, {"回路电阻测试", "回路电阻测试仪"},
      {"直高发测试", "直流高压发生器"},     {"绝缘电阻测试", "绝缘电阻测试仪"},
      {"三通道直阻测试", "变压器直流电阻"}, {"变比组别测试", "变压器变比组别"},
      {"变压器损耗测试", "变压器特性参数"}, {"互感器测试", "互感器综合测试"},
  };
  int y = 110;
  for (const auto& row : rows) {
    p.setPen(QColor(20, 60, 110));
    p.drawText(QRectF(40, y, 170, 24), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(row[0]));
    p.setPen(QColor(30, 40, 60));
    p.drawText(QRectF(212, y, 170, 24), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(row[1]));
    // Eight rows of 27 take y from 110 to 326. The notes then start at 340 and the last ends at
    // 418, clear of the rule at 470.
    y += 27;
  }
  y += 14;
  for (const char* line :
       {"计算器：打开桌面计算器。", "退出：关闭主菜单。", "未安装的程序，单击其图片时没有反应。"}) {
    // Drawn in the dark grey that the last table row left as the pen.
    p.drawText(QRectF(24, y, 360, 24), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(line));
    y += 27;
  }
  p.setPen(QPen(QColor(120, 150, 185), 1));
  p.drawLine(24, 470, 376, 470);
  return img;
}

QImage InstrumentIcon(Instrument kind, int size) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  // The margins of 4 % at the sides and 14 % above and below also hold the shadow, which needs
  // about 1.8 % of the size beyond the rectangle.
  DrawInstrument(p, QRectF(s * 0.04, s * 0.14, s * 0.92, s * 0.72), kind);
  return img;
}

QImage LauncherIcon(int size) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  QLinearGradient g(0, 0, 0, s);
  g.setColorAt(0, QColor(28, 96, 160));
  g.setColorAt(1, QColor(10, 48, 96));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(QRectF(s * 0.03, s * 0.03, s * 0.94, s * 0.94), s * 0.16, s * 0.16);
  // Four instruments behind four buttons.
  static const Instrument four[] = {Instrument::Breaker, Instrument::DcHighVoltage, Instrument::DcResistance,
                                    Instrument::TransformerLoss};
  for (int i = 0; i < 4; ++i) {
    // i % 2 is the column and i / 2 the row. Tile 0 starts at (0.10, 0.12) of the size and tile 3
    // at (0.52, 0.54), so it ends at 0.90 both ways.
    const QRectF tile(s * (0.1 + (i % 2) * 0.42), s * (0.12 + (i / 2) * 0.42), s * 0.38, s * 0.36);
    p.setBrush(QColor(250, 252, 255));
    p.drawRoundedRect(tile, s * 0.04, s * 0.04);
    // DrawInstrument restores the painter, so the next tile is again drawn without an outline; the
    // brush is set anew for each tile.
    DrawInstrument(p, tile.adjusted(s * 0.03, s * 0.05, -s * 0.03, -s * 0.04), four[i]);
  }
  return img;
}

}  // namespace lantora
