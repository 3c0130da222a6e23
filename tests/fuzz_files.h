// For fuzz targets of readers that take a file: a program and configuration
// folder of this process's own (SUITE_PROGRAM_DIR, SUITE_CONFIG_DIR), a way
// to put the input there under a name, and message boxes answered at once.
#pragma once

#include "platform/message_box.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace fuzzing {

inline const QString& folder() {
  static QTemporaryDir* dir = [] {
    auto* d = new QTemporaryDir;  // kept for the life of the process
    qputenv("SUITE_PROGRAM_DIR", QFile::encodeName(d->path()));
    qputenv("SUITE_CONFIG_DIR", QFile::encodeName(d->path() + "/config"));
    QDir().mkpath(d->path() + "/config");
    platform::setMessageBoxHandler([](const platform::MessageBoxRequest&) { return int(platform::MbOk); });
    return d;
  }();
  static const QString path = dir->path();
  return path;
}

// Writes the input to the folder under this name and returns its path.
inline QString put(const QString& name, const QByteArray& bytes) {
  const QString path = folder() + "/" + name;
  QDir().mkpath(path.left(path.lastIndexOf('/')));
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
  return path;
}

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size));
}

}  // namespace fuzzing
