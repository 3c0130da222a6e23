// The test record dialog "测试记录": shows the text of a record opened from
// the instrument's store; "仪器打印" has the instrument print that record,
// "退出" closes the dialog.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;

namespace quorvex {

class CRecordDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CRecordDlg(QWidget* parent = nullptr);

  // Shows the text (CR LF line ends, tabs).
  void OnInitDialog();
  void OnInstrumentPrint();
  QString shownText() const;

  QString m_text;

 private:
  QLabel* m_view;
};

}  // namespace quorvex
