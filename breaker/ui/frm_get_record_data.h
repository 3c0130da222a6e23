// "历史记录": the operator chooses one of the records stored in the
// instrument for reading, or deletes one or all of them.
#pragma once

#include <QDialog>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace brevik {

// An up-down beside a box: its arrows step the number in the box within
// min..max; what is typed into the box is not limited by it.
class TUpDown : public QWidget {
  Q_OBJECT
 public:
  TUpDown(QLineEdit* associate, QWidget* parent = nullptr);
  void setRange(int min, int max);
  void setPosition(int position);
  int min() const { return min_; }
  int max() const { return max_; }
  int position() const { return position_; }
  void stepBy(int steps);

 private:
  QLineEdit* associate_;
  QToolButton* up_;
  QToolButton* down_;
  int min_ = 0, max_ = 100, position_ = 0;
};

class TFrmGetRecordData : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmGetRecordData(QWidget* parent = nullptr);

  void SetRecordCount(int n);
  bool CheckRecordNumber();
  bool DeleteRecord(int n);

  void FormCreate();
  void BtnHistoryReadClick();
  void BtnDeleteClick();
  void BtnDeleteAllClick();

  int recordNo() const { return FRecordNo; }
  int recordCount() const { return FRecordCount; }

  QLabel* lblRecord = nullptr;
  QLineEdit* EdtRecord = nullptr;
  TUpDown* UpDown1 = nullptr;
  QPushButton* BtnHistoryRead = nullptr;
  QPushButton* BtnDelete = nullptr;
  QPushButton* BtnDeleteAll = nullptr;
  QPushButton* BtnCancel = nullptr;

 private:
  int FRecordNo = 1;
  int FRecordCount = 1;
};

// The stored-record dialog for n records: the record to read (0..100; 0 the
// last test), or -1 when nothing is to be read.
int RunGetRecordDialog(QWidget* parent, int count);

}  // namespace brevik
