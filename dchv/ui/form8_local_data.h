// TForm8, the local test data: a normal window with a tab per table
// (withstand tests ZLNY, arrester tests YHXBLQ) over a read-only grid.
#pragma once

#include "records/result_text.h"

#include <QTabBar>
#include <QTableView>
#include <QWidget>

class QSqlTableModel;

namespace plorn {

class Plorn;
class WindowDragger;

class TForm8 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm8(Plorn& app);
  ~TForm8() override;
  void Close() { hide(); }

  QTabBar* TabControl1 = nullptr;
  QTableView* DBGrid1 = nullptr;
  QSqlTableModel* ADOTable1 = nullptr;

  ResultTable shownTable() const { return table_; }
  int rowCount() const;

 public slots:
  void FormShow();
  void TabControl1Change(int index);
  void refresh();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void openTable(ResultTable t);
  Plorn& app_;
  ResultTable table_ = ResultTable::ZLNY;
  WindowDragger* dragger_ = nullptr;
};

}  // namespace plorn
