// The clock, calibration, stored-record, link-settings and about dialogs of
// the main window, against the breaker simulator over RS-232 and the USB
// socket pipes.
#include "ui_fixture.h"

#include "frm_about.h"
#include "frm_comm.h"
#include "frm_get_record_data.h"
#include "frm_system.h"
#include "frm_voltage_check.h"
#include "main_dialogs.h"
#include "main_state.h"

#include "link/calibration.h"
#include "link/comm_port.h"
#include "protocol/device_cmd.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace brevik::testing {
namespace {

// The one-digit minute and second make the zero padding of the boxes show ("05", "09").
const QDateTime kFixedTime(QDate(2026, 12, 26), QTime(19, 5, 9));

// Gives two upper-case digits per byte with a space between, so whole frames can be compared with
// literals such as "F1 AA 55".
QString hexOf(const QByteArray& b) {
  QStringList parts;
  // The cast matters where char is signed: 0xF0 would be -16 and would not print as two digits,
  // while as uint8_t it is 240 and gives F0.
  for (char c : b)
    parts << QStringLiteral("%1").arg(static_cast<uint8_t>(c), 2, 16, QLatin1Char('0')).toUpper();
  return parts.join(' ');
}

// Runs fn on the next modal dialog of type D once it shows.
template <typename D>
void onModal(std::function<void(D*)> fn) {
  // A modal dialog blocks its caller until it closes, so fn is set up before the call that opens
  // the dialog and runs from a timer inside the dialog's own event loop. Callers may capture
  // locals by reference as long as that call returns before they go out of scope.
  auto* t = new QTimer();
  t->setInterval(10);
  QObject::connect(t, &QTimer::timeout, [t, fn] {
    // With no modal widget, or one of another type, the cast gives null and the timer tries again
    // 10 ms later.
    if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
      // Stopped before fn runs: fn clicks buttons that may run an event loop of their own, and
      // another timeout there would call fn a second time. The timer is inside its own signal
      // here, so it is deleted later and not at once.
      t->stop();
      t->deleteLater();
      fn(d);
    }
  });
  t->start();
}

class DialogsTest : public MainWindowTest {
 protected:
  // currentTime is static and outlives the test that replaced it. Without this reset a later clock
  // dialog would still show kFixedTime.
  void TearDown() override {
    TFrmSystem::currentTime = [] { return QDateTime::currentDateTime(); };
    MainWindowTest::TearDown();
  }
  QStringList serialRequests() const {
    QStringList out;
    for (const QByteArray& r : sim->requests()) out << hexOf(r);
    return out;
  }
  // An empty string stands for no request, so a comparison simply fails where last() on an empty
  // list would not be allowed.
  QString lastSerialRequest() const {
    const QStringList r = serialRequests();
    return r.isEmpty() ? QString() : r.last();
  }
  // The clock commands and the handshake are recorded here without the AA 55 that ends the serial
  // frames: "F1" against "F1 AA 55".
  QString lastUsbRequest() const {
    const auto r = usbDevice->requests();
    return r.empty() ? QString() : hexOf(r.back());
  }
  // Order is year to second, so mid(0, 5) on the result drops just the seconds.
  static QStringList boxTexts(const TFrmSystem& f) {
    return {f.EdtYear->text(), f.EdtMonth->text(),  f.EdtDay->text(),
            f.EdtHour->text(), f.EdtMinute->text(), f.EdtSecond->text()};
  }
  // The USB side of the simulator, for a switch from RS-232 to USB.
  void serveUsb() {
    // The device shares the instrument of the serial simulator, so a mode or clock changed over
    // one link is seen over the other. The socket path is asked for after start() has succeeded,
    // and the variable has to be set before the program opens its USB link.
    SetBrantzLibraryPath(QStringLiteral(BRANTZ_LIBRARY_FILE));
    usbDevice = std::make_unique<sim::BreakerUsbDevice>(sim->sharedInstrument());
    QString error;
    ASSERT_TRUE(usbDevice->start(QString(), &error)) << error.toStdString();
    qputenv(usb::kSocketEnv, usbDevice->socketPath().toLocal8Bit());
  }
};

