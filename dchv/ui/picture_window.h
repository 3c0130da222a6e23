// What the borderless windows share: a fixed client size, no frame, centred
// on the screen, covered by a stretched background picture (Image1), a title
// label near the top, flat command buttons, and dragging by the picture.
// Close() hides the window (it keeps its contents); only the start window's
// close ends the program.
#pragma once

#include "artwork/jpeg_picture.h"

#include <QLabel>
#include <QToolButton>
#include <QWidget>

class QPoint;

namespace plorn {

class Plorn;

// The stretched background picture.
class PictureImage : public QWidget {
  Q_OBJECT
 public:
  PictureImage(const QImage& image, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const QImage& image_;
};

// Moves a window while the mouse is held on one of its controls: from a
// press on that control the window follows the mouse until the release.
class WindowDragger : public QObject {
  Q_OBJECT
 public:
  explicit WindowDragger(QWidget* window);
  void attach(QWidget* control);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QWidget* window_;
  bool dragging_ = false;
  QPoint offset_;
};

class PictureForm : public QWidget {
  Q_OBJECT
 public:
  PictureForm(Plorn& app, const char* name, int width, int height, Picture picture);

  // Hides the window, as closing any window but the start window does.
  void Close() { hide(); }

  PictureImage* Image1 = nullptr;
  QLabel* TitleLabel = nullptr;

 protected:
  QLabel* makeTitle(const QString& text, int y = 12);
  QToolButton* makeButton(const char* name, const QString& caption, const QRect& geometry);
  QLabel* makeLabel(const char* name, const QString& text, const QRect& geometry);
  void centre();
  // A spontaneous close (the window manager's close) is refused: each window
  // has its own way back, and a hidden last window would leave the program
  // running without any.
  void closeEvent(QCloseEvent* e) override;

  Plorn& app_;
  WindowDragger* dragger_ = nullptr;
};

// Shows a text that uses "\r\n" for line ends on a control.
QString shownText(const QString& text);
QFont titleFont();
QFont buttonFont();

}  // namespace plorn
