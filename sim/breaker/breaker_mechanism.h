// A model of a 10 kV circuit breaker's operating mechanism as the analyzer
// samples it: the moving contact's travel (acceleration, constant speed,
// overshoot at the end of the stroke, rebound, settling), the break contacts
// of every channel (touch or separation where the travel passes the contact
// gap, with phase and channel spreads and a few short bounces), and the coil
// current of each command (the rise, the dip when the armature moves, the
// cut-off when the auxiliary switch opens the coil circuit). Every operation
// of the parameter frame is run as its commands and delays say; the curves
// are sampled at the test's rate with a small deterministic noise, so one
// seed gives the same curves every time.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace sim {

struct MechanismParams {
  enum Kind { Vacuum, SF6, Ramp };  // Ramp: the plain made-up curves of old
  Kind kind = Vacuum;
  double stroke = 11.0;         // mm, total travel of the moving contact
  double contactTravel = 8.0;   // mm, the contact gap; stroke - gap is the over-travel
  double closeTime = 50.0;      // ms from the close command to the touch of A1
  double openTime = 30.0;       // ms from the open command to the separation of A1
  double closeSpeed = 0.8;      // m/s around the touch
  double openSpeed = 1.3;       // m/s around the separation
  double accel = 2.0;           // ms from rest to full speed
  double closeOvershoot = 0.6;  // mm beyond the closed position
  double closeRebound = 0.3;    // mm back below it
  double openOvershoot = 1.5;   // mm beyond the open position
  double openRebound = 1.0;     // mm back towards the closed position
  double damping = 30.0;        // ms from the end of the stroke until the contact rests
  double bounceTime = 1.2;      // ms from the touch to the end of the last bounce (close)
  int bounceCount = 2;          // reopenings after the touch
  double openBounceTime = 0.0;  // ms, re-closings after the separation (open)
  int openBounceCount = 0;
  double phaseSpread = 0.5;    // ms, largest spread of the phases' instants
  double channelSpread = 0.2;  // ms, largest spread of the breaks of one phase
  double coilCurrent = 2.0;    // A, steady coil current
  double coilDip = 0.35;       // share of the current lost in the armature dip
  double auxDelay = 8.0;       // ms from the contacts' change to the auxiliary switch
  double noise = 1.0;          // travel and current noise, in sensor counts
  double tripVoltage = 70.0;   // V, the lowest voltage at which the breaker acts
  bool travelReversed = false;  // the travel sensor mounted the other way round: its count falls as the breaker closes
  uint32_t seed = 1;

  static MechanismParams forKind(Kind kind);
  // Sets one parameter by key (see keys()); false with a reason for an
  // unknown key or a value out of range. "kind" resets the others to that
  // kind's defaults.
  bool set(const QString& key, const QString& value, QString* error = nullptr);
  // Sets "KEY=VALUE" (several may stand in one text, separated by commas).
  bool setAll(const QString& assignments, QString* error = nullptr);
  static QStringList keys();
  bool operator==(const MechanismParams& o) const;
};

// What the model put into one test, for checking an analysis against it.
// Times in ms from sample 0 (the first command), distances in mm.
struct MechanismTruth {
  struct Change {
    double at;         // ms: the first touch (closed) or separation (open)
    bool closed;       // the state it changes to
    double bounceEnd;  // ms: end of the last bounce (at when none)
    int bounces;
  };
  std::array<std::vector<Change>, 12> changes;  // channels 1 .. 12
  struct Stroke {
    double start;               // ms the contact starts to move
    double end;                 // ms it reaches the end of the stroke
    double from, to;            // mm, 0 open .. stroke closed
    double speed;               // m/s at the contact change
    double overshoot, rebound;  // mm
  };
  std::vector<Stroke> strokes;
  std::vector<double> commands;  // ms of each command
  std::vector<double> coilCuts;  // ms each command's coil current is cut
  double countsPerMm = 0;
  // First and last instants (ms) at which the coil current exceeds amps.
  double firstAbove = 0, lastAbove = 0;
};

class BreakerMechanism {
 public:
  // The test of this parameter frame (70 bytes) run by this mechanism.
  BreakerMechanism(const MechanismParams& p, const QByteArray& params70);

  int samples() const { return n_; }
  double sampleMs() const { return dt_; }
  // The curve's words, one per sample: 1 current, 2 travel, 3 contacts (the
  // channel bits of the contact word).
  std::vector<uint16_t> curve(int curveId) const;
  MechanismTruth truth(double thresholdAmps = 0.3) const;

  // Noise-free values at a time (ms).
  double position(double t) const;  // mm
  double currentAmps(double t) const;
  bool closed(int channel, double t) const;

 private:
  struct Motion {
    double start, from, to, speed, accel, overshoot, rebound, damping;
    double T;  // ms from start to the end of the stroke
    double vEnd;
  };
  struct Coil {
    double on, motion, cut;  // ms
  };
  void plan();
  double motionOffset(const Motion& m, double tau) const;  // mm from m.from along the motion
  double timeToReach(const Motion& m, double dist) const;  // ms from m.start

  MechanismParams p_;
  QByteArray params_;
  int n_ = 0;
  double dt_ = 0.1;
  int operation_ = 0;
  int breaks_ = 1;
  double countsPerMm_ = 0;
  std::array<double, 12> offset_{};  // ms per channel
  std::array<double, 12> bounceScale_{};
  std::vector<Motion> motions_;
  std::vector<Coil> coils_;
  std::array<std::vector<MechanismTruth::Change>, 12> changes_;
  bool startsClosed_ = false;
};

}  // namespace sim