// ------------------------------------------------------------------ clock

TEST_F(DialogsTest, ClockDialogShowsTheComputersTimeSetsItAndReadsTheInstrument) {
  TFrmMain& w = open();
  // Set before the dialog is built, because the boxes are checked straight after construction,
  // before show().
  TFrmSystem::currentTime = [] { return kFixedTime; };
  TFrmSystem frm(&w);
  EXPECT_EQ(frm.windowTitle(), QString::fromUtf8("系统时间设置"));
  EXPECT_EQ(boxTexts(frm), (QStringList{"2026", "12", "26", "19", "05", "09"}));
  EXPECT_TRUE(frm.EdtYear->isReadOnly());
  frm.show();
  sim->clearRequests();
  frm.BtnTimeSet->click();
  // F0 is the command and 06 the number of data bytes. Then come the year less 2000 (26 is 1A),
  // month 12 (0C), day 26 (1A), hour 19 (13), minute 05 and second 09, each as a plain binary
  // byte, and AA 55 ends the frame.
  EXPECT_EQ(serialRequests(), QStringList{"F0 06 1A 0C 1A 13 05 09 AA 55"});
  // The boxes are not touched by a set; a read shows the instrument's clock.
  sim->instrument().setClock(QDateTime(QDate(2031, 2, 3), QTime(4, 5, 6)));
  frm.BtnTimeRead->click();
  EXPECT_EQ(lastSerialRequest(), "F1 AA 55");
  QStringList shown = boxTexts(frm);
  // The seconds are left out, since the instrument's clock may move on between setClock and the
  // read.
  EXPECT_EQ(shown.mid(0, 5), (QStringList{"2031", "02", "03", "04", "05"}));
  // Short and long clock replies leave the boxes as they were.
  for (int length : {5, 7}) {
    // The clock is moved to 2040 so that a reply of the wrong length, if it were taken, would
    // change the boxes and be noticed.
    sim->instrument().setClock(QDateTime(QDate(2040, 1, 1), QTime(1, 1, 1)));
    sim->instrument().setClockReplyLength(length);
    frm.BtnTimeRead->click();
    EXPECT_EQ(boxTexts(frm).mid(0, 5), shown.mid(0, 5));
  }
  // A reply of the wrong length is dropped without a message; the failure box below comes when
  // there is no reply at all.
  EXPECT_EQ(boxes.count(), 0) << boxes.lastText().toStdString();
  // No reply: the failure message, boxes unchanged.
  sim::Faults quiet;
  quiet.noReply = true;
  sim->setFaults(quiet);
  frm.BtnTimeRead->click();
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("读取系统时间失败！"));
  EXPECT_EQ(boxes.boxes().back().caption, ProductTitle());
  EXPECT_EQ(boxTexts(frm).mid(0, 5), shown.mid(0, 5));
  sim->clearFaults();
  frm.BtnCancel->click();
  EXPECT_FALSE(frm.isVisible());
}

TEST_F(DialogsTest, ClockDialogOverUsbInEnglish) {
  TFrmMain& w = open(true);
  // Cleared after open() but before the dialog is built, as its title and button texts are checked
  // right after construction.
  gbChinese = false;
  TFrmSystem::currentTime = [] { return kFixedTime; };
  TFrmSystem frm(&w);
  EXPECT_EQ(frm.windowTitle(), "System Time");
  EXPECT_EQ(frm.BtnCancel->text(), "Exit");
  frm.BtnTimeSet->click();
  EXPECT_EQ(lastUsbRequest(), "F0 06 1A 0C 1A 13 05 09");
  // Two seconds of slack cover the time that passes between the set and this check.
  EXPECT_LE(std::abs(sim->instrument().clock().secsTo(kFixedTime)), 2);
  sim->instrument().setClock(QDateTime(QDate(2030, 7, 8), QTime(9, 10, 11)));
  frm.BtnTimeRead->click();
  EXPECT_EQ(lastUsbRequest(), "F1");
  EXPECT_EQ(boxTexts(frm).mid(0, 5), (QStringList{"2030", "07", "08", "09", "10"}));
  sim->instrument().setRefused(cmdSetClock, true);
  frm.BtnTimeSet->click();
  EXPECT_EQ(boxes.lastText(), "Failed to set system time!");
}

