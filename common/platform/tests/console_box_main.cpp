// A console program on the platform layer alone (QtCore, no widgets, no box
// installed), for message_box_test: reads a settings file over the bound and
// asks for boxes, and prints what it got, one line each.
#include "platform/atomic_file.h"
#include "platform/message_box.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace platform;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Zud.ini"));
  if (!dir.isValid() || !writeFileAtomically(path, QByteArray(kSettingsFileLimit + 1, 'x'))) return 2;
  QByteArray out;
  bool tooLarge = false, notRead = false;
  const bool read = readSettingsFile(path, &out, &tooLarge, &notRead);
  std::printf("read %d tooLarge %d notRead %d\n", read, tooLarge, notRead);
  std::printf("yes-no %d\n", messageBox(nullptr, QString::fromUtf8("是否保存？"),
                                        QString::fromUtf8("系统提示"), MsgIcon::Question, MbYes | MbNo));
  std::printf("ok-cancel %d\n",
              messageBox(nullptr, QString::fromUtf8("开始测试"), QString::fromUtf8("系统提示"),
                         MsgIcon::Question, MbOk | MbCancel));
  std::printf("ok %d\n", messageBox(nullptr, "x", "c", MsgIcon::Information));
  return 0;
}
