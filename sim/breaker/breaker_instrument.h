// The circuit-breaker analyzer instrument, apart from the line it talks on:
// its options, contact and sensor states, clock, title block, parameters,
// operating power, the last test and the records stored on its card, and the
// bytes of its data reads (the 193-byte header and the sample arrays). The
// serial simulator (breaker_sim.h) and the USB device (breaker_usb_sim.h)
// share one of these. Thread-safe.
#pragma once

#include "breaker/breaker_mechanism.h"

#include <QByteArray>
#include <QDateTime>

#include <cstdint>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace sim {

class BreakerInstrument {
 public:
  // One test as the instrument keeps it: the parameter frame it ran with,
  // when, and the voltage at which the breaker acted (min-trip).
  struct Test {
    QByteArray params;  // the 70-byte F5 frame
    QDateTime when;
    uint8_t actionVoltage = 0;
    MechanismParams mechanism;  // the breaker the test ran on
  };

  BreakerInstrument();

  // The handshake options: o1 the sampling option, o2 the power option (low
  // four bits) and feature bits (high four bits).
  void setOptions(uint8_t o1, uint8_t o2);
  uint8_t option1() const;
  uint8_t option2() const;
  // Contact states (high byte, low byte) as the channel-status reply gives them.
  void setChannels(uint8_t high, uint8_t low);
  void setSensor(uint8_t status);
  uint8_t channelsHigh() const;
  uint8_t channelsLow() const;
  uint8_t sensor() const;
  // Commands answered with a refusal (<cmd> A5 5A) instead of an acceptance.
  void setRefused(uint8_t cmd, bool refused);
  bool refused(uint8_t cmd) const;

  void setClock(const QDateTime& t);
  QDateTime clock() const;  // runs on from the last setting
  // The clock reply's payload: yy mo dd hh mi ss, cut or padded with zeros
  // to the given length (6; another length makes a short or a long reply).
  void setClockReplyLength(int n);
  QByteArray clockPayload() const;
  // The 107 bytes of the title block (titles as code - 32).
  void setTitleBlock(const QByteArray& bytes107);
  QByteArray titleBlock() const;
  static QByteArray titleBlockOf(const char* const titles[8], uint8_t y, uint8_t m, uint8_t d);

  // The parameter frame last received (defaults until one comes).
  void setParams(const QByteArray& frame70);
  QByteArray params() const;
  static QByteArray defaultParams();
  // The min-trip voltage at which the breaker acts.
  void setActionVoltage(int volts);
  int actionVoltage() const;
  // The breaker on the instrument's terminals; its trip voltage becomes the
  // min-trip action voltage.
  void setMechanism(const MechanismParams& p);
  MechanismParams mechanism() const;

  void setPower(bool on, int volts);
  bool powerOn() const;
  int powerVoltage() const;
  void noteCalibration();
  int calibrations() const;
  // A calibration run: after F4 one report (set voltage, measured voltage)
  // each interval, then the end, endDelayMs after the last report (one
  // interval when negative): done (F4 AA 55) or failed (F4 A5 5A). With no
  // reports the end comes at once.
  struct Calibration {
    std::vector<std::pair<int, int>> reports;
    bool succeeds = true;
    int intervalMs = 1000;
    int endDelayMs = -1;
  };
  void setCalibration(const Calibration& c);
  Calibration calibration() const;
  void noteClose();
  int closeNotices() const;
  // Link mode: false RS-232, true USB (FF switches it).
  void setUsbMode(bool usb);
  bool usbMode() const;

  // Runs a test with the current parameters; it becomes the last test.
  void runTest(uint8_t actionVoltage = 0);
  bool hasLastTest() const;
  Test lastTest() const;
  void setLastTest(const Test& t);
  // FB: the last test goes to the card (false when there is none).
  bool saveToCard();
  int recordCount() const;
  void addRecord(const Test& t);
  // FE: record n (1-based) deleted; 0 deletes all.
  void deleteRecord(int n);
  // Record r (0 the last test); false when there is no such record.
  bool test(int r, Test* out) const;

  // Bytes per sample array: 6-byte head, the words, 2-byte tail.
  static int arrayBytes(const QByteArray& params);
  // The 193-byte header of a test (over USB the length byte is 255 - value).
  static QByteArray header(const Test& t, const QByteArray& title107, bool usb);
  // Sample array of curve 1 current, 2 travel, 3 contacts, as the test's
  // mechanism makes them (the plain ramp curves for kind "ramp"); words high
  // byte first, or low byte first over USB.
  static QByteArray curve(const Test& t, int curveId, bool usb);
  // The curves a data read carries for the test mode: 2 current and
  // contacts, 3 and 4 all three, 1 none.
  static std::vector<int> curvesFor(const QByteArray& params);
  // The contact word with every channel of the number of breaks closed (or none).
  static int contactWord(int breaks, bool closed);
  // The whole serial data stream of a test: header, then the curves.
  QByteArray serialStream(const Test& t) const;

 private:
  mutable std::mutex m_;
  uint8_t o1_ = 0, o2_ = 0x01;
  uint8_t chHigh_ = 0x00, chLow_ = 0x15, sensor_ = 1;
  std::set<uint8_t> refused_;
  QDateTime clockBase_;
  qint64 clockSetMs_ = 0;
  QByteArray title_;
  QByteArray params_;
  int actionVoltage_ = 70;
  MechanismParams mechanism_;
  bool powerOn_ = false;
  int powerVoltage_ = 0;
  int calibrations_ = 0;
  Calibration calibration_;
  int clockReplyLength_ = 6;
  int closes_ = 0;
  bool usbMode_ = false;
  bool hasLast_ = false;
  Test last_;
  std::vector<Test> records_;
};

}  // namespace sim
