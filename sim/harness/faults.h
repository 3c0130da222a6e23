// The ways a simulated instrument can misbehave, as a real cable and a real
// instrument do. Applied to the simulator's replies.
#pragma once

#include <QByteArray>

namespace sim {

struct Faults {
  bool noReply = false;       // replies are swallowed
  int delayMs = 0;            // each reply leaves this late
  int splitAt = -1;           // a reply is sent in two parts, cut after this many bytes...
  int splitPauseMs = 0;       // ...with this pause between them
  bool merge = false;         // a reply is held back and sent together with the next one
  int corruptIndex = -1;      // this byte of a reply is changed; -1: none
  bool corruptFromEnd = false;// corruptIndex counts from the end (0 = last byte)
  quint8 corruptXor = 0xFF;
  QByteArray garbageBefore;   // these bytes go out before each reply
  int count = -1;             // how many replies are affected; -1: every one
};

}  // namespace sim
