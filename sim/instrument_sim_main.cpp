// instrument-sim <instrument> [options]: runs one instrument's simulator on a
// pseudo-terminal and prints the path to point a program at, until Ctrl-C or
// SIGTERM. With --usb PATH it also serves the instrument's USB side there.
//
// Every option is listed in kCommonOptions or, for one instrument, in
// kInstrumentOptions below (an option of a simulator that is not listed there
// is refused as unknown: add it to the table when a simulator learns one).
// `instrument-sim --help` prints both tables; the README repeats them.
#include "breaker/breaker_sim.h"
#include "breaker/breaker_usb_sim.h"
#include "harness/registry.h"
#include "harness/usb_pipe_server.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <unistd.h>
#include <csignal>
#include <cstdio>

namespace {

// Written by the signal handler and read by main's wait loop; volatile sig_atomic_t is the type
// the language lets a handler write safely while other code reads it.
volatile std::sig_atomic_t gStop = 0;
// Only sets the flag, because printing, locking and joining threads are not allowed inside a
// signal handler. The shutdown itself runs in main, which notices the flag within about 100 ms; a
// second Ctrl-C during it changes nothing.
void onSignal(int) {
  gStop = 1;
}

// One row serves both the parser and the help text. A non-null value means the option consumes the
// next argument; its text is just the placeholder shown to the user, and the argument is not
// checked against it.
struct Option {
  const char* instrument;  // nullptr: every instrument
  const char* name;
  const char* value;  // nullptr: a switch
  const char* help;
};

// The same name may stand under several instruments (--records, --baud, --model), so a row is
// identified by instrument and name together. Rows print in this order. An option of every
// instrument also needs its own branch in main's loop; without one it is passed on to the
// simulator.
const Option kOptions[] = {
    {nullptr, "--delay", "MS", "every reply leaves MS late"},
    {nullptr, "--no-reply", nullptr, "the instrument never answers"},
    {nullptr, "--split", "N:MS", "replies are cut after N bytes, the rest follows MS later"},
    {nullptr, "--corrupt", "N", "byte N of every reply is changed"},
    {nullptr, "--garbage", "HEX", "these bytes go out before each reply"},
    {nullptr, "--log", nullptr, "print every frame with its time when stopped"},
    {nullptr, "--usb", "PATH",
     "also serve the instrument's USB side on the socket PATH (breaker, transformer);\n"
     "                      prints SUITE_USB_SOCKET=PATH after the pty path"},
    {"breaker", "--baud", "N", "the data stream paced at that line rate (10 bits a byte)"},
    {"breaker", "--options", "O1:O2", "handshake option bytes, decimal"},
    {"breaker", "--refuse", "HEX", "that command is refused (A5 5A)"},
    {"breaker", "--records", "N", "N tests stored on the card"},
    {"breaker", "--usb-socket", "PATH", "the same as --usb PATH"},
    {"breaker", "--calibration", "N", "a calibration sends N reports, one a second, before it ends"},
    {"breaker", "--model", "KEY=VALUE", "the breaker's mechanism (KEY=VALUE,KEY=VALUE; again for more; README)"},
    {"transformer", "--mask", "N", "test items offered, 1..15"},
    {"transformer", "--stream", "MS", "live text interval (0: only at phase changes)"},
    {"transformer", "--baud", "N", "replies paced at that line rate"},
    {"transformer", "--reject", nullptr, "every setting is refused"},
    {"transformer", "--records", "N", "N stored history records of every item (wiring modes in turn)"},
    {"transformer", "--model", "KEY=VALUE", "rated=1 (values from the rated data), seed (README)"},
    {"dcresistance", "--resistance", "A,B,C", "ohms at the test temperature, per channel"},
    {"dcresistance", "--clock-offset", "S", "the instrument's clock runs S seconds off"},
    {"dcresistance", "--interval", "MS", "time between measured values"},
    {"dcresistance", "--device", "TEXT", "the device number"},
    {"dcresistance", "--records", "N", "N made-up stored records"},
    {"dcresistance", "--model", "KEY=VALUE", "the winding: tau, resistance, unbalance, temperature (README)"},
    {"dchv", "--records", "N", "N made-up stored records"},
    {"dchv", "--status-time", nullptr, "18-byte status frames (with the time)"},
    {"dchv", "--no-probe", nullptr, "never answer the probe 0xAA"},
    {"dchv", "--model", "KEY=VALUE", "ramp, leakage, growth, u1ma, alpha (README)"},
    {"ratio", "--chunks", "KIND", "how replies fall into reads: perframe, bytes, crlf or onewrite"},
    {"ratio", "--pause", "MS", "pause between those chunks"},
    {"ratio", "--test-ms", "MS", "how long a test runs"},
    {"ratio", "--status", "HEX", "fault code of every test"},
    {"ratio", "--records", "N", "stored records, 0..3"},
    {"ratio", "--bad-checksum", "CODE", "replies with this code carry a wrong digit"},
    {"ratio", "--model", "KEY=VALUE", "tap, error, seed (README)"},
};

// How each instrument's USB side is served: the breaker's four pipes by its USB
// device, which shares the instrument with the pty side; the
// transformer's pipes 0 and 1 carry the same frames as its line, answered by a
// second simulator of the same options.
enum class UsbSide { None, Own, PipePair };
// An instrument missing here gets None, and main then refuses --usb for it. Own relies on the
// simulator being a BreakerSim, since main casts to that type to reach the shared instrument.
UsbSide usbSideOf(const QString& name) {
  if (name == QLatin1String("breaker")) return UsbSide::Own;
  if (name == QLatin1String("transformer")) return UsbSide::PipePair;
  return UsbSide::None;
}

// Returns the first match, so a row for every instrument wins over a later instrument row of the
// same name. The pointer refers to the static table and stays valid; null means this instrument
// does not take the option.
const Option* findOption(const QString& instrument, const QString& name) {
  for (const Option& o : kOptions)
    if (name == QLatin1String(o.name) && (!o.instrument || instrument == QLatin1String(o.instrument)))
      return &o;
  return nullptr;
}

// Prints one group per call: the rows for every instrument when instrument is null, otherwise that
// instrument's rows alone. The column width of 19 fits the longest entry, "--bad-checksum CODE"; a
// longer one would push its help text out of line.
void printOptions(FILE* f, const char* instrument) {
  for (const Option& o : kOptions) {
    // Skips the row when just one of the two is null. Past this line both are null or both are
    // set, so the comparison below never sees a null name.
    if ((o.instrument == nullptr) != (instrument == nullptr)) continue;
    if (instrument && qstrcmp(o.instrument, instrument) != 0) continue;
    const QString left =
        QString::fromLatin1(o.name) + (o.value ? QLatin1Char(' ') + QLatin1String(o.value) : QString());
    std::fprintf(f, "  %-19s %s\n", qPrintable(left), o.help);
  }
}

void usage(FILE* f) {
  std::fprintf(f,
               "usage: instrument-sim <instrument> [options]\n"
               "Runs the instrument's simulator on a pseudo-terminal and prints its path\n"
               "(point a program at it with SUITE_PORTS=\"COM1=<path>\"); stops on Ctrl-C.\n\n"
               "instruments:\n");
  for (const sim::RegistryEntry& e : sim::Registry::entries())
    std::fprintf(f, "  %-14s %s\n", qPrintable(e.name), qPrintable(e.description));
  // These defaults are a copy of what defaultModel() returns; a change there has to be repeated
  // here.
  std::fprintf(f,
               "\nWithout --model each instrument runs with its model of real equipment:\n"
               "  breaker its mechanism (vacuum), dcresistance tau=1.5, dchv ramp=2,u1ma=25,\n"
               "  transformer rated=1, ratio error=0.05; with --model only what it sets.\n");
  std::fprintf(f, "\noptions of every instrument:\n");
  printOptions(f, nullptr);
  for (const sim::RegistryEntry& e : sim::Registry::entries()) {
    const QByteArray n = e.name.toLatin1();
    bool any = false;
    // An instrument with no rows of its own gets no heading.
    for (const Option& o : kOptions) any = any || (o.instrument && n == o.instrument);
    if (!any) continue;
    std::fprintf(f, "\noptions of %s:\n", n.constData());
    printOptions(f, n.constData());
  }
}

// The model a person gets from the command line when giving no --model: the
// instrument as it stands on real equipment. (Tests make their simulators
// in-process and keep the fixed values they check.)
const char* defaultModel(const QString& name) {
  // Each result is passed on as a single --model value, with several settings joined by commas.
  if (name == "dcresistance") return "tau=1.5";
  if (name == "dchv") return "ramp=2,u1ma=25";
  if (name == "transformer") return "rated=1";
  if (name == "ratio") return "error=0.05";
  return nullptr;  // the breaker's mechanism is its default already
}

// Returns the exit code for a wrong command line, so that main can write "return fail(...)". A
// line or socket that cannot be opened ends with 1 instead.
int fail(const QString& text) {
  std::fprintf(stderr, "instrument-sim: %s\n", qPrintable(text));
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty() || args[0] == "--help" || args[0] == "-h") {
    // Help that was asked for goes to stdout with exit code 0; a call without arguments is an
    // error, so the same text goes to stderr with 2.
    usage(args.isEmpty() ? stderr : stdout);
    return args.isEmpty() ? 2 : 0;
  }
  const QString name = args.takeFirst();
  // The name is checked before the options, because option lookup depends on it and would
  // otherwise blame the option for a mistyped instrument.
  bool known = false;
  for (const sim::RegistryEntry& e : sim::Registry::entries()) known = known || e.name == name;
  if (!known) {
    usage(stderr);
    return fail(QStringLiteral("no simulator named %1").arg(name));
  }
  sim::Faults faults;
  bool printLog = false;
  QString usbPath;
  QStringList rest;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == "--help" || a == "-h") {
      usage(stdout);
      return 0;
    }
    const Option* o = findOption(name, a);
    if (!o) return fail(QStringLiteral("%1 takes no option %2 (see --help)").arg(name, a));
    QString value;
    if (o->value) {
      if (i + 1 >= args.size()) return fail(QStringLiteral("%1 needs %2").arg(a, QLatin1String(o->value)));
      // Advancing i here keeps the value from being read as an option on the next round.
      value = args[++i];
    }
    if (a == "--delay")
      faults.delayMs = value.toInt();
    else if (a == "--no-reply")
      faults.noReply = true;
    else if (a == "--split") {
      // "3:50" sends 3 bytes and the rest 50 ms later. With "3" alone the missing part reads as an
      // empty string, which converts to 0, so there is no pause.
      QStringList p = value.split(':');
      faults.splitAt = p.value(0).toInt();
      faults.splitPauseMs = p.value(1).toInt();
    } else if (a == "--corrupt")
      faults.corruptIndex = value.toInt();
    else if (a == "--garbage")
      faults.garbageBefore = QByteArray::fromHex(value.toLatin1());
    else if (a == "--log")
      printLog = true;
    else if (a == "--usb" || (a == "--usb-socket" && name == "breaker"))
      usbPath = value;
    else {
      // Whatever main does not handle goes to the simulator in its original order: "--delay 20
      // --records 3" sets delayMs to 20 and leaves "--records 3". The breaker's --usb-socket is
      // caught above, so main serves that socket and the simulator is not told of it.
      rest << a;
      if (o->value) rest << value;
    }
  }
  // A --model from the user replaces the default outright and is not merged with it: for dchv,
  // "--model ramp=5" runs without u1ma=25.
  if (!rest.contains(QStringLiteral("--model")))
    if (const char* model = defaultModel(name)) rest << QStringLiteral("--model") << QLatin1String(model);
  const UsbSide side = usbSideOf(name);
  if (!usbPath.isEmpty() && side == UsbSide::None)
    return fail(QStringLiteral("%1 has no USB side (it talks over its serial line only)").arg(name));
  // Binding a Unix socket to an existing path fails, so this is reported before anything starts.
  if (!usbPath.isEmpty() && QFileInfo::exists(usbPath))
    return fail(QStringLiteral("%1 exists already (another simulator, or one that was killed: remove it)")
                    .arg(usbPath));

  std::unique_ptr<sim::Simulator> s = sim::Registry::create(name, rest);
  if (!s) return fail(QStringLiteral("no simulator named %1").arg(name));
  // Set before start(), so the very first reply is already affected.
  s->setFaults(faults);
  QString error;
  if (!s->start(&error)) {
    std::fprintf(stderr, "instrument-sim: %s\n", qPrintable(error));
    return 1;
  }
  // Declared before the server because locals are destroyed in reverse order: the server holds a
  // plain pointer to this simulator and must go first, on the early returns too.
  std::unique_ptr<sim::Simulator> usbSim;  // the transformer's pipes 0 and 1
  sim::UsbPipeServer usb;
  std::unique_ptr<sim::BreakerUsbDevice> breakerUsb;
  sim::Simulator* usbLog = nullptr;
  if (!usbPath.isEmpty()) {
    bool served = false;
    if (side == UsbSide::PipePair) {
      usbSim = sim::Registry::create(name, rest);
      usbSim->setFaults(faults);
      usb.servePair(0, usbSim.get());
      served = usb.start(usbPath, &error);
      usbLog = usbSim.get();
    } else if (auto* breaker = dynamic_cast<sim::BreakerSim*>(s.get())) {
      // Both sides work on one instrument object, so a change made over USB, such as leaving USB
      // mode, is seen by the serial side.
      breakerUsb = std::make_unique<sim::BreakerUsbDevice>(breaker->sharedInstrument());
      // The faults apply to the pair that answers requests; the ready byte still arrives normally,
      // even with --no-reply.
      breakerUsb->requestPipes().setFaults(faults);
      served = breakerUsb->start(usbPath, &error);
      usbLog = &breakerUsb->requestPipes();
    }
    if (!served) {
      std::fprintf(stderr, "instrument-sim: cannot serve the USB side on %s: %s\n", qPrintable(usbPath),
                   qPrintable(error));
      return 1;
    }
  }
  // Printed once every requested side is up, so a script that reads the path can connect at once.
  std::printf("%s\n", qPrintable(s->portPath()));
  if (!usbPath.isEmpty()) std::printf("SUITE_USB_SOCKET=%s\n", qPrintable(usbPath));
  // Stdout is fully buffered when it goes to a pipe; without the flush a waiting script would not
  // see the path until exit.
  std::fflush(stdout);
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  while (!gStop) ::usleep(100 * 1000);
  // The server stops first, so no new connection can reach a simulator that is being stopped.
  usb.stop();
  if (usbSim) usbSim->stop();
  if (breakerUsb) breakerUsb->stop();
  s->stop();
  // The logs are dumped after all threads have stopped, so they include the last frames.
  if (printLog) {
    std::fputs(qPrintable(s->log().dump()), stdout);
    // Null without --usb. For the breaker this log covers the request pair, not the ready-byte
    // pair.
    if (usbLog) {
      std::fputs("USB:\n", stdout);
      std::fputs(qPrintable(usbLog->log().dump()), stdout);
    }
  }
  std::fflush(stdout);
  return 0;
}
