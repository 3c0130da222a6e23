/*
 * Turns a request into a modal QMessageBox and the button pressed back into a request bit.
 * showMessageBoxDialog chooses where the box runs: nowhere without a QApplication, directly on the
 * application's thread, or through a blocking queued call from another thread. Once installed as
 * presenter it is reached through messageBox, when no handler is set.
 */
#include "platform/message_box_dialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QThread>

namespace platform {
namespace {

QMessageBox::StandardButton toQt(int b) {
  switch (b) {
    case MbOk: return QMessageBox::Ok;
    case MbCancel: return QMessageBox::Cancel;
    case MbYes: return QMessageBox::Yes;
    case MbNo: return QMessageBox::No;
    case MbRetry: return QMessageBox::Retry;
    case MbAbort: return QMessageBox::Abort;
    case MbIgnore: return QMessageBox::Ignore;
  }
  return QMessageBox::NoButton;
}

int showRealBox(QWidget* parent, const MessageBoxRequest& r) {
  QMessageBox box(parent);
  box.setWindowTitle(r.caption);
  box.setText(r.text);
  switch (r.icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
  }
  int buttons = r.buttons ? r.buttons : MbOk;
  QMessageBox::StandardButtons qb;
  for (int b = 1; b <= MbIgnore; b <<= 1)
    if (buttons & b) qb |= toQt(b);
  box.setStandardButtons(qb);
  box.setDefaultButton(toQt(r.defaultButton ? r.defaultButton : firstButtonOf(buttons)));
  // A box with a short text would be narrower than its caption, and the
  // window manager would cut the caption ("系统提示" to "···"): the box is made
  // wide enough for the caption in a bold title font, the icon and the title
  // bar's buttons beside it.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    QFont title = box.font();
    title.setBold(true);
    const int width = QFontMetrics(title).horizontalAdvance(r.caption) + 160;
    // A spacer in a new last row across all columns sets a minimum width through the layout, which
    // sizes the box itself; its height of 0 adds no text row. The layout takes ownership of it.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  int res = box.exec();
  // exec() gives a Qt button value, so it is compared with the Qt form of each requested bit. A
  // result that matches none counts as a refusal: MbYes | MbNo then gives MbNo.
  for (int b = 1; b <= MbIgnore; b <<= 1)
    if ((buttons & b) && res == toQt(b)) return b;
  if (buttons & MbCancel) return MbCancel;
  if (buttons & MbNo) return MbNo;
  return firstButtonOf(buttons);
}

}  // namespace

int showMessageBoxDialog(QWidget* parent, const MessageBoxRequest& r) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || !qobject_cast<QApplication*>(app)) return firstButtonOf(r.buttons);
  // A blocking queued call to the thread's own event loop would deadlock, hence the test. The
  // asking thread waits, so capturing `r` and `result` by reference holds, but the application's
  // thread must be processing events.
  if (QThread::currentThread() != app->thread()) {
    int result = MbOk;
    // The caller's parent is dropped here: a box raised from another thread has none.
    QMetaObject::invokeMethod(app, [&] { result = showRealBox(nullptr, r); },
                              Qt::BlockingQueuedConnection);
    return result;
  }
  return showRealBox(parent, r);
}

void installMessageBoxDialog() {
  setMessageBoxPresenter(showMessageBoxDialog);
}

}  // namespace platform
