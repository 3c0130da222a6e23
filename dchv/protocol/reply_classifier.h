// What one receive chunk from the instrument is. The link has no framing: a
// reply is recognised by the chunk's length and one key byte, in a fixed
// order (a 16-byte chunk whose byte 3 is 'M', 'A' or 'O' is a parameter echo
// before anything else). Anything that matches nothing is Unknown and is
// dropped by the caller without a message.
#pragma once

#include <QByteArray>

namespace plorn {

enum class ReplyKind {
  Unknown,
  Connected,           // 0x55: the probe's answer
  StoreEmpty,          // 0x00: the instrument holds no records
  ParameterEcho,       // 16 bytes, byte 3 'M', 'A' or 'O'
  ParametersAccepted,  // 'M', 'A' or 'O' alone
  HighVoltageOn,       // 'R'
  HighVoltageOff,      // 'G'
  ThreeQuarterU,       // 'Y'
  BackToMenu,          // 'x'
  BackToPanel,         // 'b'
  StoredInInstrument,  // 's'
  Status,              // 16 bytes, byte 2 = 11
  StatusTime,          // 18 bytes, byte 2 = 14
  Result,              // 16 bytes, byte 2 = 0xBB
  Record,              // 18 bytes, byte 2 = 13
};

ReplyKind classifyReply(const QByteArray& chunk);

const char* replyKindName(ReplyKind k);

}  // namespace plorn
