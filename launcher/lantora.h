// The launcher's main window "【Lantora】-【主菜单】": eight instrument
// picture buttons that start the suite's programs and a few others, the
// calculator, help and exit buttons, and a clock rewritten every 100 ms.
// Starting a program is fire and forget: a missing one shows nothing.
#pragma once

#include "program_start.h"
#include "program_table.h"

#include <QPixmap>
#include <QWidget>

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
  void run(const QString& name);

  ProgramTable table_;
  ProgramStarter start_;
  QPixmap background_;
  QLabel* label1_;
  QTimer* timer1_;
  InfoWindow* info_ = nullptr;
};

}  // namespace lantora
