// The link settings: USB, or an RS-232 port with a speed. Applying them tells
// the instrument to change its link (FF 01 33 AA 55 over RS-232 to go to USB,
// FF 01 44 AA 55 over USB to come back), closes or reopens the serial port,
// and sets the connection text. What it needs of the window and the link
// goes through TLinkSwitchHost, so tests can run it with a fake link and
// fake time.
#pragma once

#include <QByteArray>
#include <QString>

namespace brevik {

class TLinkSwitchHost {
 public:
  virtual ~TLinkSwitchHost() = default;
  // The switch command over the link in use; the result is not looked at.
  virtual void writeSerial(const QByteArray& frame) = 0;
  virtual void usbCommand(const QByteArray& frame) = 0;
  virtual void delayMs(int ms) = 0;
  virtual void closeSerialPort() = 0;
  // Opens the port with the serial line settings (CommName, BaudRate, ...);
  // false with the port's error text.
  virtual bool openSerialPort(QString* error) = 0;
  // The handshake on the new link; it sets the connection text itself.
  virtual bool connect() = 0;
  virtual void setLinkStatus(const QString& text) = 0;
  virtual void showError(const QString& text) = 0;
};

// The ports the settings take: "COMn" (1..255, through the port table), or a
// character device /dev/tty*, /dev/pts/N or /dev/serial/by-id/NAME. Anything
// else is refused, so no other file is opened as a port.
bool AcceptablePortName(const QString& text);

// A speed: the trimmed text as a whole number above 0.
bool SpeedOf(const QString& text, int* baud);

struct TLinkChoice {
  bool usb = false;
  QString port;   // the port box's text (RS-232)
  QString speed;  // the speed box's text (RS-232)
};

enum class TLinkApply {
  Usb,        // the link is USB now
  Serial,     // the serial port is open
  NotOnline,  // the serial port did not open: "联机状态：未连接！" and the error
  BadPort,    // refused before anything changed
  BadSpeed    // refused before anything changed
};

// The wait between the switch command and the closing of the port.
constexpr int kLinkSwitchPauseMs = 1000;

// Applies the choice: gbCommMode, Comm, CommRate, the serial line settings
// and the link in use (usbLinkOpen, the main window's gbUsbLinkOpen) as they
// follow from it.
TLinkApply ApplyLinkChoice(const TLinkChoice& choice, bool& usbLinkOpen, TLinkSwitchHost& host);

}  // namespace brevik
