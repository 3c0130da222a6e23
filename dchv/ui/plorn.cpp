/*
 * Owns the result store, the session and the ten windows, and ties them together. The constructor
 * builds every window before connecting the session's signals, so replies find their receivers in
 * place. During the run the windows reach each other and the session through this object.
 * Terminate winds the program down once; the destructor frees the windows.
 */
#include "ui/plorn.h"

#include "link/session.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"
#include "ui/form10_upload.h"
#include "ui/form1_start.h"
#include "ui/form2_menu.h"
#include "ui/form6_test_panel.h"
#include "ui/form7_result_view.h"
#include "ui/form8_local_data.h"
#include "ui/form9_record_pager.h"
#include "ui/parameter_form.h"

#include <QCoreApplication>

namespace plorn {

Plorn::Plorn()
    : store_(std::make_unique<ResultStore>(platform::programFolder("Plorn"))),
      session_(std::make_unique<Session>()) {
  // A replaceable hook: Terminate calls whatever is set here and skips it when empty.
  onTerminate = [] { QCoreApplication::quit(); };
  Form1 = new TForm1(*this);
  Form2 = new TForm2(*this);
  Form3 = new TForm3(*this);
  Form4 = new TForm4(*this);
  Form5 = new TForm5(*this);
  Form6 = new TForm6(*this);
  Form7 = new TForm7(*this);
  Form8 = new TForm8(*this);
  Form9 = new TForm9(*this);
  Form10 = new TForm10(*this);
  connectSession();
}

// Each reply goes to the windows it concerns; where two windows take one
// reply, in the order written here.
void Plorn::connectSession() {
  Session* s = session_.get();
  connect(s, &Session::connected, Form1, &TForm1::onConnected);
  // Signals connected directly run their slots in connection order, so Form10 handles an empty
  // store before Form9 does.
  connect(s, &Session::storeEmpty, Form10, &TForm10::storeEmpty);
  connect(s, &Session::storeEmpty, Form9, &TForm9::onStoreEmpty);
  // All three forms get every echo and acknowledgement; each compares the mode and takes only its
  // own.
  for (TParameterForm* f : {static_cast<TParameterForm*>(Form3), static_cast<TParameterForm*>(Form4),
                            static_cast<TParameterForm*>(Form5)}) {
    connect(s, &Session::parameterEcho, f, &TParameterForm::onParameterEcho);
    connect(s, &Session::parametersAccepted, f, &TParameterForm::onParametersAccepted);
  }
  connect(s, &Session::highVoltageOn, Form6, &TForm6::onHighVoltageOn);
  connect(s, &Session::highVoltageOff, Form6, &TForm6::onHighVoltageOff);
  connect(s, &Session::threeQuarterU, Form6, &TForm6::onThreeQuarterU);
  connect(s, &Session::backToMenu, Form2, &TForm2::backToMenu);
  connect(s, &Session::backToPanel, Form2, &TForm2::backToPanel);
  connect(s, &Session::storedInInstrument, Form7, &TForm7::onStoredInInstrument);
  connect(s, &Session::status, Form6, &TForm6::onStatus);
  connect(s, &Session::result, Form7, &TForm7::onResult);
  connect(s, &Session::record, Form9, &TForm9::onRecord);
  connect(s, &Session::record, Form10, &TForm10::onRecord);
  connect(s, &Session::connectionLost, Form2, &TForm2::connectionLost);
  connect(s, &Session::testLeft, Form6, &TForm6::onTestLeft);
}

Plorn::~Plorn() {
  // Set first, so a Terminate() call while the windows are going away returns at once instead of
  // touching deleted ones. The windows go in reverse order of creation, while store_ and session_
  // still exist, because members are destroyed after this body.
  terminated_ = true;
  delete Form10;
  delete Form9;
  delete Form8;
  delete Form7;
  delete Form6;
  delete Form5;
  delete Form4;
  delete Form3;
  delete Form2;
  delete Form1;
}

// Any other letter gives nullptr, which callers must check for.
TParameterForm* Plorn::parameterForm(char letter) const {
  switch (letter) {
    case 'M': return Form3;
    case 'A': return Form4;
    case 'O': return Form5;
  }
  return nullptr;
}

QString Plorn::folder() const { return store_->folder(); }

void Plorn::ShowMessage(const QString& text) {
  QWidget* parent = nullptr;
  // The first visible window in this list becomes the parent, so the order is a priority: the
  // result view wins over the panel, and the menu and start window come last. With none visible
  // the box has no parent.
  for (QWidget* w : std::initializer_list<QWidget*>{Form7, Form9, Form6, Form3, Form4, Form5, Form2, Form1})
    if (w && w->isVisible()) {
      parent = w;
      break;
    }
  platform::messageBox(parent, text, caption(), platform::MsgIcon::None);
}

void Plorn::Terminate() {
  // Makes a second call harmless, for example one caused by the shutdown steps below.
  if (terminated_) return;
  terminated_ = true;
  // The session, both timers and the panel's queued command steps are stopped before the windows
  // are hidden, so none of them acts on a closed program.
  session_->end();
  Form1->Timer1->stop();
  Form10->Timer1->stop();
  Form6->stopSequences();
  for (QWidget* w : std::initializer_list<QWidget*>{Form10, Form9, Form8, Form7, Form6, Form5, Form4,
                                                    Form3, Form2, Form1})
    w->hide();
  // Runs last, when everything is stopped and hidden; by default it ends the event loop.
  if (onTerminate) onTerminate();
}

}  // namespace plorn
