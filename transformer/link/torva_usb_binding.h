// The USB transfer library, loaded by file name and bound by its two exports'
// names. A missing library or export leaves the function empty; nothing is
// reported, and the library is never unloaded.
#pragma once

#include <QString>

namespace varnex {

// pipe number, buffer, byte count, time-out in ms -> bytes moved, or -1.
using TrvTransferFn = int (*)(int pipe, unsigned char* buffer, int length, int timeoutMs);

extern const char kTorvaUsbLibrary[];  // "libTorvaUSB.so"

struct TorvaUsbBinding {
  TrvTransferFn readData = nullptr;   // TRV_ReadData
  TrvTransferFn writeData = nullptr;  // TRV_WriteData
  QString loadedFrom;                 // the file that was loaded, empty when none
};

// A plain file name is looked up beside the program first, then where the
// system looks for libraries; a path is loaded as it stands.
TorvaUsbBinding bindTorvaUsb(const QString& library = QString::fromLatin1(kTorvaUsbLibrary));

}  // namespace varnex
