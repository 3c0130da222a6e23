/*
 * Reads and writes the title block over the link that gbCommMode selects: one UsbCommand()
 * exchange, or SendSerialCommand() under a busy window. The USB reply comes back in a local
 * buffer, while the serial one is taken from the shared gReplyBuf, so it must be decoded before
 * another request begins. Both ways of reading end in the same decoder, and failures pass through
 * one helper that shows the message and returns false.
 */
#include "link/title_exchange.h"

#include "link/instrument_link.h"
#include "link/link_host.h"
#include "protocol/device_cmd.h"
#include "protocol/reply_parser.h"
#include "records/device_header.h"
#include "records/program_state.h"
#include "records/settings.h"

namespace brevik {
namespace {

// The busy window of a serial exchange, closed in either case.
class TitleBusy {
 public:
  TitleBusy(const char* zh, const char* en) {
    // Without a host there is no window; busy_ stays null, and that null is what the serial
    // exchange gets.
    if (TLinkHost* h = LinkHost()) busy_ = h->openBusy(LangText(zh, en), 1, 2, 1, 12000);
  }
  ~TitleBusy() {
    if (busy_ && LinkHost()) LinkHost()->closeBusy(busy_);
  }
  platform::ProgressReporter* get() const { return busy_; }

 private:
  platform::ProgressReporter* busy_ = nullptr;
};

// Returning false lets callers write "result || readFailed()": the message appears just when the
// left side is false.
bool fail(const char* zh, const char* en) {
  if (TLinkHost* h = LinkHost()) h->showError(LangText(zh, en));
  return false;
}

bool readFailed() {
  return fail("读取表头内容失败！", "Failed to read title!");
}
bool writeFailed() {
  return fail("设置表头内容失败！", "Failed to write title!");
}

// A reply is a title block when it begins with F3 and its length byte and
// holds the 107 bytes that follow.
bool decodeReply(const QByteArray& reply, TDataTableType* record) {
  if (reply.size() < kTitleBlockSize || static_cast<uint8_t>(reply[0]) != cmdReadTitle ||
      static_cast<uint8_t>(reply[1]) != kTitleBlockPayload)
    return false;
  // Decoding goes into a copy, so a block that fails halfway leaves the caller's record as it was.
  TDataTableType copy = *record;
  if (!DecodeTitleBlock(reinterpret_cast<const uint8_t*>(reply.constData()), static_cast<int>(reply.size()),
                        copy))
    return false;
  *record = copy;
  return true;
}

}  // namespace

bool ReadTitleBlock(TDataTableType* record) {
  if (gbCommMode) {
    QByteArray reply;
    if (UsbCommand(ShortFrame(cmdReadTitle), &reply) != 0) return readFailed();
    return decodeReply(reply, record) || readFailed();
  }
  bool ok = false;
  {
    // The inner scope closes the busy window before a failure message can open.
    TitleBusy busy("正在读取表头内容，请稍候...", "Reading title...");
    ok = SendSerialCommand(busy.get(), ShortFrame(cmdReadTitle));
  }
  if (!ok) return readFailed();
  return decodeReply(gReplyBuf, record) || readFailed();
}

bool WriteTitleBlock(const TDataTableType& record) {
  const QByteArray frame = WriteTitleFrame(record);
  if (gbCommMode) {
    QByteArray reply;
    if (UsbCommand(frame, &reply) != 0 || reply.isEmpty() || static_cast<uint8_t>(reply[0]) != cmdWriteTitle)
      return writeFailed();
    return true;
  }
  bool ok = false;
  {
    TitleBusy busy("正在设置表头内容，请稍候...", "Writing title...");
    ok = SendSerialCommand(busy.get(), frame);
  }
  return ok || writeFailed();
}

}  // namespace brevik
