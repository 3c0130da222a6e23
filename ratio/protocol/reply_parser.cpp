/*
 * Gathers the port's chunks in a shared buffer, cuts them into lines at CR LF and applies the
 * frames whose checksum holds. DispatchFrame chooses the target by the receive state and the
 * leading code, and clears gbReceiving on the frame that ends the exchange. That flag controls the
 * whole path: it must be set before bytes arrive, and once it drops the rest of the buffer is
 * discarded. All of this works on the global receive state and gSampleData.
 */
#include "protocol/reply_parser.h"

#include "platform/text_codec.h"
#include "protocol/frames.h"
#include "records/text_helpers.h"

namespace ratoxa {
namespace {

// The codes a frame can carry, in the order they are tried.
struct Code {
  const char* text;
  QString TSampleData::*field;
};

// No code here is a prefix of another, so the first match is the right one: "K112.5" matches K1
// and stores 12.5 in KBC.
const Code kResultCodes[] = {
    {"K3", &TSampleData::DefineChange}, {"G", &TSampleData::GroupSerial}, {"N", &TSampleData::Step},
    {"V", &TSampleData::Pole},          {"K0", &TSampleData::KAB},        {"K1", &TSampleData::KBC},
    {"K2", &TSampleData::KCA},          {"E0", &TSampleData::Eab},        {"E1", &TSampleData::Ebc},
    {"E2", &TSampleData::Eca},
};

struct RestCode {
  const char* text;
  QString TRestData::*field;
};

// Tried only for stored records, after the result codes and T and D have failed to match.
const RestCode kRecordCodes[] = {
    {"U", &TRestData::HVolt},    {"L", &TRestData::LVolt},   {"Y", &TRestData::AdjustVolt},
    {"W", &TRestData::PointNum}, {"P", &TRestData::TestUser}, {"A", &TRestData::TestAdd},
    {"F", &TRestData::DeviceNum},
};

// The frame's letter and payload (without "#" and the checksum digit).
QByteArray bodyOf(const QByteArray& frame) { return frame.mid(1, frame.size() - 2); }

QByteArray payloadOf(const QByteArray& body, const char* code) {
  return body.mid(static_cast<int>(qstrlen(code)));
}

void applyMode(const QByteArray& body) {
  // body: "M", the mode digit, the high- and low-voltage winding digits.
  const char mode = body.size() > 1 ? body[1] : '0';
  // A missing or non-digit mode counts as 0, while digits 4 to 9 leave WorkType as it was.
  const int m = mode >= '0' && mode <= '9' ? mode - '0' : 0;
  switch (m) {
    case 0: gSampleData.Rest.WorkType = QString::fromUtf8("单相"); break;
    case 1: gSampleData.Rest.WorkType = QString::fromUtf8("三相测试"); break;
    case 2: gSampleData.Rest.WorkType = QString::fromUtf8("Z型"); break;
    case 3: gSampleData.Rest.WorkType = QString::fromUtf8("三相测试"); break;
    default: break;
  }
  // A body without both winding digits clears the two names, so none remain from earlier data.
  if (body.size() < 4) {
    gSampleData.Rest.Line1.clear();
    gSampleData.Rest.Line2.clear();
    return;
  }
  // Digits 0 to 3 pick their own entry and anything else the last one: "M310" gives Y and d.
  auto digit = [](char c) { return c >= '0' && c <= '3' ? c - '0' : 4; };
  static const char* const kHigh[] = {"D", "Y", "Yn", "Zn", "Z"};
  static const char* const kLow[] = {"d", "y", "yn", "zn", "z"};
  gSampleData.Rest.Line1 = QLatin1String(kHigh[digit(body[2])]);
  gSampleData.Rest.Line2 = QLatin1String(kLow[digit(body[3])]);
}

}  // namespace

void BeginReceive(TReceiveState state) {
  // Leftover bytes of an earlier exchange go first, so they cannot join the front of the new
  // reply.
  gstrRecvBuffer.clear();
  giReceiveState = state;
  gbReceiving = true;
}

std::optional<int> ParseRecordCount(const QByteArray& payload) {
  const QByteArray t = payload.trimmed();
  // Five digits at most keep v within 99999, far from overflow; a value such as 70000 is then
  // refused by the range check below.
  if (t.isEmpty() || t.size() > 5) return std::nullopt;
  int v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v > 65535) return std::nullopt;
  return v;
}

