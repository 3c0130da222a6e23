/*
 * Names the kind of a receive chunk from its length and then one key byte, which tells the caller
 * which decoder in frames.h applies. The start and end bytes of a frame play no part in the
 * choice.
 */
#include "protocol/reply_classifier.h"

#include "protocol/frames.h"

namespace plorn {

ReplyKind classifyReply(const QByteArray& chunk) {
  const int n = chunk.size();
  if (n == 1) {
    // Case matters: 'x' is a reply, 'X' is Unknown.
    switch (static_cast<unsigned char>(chunk[0])) {
      case 0x55: return ReplyKind::Connected;
      case 0x00: return ReplyKind::StoreEmpty;
      case 'M':
      case 'A':
      case 'O': return ReplyKind::ParametersAccepted;
      case 'R': return ReplyKind::HighVoltageOn;
      case 'G': return ReplyKind::HighVoltageOff;
      case 'Y': return ReplyKind::ThreeQuarterU;
      case 'x': return ReplyKind::BackToMenu;
      case 'b': return ReplyKind::BackToPanel;
      case 's': return ReplyKind::StoredInInstrument;
      default: return ReplyKind::Unknown;
    }
  }
  if (n == kShortFrameSize) {
    const int b3 = byteAt(chunk, 3);
    // Must come before the status test: a parameter echo built by encodeParameterEcho also has
    // 0x0B in byte 2 and would be taken for a status.
    if (b3 == 'M' || b3 == 'A' || b3 == 'O') return ReplyKind::ParameterEcho;
    if (byteAt(chunk, 2) == kStatusKey) return ReplyKind::Status;
    if (byteAt(chunk, 2) == kResultKey) return ReplyKind::Result;
    return ReplyKind::Unknown;
  }
  // No letter test here: byte 3 of a record is its number, so record 65 has 'A' there and is still
  // a Record.
  if (n == kLongFrameSize) {
    if (byteAt(chunk, 2) == kStatusTimeKey) return ReplyKind::StatusTime;
    if (byteAt(chunk, 2) == kRecordKey) return ReplyKind::Record;
  }
  // An empty chunk ends here too, as does a one-byte reply joined to a 16-byte frame, since 17
  // matches no length.
  return ReplyKind::Unknown;
}

// Returns string literals, so the caller must not free them.
const char* replyKindName(ReplyKind k) {
  switch (k) {
    case ReplyKind::Unknown: return "Unknown";
    case ReplyKind::Connected: return "Connected";
    case ReplyKind::StoreEmpty: return "StoreEmpty";
    case ReplyKind::ParameterEcho: return "ParameterEcho";
    case ReplyKind::ParametersAccepted: return "ParametersAccepted";
    case ReplyKind::HighVoltageOn: return "HighVoltageOn";
    case ReplyKind::HighVoltageOff: return "HighVoltageOff";
    case ReplyKind::ThreeQuarterU: return "ThreeQuarterU";
    case ReplyKind::BackToMenu: return "BackToMenu";
    case ReplyKind::BackToPanel: return "BackToPanel";
    case ReplyKind::StoredInInstrument: return "StoredInInstrument";
    case ReplyKind::Status: return "Status";
    case ReplyKind::StatusTime: return "StatusTime";
    case ReplyKind::Result: return "Result";
    case ReplyKind::Record: return "Record";
  }
  return "?";
}

}  // namespace plorn
