// CTopForm: the test form above the result pages. The operator picks the
// test item and the wiring mode and types the device number; the form builds
// the start and device-number commands, switches the page host, and keeps
// the current record (the header of its fields in front of the last result).
#pragma once

#include "protocol/varnex_types.h"
#include "records/record.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;

namespace varnex {

class CDownForm;
class CIDEdit;

class CTopForm : public QWidget {
  Q_OBJECT
 public:
  explicit CTopForm(QWidget* parent = nullptr);
  void setDownForm(CDownForm* down) { m_pDownForm = down; }

  void FillTestItems(qint8 mask);
  void OnSelchangeItem();
  void OnSelchangeMode();
  QByteArray GetStartCommand();
  // Empty when the device number holds a character that may not go out.
  QByteArray GetDeviceNoCommand();
  void BuildRecordText(const QString& result);
  void ShowRecord(const QString& text, int item, int mode);
  // The item and mode lists are disabled while a history record shows.
  void setListsEnabled(bool on);

  int m_nTestItem = 0;
  int m_nTestMode = 0;
  QString m_strDeviceNo, m_strTester, m_strPlace, m_strTestTime;
  tagDATA m_curRecord;

  QComboBox* m_cmbItem;   // 1002
  QComboBox* m_cmbMode;   // 1003
  CIDEdit* m_editDeviceNo;  // 1004
  QLineEdit* m_editTester;  // 1005, hidden
  QLineEdit* m_editPlace;   // 1006, hidden
  QLineEdit* m_editTime;    // 1007, read-only

 private:
  void OnInitialUpdate();
  void DoDataExchange(bool toControls);
  void message(const QString& text);
  CDownForm* m_pDownForm = nullptr;
};

}  // namespace varnex
