// A named marker that lets a program refuse to run twice, as a named mutex
// created owned at start-up did: the first holder keeps it until it ends (or
// dies: a marker whose process is gone is taken over). The marker lives in
// the configuration folder.
#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace platform {

class SingleInstance {
 public:
  explicit SingleInstance(const QString& name);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this object holds the marker; false when another instance
  // (another process, or another holder in this one) has it.
  bool acquired() const { return acquired_; }

 private:
  std::unique_ptr<QLockFile> lock_;
  bool acquired_ = false;
};

}  // namespace platform
