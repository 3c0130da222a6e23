// The main window and the instrument: the link at start-up and shut-down,
// the test run, the data read (link/data_read.h) and the test it brought put
// in place, and the stored records.
#include "frm_main.h"

#include "frm_get_record_data.h"
#include "frm_set_param.h"
#include "frm_test.h"
#include "main_state.h"

#include "frm_process.h"

#include "link/comm_port.h"
#include "link/data_read.h"
#include "link/instrument_link.h"
#include "platform/message_box.h"
#include "protocol/device_cmd.h"
#include "protocol/reply_parser.h"
#include "records/helpers.h"
#include "records/program_state.h"
#include "records/sample_arrays.h"
#include "records/settings.h"

#include <QAction>
#include <QDateTime>

#include <utility>

namespace brevik {

namespace {

TFrmMain::TestWindowRunner& testRunner() {
  static TFrmMain::TestWindowRunner r;
  return r;
}
TFrmMain::RecordChooser& recordChooser() {
  static TFrmMain::RecordChooser c;
  return c;
}

// An index outside the array reads as 0, so a short or empty reply can be picked apart without a
// size check first. The cast matters because char may be signed: a byte 0xF8 would otherwise come
// out as -8 and never equal 0xF8 (248).
uint8_t at(const QByteArray& a, int i) { return i >= 0 && i < a.size() ? static_cast<uint8_t>(a[i]) : 0; }

}  // namespace

void TFrmMain::setTestWindowRunner(TestWindowRunner runner) { testRunner() = std::move(runner); }
void TFrmMain::setRecordChooser(RecordChooser chooser) { recordChooser() = std::move(chooser); }

// ------------------------------------------------------------ link host

platform::ProgressReporter* TFrmMain::openBusy(const QString& tip, int countMin, int countMax, int processMin,
                                               int processMax) {
  // The window is shown without blocking, so the caller goes on working while it is up. Each
  // caller must close what it opened, on its failure paths too.
  auto* b = new TFrmProcess(this);
  b->SetTip(tip);
  b->SetCountRange(countMin, countMax);
  b->SetProcessRange(processMin, processMax);
  b->show();
  return b;
}

void TFrmMain::closeBusy(platform::ProgressReporter* busy) {
  // The downcast holds only for a reporter that came from openBusy, which creates a TFrmProcess.
  auto* b = static_cast<TFrmProcess*>(busy);
  CloseProgress(b);
}

void TFrmMain::setTimeAxisTitle(const QString& text) { MyChart->setTimeAxisTitle(text); }

void TFrmMain::showError(const QString& text) {
  platform::messageBox(this, text, ProductTitle(), platform::MsgIcon::Error);
}

// ------------------------------------------------- start-up, shut-down

void TFrmMain::OpenLink() {
  // 10. the link object, and the serial port in RS-232 mode
  SetLinkHost(this);
  // The receive window is registered as the target before the port is opened, so it is in place
  // when the first data can arrive.
  commData_ = std::make_unique<TCommDataWindow>();
  SetCommDataTarget(commData_.get());
  if (!SerialComm()) {
    // A port object is made only if none is installed yet. comm_ therefore stays empty when the
    // port belongs to someone else, and FreeLink uses that to tell whether it may destroy it.
    comm_ = std::make_unique<TSerialComm>();
    SetSerialComm(comm_.get());
  }
  // gbCommMode true means USB, false RS-232. The callback is set before Open so that no received
  // byte finds the port without a receiver. A port that fails to open is reported, but start-up
  // goes on.
  if (!gbCommMode) {
    SerialComm()->SetCallback(&SerialReceive);
    if (!SerialComm()->Open(CommName, BaudRate, ByteSize, Parity, StopBits, 0))
      platform::messageBox(this, LangText("打开串口失败！\r\r请查看串口设置是否正确！", "Failed to open serial port!"),
                           QString::fromUtf8("提示"), platform::MsgIcon::None, platform::MbOk);
  }
  // 11. the handshake
  gbUsbLinkOpen = gbCommMode;
  // The Test action is enabled before the handshake and does not depend on its result.
  EnableTest();
  linkConnected_ = Connect();
  gbPowerOn = false;
}

// The closing notice goes to an instrument that answered the handshake; with
// none there is nobody to tell, and no message to hold up the shut-down.
void TFrmMain::CloseLink() {
  if (linkConnected_) Disconnect();
}

void TFrmMain::CloseSerialPort() {
  // The port object itself stays installed; only FreeLink takes it away.
  if (TSerialComm* c = SerialComm()) c->Close();
}

bool TFrmMain::OpenSerialPort(QString* error) {
  if (brevik::ReopenSerialPort()) return true;
  // The error text is filled in only on failure, and only if the caller passed a pointer and a
  // port object exists.
  if (error && SerialComm()) *error = SerialComm()->LastError();
  return false;
}

bool TFrmMain::Reconnect() {
  // The result is also kept, because CloseLink sends its notice according to the latest handshake.
  linkConnected_ = Connect();
  return linkConnected_;
}

void TFrmMain::FreeLink() {
  // The port is closed whoever owns it, but only one created by OpenLink is destroyed. The shared
  // pointers are cleared before the objects behind them go, so SerialComm() and the data target
  // never point at something deleted.
  if (TSerialComm* c = SerialComm()) c->Close();
  if (comm_) {
    SetSerialComm(nullptr);
    comm_.reset();  // the reader thread ends with it
  }
  SetCommDataTarget(nullptr);
  commData_.reset();
  // Another host may have registered since; its registration is left alone.
  if (LinkHost() == this) SetLinkHost(nullptr);
}

// ------------------------------------------------------------- test run

void TFrmMain::ActTestExecute() {
  // 1. unsaved data
  if (gbHasData && !gbSaved) {
    // Answering No also returns true, and the code below then drops the unsaved test.
    if (!AskSaveData()) return;  // a save that was wanted did not happen
    gbSaved = false;
    gbHasData = false;
    UpdateActions();
    UpdateCaption();
    ClearCurves();
    FillResultsGrid();
  }
  // 2.
  gTestRecord.SampleRate = static_cast<uint8_t>(giDevSampleOption);
  gTestRecord.InterPowerMode = static_cast<uint8_t>(giDevPowerOption);
  MyChart->setTimeAxisTitle(gTestRecord.bTimeBase ? QStringLiteral("T(0.1ms)") : QStringLiteral("T(0.01ms)"));
  // 3.
  Delay(100);
  TFrmProcess* busy = static_cast<TFrmProcess*>(openBusy(LangText("正在发送参数，请稍候...", "Sending params..."), 1, 2, 1, 12000));
  // 4. the parameters
  const QByteArray params = ParamFrame(gTestRecord);
  // The two links report success differently: UsbCommand returns 0, SendSerialCommand returns
  // true.
  bool ok = gbCommMode ? UsbCommand(params, nullptr, busy) == 0 : SendSerialCommand(busy, params);
  if (!ok) {
    showError(LangText("发送参数失败！", "Failed to send params!"));
    CloseProgress(busy);
    return;
  }
  // 5. channel status
  busy->SetTip(LangText("正在读取当前断口状态，请稍候...", "Geting channels status..."));
  uint8_t high = 0, low = 0, sensor = 0;
  ok = ReadChannelStatus(busy, &high, &low);
  if (!ok) {
    showError(LangText("读取当前断口状态失败！", "Failed to get channels status!"));
    CloseProgress(busy);
    return;
  }
  // 6. sensor status
  if (gTestRecord.iTestMode == 3 || gTestRecord.iTestMode == 4) {
    busy->SetTip(LangText("正在读取传感器状态，请稍候...", "Geting sensor status..."));
    if (gbCommMode) {
      QByteArray reply;
      ok = UsbCommand(ShortFrame(cmdSensorStatus), &reply, busy) == 0;
      sensor = at(reply, 2);
    } else {
      ok = SendSerialCommand(busy, ShortFrame(cmdSensorStatus));
      // The serial reply is a five-byte frame, F8 01 value AA 55. For example F8 01 03 AA 55 gives
      // sensor 3.
      if (ok && gStatusBuf.size() == 5 && at(gStatusBuf, 0) == 0xF8 && at(gStatusBuf, 1) == 1 &&
          at(gStatusBuf, 3) == 0xAA && at(gStatusBuf, 4) == 0x55)
        sensor = at(gStatusBuf, 2);
    }
    if (!ok) {
      showError(LangText("读取传感器状态失败！", "Failed to get sensor status!"));
      CloseProgress(busy);
      return;
    }
  }
  // 7. the test window
  CloseProgress(busy);
  int result;
  {
    // The test window opens parameter pages through this hook, which has to be set before the
    // window runs. The lambda captures nothing, so it can outlive this call.
    TFrmTest::showParamPage = [](QWidget* parent, int page) { RunSetParamDialog(parent, page); };
    TFrmTest frm(this);
    frm.ShowContactStates(high, low);
    frm.ShowSensorStatus(sensor);
    frm.ShowParams();
    // An installed runner takes the place of the modal exec() and must return a dialog result code
    // in the same way.
    result = testRunner() ? testRunner()(&frm) : frm.exec();
  }
  // 8.
  if (result == QDialog::Accepted) {
    // Record 0 stands for the test just run; ReadCompleted dates it with the computer's clock.
    ReadTestData(0);
  } else {
    // A test window that was not accepted ends with a power-off frame, sent after a pause of one
    // second, and the power flag is cleared to match.
    Delay(1000);
    const QByteArray off = PowerFrame(false, gTestRecord.iM1StartVoltage);
    if (gbCommMode)
      UsbCommand(off, nullptr);
    else
      WriteSerialFrame(off);
    gbPowerOn = false;
  }
  // 9.
  UpdateCaption();
}

// ------------------------------------------------------------ data read

void TFrmMain::ReadCompleted(int record, const QByteArray& header, const TDataTableType& rec, QByteArray current,
                             QByteArray travel, QByteArray contacts) {
  // The whole test arrived: only now does it replace the loaded one.
  ClearTestData();
  // The arguments come from the caller's local data, not from the globals, so clearing those first
  // does not touch them.
  gHeader = header;
  gTestRecord = rec;
  gbDecimated = false;
  gCurrentData = current;
  gTravelData = travel;
  gContactData = contacts;
  // The raw arrays start equal to the working ones and keep the data as read. QByteArray shares
  // its buffer until one side is changed, so this costs little.
  gRawCurrent = current;
  gRawTravel = travel;
  gRawContacts = contacts;
  giResolution = gTestRecord.iTimeInterval;
  // The byte order of the samples follows the link: little-endian over USB, big-endian over
  // RS-232.
  gbLittleEndian = gbCommMode;
  gbSaved = false;
  // Fewer than 7 bytes of current data do not count as a test: 6 bytes leave the flag false, 7 set
  // it.
  gbHasData = gCurrentData.size() >= 7;
  if (record == 0) {
    const QDateTime now = QDateTime::currentDateTime();
    TTestDate& d = gTestRecord.TestDate;
    d.Year = static_cast<uint16_t>(now.date().year());
    d.Month = static_cast<uint16_t>(now.date().month());
    d.Day = static_cast<uint16_t>(now.date().day());
    d.Hour = static_cast<uint16_t>(now.time().hour());
    d.Minute = static_cast<uint16_t>(now.time().minute());
    d.Second = static_cast<uint16_t>(now.time().second());
  }
  giCursorCount = 0;
  giEndMargin = EndMarginFor(gTestRecord);
  // A USB test with interval 2 is brought to resolution 1 here. This has to come before the
  // results and curves below, which are worked out from the arrays.
  if (gbCommMode && gTestRecord.iTimeInterval == 2) {
    giResolution = 1;
    ApplyResolution(true);
  }
  RefreshResults();
  DrawCurves();
  ShowTitleFields();
  UpdateActions();
}

bool TFrmMain::ReadTestData(int record) {
  // The curve thread must be idle before the read, since ReadCompleted replaces the shared arrays.
  if (!WaitCurveThreadIdle()) return false;
  auto* busy = static_cast<TFrmProcess*>(openBusy(LangText("正在读取数据，请稍候...", "Reading the data, please wait ..."),
                                                  1, 4, 1, 193));
  busy->HideCancel();
  const TInstrumentData data = ReadInstrumentData(gbCommMode ? TDataLink::Usb : TDataLink::Rs232, record, busy);
  CloseProgress(busy);
  // On failure the test already loaded stays as it was, because the data read is still held only
  // in the local variable.
  if (!data.ok()) {
    showError(data.failure);
    return false;
  }
  ReadCompleted(record, data.header, data.record, data.current, data.travel, data.contacts);
  return true;
}

// ------------------------------------------------------ stored records

void TFrmMain::ActUpTestRecordExecute() {
  // A test not yet stored is offered for saving first, as New and Test offer it.
  if (!AskSaveData()) return;  // a save that was wanted did not happen
  if (!WaitCurveThreadIdle()) return;
  gbSaved = false;
  gbHasData = false;
  gsTestName = LangText("新建试验", "New test");
  UpdateActions();
  UpdateCaption();
  ClearView();  // the arrays stay until a whole record has replaced them
  FillResultsGrid();
  ReadStoredRecords();
  // A record read is a test not yet saved, as one just run is.
  UpdateCaption();
}

void TFrmMain::ReadStoredRecords() {
  TFrmProcess* busy = static_cast<TFrmProcess*>(openBusy(
      LangText("正在读取历史数据总和，请稍候...", "Reading the sum of the historical data, please wait ..."), 1, 2, 1,
      12000));
  // A serial reply of the wrong shape leaves the count at 0, which ends below as no stored data.
  int n = 0;
  if (gbCommMode) {
    QByteArray reply;
    if (UsbCommand(ShortFrame(cmdRecordCount), &reply, busy) == 0)
      n = at(reply, 2);
    else
      showError(LangText("读取历史数据总和失败！", "Failed to read the sum of the historical data!"));
  } else {
    if (!SendSerialCommand(busy, ShortFrame(cmdRecordCount))) {
      showError(LangText("读取历史数据总和失败！", "Failed to read the sum of the historical data!"));
      CloseProgress(busy);
      return;
    }
    // The count travels in one byte, so it is at most 255: FD 01 05 AA 55 means five records.
    if (gReplyBuf.size() == 5 && at(gReplyBuf, 0) == 0xFD && at(gReplyBuf, 1) == 1 && at(gReplyBuf, 3) == 0xAA &&
        at(gReplyBuf, 4) == 0x55)
      n = at(gReplyBuf, 2);
  }
  CloseProgress(busy);
  if (n == 0) {
    showError(LangText("当前无历史数据！", "There are no historical data!"));
    return;
  }
  const int chosen = recordChooser() ? recordChooser()(this, n) : RunGetRecordDialog(this, n);
  // A negative choice means that no record was picked, and nothing is read.
  if (chosen >= 0) ReadTestData(chosen);
}

}  // namespace brevik
