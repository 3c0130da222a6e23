// A temporary folder that stands in for the program folder for one test.
#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

// Points SUITE_PROGRAM_DIR and SUITE_CONFIG_DIR at a fresh folder while the object lives and puts
// both back in the destructor; the environment belongs to the whole process, so nested instances
// must end in reverse order.
class TempProgramFolder {
 public:
  TempProgramFolder()
      : old_(qgetenv("SUITE_PROGRAM_DIR")),
        hadOld_(qEnvironmentVariableIsSet("SUITE_PROGRAM_DIR")),
        oldConfig_(qgetenv("SUITE_CONFIG_DIR")),
        hadOldConfig_(qEnvironmentVariableIsSet("SUITE_CONFIG_DIR")) {
    qputenv("SUITE_PROGRAM_DIR", dir_.path().toLocal8Bit());
    qputenv("SUITE_CONFIG_DIR", (dir_.path() + "/config").toLocal8Bit());
  }
  ~TempProgramFolder() {
    // A variable that was unset becomes unset again, rather than set to an empty value.
    if (hadOld_) qputenv("SUITE_PROGRAM_DIR", old_);
    else qunsetenv("SUITE_PROGRAM_DIR");
    if (hadOldConfig_) qputenv("SUITE_CONFIG_DIR", oldConfig_);
    else qunsetenv("SUITE_CONFIG_DIR");
  }
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.path() + "/" + name; }

 private:
  QTemporaryDir dir_;
  QByteArray old_;
  bool hadOld_;
  QByteArray oldConfig_;
  bool hadOldConfig_;
};
