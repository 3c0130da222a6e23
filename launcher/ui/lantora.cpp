#include "ui/lantora.h"

#include "artwork/pictures.h"
#include "ui/info_window.h"
#include "ui/picture_button.h"
#include "ui/fit_to_screen.h"
#include "ui/window_fit.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lantora {

namespace {

struct ButtonPlace {
  const char* objectName;
  Instrument kind;
  int left, top;
  void (Lantora::*handler)();
};

// The eight instrument buttons, 200 x 150 each.
const ButtonPlace kInstrumentButtons[] = {
    {"Button1", Instrument::Breaker, 196, 317, &Lantora::RunBrevik},
    {"Button2", Instrument::LoopResistance, 425, 317, &Lantora::RunSorvani},
    {"Button7", Instrument::DcHighVoltage, 656, 317, &Lantora::RunPlorn},
    {"Button6", Instrument::Insulation, 888, 317, &Lantora::RunZevovIvivoz},
    {"Button8", Instrument::DcResistance, 196, 488, &Lantora::RunQuorvex},
    {"Button3", Instrument::TurnsRatio, 425, 488, &Lantora::RunRatoxa},
    {"Button4", Instrument::TransformerLoss, 656, 488, &Lantora::RunVarnex},
    {"Button5", Instrument::InstrumentTransformer, 888, 488, &Lantora::RunPellix},
};

struct WordPlace {
  const char* objectName;
  const char* word;
  int left, top;
  void (Lantora::*handler)();
};

// The three word buttons, 125 x 50 each.
const WordPlace kWordButtons[] = {
    {"Button9", "计算器", 169, 703, &Lantora::RunCalculator},
    {"Button10", "帮助", 332, 703, &Lantora::OpenInfoWindow},
    {"Button11", "退出", 986, 703, &Lantora::CloseMainWindow},
};

const QSize kPageSize(1280, 1024);
const QPoint kPlace(50, 50);
const QRect kClockRect(882, 30, 324, 54);
constexpr int kClockPixels = 21;

}  // namespace

Lantora::Lantora(ProgramTable table, ProgramStarter start, QWidget* parent)
    : QWidget(parent),
      table_(std::move(table)),
      start_(std::move(start)),
      backgroundImage_(MainBackground()) {
  setObjectName(QStringLiteral("Lantora"));
  setWindowTitle(QStringLiteral("【Lantora】-【主菜单】"));

  for (const ButtonPlace& b : kInstrumentButtons) {
    auto* button = new PictureButton(QLatin1String(b.objectName), InstrumentPicture(b.kind),
                                     InstrumentCaption(b.kind), this);
    placed_.push_back({button, QRect(b.left, b.top, 200, 150)});
    connect(button, &QAbstractButton::clicked, this, b.handler);
  }
  for (const WordPlace& b : kWordButtons) {
    const QString word = QString::fromUtf8(b.word);
    auto* button =
        new PictureButton(QLatin1String(b.objectName), WordButtonPicture(word, 125, 50), word, this);
    placed_.push_back({button, QRect(b.left, b.top, 125, 50)});
    connect(button, &QAbstractButton::clicked, this, b.handler);
  }

  label1_ = new QLabel(this);
  label1_->setObjectName(QStringLiteral("Label1"));
  placed_.push_back({label1_, kClockRect});
  label1_->setAlignment(Qt::AlignCenter);
  label1_->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));

  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(100);
  connect(timer1_, &QTimer::timeout, this, &Lantora::OnClockTick);
  OnClockTick();
  timer1_->start();
  // Fitted now, and again once the window is shown and framed, with its frame
  // (moves by the operator keep the frame as it was).
  ui::keepFitted(this, [this] { FitToScreen(); });
}

Lantora::~Lantora() = default;

void Lantora::FitToScreen() {
  const QMargins frame = ui::frameMargins(this);
  // The screen the window is on once shown; before that, the one at its place.
  QScreen* s = isVisible() ? screen() : QGuiApplication::screenAt(kPlace);
  if (!s) s = screen();
  const WindowFit fit = FitWindow(kPageSize, kPlace, s ? s->availableGeometry() : QRect(), frame);
  if (fit.scale != scale_) {
    scale_ = fit.scale;
    background_ = QPixmap::fromImage(
        scale_ == 1 ? backgroundImage_
                    : backgroundImage_.scaled(fit.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    for (const Placed& p : placed_) p.widget->setGeometry(ScaledRect(p.pageRect, scale_));
    label1_->setFont(ChineseFont(std::max(1, static_cast<int>(std::lround(kClockPixels * scale_))), true));
  }
  setFixedSize(fit.size);
  move(fit.pos);
}

QString Lantora::ClockText(const QDateTime& when) {
  return when.toString(QStringLiteral("yyyy年MM月dd日 hh:mm:ss"));
}

void Lantora::run(const QString& name) {
  RunProgram(start_, table_.programPath(name));
}

void Lantora::RunBrevik() {
  run(QStringLiteral("Brevik"));
}
void Lantora::RunSorvani() {
  run(QStringLiteral("Sorvani"));
}
void Lantora::RunRatoxa() {
  run(QStringLiteral("Ratoxa"));
}
void Lantora::RunVarnex() {
  run(QStringLiteral("Varnex"));
}
void Lantora::RunPellix() {
  run(QStringLiteral("Pellix"));
}
void Lantora::RunZevovIvivoz() {
  run(QStringLiteral("ZevovIvivoz"));
}
void Lantora::RunPlorn() {
  run(QStringLiteral("Plorn"));
}
void Lantora::RunQuorvex() {
  run(QStringLiteral("Quorvex"));
}

void Lantora::RunCalculator() {
  const QString calculator = table_.calculatorPath();
  if (calculator.isEmpty()) {
    std::fprintf(stderr, "Lantora: no calculator found on the PATH\n");
    return;
  }
  RunProgram(start_, calculator);
}

void Lantora::OpenInfoWindow() {
  if (info_) return;
  QPointer<InfoWindow> info = new InfoWindow(this);
  info_ = info;
  connect(info->closeButton(), &QAbstractButton::clicked, this, &Lantora::CloseInfoWindow);
  info->exec();
  info_ = nullptr;
  delete info;  // the help window exists only while it is open
}

void Lantora::CloseInfoWindow() {
  if (info_) info_->done(QDialog::Accepted);
}

void Lantora::CloseMainWindow() {
  close();
}

void Lantora::OnClockTick() {
  label1_->setText(ClockText(QDateTime::currentDateTime()));
}

void Lantora::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, background_);
}

}  // namespace lantora
