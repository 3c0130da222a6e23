// The main window's notebook pages (the spare page, the curve page with its
// button bar and reading panel, the data page with the title block and the
// result tables), their layout, the status panel, and the tables and title
// fields that show a test.
#include "frm_main.h"

#include "grid_cells.h"
#include "main_layout.h"
#include "main_state.h"
#include "translate.h"

#include "program_analysis.h"

#include "platform/c_format.h"
#include "records/program_state.h"
#include "records/settings.h"
#include "records/test_record.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>

namespace brevik {

namespace {

// The object name set here is the key by which LayoutWindow places the control and titleCaptions
// finds a caption, so a rename must be made there too. The text is read as UTF-8 because the
// captions are Chinese literals. The parent owns the label.
QLabel* newLabel(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setObjectName(QLatin1String(name));
  return l;
}

// Right alignment suits the numbers of the reading panel; CreatePages turns the title boxes back
// to left alignment.
QLineEdit* newEdit(QWidget* parent, const char* name, bool readOnly) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setReadOnly(readOnly);
  e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  e->setTextMargins(1, 0, 1, 0);
  return e;
}

QWidget* newPanel(QWidget* parent, const char* name, QFrame::Shape shape = QFrame::NoFrame) {
  auto* f = new QFrame(parent);
  f->setObjectName(QLatin1String(name));
  f->setFrameShape(shape);
  return f;
}

// The button keeps its pressed state, and without a focus policy a click on it does not take the
// keyboard focus away from a text box.
QToolButton* newSpeedButton(QWidget* parent, const char* name, const char* text) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setText(QString::fromUtf8(text));
  b->setCheckable(true);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// The status-bar panel of the link state: red while there is no link, green
// otherwise, on the bar's own colour, from its left edge, centred vertically.
class TStatusPanel : public QLabel {
 public:
  // At least 100 pixels wide even with a short or empty text, the same floor that sizeHint uses.
  explicit TStatusPanel(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("StatusLink"));
    setMinimumWidth(100);
  }

 protected:
  // Replaces QLabel's own painting. The colour is worked out from the text at every paint, so
  // there is no separate state to keep in step with it.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(TFrmMain::LinkStatusOffline(text()) ? Qt::red : QColor(0, 128, 0));
    const QFontMetrics fm(font());
    // Half of the spare height goes above the text: a bar 24 high with a 16 high font starts at 4.
    const int y = (height() - fm.height()) / 2;
    p.drawText(QRect(2, y, width() - 2, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
  }
  // The width follows the text with 8 pixels to spare: 150 pixels of text ask for 158, 60 pixels
  // still ask for 100.
  QSize sizeHint() const override {
    return QSize(std::max(100, fontMetrics().horizontalAdvance(text()) + 8), QLabel::sizeHint().height());
  }
};

}  // namespace

// Draws the cells of both result tables: heading cells as raised boxes,
// the others on the window colour, selected ones highlighted; every text
// centred.
class TResultCellDelegate : public QStyledItemDelegate {
 public:
  // One delegate serves one table; the flag tells IsHeadingCell which table is meant, since only
  // the channel table can have a second heading column.
  TResultCellDelegate(TFrmMain* owner, bool channelGrid)
      : QStyledItemDelegate(owner), owner_(owner), channel_(channelGrid) {}

  // The owner is asked for the cell's kind at each paint, so a change of operate mode shows at the
  // next repaint with no change to the items.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QString text = index.data(Qt::DisplayRole).toString();
    if (owner_->IsHeadingCell(channel_, index.column(), index.row()))
      DrawRaisedCell(p, option.rect, text, option.palette, option.font);
    else
      DrawDataCell(p, option, text);
  }

 private:
  TFrmMain* owner_;
  bool channel_;
};

// Matches a part of the text in either language. Any other text, an empty one included, counts as
// online and is drawn green, so a new wording for the lost link has to contain one of these two
// phrases.
bool TFrmMain::LinkStatusOffline(const QString& text) {
  return text.contains(QString::fromUtf8("未连接")) || text.contains(QLatin1String("Not online"));
}

