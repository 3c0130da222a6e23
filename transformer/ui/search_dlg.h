// CSearchDlg "搜索历史记录": uploads the instrument's stored records of one
// test item into the record tree. The operator picks a record number ("1"
// .. "n") or "All" and presses "确定"; the upload thread reads the records
// with the device link while a progress text steps every 200 ms, and the
// dialog stays open until "退出". The thread never touches a widget or the
// record array: each record it reads is handed to the dialog on the
// user-interface thread, which replaces it in the array or adds it with a
// new leaf. Closing the dialog during an upload stops it after the record
// being read.
#pragma once

#include <QDialog>

#include <atomic>
#include <thread>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace varnex {

class CDeviceLink;
class CLTree;
struct tagDATA;

class CSearchDlg : public QDialog {
  Q_OBJECT
 public:
  CSearchDlg(CDeviceLink* link, CLTree* tree, QWidget* parent = nullptr);
  ~CSearchDlg() override;

  void OnInitDialog();
  void OnStartSearch();
  void OnSelchangeRecord() {}
  void OnTimer();
  bool running() const { return m_bRunning; }

  int m_nRecordCount = 0;
  int m_nSearchItem = 0;
  int m_nDots = 0;

  QComboBox* m_cmbRecord;  // 1002
  QLabel* m_lblStatus;     // 1042
  QPushButton* m_btnOk;    // 1 "确定"
  QPushButton* m_btnExit;  // 2 "退出"
  QTimer* m_timer;         // timer 1

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  // The upload thread's body: reads the records first..last.
  void SearchThreadProc(int first, int last, int item);
  // On the user-interface thread: one record read, then the end.
  void takeRecord(const tagDATA& record);
  void uploadDone();

  CDeviceLink* m_pLink;
  CLTree* m_pTree;
  std::thread m_thread;
  std::atomic<bool> m_bStop{false};
  bool m_bRunning = false;
  bool m_bCloseWhenDone = false;
  bool m_bInitDone = false;
};

}  // namespace varnex
