/*
 * Checks the operator's port and speed texts, then moves the link between USB and RS-232 through
 * the host. The link that is open now, not gbCommMode, decides which way the switch command
 * travels, so gbUsbLinkOpen changes only after the old link has been used or closed. The RS-232
 * path writes the serial globals first and opens the port last, because the open works from them.
 */
#include "link/link_switch.h"

#include "platform/port_names.h"
#include "protocol/device_cmd.h"
#include "records/program_state.h"
#include "records/settings.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace brevik {

bool AcceptablePortName(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  if (!t.startsWith(QLatin1Char('/')))
    return platform::portNumberOf(t) > 0 && !platform::devicePathForPort(t).isEmpty();
  static const QRegularExpression re(
      QStringLiteral("^/dev/(?:tty[A-Za-z0-9_.-]*|pts/[0-9]+|serial/by-id/[^/]+)$"));
  // The name “/dev/serial/by-id/..” passes the pattern, as [^/]+ takes dots, so a path ending in a
  // dot step is refused here.
  if (!re.match(t).hasMatch() || t.endsWith(QLatin1String("/.")) || t.endsWith(QLatin1String("/..")))
    return false;
  struct stat st {};
  // stat follows symbolic links, so a by-id name is judged by the device it leads to.
  return ::stat(QFile::encodeName(t).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

bool SpeedOf(const QString& text, int* baud) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  if (!ok || v <= 0) return false;
  *baud = v;
  return true;
}

TLinkApply ApplyLinkChoice(const TLinkChoice& choice, bool& gbUsbLinkOpen, TLinkSwitchHost& host) {
  if (choice.usb) {
    gbCommMode = true;
    if (!gbUsbLinkOpen) {
      // RS-232 -> USB: tell the instrument over the port, give it a second,
      // then let the port go; the handshake then runs over USB.
      host.writeSerial(LinkModeFrame(true));
      host.delayMs(kLinkSwitchPauseMs);
      host.closeSerialPort();
      gbUsbLinkOpen = true;
      host.connect();
      return TLinkApply::Usb;
    }
    gbUsbLinkOpen = true;
    host.setLinkStatus(LangText("联机状态：USB！", "Online:USB!"));
    return TLinkApply::Usb;
  }
  // RS-232: the port and the speed are checked before anything changes.
  int baud = 0;
  if (!SpeedOf(choice.speed, &baud)) {
    host.showError(LangText("波特率必须是正整数！", "The baud rate must be a whole number above 0!"));
    return TLinkApply::BadSpeed;
  }
  if (!AcceptablePortName(choice.port)) {
    host.showError(LangText("“%1”不是串口！\r\r请输入COMn或/dev下的串口设备。",
                            "“%1” is not a serial port!\r\rPlease enter COMn or a serial device under /dev.")
                       .arg(choice.port.trimmed()));
    return TLinkApply::BadPort;
  }
  gbCommMode = false;
  Comm = choice.port.trimmed();
  CommRate = baud;
  // gbUsbLinkOpen still describes the old link here, so it is cleared only after this choice.
  if (gbUsbLinkOpen)
    host.usbCommand(LinkModeFrame(false));
  else
    host.closeSerialPort();
  CommName = QStringLiteral("\\\\?\\%1").arg(Comm);
  ByteSize = 8;
  Parity = 0;
  StopBits = 0;
  BaudRate = CommRate;
  gbUsbLinkOpen = false;
  QString error;
  // Comm, CommRate and the line settings keep the new choice even when the open fails.
  if (!host.openSerialPort(&error)) {
    host.setLinkStatus(LangText("联机状态：未连接！", "Not online!"));
    QString text = LangText("打开串口失败！\r\r请查看串口设置是否正确！", "Failed to open serial port!");
    if (!error.isEmpty()) text += QStringLiteral("\r\r") + error;
    host.showError(text);
    return TLinkApply::NotOnline;
  }
  host.setLinkStatus(LangText("联机状态：RS232！", "Online:RS232!"));
  return TLinkApply::Serial;
}

}  // namespace brevik
