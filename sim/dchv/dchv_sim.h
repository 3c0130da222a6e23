// The DC high-voltage generator with its arrester test, as the program sees
// it over the serial line: single command bytes in, the 16-byte parameter
// frame in, single-byte acknowledgements and 16/18-byte frames out, no
// checksum and no framing. It runs a small model of the instrument's front
// panel: the function menu, the parameters of each mode, the three test
// sequences driven by the status poll 'g' (each poll is one second of
// instrument time), protection trips, the result, and a store of up to 256
// records for the pager and the upload. Tests can also script the status
// frames and inspect what arrived.
#pragma once

#include "harness/simulator.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace sim {

class DchvSim : public Simulator {
 public:
  struct Record {
    int mode = 0;  // 0 manual, 1 automatic, 2 arrester (any byte is sent as it stands)
    int year = 10, month = 8, day = 18, hour = 14, minute = 5;
    uint16_t value1 = 0, value2 = 0, value3 = 0;
  };
  struct Parameters {
    int stage = 0;
    std::array<uint16_t, 4> fields{};
  };
  enum class Screen { Menu, Parameters, Test, Result };

  // Options: --records N (N made-up records), --status-time (18-byte status
  // frames), --no-probe (never answer 0xAA), --model KEY=VALUE ... (ramp=KV
  // a second; leakage=UA a kV and growth=EXPONENT of the leakage with the
  // voltage; u1ma=KV, the arrester's voltage at 1 mA, and alpha, its
  // non-linearity). The output trips at the overvoltage setting (code 3) and
  // at the current limit (code 4) whatever the model.
  explicit DchvSim(const QStringList& args = {});
  ~DchvSim() override;

  // Knobs; safe from any thread.
  void setAnswerProbe(bool on);
  void setRecords(const std::vector<Record>& records);
  std::vector<Record> records() const;
  void setProtection(int code);  // 0 none, 1..4; reported by every status from now on
  void setStatusWithTime(bool on, uint16_t secondCurrent = 0x0F0F);
  void setObjectCurrentRaw(uint16_t raw);  // test-object current in the status; 0xFFFF = -1
  void queueStatus(const QByteArray& frame);  // answers the next poll instead of the model
  void setResultDate(int year, int month, int day, int hour, int minute);
  // The --model parameters, "KEY=VALUE,KEY=VALUE"; false when one is not known.
  bool setModel(const QString& assignments);
  // Sends bytes now as if the instrument sent them unasked.
  void push(const QByteArray& bytes) { sendReply(bytes); }

  // What the instrument holds.
  Parameters parameters(char modeLetter) const;
  void setParameters(char modeLetter, const Parameters& p);
  QByteArray lastParameterFrame() const;
  Screen screen() const;
  bool highVoltage() const;
  int voltage() const;  // tenths of kV
  int polls() const;

  // The frames, built here byte by byte.
  static QByteArray recordFrame(int number, const Record& r);
  static QByteArray echoFrame(char modeLetter, const Parameters& p);

 protected:
  void onReceive(const QByteArray& bytes) override;

 private:
  QByteArray command(unsigned char c);
  QByteArray parameterFrame(const QByteArray& f);
  QByteArray poll();
  QByteArray statusFrame() const;
  QByteArray resultFrame();
  int modeIndex() const;
  int leakage(int tenthsKv) const;          // uA at that output voltage
  int arresterCurrent(int tenthsKv) const;  // uA of the varistor
  // Trips the output when it exceeds the overvoltage setting or the current
  // limit of the test: high voltage off, the code reported until the test
  // is left or entered again.
  bool checkProtection();

  mutable std::mutex m_;
  bool answerProbe_ = true;
  std::vector<Record> records_;
  int recordIndex_ = 0;
  int protection_ = 0;
  int tripped_ = 0;           // the model's own protection trip
  double rampKvPerS_ = 0;     // 0: a quarter of the test voltage a second
  double leakagePerKv_ = 20;  // uA a kV
  double growth_ = 1;
  double u1mAkV_ = 0;  // 0: the plain arrester model (1 mA at 30 kV)
  double alpha_ = 12;
  bool withTime_ = false;
  uint16_t secondCurrent_ = 0x0F0F;
  int objectCurrentRaw_ = -1;
  std::deque<QByteArray> scripted_;
  Record clock_;
  std::array<Parameters, 3> params_;
  QByteArray lastFrame_;
  QByteArray collecting_;
  Screen screen_ = Screen::Menu;
  char mode_ = 'M';
  bool hv_ = false;
  int state_ = 0;
  int voltage_ = 0;  // tenths of kV
  int current_ = 0;  // uA
  int time_ = 0;     // s
  int u1mA_ = 0, u075_ = 0, i075_ = 0;
  int polls_ = 0;
  Record lastResult_;
  bool haveResult_ = false;
};

}  // namespace sim
