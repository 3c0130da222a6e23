// A button that is its picture: drawn at the picture's size (scaled to the
// button's size when the window scales its page), darker while pressed, lit
// under the mouse, with the hand pointer.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace lantora {

class PictureButton : public QAbstractButton {
  Q_OBJECT
 public:
  PictureButton(const QString& objectName, const QImage& picture, const QString& accessibleText,
                QWidget* parent);
  QSize sizeHint() const override { return source_.size(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  QImage source_;
  QPixmap picture_;  // the picture at the button's size
  bool hover_ = false;
};

}  // namespace lantora