// ------------------------------------------------------------ calibration

TEST_F(DialogsTest, CalibrationShowsTheReportsThenTheEnd) {
  TFrmMain& w = open();
  sim::BreakerInstrument::Calibration plan;
  // Each pair is the set voltage and the sampled voltage, so the last one must leave 220 and 219
  // in the two boxes.
  plan.reports = {{220, 205}, {220, 219}};
  plan.intervalMs = 600;
  plan.endDelayMs = 2500;  // the last report is polled before the end comes
  sim->instrument().setCalibration(plan);
  // A stale acknowledgement before "校准" ends nothing: the poll has not started.
  gReplyBuf = QByteArray::fromHex("F4AA55");
  TFrmVoltageCheck frm(&w);
  frm.show();
  EXPECT_EQ(frm.windowTitle(), QString::fromUtf8("电压校准"));
  EXPECT_TRUE(frm.EdtSetVoltage->text().isEmpty());
  EXPECT_FALSE(frm.Timer2->isActive());
  // Runs events for 1.2 s so that a poll, if one were active, could find the stale acknowledgement
  // and change the title.
  processEvents(1200);
  EXPECT_EQ(frm.windowTitle(), QString::fromUtf8("电压校准"));

  frm.BtnOk->click();
  ASSERT_TRUE(platform::waitUntil([&] { return lastSerialRequest() == "F4 AA 55"; }, 3000));
  EXPECT_EQ(frm.windowTitle(), QString::fromUtf8("电压校准--正在校准，请稍候..."));
  EXPECT_FALSE(frm.BtnOk->isEnabled());
  EXPECT_TRUE(frm.Image1->isVisible());
  EXPECT_TRUE(frm.Timer1->isActive());
  const int frameBefore = frm.frame();
  ASSERT_TRUE(platform::waitUntil([&] { return !frm.EdtSetVoltage->text().isEmpty(); }, 5000));
  EXPECT_NE(frm.frame(), frameBefore);  // the animation runs
  EXPECT_EQ(frm.EdtSetVoltage->text(), "220");
  // The first report puts 205 here, so waiting for 219 shows that the second report replaced it.
  // The button stays disabled because reports alone do not end the calibration.
  ASSERT_TRUE(platform::waitUntil([&] { return frm.EdtSampleVoltage->text() == "219"; }, 5000));
  EXPECT_FALSE(frm.BtnOk->isEnabled());
  ASSERT_TRUE(platform::waitUntil([&] { return frm.BtnOk->isEnabled(); }, 8000));
  EXPECT_EQ(frm.windowTitle(), QString::fromUtf8("电压校准--电压校准完毕！"));
  EXPECT_EQ(frm.EdtSampleVoltage->text(), "219");
  EXPECT_FALSE(frm.Image1->isVisible());
  EXPECT_FALSE(frm.Timer1->isActive());

  plan.reports = {{110, 100}};
  plan.endDelayMs = -1;
  plan.succeeds = false;
  sim->instrument().setCalibration(plan);
  // The wait below relies on this click having disabled BtnOk: a button still enabled would end it
  // at once, before the failure title is set.
  frm.BtnOk->click();
  ASSERT_TRUE(platform::waitUntil([&] { return frm.BtnOk->isEnabled(); }, 8000));
  EXPECT_EQ(frm.windowTitle(), QString::fromUtf8("电压校准--电压校准失败！"));
  EXPECT_EQ(boxes.count(), 0);
  frm.close();
  EXPECT_FALSE(gbWaiting);
}

