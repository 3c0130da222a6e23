// A button that is its picture: drawn at the picture's size, darker while
// pressed, lit under the mouse, with the hand pointer.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace lantora {

class PictureButton : public QAbstractButton {
  Q_OBJECT
 public:
  PictureButton(const QString& objectName, const QImage& picture, const QString& accessibleText,
                QWidget* parent);
  QSize sizeHint() const override { return picture_.size(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  QPixmap picture_;
  bool hover_ = false;
};

}  // namespace lantora
