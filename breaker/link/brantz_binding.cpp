/*
 * Loads the USB library on the first call to Brantz() and keeps the outcome, success or failure,
 * in one static state that later calls return. The two setters replace that state whole, so the
 * next call either binds again or uses the functions it was given.
 */
#include "link/brantz_binding.h"

#include "records/program_state.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <dlfcn.h>

namespace brevik {

const char kBrantzLibrary[] = "libBrantz.so";

namespace {

struct BindState {
  bool tried = false;
  bool fixed = false;  // functions given by a test
  TBrantz api;
  QString error;
  QString path;
};

BindState& state() {
  static BindState s;
  return s;
}

void bindNow(BindState& s) {
  QStringList tries;
  if (!s.path.isEmpty()) {
    tries << s.path;
  } else {
    if (QCoreApplication::instance())
      tries << QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kBrantzLibrary);
    tries << QLatin1String(kBrantzLibrary);
  }
  void* h = nullptr;
  QString last;
  for (const QString& t : tries) {
    // Skipping an absent file keeps its error out of `last`. The bare name has no slash and goes
    // to the loader's own search.
    if (t.contains(QLatin1Char('/')) && !QFileInfo::exists(t)) continue;
    // RTLD_NOW: a missing export fails here, not in the middle of a transfer.
    h = ::dlopen(t.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (h) break;
    last = QString::fromLocal8Bit(::dlerror());
  }
  if (!h) {
    s.error = last.isEmpty() ? QStringLiteral("%1 not found").arg(QLatin1String(kBrantzLibrary)) : last;
    return;
  }
  // Kept loaded for the whole run, so the addresses stay valid.
  s.api.WriteDataPx = reinterpret_cast<TBrantzTransfer>(::dlsym(h, "WriteDataPx"));
  s.api.ReadDataPx = reinterpret_cast<TBrantzTransfer>(::dlsym(h, "ReadDataPx"));
  // Both functions or neither: a half-bound library is reset to null pointers, so callers need
  // only check bound().
  if (!s.api.bound()) {
    s.error = QStringLiteral("%1 lacks WriteDataPx or ReadDataPx").arg(QLatin1String(kBrantzLibrary));
    s.api = TBrantz{};
  }
}

}  // namespace

const TBrantz& Brantz(QString* error) {
  BindState& s = state();
  if (!s.tried && !s.fixed) {
    // Set before binding, so a failed attempt is not repeated on every exchange.
    s.tried = true;
    bindNow(s);
  }
  if (error) *error = s.error;
  return s.api;
}

QString BrantzMissingText() {
  return LangText("USB通讯库Brantz无法加载，USB方式不能使用！",
                  "The USB library Brantz could not be loaded: the USB link cannot be used!");
}

void SetBrantzLibraryPath(const QString& path) {
  BindState& s = state();
  // Clears `tried` too, which makes the next Brantz() call bind again.
  s = BindState{};
  s.path = path;
}

void SetBrantzFunctions(TBrantzTransfer write, TBrantzTransfer read) {
  BindState& s = state();
  s = BindState{};
  // Keeps Brantz() from loading a library over these functions.
  s.fixed = true;
  s.api.WriteDataPx = write;
  s.api.ReadDataPx = read;
}

}  // namespace brevik
