// Small helpers every part of the breaker analyzer uses: path and string
// helpers, the event-processing wait of every polling loop, and the link
// trace.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace brevik {

// Copy of the path with the folder separator appended when it is not empty
// and does not end in one. (On this system the separator is "/".)
QString AddBackslash(const QString& path);

// The first / last n characters (the whole text when shorter; none for n <= 0).
QString StrLeft(const QString& text, int n);
QString StrRight(const QString& text, int n);

// Milliseconds between two readings of a 32-bit tick counter, taken modulo
// 2^32, so the counter's wrap-around does not matter.
inline uint32_t TickDifference(uint32_t start, uint32_t now) { return now - start; }

// The 32-bit millisecond tick counter Delay reads.
uint32_t TickCount();

// Waits until at least ms milliseconds have passed, processing events all the
// while; checks before the first processing, so 0 returns at once.
void Delay(uint16_t ms);

// Writes a line to the link trace (the logging category "brevik.link", debug
// level; off unless QT_LOGGING_RULES turns it on). Tests may add a sink.
void WriteLog(const QString& text);
using LogSink = std::function<void(const QString&)>;
void SetLogSink(LogSink sink);  // an empty sink removes it

// prefix followed, per byte, by a blank and two upper-case hexadecimal digits.
QString HexTrace(const QString& prefix, const uint8_t* bytes, int n);

// Traces a frame that goes out: "发送 F5 01 ...".
void TraceSend(const uint8_t* frame, int n);
// Traces bytes that came in: "收到 E0 ...".
void TraceReceive(const uint8_t* bytes, int n);

}  // namespace brevik
