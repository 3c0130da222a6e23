// The turns-ratio instrument as the program sees it: frames "#", letter,
// payload, checksum digit, CR LF in both directions. Commands gather into a
// batch that "D" closes; the instrument then acts on the batch: a test ("B")
// answers with its result frames ended by "D" (or a status "Q" with a fault
// code), a cancel ("C") stops a running test, "R" answers the record count
// and "H n" the frames of stored record n ended by "H". Frames with a wrong
// checksum are ignored. The replies can be cut into chunks the way a serial
// line delivers them.
#pragma once

#include "harness/simulator.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <mutex>
#include <vector>

namespace sim {

class RatioSim : public Simulator {
 public:
  // How the reply bytes are written to the line.
  enum class Chunking {
    PerFrame,    // one write per frame, pauseMs apart
    ByteByByte,  // one write per byte, pauseMs apart
    SplitCrLf,   // each frame in two writes, "...CR" and "LF", pauseMs apart
    OneWrite,    // every frame of the reply in a single write
  };

  // One record the instrument stores.
  struct Record {
    int mode = 0;     // the mode digit: 0 single-phase, 2 Z type, 3 three-phase
    int line1 = -1;   // winding digits (0 D .. 4 Z); -1: none sent
    int line2 = -1;
    QByteArray hvolt, lvolt, adjust, points, user, place, device, time;  // time: yymmddhhmmss
    QByteArray ratio, group, tap, pole;
    QList<QByteArray> k, e;  // measured ratios and errors, one to three each
  };

  // Options: --chunks perframe|bytes|crlf|onewrite, --pause MS, --test-ms MS
  // (how long a test runs), --status HEX (fault code of every test),
  // --records N (stored records, 0..3), --bad-checksum CODE (replies with
  // this code carry a wrong digit).
  explicit RatioSim(const QStringList& args = {});
  // The --model parameters, "KEY=VALUE,KEY=VALUE": tap=N (the tap a tap
  // test measures; its rated ratio follows the step the program sent),
  // error=PCT (ratio errors within +-PCT, by seed, tap and phase), seed=N.
  // False when one is not known.
  bool setModel(const QString& assignments);
  ~RatioSim() override;

  void setChunking(Chunking c, int pauseMs);
  void setTestDurationMs(int ms);
  // 0: a good test ended by "D"; otherwise the results are followed by "Q"
  // with the code in two hexadecimal digits.
  void setStatus(int code);
  // Whether a faulty test sends its results before the "Q" frame.
  void setResultsBeforeStatus(bool send);
  // Reply frames whose code begins with one of these carry a wrong digit.
  void setCorruptCodes(const QList<QByteArray>& codes);
  void setRecords(const std::vector<Record>& records);
  // Replaces the payload of the count reply (empty: the number of records).
  void setCountPayload(const QByteArray& payload);
  // The clock of the results' "T" frame (empty: the host's time).
  void setClock(const QByteArray& digits);

  // Every good frame received, without CR LF, in order.
  QList<QByteArray> commands() const;
  int badFrames() const;
  int testsStarted() const;
  int testsCancelled() const;
  bool testRunning() const;

  // The frame for a letter and payload, with its checksum digit and CR LF.
  static QByteArray frame(char letter, const QByteArray& payload = QByteArray());
  static char checksumDigit(const QByteArray& letterAndPayload);
  static std::vector<Record> defaultRecords();
  // The result frames of a test with the given batch settings (no "D"/"Q").
  QList<QByteArray> resultFrames(const QByteArray& mode, const QByteArray& hvolt, const QByteArray& lvolt,
                                 const QByteArray& points) const;
  QList<QByteArray> recordFrames(const Record& r) const;

 protected:
  void onReceive(const QByteArray& bytes) override;

 private:
  void handleFrame(const QByteArray& body);
  void runBatch(const QList<QByteArray>& batch);
  void sendFrames(const QList<QByteArray>& frames, int startMs, int generation);
  QByteArray corrupted(const QByteArray& frame) const;

  mutable std::mutex m_;
  int modelTap_ = -1;       // --model tap=N: the tap a tap test measures (else the middle one)
  double modelError_ = -1;  // --model error=PCT: ratio errors within +-PCT (else 0.05, -0.03, 0.02)
  uint32_t modelSeed_ = 1;
  QByteArray pending_;
  QList<QByteArray> batch_;
  QList<QByteArray> commands_;
  int bad_ = 0;
  Chunking chunking_ = Chunking::PerFrame;
  int pauseMs_ = 5;
  int testMs_ = 300;
  int status_ = 0;
  bool resultsBeforeStatus_ = true;
  QList<QByteArray> corruptCodes_;
  std::vector<Record> records_;
  QByteArray countPayload_;
  QByteArray clock_;
  // The instrument's settings as the last batches set them.
  QByteArray mode_ = "000", hvolt_ = "10.00", lvolt_ = "0.400", adjust_ = "50", points_ = " 1";
  int generation_ = 0;
  bool running_ = false;
  int started_ = 0;
  int cancelled_ = 0;
};

}  // namespace sim
