/*
 * Builds the small about box: a two-line label and one button that accepts the dialogue, with the
 * widgets in its parent tree so that Qt deletes them along with it.
 */
#include "ui/about_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace varnex {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CAboutDlg"));
  setWindowTitle(QStringLiteral("关于 dazeduridu"));
  auto* v = new QVBoxLayout(this);
  v->addWidget(new QLabel(QStringLiteral("Varnex 变压器特性参数测试仪\n版本 1.0"), this));
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  v->addWidget(buttons);
}

}  // namespace varnex
