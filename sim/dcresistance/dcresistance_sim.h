// The three-channel magnetizing DC-resistance tester, byte for byte.
//
// Commands arrive as 14-byte frames ("$", code, 0x09, nine data bytes, the
// 8-bit sum of the data, "*"); each is checked and logged, and a frame that
// fails the check is counted and skipped (the stream is resynchronised at the
// next "$"). Replies are "$", code, N, N data bytes, a check byte and "*".
//
// What it does: hand-shakes (0xAA -> 0xBA, 0x51 -> 0x61 with its clock and
// device number, 0x52 -> 0x62, 0x53 -> 0x63), takes the clock (0x57), the
// device number (0x58), the conversion settings (0x59) and the test
// conditions (0x11, 0x19, 0x1B, 0x1C, 0x1D); 0x13 starts a test: a single
// channel (plain or magnetizing) streams current 0x23 and measurement 0x21
// replies until 0x14, 0x15 or 0x16; Yn measures the three channels and ends
// with the three-phase result 0x27; Y and D measure one line per 0x1A step
// and end with 0x27 after the third. Demagnetizing (0x71) reports progress
// 0x81 and ends with 0x82. The record store keeps up to 100 records: 0x18
// stores the last test, 0x31 answers the count (0x41) and starts the record
// browsing, 0x32 lists records (one 0x42 each, all in one burst, back to
// back), 0x36 sends one whole record (0x46), 0x35 deletes the record at the
// row position it carries (counted from 0, as the program sends it), 0x34
// deletes them all, 0x39 ends the browsing. Demagnetizing (0x71 with the
// side, 1 AB or 2 BC) streams 0x81 progress (charge and discharge current,
// progress in steps of 5 %) and ends with 0x82; 0x72 stops it, 0x73 leaves
// it.
//
// Misbehaviour: the harness's fault knobs on every reply, plus injected bad
// frames (receive-error 0xBC, N = 0, a wrong terminator, bursts, a frame
// byte by byte) and a command answered with 0xBC instead of its reply.
#pragma once

#include "harness/simulator.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace sim {

class DcResistanceSim : public Simulator {
 public:
  struct Command {
    double timeMs = 0;
    std::uint8_t code = 0;
    std::array<std::uint8_t, 9> data{};
  };

  // Options: --resistance A,B,C (ohms at the test temperature, per channel or
  // line), --clock-offset S, --interval MS, --device TEXT, --records N (made-up
  // stored records), --model KEY=VALUE ... (the winding: tau=S, the charging
  // time constant L/R in seconds; resistance=OHMS at 20 degrees, phase A;
  // unbalance=PERCENT between the phases; temperature=DEGREES of the
  // winding; KEY=VALUE,KEY=VALUE or --model again).
  explicit DcResistanceSim(const QStringList& args = {});
  ~DcResistanceSim() override;

  static QByteArray replyFrame(std::uint8_t code, const QByteArray& data);
  static QByteArray commandFrame(std::uint8_t code, const std::array<std::uint8_t, 9>& data = {});

  // What the program sent.
  std::vector<Command> commands() const;
  std::vector<std::uint8_t> commandCodes() const;
  int badFrames() const;
  void clearCommands();
  // Waits until the n-th command with this code has arrived.
  bool waitForCommand(std::uint8_t code, int timeoutMs, int n = 1);
  bool waitForCommandCount(int count, int timeoutMs);

  // The instrument's state.
  struct State {
    int clockOffsetSeconds = 0;  // the instrument's clock runs this far from the computer's
    QString deviceNumber = QStringLiteral("20260001");
    std::uint8_t conversionSwitch = 2, material = 2, testTemperature = 20, referenceTemperature = 75,
                 testOrder = 1;
    std::uint8_t tap = 1, windingGroup = 1, wiringCode = 0x10, currentCode = 4, currentMask = 0xFE;
    std::array<float, 3> resistance{{1.0f, 1.02f, 0.99f}};  // at the test temperature
    float currentOverride = -1;                             // >= 0: the current every reply carries
    // The winding's charging time constant L/R (s): the current rises as
    // 1 - e^(-t/tau) and the measured resistance U/I falls to the winding's
    // as it settles. 0: the current is there at once.
    double tauSeconds = 0;
    int intervalMs = 60;       // between two measurement replies
    int threePhaseRounds = 2;  // Yn: rounds of three 0x21 before 0x27
    bool connected = false;
    bool testing = false;
    int step = 0;                // Y/D: lines measured so far
    bool browsingRecords = false;  // between 0x31 and 0x39
    std::uint8_t demagnetizeSide = 0;  // of the last 0x71
    bool demagnetizing = false;        // 0x71 until 0x82, 0x72 or 0x73
    float chargeCurrent = 10.0f, dischargeCurrent = 5.0f;
  };
  // One stored test record.
  struct Record {
    QDateTime time;
    std::uint8_t windingGroup = 1, wiringCode = 0x10, currentCode = 4, tap = 1;
    QString deviceNumber = QStringLiteral("20260001");
    std::uint8_t conversionSwitch = 2, testTemperature = 20, referenceTemperature = 75, material = 2;
    std::array<float, 3> values{{1.0f, 1.0f, 1.0f}};  // as the instrument stores them
  };
  void addRecord(const Record& r);
  std::vector<Record> records() const;
  static QByteArray recordData(const Record& r);

  State state() const;
  void setState(const State& s);
  template <typename F>
  void change(F f) {
    std::lock_guard<std::mutex> g(stateLock_);
    f(state_);
  }
  // The instrument's clock now.
  QDateTime instrumentClock() const;

  // Bad frames, sent from any thread (through the fault knobs, but the
  // byte-by-byte one).
  void sendReceiveError();
  void sendZeroLengthFrame(std::uint8_t code);
  void sendBadTerminator(std::uint8_t code, const QByteArray& data);
  void sendBurst(const std::vector<QByteArray>& frames);
  void sendByteByByte(const QByteArray& frame, int pauseMs);
  void sendFrame(std::uint8_t code, const QByteArray& data);
  // The next command with this code is answered with 0xBC instead.
  void refuseNext(std::uint8_t code);

 protected:
  void onReceive(const QByteArray& bytes) override;

 private:
  void handle(const Command& c);
  void answer(std::uint8_t code, const QByteArray& data) { reply(replyFrame(code, data)); }
  void streamSingle(int generation, int round);
  void streamThreePhase(int generation, int round);
  void measureLine(int line);
  void sendThreePhaseResult();
  void demagnetize(int generation, int progress);
  QByteArray measurementData(int channel, float resistance, std::uint16_t seconds) const;
  // The share of the test current flowing this far into the test, and the
  // whole seconds since the test started (0x13).
  double chargeShare() const;
  std::uint16_t loadSeconds() const;
  bool applyModel(const QString& assignments);
  float convertToReference(float atTest) const;
  float testCurrent() const;

  QByteArray rx_;
  mutable std::mutex lock_;
  std::vector<Command> commands_;
  int bad_ = 0;
  std::vector<std::uint8_t> refuse_;
  mutable std::mutex stateLock_;
  State state_;
  std::vector<Record> records_;  // guarded by stateLock_
  int generation_ = 0;           // a new test or a stop makes older scheduled replies void
  double testStartMs_ = 0;
  double modelR20_ = -1, modelUnbalance_ = -1, modelTemperature_ = 20;  // --model, -1: not given
};

}  // namespace sim
