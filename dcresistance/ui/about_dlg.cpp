/*
 * Lays out a fixed text and one confirm button in a vertical layout; the button's click goes
 * straight to QDialog::accept, and the child widgets belong to the dialog, so Qt deletes them with
 * it.
 */
#include "ui/about_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvex {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CAboutDlg"));
  setWindowTitle(QString::fromUtf8("关于 Quorvex"));
  auto* v = new QVBoxLayout(this);
  v->addWidget(new QLabel(QString::fromUtf8("Quorvex 1.0 版\n三通道助磁直流电阻测试仪"), this));
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QString::fromUtf8("确定"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("IDOK"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  v->addWidget(buttons);
}

}  // namespace quorvex
