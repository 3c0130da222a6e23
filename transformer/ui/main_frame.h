// CMainFrame: the transformer tester's window. The record tree on the left,
// the test form over the result pages on the right, a toolbar, a status bar
// with the link pane and a clock, and the operator commands that drive the
// device link. The result reader's WM_TEST_RESULT arrives here.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class QAction;
class QLabel;
class QSplitter;
class QTimer;
class QTreeWidgetItem;
class TFrmPreview;

namespace varnex {

class CDeviceLink;
class CDownForm;
class CLTree;
class CTopForm;

// The splitter between the test form and the pages: its bar cannot be
// dragged, the top row keeps its height.
class CMySplitterWnd;

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  CMainFrame(CDeviceLink* link, int port, int baud, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // Command ids of the menus and the toolbar.
  enum Command {
    ID_CONNECT = 32771,
    ID_IMPORT = 32772,
    ID_EXPORT = 32773,
    ID_SAVE = 32774,
    ID_PRINT = 32775,
    ID_TEST = 32776,
    ID_EXIT = 32777,
    ID_PORT = 32778,
    ID_PARAM = 32779,
    ID_SEARCH = 32780,
    ID_APP_ABOUT = 57664,
  };

  void OnPortSettings();
  void OnConnect();
  void OnParamSettings();
  void OnTest();
  void OnSearch();
  void OnImport();
  void OnExport();
  void OnPrint();
  // The tree's delete command: the selected record leaf and its record.
  void DeleteRecord();
  // The tree's selection: shows the selected node's record.
  void ShowSelectedRecord();
  void OnSave() {}
  void OnExit();
  void OnTimer();
  void OnTestResult(const QByteArray& text);
  // Enables the commands that need a link (Connect, Settings, Test, Search)
  // while a link mode is set and no exchange runs.
  void updateCommands();

  QAction* action(int command) const;
  QString statusText(int pane) const;  // pane 102 or 103
  void setStatusText(int pane, const QString& text);

  // How the frame runs a modal dialog (tests answer it instead).
  std::function<int(QDialog*)> runModal = [](QDialog* d) { return d->exec(); };
  // The file dialogs of import and export (tests answer them); an empty
  // path: cancelled. Export gets the suggested file name.
  std::function<QString()> chooseImportFile;
  std::function<QString(const QString& suggested)> chooseExportFile;
  // The print previews opened from this window; it closes them when it goes.
  std::vector<QPointer<TFrmPreview>> m_previews;

  CLTree* m_LTree;
  QSplitter* m_wndSplitter;
  QSplitter* m_wndSplitter2;
  CTopForm* m_pTopForm;
  CDownForm* m_pDownForm;
  QString m_strResult;

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void OnCreate(int port, int baud);
  void OnCreateClient();
  // Tree | forms: the tree column gets w / 10 × 2 of the client width w
  // (integer division first), the forms the rest; once the operator has
  // dragged the bar, the bar stays where it was put.
  void applySplit();
  bool m_splitMoved = false;
  void info(const QString& text);
  // The record of a node without children: for "当前数据" the current record;
  // otherwise the one the parent's item (8 without a parent) and the node's
  // text find. False when there is none.
  bool recordOfLeaf(QTreeWidgetItem* node, QString* text, int* item, int* mode) const;
  bool needLink();
  QAction* addCommand(int id, const QString& menuText, const QString& buttonText, const QString& prompt);

  CDeviceLink* m_pLink;
  std::map<int, QAction*> m_actions;
  QLabel* m_pane102;
  QLabel* m_pane103;
  QTimer* m_timer;
};

}  // namespace varnex
