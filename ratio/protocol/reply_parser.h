// The receive side: the bytes the serial component delivers are gathered,
// every complete "#...CR LF" frame is taken out once, a frame whose checksum
// digit is wrong is dropped, and each good frame's payload goes into
// gSampleData by its code and the receive state. The frame that closes a
// batch clears gbReceiving; from then on nothing more is applied, so a late
// frame cannot overwrite what the exchange brought.
//
//   state 0 (test)    K3 G N V K0 K1 K2 E0 E1 E2 T, ended by D or Q (status)
//   state 1 (record)  the same and M U L Y W P A F, ended by H (or D)
//   state 2 (count)   R
#pragma once

#include "records/data_center.h"

#include <QByteArray>

#include <functional>
#include <optional>

namespace ratoxa {

// The unfinished tail kept between chunks is never longer than this; a frame
// is a few dozen bytes.
constexpr int kMaxRecvBuffer = 512;

// Called when a stored record is complete (the "H" frame), before
// gSampleData is cleared: the main window adds it to its record grids.
using AppendRowFn = std::function<void()>;

// Prepares the receive side for an exchange.
void BeginReceive(TReceiveState state);

// The receive event for one delivered chunk.
void ReceiveChunk(const QByteArray& chunk, const AppendRowFn& appendSampleRow);

// Takes every complete frame out of buffer, leaving only an unfinished tail,
// and applies the good ones while gbReceiving holds.
void ParseInstrumentReplies(QByteArray& buffer, const AppendRowFn& appendSampleRow);

// Applies one frame ("#" up to its checksum digit, without CR LF) whose
// checksum is right; false when its code does not belong to the state.
bool DispatchFrame(const QByteArray& frame, const AppendRowFn& appendSampleRow);

// A record count: decimal digits, spaces around allowed, at most 65535.
std::optional<int> ParseRecordCount(const QByteArray& payload);

}  // namespace ratoxa
