#include "frm_set_entry.h"

#include "data/program_state.h"
#include "data/settings.h"
#include "data/translate.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace brevik {

TFrmSetEntry::TFrmSetEntry(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmSetEntry"));
  auto* v = new QVBoxLayout(this);
  RGChannelsNum = new QGroupBox(QString::fromUtf8("断口数(个)"), this);
  RGChannelsNum->setObjectName(QStringLiteral("RGChannelsNum"));
  auto* h = new QHBoxLayout(RGChannelsNum);
  const char* const texts[3] = {"3", "6", "12"};
  for (int i = 0; i < 3; ++i) {
    items[i] = new QRadioButton(QLatin1String(texts[i]), RGChannelsNum);
    h->addWidget(items[i]);
  }
  v->addWidget(RGChannelsNum);
  auto* buttons = new QHBoxLayout;
  BtnOk = new QPushButton(QString::fromUtf8("确定"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnOk->setDefault(true);
  BtnCancel = new QPushButton(QString::fromUtf8("取消"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  buttons->addStretch();
  buttons->addWidget(BtnOk);
  buttons->addWidget(BtnCancel);
  v->addLayout(buttons);
  connect(BtnOk, &QPushButton::clicked, this, &TFrmSetEntry::BtnOkClick);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

  const int item = gbSystemEntryNum - 1;
  if (item >= 0 && item < 3) items[item]->setChecked(true);
  TranslateForm(gbChinese, this);
  setWindowTitle(LangText("断口数设置", "Channels set"));
}

void TFrmSetEntry::BtnOkClick() {
  for (int i = 0; i < 3; ++i)
    if (items[i]->isChecked()) gbSystemEntryNum = i + 1;
  accept();
}

}  // namespace brevik