TEST_F(DialogsTest, CalibrationOverUsbCannotBeWritten) {
  TFrmMain& w = open(true);
  gbChinese = false;
  EXPECT_FALSE(w.MMvoltageverify->isEnabled());
  // The menu item is disabled over USB, so the dialog is built directly to reach the failing
  // write. The failure must leave the button usable and no calibration running.
  TFrmVoltageCheck frm(&w);
  EXPECT_EQ(frm.windowTitle(), "voltage verify");
  EXPECT_EQ(frm.BtnOk->text(), "Calibrate");
  frm.BtnOk->click();
  EXPECT_EQ(boxes.lastText(), "Failed to voltage verify!");
  EXPECT_TRUE(frm.BtnOk->isEnabled());
  EXPECT_FALSE(frm.calibrating());
}

// --------------------------------------------------------- stored records

TEST_F(DialogsTest, TheRecordDialogTakesTypedNumbersAndItsUpDownStaysInTheCount) {
  TFrmGetRecordData frm;
  EXPECT_EQ(frm.windowTitle(), QString::fromUtf8("历史记录"));
  frm.SetRecordCount(3);
  EXPECT_EQ(frm.recordCount(), 3);
  EXPECT_EQ(frm.EdtRecord->text(), "1");
  // Five steps up from 1 with a count of 3 go 2, 3 and then stay at 3.
  for (int i = 0; i < 5; ++i) frm.UpDown1->stepBy(1);
  EXPECT_EQ(frm.EdtRecord->text(), "3");
  frm.show();
  frm.EdtRecord->setText("0");  // the last test
  frm.BtnHistoryRead->click();
  EXPECT_EQ(frm.result(), QDialog::Accepted);
  EXPECT_EQ(frm.recordNo(), 0);
  // Typed numbers are checked against 0 to 100, not against the count of 3 set above. 101 and -1
  // lie just outside; "abc" and the empty box are refused with the same message.
  for (const char* bad : {"101", "-1", "abc", ""}) {
    SCOPED_TRACE(bad);
    boxes.clear();
    frm.show();
    frm.EdtRecord->setText(QString::fromLatin1(bad));
    frm.BtnHistoryRead->click();
    EXPECT_TRUE(frm.isVisible());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.lastText(), QString::fromUtf8("“下位机编号”范围在0~100之间！\r\r请重新输入！"));
    EXPECT_EQ(boxes.boxes().back().icon, platform::MsgIcon::Information);
  }
  // Deleting with an empty box (or 0) does nothing and keeps the dialog open.
  boxes.clear();
  // Reading takes 0 as a record, but in a delete frame 0 means every record (FE 01 00), so here it
  // must not be sent.
  for (const char* nothing : {"", "0"}) {
    frm.EdtRecord->setText(QString::fromLatin1(nothing));
    frm.BtnDelete->click();
    EXPECT_TRUE(frm.isVisible());
  }
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(DialogsTest, StoredRecordsAreChosenInTheDialogAndRead) {
  TFrmMain& w = open();
  sim->instrument().runTest();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(sim->instrument().saveToCard());
  int offered = 0;
  // Set up before the trigger below, which returns only after the dialog has closed.
  onModal<TFrmGetRecordData>([&](TFrmGetRecordData* d) {
    offered = d->recordCount();
    d->EdtRecord->setText("2");
    d->BtnHistoryRead->click();
  });
  sim->clearRequests();
  w.ActUpTestRecord->trigger();
  EXPECT_EQ(offered, 3);
  const QStringList req = serialRequests();
  // An ASSERT, because the two indexes below need the entries. The count is a minimum, as reading
  // a record may take further requests.
  ASSERT_GE(req.size(), 2);
  EXPECT_EQ(req[0], "FD AA 55");
  // FC with two data bytes; record 2 goes out as 02 00.
  EXPECT_EQ(req[1], "FC 02 02 00 AA 55");
  EXPECT_TRUE(gbHasData);
  EXPECT_EQ(boxes.count(), 0) << boxes.lastText().toStdString();
}

