#include "frm_about.h"

#include "frm_main.h"
#include "main_dialogs.h"
#include "pictures.h"
#include "translate.h"

#include "records/program_state.h"
#include "records/settings.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brevik {

TFrmAbout::TFrmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmAbout"));
  auto* top = new QVBoxLayout(this);
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(panel);
  Image1 = new QLabel(panel);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(ProgramIcon().pixmap(48, 48));
  Image1->setAlignment(Qt::AlignTop);
  lblSystemtitle = new QLabel(panel);
  lblSystemtitle->setObjectName(QStringLiteral("lblSystemtitle"));
  QFont big = lblSystemtitle->font();
  big.setBold(true);
  // The title grows in proportion to the default font: 9 points become 11.25.
  big.setPointSizeF(big.pointSizeF() * 1.25);
  lblSystemtitle->setFont(big);
  lblVersion = new QLabel(panel);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  lblDate = new QLabel(QStringLiteral("2016-7-16"), panel);
  lblDate->setObjectName(QStringLiteral("lblDate"));
  lblRights = new QLabel(QString::fromUtf8("版权所有 (C) 2016 Kelvo，保留所有权利。"), panel);
  lblRights->setObjectName(QStringLiteral("lblRights"));
  // The picture spans all four text rows in column 0, and its top alignment keeps it level with
  // the title.
  grid->addWidget(Image1, 0, 0, 4, 1);
  grid->addWidget(lblSystemtitle, 0, 1);
  grid->addWidget(lblVersion, 1, 1);
  grid->addWidget(lblDate, 2, 1);
  grid->addWidget(lblRights, 3, 1);
  grid->setHorizontalSpacing(16);
  top->addWidget(panel);
  auto* buttons = new QHBoxLayout();
  BtnOk = new QPushButton(QString::fromUtf8("确定"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnOk->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(BtnOk);
  buttons->addStretch(1);
  top->addLayout(buttons);
  connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
  // The title and version labels are empty until FormCreate fills them, so it has to run before
  // sizeHint is taken; otherwise the fixed size would leave them out.
  FormCreate();
  setFixedSize(sizeHint());
}

void TFrmAbout::FormCreate() {
  // Translation goes first, so that the texts set below have the last word.
  TranslateForm(gbChinese, this);
  // "BtnOk" is another dialog's button in the translation files.
  BtnOk->setText(LangText("确定", "OK"));
  setWindowTitle(LangText("关于", "About"));
  lblSystemtitle->setText(QStringLiteral("dorevodedi(V3.6)"));
  lblVersion->setText(QString::fromUtf8("版本3.6"));
}

void RunAboutDialog(TFrmMain& main) {
  // The dialog lives on the stack: exec blocks until it is closed, and its destructor then
  // detaches it from the main window.
  TFrmAbout frm(&main);
  frm.exec();
}

}  // namespace brevik
