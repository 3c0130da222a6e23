/*
 * Pages through the records held in the instrument, one per request. The paging buttons send a
 * command and move RecordNo in the menu form; the record itself arrives later through onRecord,
 * which puts that number and the frame into the page text. Going back waits for the instrument's
 * reply before the menu returns.
 */
#include "ui/form9_record_pager.h"

#include "link/session.h"
#include "records/result_text.h"
#include "ui/form2_menu.h"
#include "ui/form7_result_view.h"
#include "ui/plorn.h"

namespace plorn {

TForm9::TForm9(Plorn& app) : PictureForm(app, "Form9", 441, 305, Picture::Background) {
  makeTitle(QStringLiteral("仪器试验结果查询 "));
  setWindowTitle(QStringLiteral("仪器试验结果查询"));
  RichEdit1 = makeRecordEdit(this, QRect(40, 52, 361, 180));
  SpeedButton1 = makeButton("SpeedButton1", QStringLiteral("上一页"), QRect(40, 248, 110, 40));
  SpeedButton2 = makeButton("SpeedButton2", QStringLiteral("下一页"), QRect(165, 248, 110, 40));
  SpeedButton3 = makeButton("SpeedButton3", QStringLiteral("返回"), QRect(290, 248, 110, 40));
  connect(SpeedButton1, &QToolButton::clicked, this, &TForm9::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TForm9::SpeedButton2Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TForm9::SpeedButton3Click);
}

void TForm9::SpeedButton1Click() {
  app_.session().send(DeviceCommand::PreviousRecord);
  // The number is counted on this side: after page 3 it becomes 2, and onRecord shows the next
  // frame under 2.
  --app_.Form2->RecordNo;
}

void TForm9::SpeedButton2Click() {
  app_.session().send(DeviceCommand::NextRecord);
  ++app_.Form2->RecordNo;
}

void TForm9::SpeedButton3Click() {
  TForm2* menu = app_.Form2;
  app_.session().sendExpectingReply(DeviceCommand::BackToMenu, ReplyKind::BackToMenu,
                                    [menu] { menu->backToMenu(); });
}

void TForm9::onStoreEmpty() {
  // The session's storeEmpty and record signals also go to Form10, so a hidden pager must ignore
  // them, or it would bring up its message and the menu during an upload.
  if (isVisible()) {
    RichEdit1->clear();
    app_.ShowMessage(QStringLiteral("仪器试验记录为空"));
    Close();
    app_.Form2->show();
  }
}

void TForm9::onRecord(const RecordFrame& r) {
  if (isVisible()) RichEdit1->setPlainText(shownText(pagerText(app_.Form2->RecordNo, r)));
}

}  // namespace plorn
