#include "link/torva_usb_binding.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <dlfcn.h>

namespace varnex {

const char kTorvaUsbLibrary[] = "libTorvaUSB.so";

namespace {

void* openLibrary(const QString& library, QString* from) {
  QStringList tries;
  if (!library.contains(QLatin1Char('/'))) {
    if (QCoreApplication::instance())
      tries << QCoreApplication::applicationDirPath() + QLatin1Char('/') + library;
  }
  tries << library;
  for (const QString& t : tries) {
    if (t.contains(QLatin1Char('/')) && !QFileInfo::exists(t)) continue;
    // RTLD_NOW: an export that cannot be resolved fails here, not on the
    // first transfer.
    if (void* h = ::dlopen(t.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL)) {
      *from = t;
      return h;
    }
  }
  return nullptr;
}

}  // namespace

TorvaUsbBinding bindTorvaUsb(const QString& library) {
  TorvaUsbBinding b;
  void* h = openLibrary(library, &b.loadedFrom);
  if (!h) return b;
  // The handle is kept open for the whole run: the addresses stay valid.
  b.readData = reinterpret_cast<TrvTransferFn>(::dlsym(h, "TRV_ReadData"));
  b.writeData = reinterpret_cast<TrvTransferFn>(::dlsym(h, "TRV_WriteData"));
  return b;
}

}  // namespace varnex
