// The program's windows with a simulated instrument on a pseudo-terminal:
// Setup.ini names the pty, message boxes are recorded, the program folder is
// a temporary one, and the end of the program is only counted.
#pragma once

#include "dchv/dchv_sim.h"
#include "link/session.h"
#include "platform/atomic_file.h"
#include "platform/delay.h"
#include "platform/text_codec.h"
#include "testing/window_test.h"
#include "ui/form10_upload.h"
#include "ui/form1_start.h"
#include "ui/form2_menu.h"
#include "ui/form6_test_panel.h"
#include "ui/form7_result_view.h"
#include "ui/form8_local_data.h"
#include "ui/form9_record_pager.h"
#include "ui/parameter_form.h"
#include "ui/plorn.h"

#include "qstring_print.h"

#include <QDir>
#include <QSqlQuery>
#include <QVariant>

#include <memory>

class PlornTest : public WindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.start());
    writeSetup(QStringLiteral("COM1\r\n") + sim.portPath() + QStringLiteral("\r\n"));
  }
  void TearDown() override {
    app.reset();
    sim.stop();
  }
  void writeSetup(const QString& text) {
    ASSERT_TRUE(platform::writeFileAtomically(folder.file("Setup.ini"), platform::toGbk(text)));
  }
  void start() {
    app = std::make_unique<plorn::Plorn>();
    app->onTerminate = [this] { ++terminations; };
    app->Form1->show();
  }
  bool waitFor(const std::function<bool()>& cond, int ms = 4000) {
    return platform::waitUntil(cond, ms, 5);
  }
  // Starts, waits for the probe's answer and enters the menu.
  void startConnected() {
    start();
    ASSERT_TRUE(waitFor([&] { return app->Form1->SpeedButton1->isVisible(); }));
    app->Form1->SpeedButton1->click();
    ASSERT_TRUE(app->Form2->isVisible());
    sim.log().clear();
  }
  // The bytes the program sent since the log was cleared.
  QByteArray sent() const { return const_cast<sim::DchvSim&>(sim).log().received(); }
  bool waitSent(const QByteArray& tail, int ms = 4000) {
    return waitFor([&] { return sent().contains(tail); }, ms);
  }
  // Selects a mode on the menu and waits for its parameter form to be filled.
  plorn::TParameterForm* selectMode(QToolButton* button, plorn::TParameterForm* form) {
    button->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(waitFor([&] { return sim.screen() == sim::DchvSim::Screen::Parameters; }));
    processEvents(250);  // the echo
    return form;
  }
  void setTexts(plorn::TParameterForm* f, const QStringList& t) {
    f->MaskEdit1->setText(t[0]);
    f->MaskEdit2->setText(t[1]);
    f->MaskEdit3->setText(t[2]);
    f->MaskEdit4->setText(t[3]);
  }
  // Sends the parameters and enters the test.
  void enterTest(plorn::TParameterForm* f, int stage, const QStringList& texts) {
    f->ComboBox1->setCurrentIndex(stage);
    setTexts(f, texts);
    f->SpeedButton1->click();
    ASSERT_TRUE(waitFor([&] { return f->SpeedButton1->text() == plorn::enterTestCaption(); }))
        << sim.log().dump().toStdString();
    f->SpeedButton1->click();
    ASSERT_TRUE(app->Form6->isVisible());
    ASSERT_TRUE(waitFor([&] { return sim.screen() == sim::DchvSim::Screen::Test; }));
  }
  QStringList boxTexts() const {
    QStringList out;
    for (const auto& b : boxes.boxes()) out << b.text;
    return out;
  }
  QStringList dbRows(const char* table) {
    QStringList out;
    QSqlQuery q(app->store().database());
    q.exec(QStringLiteral("SELECT * FROM ") + QLatin1String(table));
    while (q.next()) {
      QStringList c;
      for (int i = 0; i < 6; ++i) c << q.value(i).toString();
      out << c.join('|');
    }
    return out;
  }
  QStringList dataFiles() const {
    return QDir(folder.file("Data")).entryList(QDir::Files, QDir::Name);
  }
  QByteArray dataFile(const QString& name) const {
    QByteArray b;
    platform::readWholeFile(folder.file("Data/" + name), &b);
    return b;
  }

  sim::DchvSim sim;
  std::unique_ptr<plorn::Plorn> app;
  int terminations = 0;
};
