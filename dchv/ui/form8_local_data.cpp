/*
 * Displays the locally stored results in a grid, one database table at a time. Showing the window,
 * changing the tab and storing a new row all end in openTable, which throws the old model away and
 * builds a new one. The table last asked for is kept in table_, so refresh can reload it.
 */
#include "ui/form8_local_data.h"

#include "ui/picture_window.h"
#include "ui/plorn.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QShowEvent>
#include <QSqlTableModel>
#include <QVBoxLayout>

namespace plorn {

TForm8::TForm8(Plorn& app) : QWidget(nullptr, Qt::Window), app_(app) {
  setObjectName(QStringLiteral("Form8"));
  setWindowTitle(QStringLiteral("本地试验数据"));
  resize(627, 320);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);
  TabControl1 = new QTabBar(this);
  TabControl1->setObjectName(QStringLiteral("TabControl1"));
  TabControl1->addTab(QStringLiteral("智能直流高压-直流耐压"));
  TabControl1->addTab(QStringLiteral("智能直流高压-氧化锌避雷器"));
  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setTabKeyNavigation(true);
  DBGrid1->setShowGrid(true);
  DBGrid1->verticalHeader()->setVisible(true);
  layout->addWidget(TabControl1);
  layout->addWidget(DBGrid1);
  dragger_ = new WindowDragger(this);
  dragger_->attach(TabControl1);  // TabControl1MouseDown
  connect(TabControl1, &QTabBar::currentChanged, this, &TForm8::TabControl1Change);
  // A hidden window needs no reload here, since showEvent opens the table afresh.
  connect(&app_, &Plorn::rowStored, this, [this] {
    if (isVisible()) refresh();
  });
  if (QScreen* s = QGuiApplication::primaryScreen())
    move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

// The model is created without a parent, so it is deleted by hand, after the grid has let go of
// it.
TForm8::~TForm8() {
  DBGrid1->setModel(nullptr);
  delete ADOTable1;
}

void TForm8::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window; skipping them keeps the chosen tab.
  if (!e->spontaneous()) FormShow();
}

void TForm8::FormShow() {
  // The strip comes back to its first tab with the table it names.
  const QSignalBlocker block(TabControl1);
  // With the strip's signals blocked, this doesn't run TabControl1Change, so the table is opened
  // once, by the call below, even when tab 0 was already current.
  TabControl1->setCurrentIndex(0);
  openTable(ResultTable::ZLNY);
}

void TForm8::TabControl1Change(int index) {
  openTable(index == 1 ? ResultTable::YHXBLQ : ResultTable::ZLNY);
}

void TForm8::openTable(ResultTable t) {
  // Remembered before the database check, so a later refresh asks for the same table even if the
  // database is closed now.
  table_ = t;
  QSqlDatabase db = app_.store().database();
  DBGrid1->setModel(nullptr);
  delete ADOTable1;
  ADOTable1 = nullptr;
  if (!db.isValid() || !db.isOpen()) return;
  ADOTable1 = new QSqlTableModel(nullptr, db);
  ADOTable1->setObjectName(QStringLiteral("ADOTable1"));
  ADOTable1->setEditStrategy(QSqlTableModel::OnManualSubmit);
  ADOTable1->setTable(QLatin1String(tableName(t)));
  // With drivers that don't report a result's size, select() loads only a first batch of rows. The
  // loop below fetches the rest, so rowCount() gives the full number.
  ADOTable1->select();
  while (ADOTable1->canFetchMore()) ADOTable1->fetchMore();
  DBGrid1->setModel(ADOTable1);
  const int widths[6] = {30, 60, 60, 60, 130, 180};
  // Widths are set after setModel, because the columns come from the model.
  for (int i = 0; i < 6; ++i) DBGrid1->setColumnWidth(i, widths[i]);
}

void TForm8::refresh() { openTable(table_); }

int TForm8::rowCount() const { return ADOTable1 ? ADOTable1->rowCount() : 0; }

}  // namespace plorn