// Builds every page once and leaves placing to LayoutWindow. The pages must exist before the
// window is laid out or any table or title is filled, because those methods use the pointers set
// here.
void TFrmMain::CreatePages() {
  NanBook = new QStackedWidget(this);
  NanBook->setObjectName(QStringLiteral("NanBook"));

  // The spare page.
  Default = newPanel(NanBook, "Default");
  newLabel(Default, "lblVoltage", "电压");
  newLabel(Default, "lblCurrent", "电流");
  newLabel(Default, "lblTravel", "行程");
  // The search returns the labels in order of creation, so the three stand at y = 40, 80 and 120.
  // A label added to the page before them would shift the indexes.
  for (int i = 0; i < 3; ++i) Default->findChildren<QLabel*>()[i]->setGeometry(40, 40 + 40 * i, 200, 24);
  NanBook->addWidget(Default);

  // The curve page.
  pPara = newPanel(NanBook, "pPara");
  PanBtnBar = newPanel(pPara, "PanBtnBar", QFrame::StyledPanel);
  PanEntry = newPanel(PanBtnBar, "PanEntry");
  const char* const channels[12] = {"A1", "A2", "A3", "A4", "B1", "B2", "B3", "B4", "C1", "C2", "C3", "C4"};
  // Button i carries tag i + 1 and passes the same number to SBA1Click: "B1" is entry 4 of the
  // array and channel 5.
  for (int i = 0; i < 12; ++i) {
    QToolButton* b = newSpeedButton(PanEntry, kChannelButtonNames[i], channels[i]);
    b->setProperty("tag", i + 1);
    gChannelButtons[static_cast<size_t>(i)] = b;
    connect(b, &QToolButton::clicked, this, [this, i] { SBA1Click(i + 1); });
  }
  lblMaxDg = newLabel(PanBtnBar, "lblMaxDg", "");
  newLabel(PanBtnBar, "lbldg", "动杆");
  SBDistance = newSpeedButton(PanBtnBar, "SBDistance", "行程");
  SBDistance->setProperty("tag", 1);
  // setChecked does not emit clicked, so presetting a button runs no handler.
  SBDistance->setChecked(true);
  sBSpeed = newSpeedButton(PanBtnBar, "sBSpeed", "速度");
  sBSpeed->setProperty("tag", 2);
  connect(SBDistance, &QToolButton::clicked, this, &TFrmMain::SBDistanceClick);
  connect(sBSpeed, &QToolButton::clicked, this, &TFrmMain::sBSpeedClick);
  lblMaxDg1 = newLabel(PanBtnBar, "lblMaxDg1", "");
  lblMaxXQ = newLabel(PanBtnBar, "lblMaxXQ", "");
  newLabel(PanBtnBar, "lblxq", "线圈");
  sBI = newSpeedButton(PanBtnBar, "sBI", "电流");
  sBI->setChecked(true);  // the coil current is shown
  connect(sBI, &QToolButton::clicked, this, &TFrmMain::sBIClick);
  // Runs after all labels of the bar have been made. Only direct children are taken, which leaves
  // the contents of PanEntry alone. A 10 point font becomes 8.5.
  for (QLabel* l : PanBtnBar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    l->setFont(f);
  }

  MyChart = new TCurveChart(pPara);
  // The viewport, not the chart widget, receives the mouse events. Tracking makes it report moves
  // with no button held, and the filter hands them to the window.
  MyChart->viewport()->setMouseTracking(true);
  MyChart->viewport()->installEventFilter(this);

  Panel3 = newPanel(pPara, "Panel3", QFrame::StyledPanel);
  newLabel(Panel3, "lblDefine", "自定义分析");
  newLabel(Panel3, "lblCurrentParam", "当前参数");
  struct Row {
    const char* label;
    const char* text;
    const char* edit;
    const char* unit;
    const char* unitText;
    bool readOnly;
    // Address of the window's member that receives the new box, so one table describes both the
    // control and where its pointer goes.
    QLineEdit** box;
  };
  // Only T1 and T2 can be typed in; the other boxes show results. The order of the rows is also
  // the order in which Tab visits the boxes.
  const Row rows[] = {
      {"lblT1", "T1", "EdtT1", "lblT1Unit", "ms", false, &EdtT1},
      {"lblS1", "S1", "EdtS1", "lblS1Unit", "mm", true, &EdtS1},
      {"lblT2", "T2", "EdtT2", "lblT2Unit", "ms", false, &EdtT2},
      {"lblS2", "S2", "EdtS2", "lblS2Unit", "mm", true, &EdtS2},
      {"lblxt", "时间差", "Edtxt", "lblxtUnit", "ms", true, &Edtxt},
      {"lblxS", "行程差", "EdtxS", "lblxSUnit", "mm", true, &EdtxS},
      {"lblAveV", "平均速度", "EdtAveV", "lblAveVUnit", "m/s", true, &EdtAveV},
      {"lblS", "行程", "EdtS", "lblSUnit", "mm", true, &EdtS},
      {"lblV", "速度", "EdtV", "lblVUnit", "m/s", true, &EdtV},
      {"lblI", "电流", "EdtI", "lblIUnit", "A", true, &EdtI},
      {"lblT", "时间", "EdtT", "lblTUnit", "ms", true, &EdtT},
  };
  for (const Row& r : rows) {
    newLabel(Panel3, r.label, r.text);
    *r.box = newEdit(Panel3, r.edit, r.readOnly);
    newLabel(Panel3, r.unit, r.unitText);
  }
  EdtT1->setProperty("tag", 1);
  EdtT2->setProperty("tag", 2);
  // textChanged also fires when code sets the text, so EdtT1Change runs for values put in by the
  // program as well as for typed ones.
  connect(EdtT1, &QLineEdit::textChanged, this, [this] { EdtT1Change(1); });
  connect(EdtT2, &QLineEdit::textChanged, this, [this] { EdtT1Change(2); });
  NanBook->addWidget(pPara);

  // The data page.
  pDataTable = newPanel(NanBook, "pDataTable");
  PanL = newPanel(pDataTable, "PanL");
  PanR = newPanel(pDataTable, "PanR");
  paneltitle = newPanel(pDataTable, "paneltitle", QFrame::StyledPanel);
  // The order of these ten rows is the one that TitleBoxes and titleCaptions repeat; change all
  // three together.
  const struct {
    const char* label;
    const char* text;
    const char* edit;
    QLineEdit** box;
  } titles[10] = {
      {"lblDuanluType", "型号规格", "EdtDuanluType", &EdtDuanluType},
      {"lblDuanluAddr", "制造单位", "EdtDuanluAddr", &EdtDuanluAddr},
      {"lblDuanluCoop", "出厂编号", "EdtDuanluCoop", &EdtDuanluCoop},
      {"lblDuanluNum", "出厂日期", "EdtDuanluNum", &EdtDuanluNum},
      {"lblDuanluDate", "试验地点", "EdtDuanluDate", &EdtDuanluDate},
      {"lblTestUnit", "试验单位", "EdtSetSYDD", &EdtSetSYDD},
      {"lblUserCoop", "试验人员", "EdtUserCoop", &EdtUserCoop},
      {"lblTestUser", "试验仪器", "EdtTestUser", &EdtTestUser},
      {"lblTestDate", "试验日期", "EdtTestDate", &EdtTestDate},
      {"lblTitleRemark", "备注", "EdtRemark", &EdtRemark},
  };
  for (const auto& t : titles) {
    newLabel(paneltitle, t.label, t.text)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    *t.box = newEdit(paneltitle, t.edit, false);
    (*t.box)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  auto* bevel = new QFrame(paneltitle);
  bevel->setObjectName(QStringLiteral("Bevel1"));
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  newLabel(paneltitle, "lblTip", "注：时间(ms),速度(m/s),行程(mm)。");

  PsgData = newPanel(pDataTable, "PsgData");
  PsgData1 = newPanel(pDataTable, "PsgData1");
  // The sizes are only a start: ShowResultsTables sets rows and columns again from the result
  // grids.
  SGData = new QTableWidget(13, 8, PsgData);
  SGData->setObjectName(QStringLiteral("SGData"));
  sgData1 = new QTableWidget(13, 4, PsgData1);
  sgData1->setObjectName(QStringLiteral("sgData1"));
  // Both tables get the same set-up. Rows share the height of the table, and columns get their
  // width from ResizeGridColumns, so no horizontal scroll bar is needed.
  for (QTableWidget* t : {SGData, sgData1}) {
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    // Editing starts locked; SGDataSelectCell opens or locks it each time the current cell
    // changes.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->setItemDelegate(new TResultCellDelegate(this, t == SGData));
    // The signal gives row before column while the handler takes column before row, so the two are
    // swapped here.
    connect(t, &QTableWidget::currentCellChanged, this,
            [this, t](int row, int column, int, int) { SGDataSelectCell(t, column, row); });
  }
  // The channel table is shown first; later ShowResultsTables shows one of the two panels and
  // hides the other.
  PsgData1->hide();
  NanBook->addWidget(pDataTable);
  setCentralWidget(NanBook);

  // Status bar: the link panel, then the message panel.
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  StatusLink = new TStatusPanel(this);
  StatusText = new QLabel(this);
  StatusText->setObjectName(QStringLiteral("StatusText"));
  // With stretch 0 the link panel keeps to its size hint, and the message panel takes the rest of
  // the bar.
  statusBar()->addWidget(StatusLink, 0);
  statusBar()->addWidget(StatusText, 1);

  // A click in a text box applies the soft-keyboard setting again.
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(this);
}

void TFrmMain::SetStatusText(const QString& text) {
  StatusText->setText(text);
}

// The size hint depends on the text, so the layout is told to ask for it again; otherwise a longer
// text could be cut off at the old width.
void TFrmMain::SetLinkStatus(const QString& text) {
  StatusLink->setText(text);
  StatusLink->updateGeometry();
  StatusLink->update();
}

// ---------------------------------------------------------------------------
// Layout

void TFrmMain::LayoutWindow() {
  // A resize can arrive before the first show, when the notebook may not have its real size or not
  // exist yet. showEvent does the first layout itself.
  if (!gbWindowShown || !NanBook) return;
  // The qualified name calls the free function, which the member of the same name would otherwise
  // hide. It works out all rectangles from the notebook's size.
  const MainLayout l = brevik::LayoutWindow(NanBook->size());
  for (const auto& [name, rect] : l.controls) {
    if (name == QLatin1String("Default") || name == QLatin1String("pPara") ||
        name == QLatin1String("pDataTable"))
      continue;  // the notebook places its pages
    // Rectangles are matched to widgets by object name at any depth, and a name without a widget
    // is passed over. Each rectangle is relative to the widget's own parent.
    if (QWidget* w = NanBook->findChild<QWidget*>(name)) w->setGeometry(rect);
  }
  MyChart->setPlotAreaRect(l.plotArea);
  // Has to follow the loop, as the column widths are taken from the panels' new sizes.
  ResizeGridColumns();
  ++layouts_;
}

// Show events come again whenever the window is hidden and shown, but only the first one lays it
// out here. The flag is set before the call because LayoutWindow returns at once while it is
// false.
void TFrmMain::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (!gbWindowShown) {  // FormShow
    gbWindowShown = true;
    LayoutWindow();
  }
}

