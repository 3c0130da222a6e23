/*
 * Runs a polling thread that turns what waits on the link into messages for the main frame.
 * start() launches a loop that pauses, gathers and posts; stop() sets the flag, wakes the pause
 * and joins, so the last gathered text is already posted when stop() returns.
 */
#include "link/result_reader.h"

#include "link/device_link.h"
#include "link/test_state.h"
#include "platform/window_message.h"

#include <QElapsedTimer>

namespace varnex {

ResultReader::ResultReader(CDeviceLink* link) : link_(link) {}

ResultReader::~ResultReader() { stop(); }

void ResultReader::start() {
  if (thread_.joinable()) return;
  running_ = true;
  thread_ = std::thread([this] { run(); });
}

void ResultReader::stop() {
  {
    // The flag changes under the lock so that pause() cannot check it, miss the notify and then
    // sleep its full time.
    std::lock_guard<std::mutex> g(lock_);
    stop_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
  running_ = false;
}

bool ResultReader::pause(int ms) {
  std::unique_lock<std::mutex> g(lock_);
  return !cv_.wait_for(g, std::chrono::milliseconds(ms), [this] { return stop_; });
}

QByteArray ResultReader::gather() {
  QByteArray text = link_->readResultBytes(0);
  if (text.isEmpty()) return text;
  QElapsedTimer t;
  t.start();
  // The cap ends a gather on a line that never goes quiet; the rest comes with the next pass.
  while (t.elapsed() < kGatherCapMs) {
    const QByteArray more = link_->readResultBytes(kQuietMs);
    if (more.isEmpty()) break;
    text += more;
  }
  return text;
}

void ResultReader::deliver(const QByteArray& text) {
  if (text.isEmpty()) return;
  platform::postWindowMessage(g_pMainFrame.load(), WM_TEST_RESULT, 0, 0, text);
}

void ResultReader::run() {
  ReadResultThreadProc(this);
  running_ = false;
}

void ReadResultThreadProc(ResultReader* r) {
  int passesAfterTest = 0;
  for (;;) {
    if (!r->pause(r->link_->m_readerPassMs)) break;
    r->deliver(r->gather());
    if (g_bTesting) continue;
    if (!r->pause(r->link_->m_readerEndPauseMs)) break;
    if (++passesAfterTest == 2) break;
  }
  // Whatever came during the last pause, or before the stop, is the final
  // result: hand it over too.
  r->deliver(r->gather());
}

}  // namespace varnex
