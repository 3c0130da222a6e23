// Draws the suite's desktop icons at build time:
//   make_icons <folder>  writes <folder>/hicolor/<n>x<n>/apps/fieldtest-<program>.png
// for the launcher and each instrument program, in the sizes of the icon theme.
#include "artwork/pictures.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
  // Must precede the QGuiApplication, which chooses its platform plugin when constructed.
  // "offscreen" allows a build without a display; a value already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Needed although no window opens: drawing text with QFont requires a running GUI application.
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  using lantora::Instrument;
  const struct {
    const char* program;
    int kind;  // -1: the launcher
  } icons[] = {
      {"lantora", -1},
      {"brevik", int(Instrument::Breaker)},
      {"varnex", int(Instrument::TransformerLoss)},
      {"quorvex", int(Instrument::DcResistance)},
      {"plorn", int(Instrument::DcHighVoltage)},
      {"ratoxa", int(Instrument::TurnsRatio)},
  };
  for (int size : {48, 64, 128, 256}) {
    // %2 occurs twice and both are replaced, so 48 gives "48x48".
    const QString folder =
        QStringLiteral("%1/hicolor/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
    // Creates missing parent folders and succeeds if the folder already exists.
    if (!QDir().mkpath(folder)) {
      std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
      return 1;
    }
    for (const auto& icon : icons) {
      // The cast back to Instrument is reached just for values that came from that enum.
      const QImage image = icon.kind < 0 ? lantora::LauncherIcon(size)
                                         : lantora::InstrumentIcon(static_cast<Instrument>(icon.kind), size);
      const QString file = QStringLiteral("%1/fieldtest-%2.png").arg(folder, QLatin1String(icon.program));
      // The first failure ends the run with 1; icons written before it stay on disk.
      if (!image.save(file, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
      }
    }
  }
  return 0;
}
