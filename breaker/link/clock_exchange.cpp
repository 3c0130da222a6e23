/*
 * Reads and sets the instrument's clock over USB or the serial port, as gbCommMode selects. Both
 * directions build a frame, send it and check the reply, and errors are shown here, so callers
 * only need the result. The busy window is opened for serial exchanges only and is closed before
 * an error is shown.
 */
#include "link/clock_exchange.h"

#include "link/instrument_link.h"
#include "link/link_host.h"
#include "platform/c_format.h"
#include "protocol/device_cmd.h"
#include "protocol/reply_parser.h"
#include "records/program_state.h"
#include "records/settings.h"

namespace brevik {
namespace {

// Gives 0 past the end, so an empty or short reply fails the command check instead of being
// indexed out of range.
uint8_t at(const QByteArray& a, int i) {
  return i >= 0 && i < a.size() ? static_cast<uint8_t>(a[i]) : 0;
}

// Returns null when no host is set, and the exchange then runs without a window.
platform::ProgressReporter* openBusy(const char* zh, const char* en) {
  TLinkHost* h = LinkHost();
  return h ? h->openBusy(LangText(zh, en), 1, 2, 1, 12000) : nullptr;
}

// Takes the pointer by reference and clears it, so a closed window cannot be used again.
void closeBusy(platform::ProgressReporter*& busy) {
  if (busy && LinkHost()) LinkHost()->closeBusy(busy);
  busy = nullptr;
}

void showError(const char* zh, const char* en) {
  if (TLinkHost* h = LinkHost()) h->showError(LangText(zh, en));
}

// Bytes 2..7 of a clock reply.
TClockFields fieldsOf(const QByteArray& reply) {
  TClockFields f;
  // The year travels as an offset from 2000: a byte of 24 means 2024.
  f.year = at(reply, 2) + 2000;
  f.month = at(reply, 3);
  f.day = at(reply, 4);
  f.hour = at(reply, 5);
  f.minute = at(reply, 6);
  f.second = at(reply, 7);
  return f;
}

}  // namespace

TClockFields TClockFields::of(const QDateTime& t) {
  TClockFields f;
  f.year = t.date().year();
  f.month = t.date().month();
  f.day = t.date().day();
  f.hour = t.time().hour();
  f.minute = t.time().minute();
  f.second = t.time().second();
  return f;
}

QStringList TClockFields::texts() const {
  // The year is printed as it is, the other fields with at least two digits, so 5 becomes "05".
  return {platform::cformat("%d", year),     platform::cformat("%.2d", month),
          platform::cformat("%.2d", day),    platform::cformat("%.2d", hour),
          platform::cformat("%.2d", minute), platform::cformat("%.2d", second)};
}

TClockRead ReadInstrumentClock(TClockFields* out) {
  const QByteArray request = ShortFrame(cmdReadClock);
  if (gbCommMode) {
    QByteArray reply;
    if (UsbCommand(request, &reply) != 0 || at(reply, 0) != cmdReadClock) {
      showError("读取系统时间失败！", "Failed to read system time!");
      return TClockRead::Failed;
    }
    // A valid answer that does not announce six bytes, one for each clock field, is not an error:
    // *out keeps its values and no message appears.
    if (at(reply, 1) != 6) return TClockRead::Unchanged;
    *out = fieldsOf(reply);
    return TClockRead::Read;
  }
  platform::ProgressReporter* busy =
      openBusy("正在读取系统时间，请稍候...", "Reading system time,please wait...");
  if (!SendSerialCommand(busy, request)) {
    closeBusy(busy);
    showError("读取系统时间失败！", "Failed to read system time!");
    return TClockRead::Failed;
  }
  closeBusy(busy);
  // The serial reply is judged by its full size, and again *out is written only when it fits.
  if (gReplyBuf.size() != 10) return TClockRead::Unchanged;
  *out = fieldsOf(gReplyBuf);
  return TClockRead::Read;
}

bool SetInstrumentClock(const QDateTime& now) {
  const int year = now.date().year();
  // 2255 is the last year that fits, as 255. An invalid date has year 0 and is refused here too,
  // before anything is sent.
  if (year < 2000 || year > 2255) {  // the frame carries year - 2000 in one byte
    showError("设置系统时间失败！", "Failed to set system time!");
    return false;
  }
  const QByteArray frame = ClockFrame(year, now.date().month(), now.date().day(), now.time().hour(),
                                      now.time().minute(), now.time().second());
  bool ok;
  if (gbCommMode) {
    QByteArray reply;
    // Success needs the reply to repeat the command as well as a clean transfer.
    ok = UsbCommand(frame, &reply) == 0 && at(reply, 0) == cmdSetClock;
  } else {
    platform::ProgressReporter* busy =
        openBusy("正在设置系统时间，请稍候...", "Seting sytsem time,please wait...");
    ok = SendSerialCommand(busy, frame);
    closeBusy(busy);
  }
  if (!ok) showError("设置系统时间失败！", "Failed to set system time!");
  return ok;
}

}  // namespace brevik
