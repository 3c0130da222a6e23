#include "platform/single_instance.h"

#include "platform/program_folder.h"

#include <QLockFile>
#include <QMutex>
#include <QSet>

namespace platform {
namespace {

// QLockFile lets the same process take a marker twice on some systems;
// holders in this process are counted here as well.
QMutex gLock;
QSet<QString>& heldHere() {
  static QSet<QString> s;
  return s;
}

}  // namespace

SingleInstance::SingleInstance(const QString& name) {
  const QString path = configFolder() + QLatin1Char('/') + name + QStringLiteral(".lock");
  QMutexLocker g(&gLock);
  if (heldHere().contains(path)) return;
  lock_ = std::make_unique<QLockFile>(path);
  lock_->setStaleLockTime(0);  // only a marker whose process is gone is stale
  acquired_ = lock_->tryLock(0);
  if (acquired_) heldHere().insert(path);
}

SingleInstance::~SingleInstance() {
  if (!acquired_) return;
  QMutexLocker g(&gLock);
  heldHere().remove(lock_->fileName());
  lock_->unlock();
}

}  // namespace platform