TEST_F(DialogsTest, RecordsAreDeletedFromTheDialogAfterTheQuestion) {
  TFrmMain& w = open();
  sim->instrument().runTest();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(sim->instrument().saveToCard());
  // 256 is out of range (it would go out as 00 and delete every record).
  onModal<TFrmGetRecordData>([&](TFrmGetRecordData* d) {
    d->EdtRecord->setText("256");
    d->BtnDelete->click();
    EXPECT_TRUE(d->isVisible());
    d->EdtRecord->setText("3");
    d->BtnDelete->click();
  });
  sim->clearRequests();
  w.ActUpTestRecord->trigger();
  ASSERT_TRUE(platform::waitUntil([&] { return sim->instrument().recordCount() == 2; }, 3000));
  EXPECT_EQ(serialRequests(), (QStringList{"FD AA 55", "FE 01 03 AA 55"}));  // nothing is read after a delete
  ASSERT_EQ(boxes.count(), 1);
  // The single box comes from the 256; deleting one record by its number asks no question.
  EXPECT_EQ(boxes.boxes()[0].text, QString::fromUtf8("“下位机编号”范围在0~100之间！\r\r请重新输入！"));
  EXPECT_FALSE(gbHasData);

  // "全部删除": No keeps everything; Yes deletes all.
  boxes.clear();
  // The answers are queued beforehand because the question comes up inside the click. The first
  // click takes No, the second Yes.
  boxes.queueAnswer(platform::MbNo);
  boxes.queueAnswer(platform::MbYes);
  onModal<TFrmGetRecordData>([&](TFrmGetRecordData* d) {
    d->BtnDeleteAll->click();
    EXPECT_TRUE(d->isVisible());
    d->BtnDeleteAll->click();
  });
  sim->clearRequests();
  w.ActUpTestRecord->trigger();
  ASSERT_TRUE(platform::waitUntil([&] { return sim->instrument().recordCount() == 0; }, 3000));
  // Two clicks but a single FE frame: the one answered No sent nothing.
  EXPECT_EQ(serialRequests(), (QStringList{"FD AA 55", "FE 01 00 AA 55"}));
  ASSERT_EQ(boxes.count(), 2);
  EXPECT_EQ(boxes.boxes()[0].icon, platform::MsgIcon::Question);
  EXPECT_EQ(boxes.boxes()[0].text, QString::fromUtf8("确定要删除下位机中的全部记录吗？"));
}

TEST_F(DialogsTest, ADeleteThatCannotBeWrittenSaysSoAndKeepsTheDialog) {
  TFrmMain& w = open();
  // With the port closed the delete frame cannot go out, which is the failure wanted here.
  w.CloseSerialPort();
  TFrmGetRecordData frm(&w);
  frm.show();
  frm.EdtRecord->setText("1");
  frm.BtnDelete->click();
  EXPECT_TRUE(frm.isVisible());
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("删除记录失败！"));
}

// ------------------------------------------------------------ link switch

