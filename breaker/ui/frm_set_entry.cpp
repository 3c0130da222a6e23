/*
 * The dialog edits one global: the constructor checks the radio button that gbSystemEntryNum
 * selects, and OK writes the number of the checked button back.
 */
#include "frm_set_entry.h"

#include "dialog_buttons.h"
#include "translate.h"

#include "records/program_state.h"
#include "records/settings.h"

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
  const DialogButtons buttons = MakeOkCancel(this, "确定", &TFrmSetEntry::BtnOkClick);
  BtnOk = buttons.ok;
  BtnCancel = buttons.cancel;
  v->addLayout(buttons.row);

  // The setting counts from 1, so 2 checks items[1], "6". A value outside 1 to 3 leaves every
  // button clear.
  const int item = gbSystemEntryNum - 1;
  if (item >= 0 && item < 3) items[item]->setChecked(true);
  TranslateForm(gbChinese, this);
  setWindowTitle(LangText("断口数设置", "Channels set"));
}

void TFrmSetEntry::BtnOkClick() {
  // With no button checked the setting keeps its value, and the dialog still closes as accepted.
  for (int i = 0; i < 3; ++i)
    if (items[i]->isChecked()) gbSystemEntryNum = i + 1;
  accept();
}

}  // namespace brevik
