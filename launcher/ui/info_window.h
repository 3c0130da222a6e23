// The help window "【帮助】": a 400 x 600 picture page with one picture
// button, 返回 (HelpButton11), that closes it. Shown modally over the main
// window, which does not react while it is open.
#pragma once

#include <QDialog>
#include <QPixmap>

namespace lantora {

class PictureButton;

class InfoWindow : public QDialog {
  Q_OBJECT
 public:
  explicit InfoWindow(QWidget* parent);
  PictureButton* closeButton() const { return button11_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QPixmap background_;
  PictureButton* button11_;
};

}  // namespace lantora
