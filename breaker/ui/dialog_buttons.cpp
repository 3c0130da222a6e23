/*
 * Builds the shared button row: the buttons belong to the dialog, the caller must add the row to
 * its layout, and Cancel is connected here while OK is left to the caller.
 */
#include "dialog_buttons.h"

namespace brevik {

DialogButtons MakeOkCancel(QDialog* dialog, const char* okCaption) {
  DialogButtons b;
  b.row = new QHBoxLayout;
  b.ok = new QPushButton(QString::fromUtf8(okCaption), dialog);
  b.ok->setObjectName(QStringLiteral("BtnOk"));
  b.ok->setDefault(true);
  b.cancel = new QPushButton(QString::fromUtf8("取消"), dialog);
  b.cancel->setObjectName(QStringLiteral("BtnCancel"));
  b.row->addStretch();
  b.row->addWidget(b.ok);
  b.row->addWidget(b.cancel);
  QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return b;
}

}  // namespace brevik