void TFrmMain::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  LayoutWindow();
}

// ---------------------------------------------------------------------------
// Result tables

bool TFrmMain::IsHeadingCell(bool channelGrid, int column, int row) const {
  // Row 0 and column 0 are headings in both tables. Column 4 of the channel table heads a second
  // block, but only while iOperateMode is at most 1.
  if (row == 0 || column == 0) return true;
  return channelGrid && column == 4 && gTestRecord.iOperateMode <= 1;
}

void TFrmMain::ResizeGridColumns() {
  // Every column gets (client width of PsgData1 - 10) / column count.
  const int client =
      PsgData1->contentsRect().width() > 0 ? PsgData1->contentsRect().width() : PsgData->width();
  for (QTableWidget* t : {SGData, sgData1}) {
    const int n = std::max(1, t->columnCount());
    // A client width of 650 gives 80 pixels to each of 8 columns and 160 to each of 4. Columns
    // never go below 20, and a table without columns counts as one so that the division stays
    // defined.
    const int w = std::max(20, (client - 10) / n);
    for (int c = 0; c < n; ++c) t->setColumnWidth(c, w);
  }
}

// Copies results_ into both widgets and shows the table it selects. Call it after every change to
// results_, since the widgets do not follow the data by themselves.
void TFrmMain::ShowResultsTables() {
  auto fill = [](QTableWidget* t, const ResultGrid& g, int columns) {
    // Keeps the table's signals quiet while it is resized and filled, so SGDataSelectCell does not
    // run on a half-filled table.
    QSignalBlocker block(t);
    t->setColumnCount(columns);
    t->setRowCount(g.rowCount());
    for (int c = 0; c < columns; ++c)
      for (int r = 0; r < g.rowCount(); ++r) {
        QTableWidgetItem* item = t->item(r, c);
        // Items are made once and reused by later fills; a cell that never had one returns null
        // here.
        if (!item) {
          item = new QTableWidgetItem();
          t->setItem(r, c, item);
        }
        item->setText(g.cell(c, r));
      }
  };
  const ResultGrid& channels = results_.SGData;
  // A usedColumns of 0 means that no limit is set, and then all columns are shown.
  fill(SGData, channels, channels.usedColumns > 0 ? channels.usedColumns : channels.columnCount());
  fill(sgData1, results_.sgData1, results_.sgData1.columnCount());
  PsgData->setVisible(!results_.phaseTableShown);
  PsgData1->setVisible(results_.phaseTableShown);
  // The column count may just have changed, and the widths depend on it.
  ResizeGridColumns();
}

