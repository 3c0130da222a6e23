/*
 * Provides the common base of the borderless windows: background, title, buttons, labels, fonts
 * and dragging. The PictureForm constructor lays the picture down first and watches it with a
 * WindowDragger, an event filter that moves the whole window. Derived forms then place their
 * controls on top through the make functions. Titles and labels let the mouse through, so a drag
 * can also start on them.
 */
#include "ui/picture_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace plorn {

// Works on a copy, so the caller's text keeps its "\r\n" line ends.
QString shownText(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

QFont titleFont() {
  QFont f;
  // The families are tried in order, so the later names are fallbacks for systems without the
  // first.
  f.setFamilies({QStringLiteral("隶书"), QStringLiteral("LiSu"), QStringLiteral("WenQuanYi Micro Hei")});
  f.setPixelSize(24);
  f.setBold(true);
  return f;
}

QFont buttonFont() {
  QFont f;
  f.setFamilies({QStringLiteral("楷体_GB2312"), QStringLiteral("KaiTi"),
                 QStringLiteral("AR PL UKai CN"), QStringLiteral("WenQuanYi Micro Hei")});
  f.setPixelSize(21);
  f.setBold(true);
  return f;
}

// Only a reference to the image is kept, so the image must outlive this widget.
PictureImage::PictureImage(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {
  setObjectName(QStringLiteral("Image1"));
}

void PictureImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The whole picture is scaled to the widget's rectangle without keeping its proportions.
  p.drawImage(rect(), image_);
}

WindowDragger::WindowDragger(QWidget* window) : QObject(window), window_(window) {}

void WindowDragger::attach(QWidget* control) { control->installEventFilter(this); }

bool WindowDragger::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      // The window follows the mouse itself. The window manager's own move
      // is not asked for: asked for from a press that is already released
      // (a quick click), it goes on without a button held and ends only at
      // the next click, which then moves the window instead of pressing the
      // button under it.
      auto* me = static_cast<QMouseEvent*>(e);
      dragging_ = true;
      // The offset is the grip point inside the window. With the window at (100, 100) and a press
      // at (130, 110) it is (30, 10); moving the mouse to (150, 115) puts the window at (120,
      // 105).
      offset_ = me->globalPosition().toPoint() - window_->pos();
      // Returning false passes the event on, so a watched control such as a tab strip still reacts
      // to the click.
      return false;
    }
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      // The button test stops the window from following a bare mouse if the release never reached
      // this filter.
      if (dragging_ && me->buttons() != Qt::NoButton) window_->move(me->globalPosition().toPoint() - offset_);
      return false;
    }
    case QEvent::MouseButtonRelease:
      dragging_ = false;
      return false;
    default: break;
  }
  return QObject::eventFilter(watched, e);
}

PictureForm::PictureForm(Plorn& app, const char* name, int width, int height, Picture pic)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), app_(app) {
  setObjectName(QString::fromLatin1(name));
  setFixedSize(width, height);
  // Created before the other children, so it lies below them; siblings made later are stacked
  // above.
  Image1 = new PictureImage(picture(pic), this);
  Image1->setGeometry(0, 0, width, height);
  dragger_ = new WindowDragger(this);
  dragger_->attach(Image1);
  centre();
}

void PictureForm::centre() {
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect a = s->availableGeometry();
    // Half the size is taken from the centre with whole-number division: 220 and 152 for a 441 by
    // 305 window.
    move(a.center() - QPoint(width() / 2, height() / 2));
  }
}

QLabel* PictureForm::makeTitle(const QString& text, int y) {
  TitleLabel = new QLabel(text, this);
  TitleLabel->setObjectName(QStringLiteral("Label1"));
  TitleLabel->setFont(titleFont());
  TitleLabel->setAlignment(Qt::AlignCenter);
  TitleLabel->setGeometry(0, y, width(), 34);
  // Mouse events go to the picture below, which keeps the title from blocking a drag.
  TitleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  TitleLabel->setStyleSheet(QStringLiteral("color: rgb(20,30,80); background: transparent;"));
  return TitleLabel;
}

QToolButton* PictureForm::makeButton(const char* name, const QString& caption, const QRect& g) {
  auto* b = new QToolButton(this);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(shownText(caption));
  b->setAutoRaise(true);
  b->setFont(buttonFont());
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setGeometry(g);
  b->setStyleSheet(QStringLiteral(
      "QToolButton { color: rgb(10,20,70); background: transparent; border: 1px solid transparent; }"
      "QToolButton:hover { border: 1px solid rgb(40,60,120); background: rgba(255,255,255,60); }"
      "QToolButton:disabled { color: rgb(120,120,130); }"));
  return b;
}

QLabel* PictureForm::makeLabel(const char* name, const QString& text, const QRect& g) {
  auto* l = new QLabel(shownText(text), this);
  l->setObjectName(QString::fromLatin1(name));
  l->setGeometry(g);
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  return l;
}

void PictureForm::closeEvent(QCloseEvent* e) {
  // Spontaneous means the close came from the window system; a close() called by the program still
  // goes through.
  if (e->spontaneous()) e->ignore();
  else QWidget::closeEvent(e);
}

}  // namespace plorn
