/*
 * Turns typed text into a record number within range, and sends the delete frame over the link
 * that gbCommMode selects.
 */
#include "link/record_store.h"

#include "link/instrument_link.h"
#include "protocol/device_cmd.h"
#include "records/settings.h"

namespace brevik {

bool RecordNumberOf(const QString& text, int* n) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  if (ok) *n = v;
  return ok;
}

bool CheckReadRecordNumber(const QString& text, int* n) {
  int v = 0;
  if (!RecordNumberOf(text, &v) || v < 0 || v > kMaxStoredRecord) return false;
  *n = v;
  return true;
}

TDeleteCheck CheckDeleteRecordNumber(const QString& text, int* n) {
  int v = 0;
  // 0 stops here because DeleteStoredRecord would take it as all records; -1 goes on to
  // OutOfRange.
  if (!RecordNumberOf(text, &v) || v == 0) return TDeleteCheck::Nothing;
  if (v < 1 || v > kMaxStoredRecord) return TDeleteCheck::OutOfRange;
  *n = v;
  return TDeleteCheck::Ok;
}

bool DeleteStoredRecord(int n) {
  if (n < 0 || n > kMaxStoredRecord) return false;
  const QByteArray frame = DeleteRecordFrame(n);
  // UsbCommand reports success as 0, hence the comparison.
  if (gbCommMode) return UsbCommand(frame, nullptr) == 0;
  return WriteSerialFrame(frame);
}

}  // namespace brevik