// Rebuilds the results for the loaded test and empties the title boxes, so ShowTitleFields has to
// come after this call if the titles are to be seen.
void TFrmMain::FillResultsGrid() {
  const LoadedTest test;
  brevik::FillResultsGrid(results_, test.context(), gbChinese);
  ShowResultsTables();
  for (QLineEdit* e : TitleBoxes()) e->clear();
}

// Refreshes the headings only; unlike FillResultsGrid it leaves the title boxes as they are.
void TFrmMain::SetResultHeadings() {
  const LoadedTest test;
  brevik::SetResultHeadings(results_, test.context(), gbChinese);
  ShowResultsTables();
}

// Edit triggers belong to the whole table, not to a cell, so they are set anew for each current
// cell. With iOperateMode 0, moving to column 3 allows editing and moving on to column 4 locks it
// again.
void TFrmMain::SGDataSelectCell(QTableWidget* grid, int column, int row) {
  Q_UNUSED(row);
  if (!grid) return;
  const bool locked = gTestRecord.iOperateMode <= 1 && (column == 0 || column == 4);
  grid->setEditTriggers(locked ? QAbstractItemView::NoEditTriggers
                               : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed);
}

// Takes column before row, the reverse of QTableWidget::item. A cell without an item reads as an
// empty string.
QString TFrmMain::channelCell(int column, int row) const {
  const QTableWidgetItem* item = SGData->item(row, column);
  return item ? item->text() : QString();
}

