// What the instrument link asks of the window it works for, without knowing
// of widgets: a busy window to show progress and answer "cancelled?", the
// connection text of the status bar, the chart's time-axis title, the
// caption refresh and the failure messages. The main window implements it
// (its busy windows are TFrmProcess); tests implement it with recorders.
#pragma once

#include "platform/progress.h"

#include <QString>

namespace brevik {

class TLinkHost {
 public:
  virtual ~TLinkHost() = default;
  // A new busy window, shown, with its tip and both ranges; it lives until
  // closeBusy. May return null (then the waits run without one).
  virtual platform::ProgressReporter* openBusy(const QString& tip, int countMin, int countMax,
                                               int processMin, int processMax) = 0;
  virtual void closeBusy(platform::ProgressReporter* busy) = 0;
  // Status-bar panel 0.
  virtual void setLinkStatus(const QString& text) = 0;
  virtual void setTimeAxisTitle(const QString& text) = 0;
  virtual void updateCaption() = 0;
  // A message box with the error icon and the product title as caption.
  virtual void showError(const QString& text) = 0;
};

// The window the link reports to (may be null: nothing is shown). It also
// takes the time-axis title of the handshake reply (protocol/reply_parser.h).
void SetLinkHost(TLinkHost* host);
TLinkHost* LinkHost();

}  // namespace brevik
