/*
 * Supplies path and string helpers, a millisecond clock with a wait built on it, and the link
 * trace. The trace calls turn bytes into hex text and hand it to WriteLog, which passes each line
 * to the logging category and then to the optional sink. The sink is shared state behind one
 * mutex. The clock starts at its first reading, so only differences between readings carry
 * meaning.
 */
#include "records/helpers.h"

#include "platform/delay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <algorithm>
#include <mutex>

namespace brevik {
namespace {

Q_LOGGING_CATEGORY(lcLink, "brevik.link", QtWarningMsg)

std::mutex& sinkLock() {
  static std::mutex m;
  return m;
}

LogSink& sink() {
  static LogSink s;
  return s;
}

}  // namespace

QString AddBackslash(const QString& path) {
  if (path.isEmpty() || path.endsWith(QLatin1Char('/'))) return path;
  return path + QLatin1Char('/');
}

// The test for n is needed because QString::left returns the whole text for a negative n.
QString StrLeft(const QString& text, int n) { return n <= 0 ? QString() : text.left(n); }

QString StrRight(const QString& text, int n) { return n <= 0 ? QString() : text.right(n); }

uint32_t TickCount() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return static_cast<uint32_t>(clock.elapsed());
}

void Delay(uint16_t ms) {
  const uint32_t start = TickCount();
  for (;;) {
    const uint32_t passed = TickDifference(start, TickCount());
    if (passed >= ms) return;
    // Sleep in the event loop for what is left, at most 10 ms at a time, so
    // timers and input keep running and the wait ends close to its mark.
    platform::delayMs(static_cast<int>(std::min<uint32_t>(ms - passed, 10)));
  }
}

void WriteLog(const QString& text) {
  qCDebug(lcLink).noquote() << text;
  std::lock_guard<std::mutex> g(sinkLock());
  // The sink runs with the lock held and the mutex is not recursive, so a sink must not call
  // WriteLog or SetLogSink.
  if (sink()) sink()(text);
}

void SetLogSink(LogSink s) {
  std::lock_guard<std::mutex> g(sinkLock());
  sink() = std::move(s);
}

QString HexTrace(const QString& prefix, const uint8_t* bytes, int n) {
  static const char digits[] = "0123456789ABCDEF";
  QString out = prefix;
  // Three characters per byte, the blank and two digits; a negative n counts as 0.
  out.reserve(prefix.size() + 3 * std::max(n, 0));
  for (int i = 0; i < n; ++i) {
    out += QLatin1Char(' ');
    out += QLatin1Char(digits[bytes[i] >> 4]);
    out += QLatin1Char(digits[bytes[i] & 15]);
  }
  return out;
}

void TraceSend(const uint8_t* frame, int n) {
  WriteLog(HexTrace(QString::fromUtf8("发送"), frame, n));
}

void TraceReceive(const uint8_t* bytes, int n) {
  WriteLog(HexTrace(QString::fromUtf8("收到"), bytes, n));
}

}  // namespace brevik
