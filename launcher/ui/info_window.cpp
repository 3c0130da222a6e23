#include "ui/info_window.h"

#include "artwork/pictures.h"
#include "ui/picture_button.h"

#include <QPainter>

namespace lantora {

InfoWindow::InfoWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      background_(QPixmap::fromImage(HelpBackground())) {
  setObjectName(QStringLiteral("InfoWindow"));
  setWindowTitle(QStringLiteral("【帮助】"));
  setModal(true);
  setFixedSize(400, 600);
  move(50, 50);
  button11_ =
      new PictureButton(QStringLiteral("HelpButton11"), WordButtonPicture(QStringLiteral("返回"), 100, 40),
                        QStringLiteral("返回"), this);
  button11_->setGeometry(144, 488, 100, 40);
}

void InfoWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, background_);
}

}  // namespace lantora
