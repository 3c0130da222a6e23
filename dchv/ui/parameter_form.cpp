/*
 * Lets the operator enter test parameters, checks and sends them, and then starts the test. One
 * class serves the three modes; mode_ selects texts, layout, checks and the replies a form takes.
 * SpeedButton1 has two roles told apart by its caption: it first sends the parameters, and after
 * the instrument accepts them lockForEntry turns it into the button that enters the test. Entering
 * fills the test panel from the inputs, then swaps the windows.
 */
#include "ui/parameter_form.h"

#include "link/session.h"
#include "protocol/parameter_input.h"
#include "ui/form2_menu.h"
#include "ui/form6_test_panel.h"
#include "ui/plorn.h"


namespace plorn {

QString parameterSetCaption() { return QStringLiteral("参数设置"); }
QString enterTestCaption() { return QStringLiteral("进入试验"); }

namespace {

struct FormText {
  const char* title;
  const char* captions[4];
  const char* units[4];
};

// Manual and automatic share one field order. The arrester form has no test voltage, so its
// overvoltage setting comes first and its current second instead of third; fillFromEcho and
// enterTest rely on these positions.
FormText formText(TestMode m) {
  if (m == TestMode::Arrester)
    return {"MOA  ",
            {"过压整定：     ", "试验电流：     ", "试验时间：     ", "0.75%时间：    "},
            {"kV", "uA", "秒", "秒"}};
  return {m == TestMode::Manual ? "手动升压  " : "自动升压  ",
          {"试验电压：     ", "过压整定：     ", "限定电流：     ", "加压 时间：    "},
          {"kV", "kV", "uA", "秒"}};
}

}  // namespace

TParameterForm::TParameterForm(Plorn& app, const char* name, TestMode mode)
    : PictureForm(app, name, 441, 305, Picture::Background), mode_(mode) {
  const FormText t = formText(mode);
  makeTitle(QString::fromUtf8(t.title));
  setWindowTitle(QString::fromUtf8(t.title).trimmed());
  QFont f = buttonFont();
  f.setPixelSize(18);
  // Serves both the captions and the units. Units are first made at the caption's place and then
  // moved by setGeometry.
  auto caption = [&](const char* objName, const QString& text, int y) {
    QLabel* l = makeLabel(objName, text, QRect(60, y, 150, 28));
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: rgb(10,20,70); background: transparent;"));
    return l;
  };
  caption("Label2", QStringLiteral("倍压节数：     "), 62);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->addItems({QStringLiteral("单节"), QStringLiteral("双节"), QStringLiteral("三节"),
                       QStringLiteral("四节")});
  ComboBox1->setPlaceholderText(QStringLiteral("单节"));
  // Index -1 selects nothing and shows the placeholder "单节", so manual and arrester look preset
  // while the check receives -1 as the stage.
  ComboBox1->setCurrentIndex(mode == TestMode::Automatic ? 0 : -1);
  ComboBox1->setGeometry(215, 62, 110, 28);
  const ParameterLayout& layout = parameterLayout(mode);
  for (int i = 0; i < 4; ++i) {
    // Rows are 36 pixels apart: y is 98, 134, 170 and 206, which leaves the buttons clear at 250.
    const int y = 98 + i * 36;
    // Captions become Label3 to Label6 and units Label7 to Label10. The temporary name lives until
    // the call ends, and makeLabel copies it into a QString.
    caption(QStringLiteral("Label%1").arg(3 + i).toLatin1().constData(), QString::fromUtf8(t.captions[i]), y);
    auto* e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("MaskEdit%1").arg(i + 1));
    e->setGeometry(215, y, 110, 28);
    e->setText(layout.fields[static_cast<size_t>(i)].resetText);
    QLabel* unit = caption(QStringLiteral("Label%1").arg(7 + i).toLatin1().constData(),
                           QString::fromUtf8(t.units[i]), y);
    unit->setGeometry(332, y, 50, 28);
    (i == 0 ? MaskEdit1 : i == 1 ? MaskEdit2 : i == 2 ? MaskEdit3 : MaskEdit4) = e;
  }
  SpeedButton1 = makeButton("SpeedButton1", parameterSetCaption(), QRect(70, 250, 130, 40));
  SpeedButton2 = makeButton("SpeedButton2", QStringLiteral("返回"), QRect(241, 250, 130, 40));
  connect(SpeedButton1, &QToolButton::clicked, this, &TParameterForm::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TParameterForm::SpeedButton2Click);
}

// Expects 0 to 3; any other index gives MaskEdit4.
QLineEdit* TParameterForm::edit(int i) const {
  return i == 0 ? MaskEdit1 : i == 1 ? MaskEdit2 : i == 2 ? MaskEdit3 : MaskEdit4;
}

void TParameterForm::setCaption(const QString& caption) { SpeedButton1->setText(caption); }

