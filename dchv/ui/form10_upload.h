// TForm10, the upload of the instrument's whole record store into the text
// files and the local database: 'N' every 400 ms until record 0 comes a
// second time or the store reports empty. It ends too when the instrument
// stops answering, so the window always offers its way back.
#pragma once

#include "protocol/frames.h"
#include "ui/picture_window.h"

#include <QElapsedTimer>
#include <QTimer>

namespace plorn {

class TForm10 : public PictureForm {
  Q_OBJECT
 public:
  enum class UploadState { Idle, Running, Done, Empty, NoAnswer, LinkLost };

  explicit TForm10(Plorn& app);
  QLabel* Label1 = nullptr;
  QToolButton* SpeedButton7 = nullptr;  // "返回", hidden until the upload ends
  QTimer* Timer1 = nullptr;             // 400 ms

  // How long the upload waits for a record before it gives up.
  int noAnswerMs = 3000;

  void startUpload();
  void recordArrived(const RecordFrame& r);
  // A record while the window shows.
  void onRecord(const RecordFrame& r);
  void storeEmpty();
  void connectionLost();
  UploadState state() const { return state_; }
  int storedCount() const { return stored_; }
  int failedCount() const { return failed_; }
  QString statusText() const { return status_; }

 public slots:
  void Timer1Timer();
  void SpeedButton7Click();

 private:
  void finish(UploadState s, const QString& text);
  void setStatus(const QString& text);
  UploadState state_ = UploadState::Idle;
  int stored_ = 0;
  int failed_ = 0;
  QElapsedTimer sinceAnswer_;
  QString status_;
};

}  // namespace plorn
