// The instrument's voltage calibration, over RS-232 only: F4 AA 55 goes out
// with the reply state set and without waiting; while the instrument
// calibrates it reports the set and the measured voltage each second
// (F4 04 sh sl mh ml) and ends with F4 AA 55 (done) or F4 A5 5A (failed). The
// reply parser keeps the latest of these in gReplyBuf; the dialog's one-second
// timer calls Poll.
#pragma once

namespace brevik {

class TCalibration {
 public:
  enum class Step {
    Waiting,   // nothing new
    Progress,  // a report: setVoltage and sampleVoltage hold it
    Finished,  // F4 AA 55
    Failed     // any other end, or the instrument went quiet
  };

  // Polls without any report or end before the calibration counts as failed.
  static int quietPollsMax;

  // "校准": false when the request could not be written (the port is closed,
  // or the link is USB).
  bool Start();
  // One poll of the reply.
  Step Poll();
  // The dialog closes: an unfinished calibration is no longer awaited.
  void Abandon();

  bool running() const { return running_; }
  int setVoltage() const { return set_; }
  int sampleVoltage() const { return sample_; }

 private:
  void end();
  bool running_ = false;
  int quietPolls_ = 0;
  int set_ = 0, sample_ = 0;
};

}  // namespace brevik
