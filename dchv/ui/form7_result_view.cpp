/*
 * Shows the report of a finished test and turns the buttons into instrument commands. A result
 * frame arriving in onResult resets and hides the test panel, stops the session's Timer1, builds
 * the report, shows it and stores it on this computer. Storing and printing in the instrument are
 * separate commands; the confirmation of storing comes back through onStoredInInstrument.
 */
#include "ui/form7_result_view.h"

#include "link/session.h"
#include "protocol/test_state.h"
#include "records/result_text.h"
#include "ui/form2_menu.h"
#include "ui/form6_test_panel.h"
#include "ui/plorn.h"
#include "ui/result_saving.h"

namespace plorn {

// TForm9 builds its record page with this too, so a change here alters both windows. The parent
// owns the returned edit.
QPlainTextEdit* makeRecordEdit(QWidget* parent, const QRect& g) {
  auto* e = new QPlainTextEdit(parent);
  e->setObjectName(QStringLiteral("RichEdit1"));
  e->setReadOnly(true);
  e->setGeometry(g);
  QFont f = buttonFont();
  f.setPixelSize(16);
  f.setBold(false);
  e->setFont(f);
  return e;
}

TForm7::TForm7(Plorn& app) : PictureForm(app, "Form7", 441, 305, Picture::Background) {
  makeTitle(QStringLiteral("仪器试验结果"));
  setWindowTitle(QStringLiteral("仪器试验结果"));
  RichEdit1 = makeRecordEdit(this, QRect(40, 52, 361, 160));
  Label2 = makeLabel("Label2", QStringLiteral("试验结果自动保存到本地计算机."), QRect(40, 214, 361, 22));
  Label2->setStyleSheet(QStringLiteral("color: maroon; background: transparent;"));
  SpeedButton1 = makeButton("SpeedButton1", QStringLiteral("保存"), QRect(40, 248, 110, 40));
  SpeedButton3 = makeButton("SpeedButton3", QStringLiteral("打印"), QRect(165, 248, 110, 40));
  SpeedButton2 = makeButton("SpeedButton2", QStringLiteral("返回"), QRect(290, 248, 110, 40));
  connect(SpeedButton1, &QToolButton::clicked, this, &TForm7::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TForm7::SpeedButton2Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TForm7::SpeedButton3Click);
}

void TForm7::SpeedButton1Click() {
  app_.session().send(DeviceCommand::StoreResult);
}
void TForm7::SpeedButton3Click() {
  app_.session().send(DeviceCommand::PrintResult);
}

// Timer1 stops before the command goes out. The callback holds the menu pointer by value, so it
// doesn't depend on this function's locals after the return.
void TForm7::SpeedButton2Click() {
  TForm2* menu = app_.Form2;
  Session& link = app_.session();
  link.Timer1->stop();
  link.sendExpectingReply(DeviceCommand::BackToPanel, ReplyKind::BackToPanel,
                          [menu] { menu->backToPanel(); });
}

void TForm7::onResult(const ResultFrame& r) {
  TForm2* m = app_.Form2;
  TForm6* p = app_.Form6;
  // Close() only hides the panel, so lamps, arrows, button and state text go back to idle first;
  // otherwise the next show would bring back the look of the finished test.
  p->setLamps(LampPattern::Off);
  p->setArrowsVisible(false);
  p->SpeedButton8->setEnabled(true);
  p->setState(idleStateText());
  p->Close();
  show();
  app_.session().Timer1->stop();
  const QString stem = fileStem(r.date);
  m->ResultText = resultReport(m->TestMode, r);
  // Only the displayed copy has its line ends converted; ResultText and the stored report keep
  // "\r\n".
  RichEdit1->setPlainText(shownText(m->ResultText));
  SaveLiveResult(app_, stem, m->ResultText, m->TestMode, r);
}

void TForm7::onStoredInInstrument() {
  app_.ShowMessage(QStringLiteral("试验数据保存到仪器成功！"));
}

}  // namespace plorn
