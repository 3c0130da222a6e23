// The transformer parameter tester as the program sees it: command lines
// ended by CR LF, a refusal "#E" CR LF, the item mask, setters that are not
// acknowledged, a test that runs phase by phase and streams its result text,
// the final result after the last step, and the stored history records.
// Texts go out in GBK.
#pragma once

#include "harness/simulator.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <mutex>
#include <vector>

namespace sim {

class TransformerSim : public Simulator {
 public:
  // Options: --mask N (items offered, 1..15), --stream MS (live text
  // interval, 0: only at phase changes), --baud N (replies paced at that line
  // rate), --reject (every setter refused), --records N (stored records of
  // every item, their wiring modes in turn; default 2).
  explicit TransformerSim(const QStringList& args = {});
  ~TransformerSim() override;

  // The third character of the "#M?" reply (default 'F', all four items).
  void setMaskChar(char c);
  void setItemMask(int mask);
  void setRejectSettings(bool reject);
  void setStreamIntervalMs(int ms);
  // Pace every reply at this line rate (10 bits a byte); 0: at once.
  void setLineRate(int baud);
  // Replaces the stored records of an item (texts are the whole replies).
  void setRecords(int item, const QStringList& texts);
  // The final result sent at the end of a test instead of the built one
  // (empty: the built one).
  void setFinalText(const QString& text);
  // Sends the text as the instrument's own result text, now.
  void sendResultText(const QString& text);

  // What the instrument holds.
  // Every setting as the commands left it, the model's among them.
  QMap<QString, QString> settings() const;
  QString setting(const QString& prefix) const;  // "#V" -> "10.5"; empty when never set
  QString deviceNo() const;
  bool testRunning() const;
  int testItem() const;
  int testMode() const;
  int testPhase() const;  // 1..3 while running
  QStringList commands() const;  // every command line received, without CR LF
  int finalTexts() const;        // how many final results went out

  // The texts it sends for a test state, as GBK-ready strings.
  // The --model parameters, "KEY=VALUE,KEY=VALUE": rated=1 makes the
  // losses, the no-load current, the measured capacity and the impedance
  // voltage follow the rated data the program sent (rated capacity and
  // impedance voltage), with a unit's small departures fixed by seed=N.
  // False when one is not known.
  bool setModel(const QString& assignments);
  static QString liveText(int item, int mode, int phase, const QMap<QString, QString>& settings);
  static QString finalText(int item, int mode, const QMap<QString, QString>& settings, const QString& deviceNo,
                           const QString& time);
  static QString recordText(int item, int mode, int number, const QMap<QString, QString>& settings);

 protected:
  void onReceive(const QByteArray& bytes) override;

 private:
  void handleLine(const QByteArray& line);
  void send(const QString& text);
  void sendBytes(const QByteArray& bytes);
  void streamTick(int generation);
  void startPhase();

  mutable std::mutex m_;
  QByteArray pending_;
  char maskChar_ = 'F';
  bool reject_ = false;
  int streamMs_ = 1000;
  int baud_ = 0;
  QMap<QString, QString> settings_;
  QString deviceNo_;
  QString finalOverride_;
  QMap<int, QStringList> records_;
  QStringList commands_;
  bool running_ = false;
  int item_ = 0;
  int mode_ = 0;
  int phase_ = 1;
  int steps_ = 0;
  int generation_ = 0;
  int finals_ = 0;
};

}  // namespace sim