QString TFrmMain::phaseCell(int column, int row) const {
  const QTableWidgetItem* item = sgData1->item(row, column);
  return item ? item->text() : QString();
}

// Gives the columns now shown, which can be fewer than the result grid holds.
int TFrmMain::channelColumns() const {
  return SGData->columnCount();
}

// Answers from results_, not from the visibility of the panels.
bool TFrmMain::phaseTableShown() const {
  return results_.phaseTableShown;
}

// ---------------------------------------------------------------------------
// Title block

std::array<QLineEdit*, 10> TFrmMain::TitleBoxes() const {
  // The fixed order of the title fields: entry n here belongs to caption n of titleCaptions.
  return {EdtDuanluType, EdtDuanluAddr, EdtDuanluCoop, EdtDuanluNum, EdtDuanluDate,
          EdtSetSYDD,    EdtUserCoop,   EdtTestUser,   EdtTestDate,  EdtRemark};
}

// Reads the boxes, not the record, so changes typed by the user are included.
QStringList TFrmMain::titleTexts() const {
  QStringList texts;
  for (QLineEdit* e : TitleBoxes()) texts << e->text();
  return texts;
}

// Reads the labels on screen, so the captions come in the language they show at the time. A label
// that is not found still adds an empty string, which keeps the indexes in step with titleTexts.
QStringList TFrmMain::titleCaptions() const {
  QStringList texts;
  for (const char* name : {"lblDuanluType", "lblDuanluAddr", "lblDuanluCoop", "lblDuanluNum", "lblDuanluDate",
                           "lblTestUnit", "lblUserCoop", "lblTestUser", "lblTestDate", "lblTitleRemark"}) {
    const QLabel* l = paneltitle->findChild<QLabel*>(QLatin1String(name));
    texts << (l ? l->text() : QString());
  }
  return texts;
}

// The member names do not tell the contents: EdtDuanluNum holds the factory date, EdtDuanluDate
// the test place and EdtTestUser the instrument, as the captions in CreatePages say.
void TFrmMain::ShowTitleFields() {
  const TDataTableType& r = gTestRecord;
  EdtDuanluType->setText(r.strSetXHGG.text());
  EdtDuanluAddr->setText(r.strSetZZDW.text());
  EdtDuanluCoop->setText(r.strSetCCBH.text());
  // iSetY counts from 1900, so 99 shows as 1999; month and day are padded to two digits, 3
  // becoming 03.
  EdtDuanluNum->setText(platform::cformat("%.2d-%.2d-%.2d", r.iSetY + 1900, r.iSetM, r.iSetD));
  EdtDuanluDate->setText(r.strSetSYDD.text());
  EdtSetSYDD->setText(r.strSetSYDW.text());
  EdtUserCoop->setText(r.strSetSYRY.text());
  EdtTestUser->setText(r.strSetSYYQ.text());
  const TTestDate& d = r.TestDate;
  // Here the year is stored in full and takes no offset, and only the time is padded.
  EdtTestDate->setText(
      platform::cformat("%d-%d-%d %.2d:%.2d:%.2d", d.Year, d.Month, d.Day, d.Hour, d.Minute, d.Second));
  EdtRemark->setText(r.strSetBZ.text());
}

}  // namespace brevik
