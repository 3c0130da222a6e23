// The record store dialog "历史数据": how many records the instrument keeps
// and how much room is left, the list of them (filled from the replies 0x41
// and 0x42, which the frame's dispatcher hands over while the dialog is
// open), and open, delete, clear and close. Every way of closing tells the
// instrument to leave its record browsing (0x39).
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace quorvex {

constexpr int kRecordCapacity = 100;

class CHisDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CHisDlg(QWidget* parent = nullptr);

  // The list's columns, then the count is asked for (0x31).
  void OnInitDialog();
  // Reply 0x41: data[0] is the number of stored records.
  void ShowRecordCount(const std::uint8_t* data);
  // Reply 0x42: number, hour, minute, second, year, month, day, current code.
  void AddRecordRow(const std::uint8_t* data);
  void OnOpenRecord();
  void OnDeleteRecord();
  void OnClearRecords();
  void OnCancelRecords();

  // "取消", the close box and Escape all end here.
  void reject() override;

  QString m_summary;
  QTableWidget* m_list;
  QLineEdit* m_count;
  QLineEdit* m_free;

 private:
  int selectedRow() const;
};

}  // namespace quorvex
