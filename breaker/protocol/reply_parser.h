// The reply parser of the breaker analyzer: the bytes each serial delivery
// brought are cut into frames (reply_assembler.h) and each frame of the
// awaited command goes through that command's rule, which sets the reply
// state of program_state.h (gbWaiting, gbReplyOk and the collectors). The FC
// data stream is not framed: every delivery is appended to gDataBuf and the
// data read (link/data_read.h) decides when the stream is complete.
//
// Runs on the user-interface thread only.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace brevik {

class TReplyAssembler;

// Sets the reply state for a new request: giRecvCount 0, gReplyBuf emptied,
// gCmdType the command (the reply byte awaited follows from it), gbWaiting
// set, gbReplyOk clear, and the assembler forgets what it held.
void BeginReply(uint8_t cmd);

// Parses one delivery by gCmdType.
void ParseCommData(const uint8_t* bytes, int count);

// Applies the awaited command's rule to one whole reply frame.
void ApplyReplyFrame(const QByteArray& frame);

// The handshake reply E0 o1 o2: SampleRate := o1, InterPowerMode := o2 (the
// whole byte, or its low four bits over USB), the time-axis title, the
// instrument options.
void ApplyHandshake(uint8_t o1, uint8_t o2, bool usb);

// Channels a min-trip action must reach: 3, 6 or 12 for 1, 2 or 4 breaks.
int ChannelsForBreaks(int duanKouShu);

// The time-axis title for the time base: "T(0.1ms)" or "T(0.01ms)".
QString TimeAxisTitle();

// Where the handshake's time-axis title goes: the link hands it to the window
// it reports to (SetLinkHost, link/link_host.h). Without one it goes nowhere.
using TTimeAxisTitleSink = std::function<void(const QString&)>;
void SetTimeAxisTitleSink(TTimeAxisTitleSink sink);

TReplyAssembler& ReplyAssembler();

}  // namespace brevik
