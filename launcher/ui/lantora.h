// The launcher's main window "【Lantora】-【主菜单】": eight instrument
// picture buttons that start the suite's programs and a few others, the
// calculator, help and exit buttons, and a clock rewritten every 100 ms.
// Starting a program is fire and forget: a missing one shows nothing.
//
// The page is 1280 x 1024 at 50,50 where the screen holds it; on a smaller
// screen the window fits the screen's available area with its frame, the page
// and every button scaled down alike (window_fit.h). The fit is made again
// once the window manager has framed the window and its frame is known.
#pragma once

#include "link/program_start.h"
#include "records/program_table.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <vector>

class QLabel;
class QTimer;

namespace lantora {

class InfoWindow;
class PictureButton;

class Lantora : public QWidget {
  Q_OBJECT
 public:
  // The table says which file each button starts; start starts it.
  explicit Lantora(ProgramTable table = ProgramTable::ForThisProcess(), ProgramStarter start = StartDetached,
                   QWidget* parent = nullptr);
  ~Lantora() override;

  // The clock's text for a moment: "2026年12月26日 18:47:04".
  static QString ClockText(const QDateTime& when);
  // The help window while it is open, else null.
  InfoWindow* infoWindow() const { return info_; }
  // The page's scale in the window: 1 where the screen holds its own size.
  double pageScale() const { return scale_; }

 public slots:
  void RunBrevik();
  void RunSorvani();
  void RunRatoxa();
  void RunVarnex();
  void RunPellix();
  void RunZevovIvivoz();
  void RunPlorn();
  void RunQuorvex();
  void RunCalculator();
  void OpenInfoWindow();
  void CloseInfoWindow();
  void CloseMainWindow();
  void OnClockTick();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  struct Placed {
    QWidget* widget;
    QRect pageRect;  // its place on the page at its own size
  };
  void run(const QString& name);
  // Sizes, places and scales the window for its screen and the frame as far
  // as it is known.
  void FitToScreen();

  ProgramTable table_;
  ProgramStarter start_;
  QImage backgroundImage_;
  QPixmap background_;
  std::vector<Placed> placed_;
  double scale_ = 0;  // none yet
  QLabel* label1_;
  QTimer* timer1_;
  InfoWindow* info_ = nullptr;
};

}  // namespace lantora