void TParameterForm::fillFromEcho(const ParameterEcho& e) {
  setCaption(parameterSetCaption());
  // The box has four entries, so a stage of 0 to 3 is selected and anything else clears the
  // selection.
  ComboBox1->setCurrentIndex(e.stage >= 0 && e.stage < ComboBox1->count() ? e.stage : -1);
  MaskEdit1->setText(tenthsFixedText(e.fields[0]));
  // The second field is a current in arrester mode and a voltage in the others, hence the two
  // formats.
  MaskEdit2->setText(mode_ == TestMode::Arrester ? unsignedText(e.fields[1])
                                                 : tenthsFixedText(e.fields[1]));
  MaskEdit3->setText(unsignedText(e.fields[2]));
  MaskEdit4->setText(unsignedText(e.fields[3]));
}

// The inputs are locked so that the values shown, which enterTest copies to the panel, stay the
// ones the instrument accepted.
void TParameterForm::lockForEntry() {
  setCaption(enterTestCaption());
  ComboBox1->setEnabled(false);
  for (int i = 0; i < 4; ++i) edit(i)->setReadOnly(true);
}

// The caption is left alone here; fillFromEcho sets it back to "参数设置".
void TParameterForm::unlock() {
  ComboBox1->setEnabled(true);
  for (int i = 0; i < 4; ++i) edit(i)->setReadOnly(false);
}

void TParameterForm::onParameterEcho(const ParameterEcho& e) {
  // Plorn connects the echo signal to all three forms, so the forms of the other modes must drop
  // it.
  if (e.mode != mode_) return;
  fillFromEcho(e);
  show();
  app_.Form6->Close();
}

void TParameterForm::onParametersAccepted(char letter) {
  if (modeFromLetter(letter) == mode_) lockForEntry();
}

void TParameterForm::SpeedButton1Click() {
  // The caption is the state itself. Changing its text anywhere but through enterTestCaption()
  // would make this comparison fail and send parameters instead of entering the test.
  if (SpeedButton1->text() == enterTestCaption()) enterTest();
  else sendParameters();
}

void TParameterForm::sendParameters() {
  const QStringList texts = {MaskEdit1->text(), MaskEdit2->text(), MaskEdit3->text(),
                             MaskEdit4->text()};
  const ParameterCheck c = checkParameters(mode_, ComboBox1->currentIndex(), texts);
  if (!c.ok) {
    app_.ShowMessage(c.message);
    // Fields 0 to 3 are the line edits; 4 stands for the stage box, which edit() cannot return.
    if (c.badField == 4) {
      ComboBox1->setFocus();
      return;
    }
    QLineEdit* bad = edit(c.badField);
    // Depending on the check, the bad text is replaced by the field's reset text or kept and
    // selected for retyping.
    if (c.resetField) bad->setText(parameterLayout(mode_).fields[static_cast<size_t>(c.badField)].resetText);
    else bad->selectAll();
    bad->setFocus();
    return;
  }
  // Reached only with values that passed the check. The menu form keeps the set voltage in tenths,
  // and the frame goes out last.
  app_.Form2->SetVoltage = c.setVoltageTenths;
  app_.Form2->CurrentLimit = c.currentLimit;
  app_.session().sendBytes(buildParameterFrame(c.values));
}

void TParameterForm::enterTest() {
  TForm2* menu = app_.Form2;
  // When the send fails nothing has changed yet: the form stays locked and the same button can try
  // again.
  if (!app_.session().send(DeviceCommand::EnterTest)) return;
  menu->TestMode = testModeText(mode_);
  TForm6* panel = app_.Form6;
  const bool arrester = mode_ == TestMode::Arrester;
  panel->Label1->setText(menu->TestMode + QStringLiteral("  "));
  panel->Label5->setText((arrester ? QStringLiteral("过压整定：") : QStringLiteral("试验电压：")) +
                         MaskEdit1->text() + QStringLiteral("kV   "));
  // The current limit is the second field for the arrester and the third otherwise.
  panel->Label6->setText(QStringLiteral("限定电流：") + (arrester ? MaskEdit2 : MaskEdit3)->text() +
                         QStringLiteral("uA   "));
  // With nothing selected, the panel shows the placeholder the operator saw.
  const QString stage = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : ComboBox1->placeholderText();
  panel->Label7->setText(QStringLiteral("倍压节数：") + stage + QStringLiteral("  "));
  panel->clearValues();
  // Close() only hides the form, so it is unlocked now for its next use. This comes after the
  // texts were copied.
  unlock();
  Close();
  panel->show();
  // A manual test leaves Timer1 alone; the other two modes start it once the panel is up.
  if (mode_ != TestMode::Manual) app_.session().Timer1->start();
}

void TParameterForm::SpeedButton2Click() {
  // The menu returns only through the callback, while the inputs are unlocked at once.
  app_.session().sendExpectingReply(DeviceCommand::BackToMenu, ReplyKind::BackToMenu,
                                    [this] { app_.Form2->backToMenu(); });
  unlock();
}

TForm3::TForm3(Plorn& app) : TParameterForm(app, "Form3", TestMode::Manual) { dragger_->attach(this); }
TForm4::TForm4(Plorn& app) : TParameterForm(app, "Form4", TestMode::Automatic) {}
TForm5::TForm5(Plorn& app) : TParameterForm(app, "Form5", TestMode::Arrester) {}

}  // namespace plorn
