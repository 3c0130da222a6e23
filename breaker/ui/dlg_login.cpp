/*
 * Asks for the system password and ends accepted on a match, or rejected on Cancel, Esc or the
 * third wrong entry. The constructor builds the widgets and starts a one-second timer, whose ticks
 * swap two padlock pictures lying in the same grid cell. The OK handler checks the entry and
 * counts the failures, while an event filter on the edit field catches the keys that end the
 * dialog. Every ending passes through done(), which stops the timer.
 */
#include "dlg_login.h"

#include "dialog_buttons.h"
#include "translate.h"

#include "platform/message_box.h"
#include "records/password_store.h"
#include "records/program_state.h"
#include "records/settings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

namespace brevik {
namespace {

// A padlock, its body in the given colour.
QPixmap lockPicture(const QColor& body) {
  // The shackle is drawn first and the body over it: the legs run down to y 28 and the body begins
  // at y 26, so their ends are covered.
  QPixmap pm(48, 56);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 90, 90), 6));
  p.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree from three o'clock, so 180 * 16 is the upper
  // half. The rectangle's middle is at y 4 + 17 = 21, where the arc ends at x 10 and x 38 and the
  // two legs start.
  p.drawArc(QRectF(10, 4, 28, 34), 0, 180 * 16);
  p.drawLine(QPointF(10, 21), QPointF(10, 28));
  p.drawLine(QPointF(38, 21), QPointF(38, 28));
  p.setPen(QPen(body.darker(150), 2));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(4, 26, 40, 28), 4, 4);
  p.setBrush(QColor(40, 40, 40));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(24, 37), 4, 4);
  p.drawRect(QRectF(22.5, 38, 3, 9));
  return pm;
}

}  // namespace

TLoginDlg::TLoginDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("LoginDlg"));
  auto* g = new QGridLayout(this);
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(lockPicture(QColor(220, 170, 30)));
  Image2 = new QLabel(this);
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->setPixmap(lockPicture(QColor(200, 40, 40)));
  lblLocked = new QLabel(QString::fromUtf8("本控制系统已加锁。"), this);
  lblLocked->setObjectName(QStringLiteral("lblLocked"));
  lblPass = new QLabel(QString::fromUtf8("请输入密码："), this);
  lblPass->setObjectName(QStringLiteral("lblPass"));
  EdtPass = new QLineEdit(this);
  EdtPass->setObjectName(QStringLiteral("EdtPass"));
  EdtPass->setEchoMode(QLineEdit::Password);
  EdtPass->setMinimumWidth(160);
  // The two pictures stand at the same place.
  g->addWidget(Image1, 0, 0, 3, 1, Qt::AlignTop);
  g->addWidget(Image2, 0, 0, 3, 1, Qt::AlignTop);
  g->addWidget(lblLocked, 0, 1);
  g->addWidget(lblPass, 1, 1);
  g->addWidget(EdtPass, 2, 1);
  const DialogButtons buttons = MakeOkCancel(this, "确认", &TLoginDlg::BtnOkClick);
  BtnOk = buttons.ok;
  BtnCancel = buttons.cancel;
  g->addLayout(buttons.row, 3, 0, 1, 2);
  // The edit field has the focus and gets key presses before the dialog does, so the filter has to
  // sit on the field.
  EdtPass->installEventFilter(this);

  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TLoginDlg::Timer1Timer);
  Timer1->start();

  FTries = 0;
  FTryLimit = 2;
  EdtPass->clear();
  // The flag and the visible picture must agree: false means Image2 is showing, and the first tick
  // turns to Image1.
  blink_ = false;
  Image1->setVisible(false);
  TranslateForm(gbChinese, this);
  if (gbChinese)
    BtnOk->setText(QString::fromUtf8("确认"));  // the translation file's "确定" is the other dialogs'
  setWindowTitle(LangText("系统解锁", "Unlock"));
}

void TLoginDlg::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  EdtPass->setFocus();
}

void TLoginDlg::Timer1Timer() {
  blink_ = !blink_;
  Image1->setVisible(blink_);
  Image2->setVisible(!blink_);
}

void TLoginDlg::BtnOkClick() {
  const bool right = CheckPassword(EdtPass->text());
  // Cleared after the check has read it, so that a retry starts with an empty field and the text
  // does not stay in the widget.
  EdtPass->clear();
  if (right) {
    accept();
    return;
  }
  ++FTries;
  const QString caption = LangText("口令验证", "password confirm");
  // With a limit of 2, the first and second wrong entries (FTries 1 and 2) leave the dialog open;
  // the third makes FTries 3 and rejects it.
  if (FTries <= FTryLimit) {
    platform::messageBox(this, LangText("您输入的密码是错误的！\r\r请重新输入！", "Invalid enter"), caption,
                         platform::MsgIcon::Warning);
    EdtPass->setFocus();
    return;
  }
  platform::messageBox(this, LangText("您是非法用户！", "Invalid user!"), caption,
                       platform::MsgIcon::Warning);
  reject();
}

bool TLoginDlg::eventFilter(QObject* watched, QEvent* e) {
  if (watched == EdtPass && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Esc, and Cancel (Ctrl+Break), end the dialog.
    if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Cancel ||
        (k->key() == Qt::Key_Pause && (k->modifiers() & Qt::ControlModifier))) {
      reject();
      // True ends the handling here; otherwise the key would travel on to the field and the dialog
      // after the reject.
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

// accept() and reject() both end in done(), so this one place stops the blinking however the
// dialog closes.
void TLoginDlg::done(int r) {
  Timer1->stop();
  QDialog::done(r);
}

}  // namespace brevik