bool DispatchFrame(const QByteArray& frame, const AppendRowFn& appendSampleRow) {
  const QByteArray body = bodyOf(frame);
  if (body.isEmpty()) return false;
  if (giReceiveState == rsRecordCount) {
    // Other frames are passed over and the wait for the count goes on.
    if (!body.startsWith('R')) return false;
    // An unreadable count ends the exchange too; the flag set below lets WaitForRecordCount report
    // Failed without waiting for the time-out.
    gbReceiving = false;
    if (std::optional<int> n = ParseRecordCount(payloadOf(body, "R"))) {
      giHistoryCount = *n;
    } else {
      gbHistoryCountBad = true;
    }
    return true;
  }
  for (const Code& c : kResultCodes) {
    if (body.startsWith(c.text)) {
      gSampleData.*c.field = platform::fromGbk(payloadOf(body, c.text));
      return true;
    }
  }
  if (body.startsWith('T')) {
    gSampleData.Rest.TestTime = TimeDigitsToText(platform::fromGbk(payloadOf(body, "T")));
    return true;
  }
  if (body.startsWith('D')) {
    // D ends a test or a record. For a record, no row is added on this path.
    gbReceiving = false;
    return true;
  }
  if (giReceiveState == rsTestResults) {
    if (body.startsWith('Q')) {
      // The mask keeps the low byte, the part that fits Status. A status frame ends the test
      // without waiting for D.
      gSampleData.Status = static_cast<quint8>(HexStatusValue(payloadOf(body, "Q")) & 0xFF);
      gbReceiving = false;
      return true;
    }
    return false;
  }
  if (giReceiveState != rsHistoryRecord) return false;
  if (body.startsWith('M')) {
    applyMode(body);
    return true;
  }
  for (const RestCode& c : kRecordCodes) {
    if (body.startsWith(c.text)) {
      gSampleData.Rest.*c.field = platform::fromGbk(payloadOf(body, c.text));
      return true;
    }
  }
  if (body.startsWith('H')) {
    if (appendSampleRow) appendSampleRow();
    // A field missing from the next record would otherwise keep this record's value.
    ClearSampleData();
    gbReceiving = false;
    return true;
  }
  return false;
}

void ParseInstrumentReplies(QByteArray& buffer, const AppendRowFn& appendSampleRow) {
  int from = 0;
  for (;;) {
    // The loop only moves from forward and leaves buffer unchanged, so the indexes stay valid
    // until the single removal after it.
    const int end = static_cast<int>(buffer.indexOf("\r\n", from));
    if (end < 0) break;
    // A "#" inside the line starts the frame again: what stood before it was
    // a broken frame or noise.
    const QByteArray line = buffer.mid(from, end - from);
    from = end + 2;
    const int start = static_cast<int>(line.lastIndexOf('#'));
    if (start < 0) continue;
    const QByteArray frame = line.mid(start);
    // A frame with a wrong digit is skipped without ending the exchange, so later frames still
    // count.
    if (gbReceiving && FrameChecksumOk(frame)) DispatchFrame(frame, appendSampleRow);
    if (!gbReceiving) {
      buffer.clear();  // the exchange has ended: nothing after it belongs to it
      return;
    }
  }
  buffer.remove(0, from);
  // Keep only the unfinished frame: from its "#" on, within the bound.
  const int hash = static_cast<int>(buffer.lastIndexOf('#'));
  if (hash < 0) {
    buffer.clear();  // noise outside any frame
    return;
  }
  // A chunk ending in "#D8" and CR keeps those four bytes, and the LF opening the next chunk
  // completes the frame.
  if (hash > 0) buffer.remove(0, hash);
  // A tail over the bound is dropped whole; parsing picks up again at a later "#".
  if (buffer.size() > kMaxRecvBuffer) buffer.clear();
}

void ReceiveChunk(const QByteArray& chunk, const AppendRowFn& appendSampleRow) {
  // Bytes that arrive while nothing is awaited are not stored, so they cannot leak into the next
  // exchange.
  if (!gbReceiving || chunk.isEmpty()) return;
  gstrRecvBuffer += chunk;
  ParseInstrumentReplies(gstrRecvBuffer, appendSampleRow);
}

}  // namespace ratoxa
