// instrument-sim <instrument> [options]: runs one instrument's simulator on a
// pseudo-terminal and prints the path to point a program at, until Ctrl-C.
//
// Common options (the instrument may take more):
//   --delay MS        every reply leaves MS late
//   --no-reply        the instrument never answers
//   --split N:MS      replies are cut after N bytes, the rest follows MS later
//   --corrupt N       byte N of every reply is changed
//   --garbage HEX     these bytes go out before each reply
//   --log             print every frame with its time when done
//   --usb PATH        serve pipes 0 and 1 of a simulated USB device on the
//                     socket PATH instead of a pty; prints SUITE_USB_SOCKET=PATH
#include "harness/registry.h"
#include "harness/usb_pipe_server.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t gStop = 0;
void onSignal(int) { gStop = 1; }

void usage() {
  std::fprintf(stderr, "usage: instrument-sim <instrument> [options]\ninstruments:\n");
  for (const sim::RegistryEntry& e : sim::Registry::entries())
    std::fprintf(stderr, "  %-14s %s\n", qPrintable(e.name), qPrintable(e.description));
  std::fprintf(stderr,
               "options: --delay MS --no-reply --split N:MS --corrupt N --garbage HEX --log --usb PATH\n");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty() || args[0] == "--help" || args[0] == "-h") {
    usage();
    return args.isEmpty() ? 2 : 0;
  }
  const QString name = args.takeFirst();
  sim::Faults faults;
  bool printLog = false;
  QString usbPath;
  QStringList rest;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    auto next = [&]() { return i + 1 < args.size() ? args[++i] : QString(); };
    if (a == "--delay") faults.delayMs = next().toInt();
    else if (a == "--no-reply") faults.noReply = true;
    else if (a == "--split") {
      QStringList p = next().split(':');
      faults.splitAt = p.value(0).toInt();
      faults.splitPauseMs = p.value(1).toInt();
    } else if (a == "--corrupt") faults.corruptIndex = next().toInt();
    else if (a == "--garbage") faults.garbageBefore = QByteArray::fromHex(next().toLatin1());
    else if (a == "--log") printLog = true;
    else if (a == "--usb") usbPath = next();
    else rest << a;
  }
  std::unique_ptr<sim::Simulator> s = sim::Registry::create(name, rest);
  if (!s) {
    std::fprintf(stderr, "instrument-sim: no simulator named %s\n", qPrintable(name));
    usage();
    return 2;
  }
  s->setFaults(faults);
  QString error;
  sim::UsbPipeServer usb;
  if (!usbPath.isEmpty()) {
    usb.servePair(0, s.get());
    if (!usb.start(usbPath, &error)) {
      std::fprintf(stderr, "instrument-sim: %s\n", qPrintable(error));
      return 1;
    }
    std::printf("SUITE_USB_SOCKET=%s\n", qPrintable(usb.socketPath()));
  } else if (!s->start(&error)) {
    std::fprintf(stderr, "instrument-sim: %s\n", qPrintable(error));
    return 1;
  } else {
    std::printf("%s\n", qPrintable(s->portPath()));
  }
  std::fflush(stdout);
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  while (!gStop) ::usleep(100 * 1000);
  usb.stop();
  s->stop();
  if (printLog) std::fputs(qPrintable(s->log().dump()), stdout);
  return 0;
}