TEST_F(DialogsTest, TheLinkGoesToUsbAndBack) {
  TFrmMain& w = open();
  serveUsb();
  ASSERT_TRUE(SerialComm()->IsOpen());
  {
    TMainLinkSwitch host(w);
    // The dialog picks its starting choice by the link flag: rbCommMode2 while the link is serial,
    // rbCommMode1 in the second block once USB is open.
    TFrmComm frm(&host, &gbUsbLinkOpen, &w);
    EXPECT_EQ(frm.windowTitle(), QString::fromUtf8("通讯设置"));
    EXPECT_TRUE(frm.rbCommMode2->isChecked());
    EXPECT_EQ(frm.ComboBox1->count(), 16);
    EXPECT_EQ(frm.ComboBox1->itemText(15), "COM16");
    EXPECT_EQ(frm.cbrate->count(), 13);
    EXPECT_EQ(frm.ComboBox1->currentText(), sim->portPath());
    EXPECT_EQ(frm.cbrate->currentText(), "115200");
    frm.show();
    frm.rbCommMode1->click();
    EXPECT_FALSE(frm.ComboBox1->isEnabled());
    EXPECT_FALSE(frm.cbrate->isEnabled());
    sim->clearRequests();
    QElapsedTimer t;
    t.start();
    frm.BtnTest->click();
    // The limit is a little under a second to allow for timer tolerance.
    EXPECT_GE(t.elapsed(), 950);  // the port closes about a second after the switch
    EXPECT_EQ(frm.result(), QDialog::Accepted);
    // Value 33 switches the instrument to USB, and 44 below switches it back. The frame has to
    // leave through the serial port before that port is closed.
    EXPECT_EQ(serialRequests(), QStringList{"FF 01 33 AA 55"});
  }
  EXPECT_TRUE(sim->instrument().usbMode());
  EXPECT_FALSE(SerialComm()->IsOpen());
  EXPECT_TRUE(gbCommMode);
  EXPECT_TRUE(gbUsbLinkOpen);
  EXPECT_EQ(lastUsbRequest(), "E0");  // the handshake over USB
  EXPECT_EQ(w.StatusLink->text(), QString::fromUtf8("联机状态：USB！"));
  EXPECT_EQ(boxes.count(), 0) << boxes.lastText().toStdString();

  // Back to RS-232: the switch over USB, the port opened again.
  {
    TMainLinkSwitch host(w);
    TFrmComm frm(&host, &gbUsbLinkOpen, &w);
    EXPECT_TRUE(frm.rbCommMode1->isChecked());
    frm.show();
    frm.rbCommMode2->click();
    EXPECT_TRUE(frm.ComboBox1->isEnabled());
    frm.cbrate->setEditText("57600");
    frm.BtnTest->click();
  }
  // Unlike the clock commands, the switch frame keeps its AA 55 over USB too.
  EXPECT_EQ(lastUsbRequest(), "FF 01 44 AA 55");
  EXPECT_FALSE(sim->instrument().usbMode());
  EXPECT_TRUE(SerialComm()->IsOpen());
  EXPECT_FALSE(gbCommMode);
  EXPECT_FALSE(gbUsbLinkOpen);
  EXPECT_EQ(CommRate, 57600);
  EXPECT_EQ(BaudRate, 57600);
  EXPECT_EQ(CommName, "\\\\?\\" + sim->portPath());
  EXPECT_EQ(w.StatusLink->text(), QString::fromUtf8("联机状态：RS232！"));
  // The instrument answers on the port again.
  TFrmSystem clock(&w);
  sim->clearRequests();
  clock.BtnTimeRead->click();
  EXPECT_EQ(serialRequests(), QStringList{"F1 AA 55"});
  EXPECT_EQ(boxes.count(), 0) << boxes.lastText().toStdString();
}

TEST_F(DialogsTest, AfterTheSwitchToUsbTheSerialSideIsSilent) {
  open();
  // The frame is written directly, without the dialog, so the program's serial port stays open and
  // can show that no answer comes.
  ASSERT_TRUE(WriteSerialFrame(LinkModeFrame(true)));
  // The command below must wait for the mode change, or the instrument could still answer it.
  ASSERT_TRUE(platform::waitUntil([&] { return sim->instrument().usbMode(); }, 3000));
  EXPECT_FALSE(SendSerialCommand(nullptr, ShortFrame(cmdReadClock)));
  EXPECT_EQ(lastSerialRequest(), "F1 AA 55");  // it arrived, and nothing came back
}

TEST_F(DialogsTest, BadPortsAndSpeedsAreRefusedAndAPortThatDoesNotOpenSaysNotOnline) {
  TFrmMain& w = open();
  const QString port = sim->portPath();
  TMainLinkSwitch host(w);
  TFrmComm frm(&host, &gbUsbLinkOpen, &w);
  frm.show();
  // The first case has a bad port with a good speed, the other two a good port with a speed that
  // is not a number or is empty.
  const struct {
    const char* port;
    const char* speed;
  } refused[] = {{"/etc/passwd", "9600"}, {"COM1", "fast"}, {"COM1", ""}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.port);
    boxes.clear();
    frm.ComboBox1->setEditText(QString::fromLatin1(c.port));
    frm.cbrate->setEditText(QString::fromLatin1(c.speed));
    frm.BtnTest->click();
    EXPECT_TRUE(frm.isVisible());
    EXPECT_EQ(boxes.count(), 1);
    // A refused entry must leave the stored port and speed, the open port and the status text as
    // they were, so the check comes before anything is closed or saved.
    EXPECT_EQ(Comm, port);
    EXPECT_EQ(CommRate, 115200);
    EXPECT_TRUE(SerialComm()->IsOpen());
    EXPECT_EQ(w.StatusLink->text(), QString::fromUtf8("联机状态：RS232！"));
  }
  // COM20 is a port name; here it maps to nothing that opens (never to a
  // serial port of the machine running the test).
  boxes.clear();
  qputenv("SUITE_PORTS", "COM20=/nonexistent/port");
  frm.ComboBox1->setEditText("COM20");
  frm.cbrate->setEditText("9600");
  frm.BtnTest->click();
  EXPECT_FALSE(frm.isVisible());
  // Unlike a refused entry, a valid name is stored even though the port then fails to open.
  EXPECT_EQ(Comm, "COM20");
  EXPECT_FALSE(gbCommMode);
  EXPECT_FALSE(SerialComm()->IsOpen());
  EXPECT_EQ(w.StatusLink->text(), QString::fromUtf8("联机状态：未连接！"));
  ASSERT_EQ(boxes.count(), 1);
  // Just the start is compared, so the message may carry more text after it.
  EXPECT_TRUE(boxes.lastText().startsWith(QString::fromUtf8("打开串口失败！\r\r请查看串口设置是否正确！")));
  // The environment belongs to the whole process, so the mapping is removed for the tests that
  // follow.
  qunsetenv("SUITE_PORTS");
}

TEST_F(DialogsTest, TheCommDialogFromTheMainWindowSetsTheCalibrationItem) {
  TFrmMain& w = open();
  serveUsb();
  onModal<TFrmComm>([](TFrmComm* d) {
    d->rbCommMode1->click();
    d->BtnTest->click();
  });
  RunCommDialog(w);
  EXPECT_TRUE(gbCommMode);
  // Calibration cannot be written over USB, so its menu item follows the link: off here, on again
  // after the switch back.
  EXPECT_FALSE(w.MMvoltageverify->isEnabled());
  onModal<TFrmComm>([&](TFrmComm* d) {
    d->rbCommMode2->click();
    d->BtnTest->click();
  });
  RunCommDialog(w);
  EXPECT_FALSE(gbCommMode);
  EXPECT_TRUE(w.MMvoltageverify->isEnabled());
  // Cancel changes nothing.
  onModal<TFrmComm>([](TFrmComm* d) {
    d->rbCommMode1->click();
    d->BtnCancel->click();
  });
  RunCommDialog(w);
  EXPECT_FALSE(gbCommMode);
  EXPECT_EQ(boxes.count(), 0) << boxes.lastText().toStdString();
}

// ------------------------------------------------------------------ about

TEST_F(DialogsTest, AboutBoxInBothLanguages) {
  for (bool chinese : {true, false}) {
    // Set before each dialog is built. Of the texts checked, the title alone differs between the
    // languages.
    gbChinese = chinese;
    TFrmAbout frm;
    EXPECT_EQ(frm.windowTitle(), chinese ? QString::fromUtf8("关于") : QStringLiteral("About"));
    EXPECT_EQ(frm.lblSystemtitle->text(), "dorevodedi(V3.6)");
    EXPECT_EQ(frm.lblVersion->text(), QString::fromUtf8("版本3.6"));
    EXPECT_EQ(frm.lblDate->text(), "2016-7-16");
    EXPECT_FALSE(frm.lblRights->text().isEmpty());
    frm.show();
    frm.BtnOk->click();
    EXPECT_EQ(frm.result(), QDialog::Accepted);
  }
}

}  // namespace
}  // namespace brevik::testing
