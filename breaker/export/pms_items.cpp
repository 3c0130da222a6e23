/*
 * Writes breaker test results as numbered test items into an Excel workbook. Items() is the table
 * behind it: for each item it holds the heading cells and which result goes into which column.
 * ExportPmsWorkbook builds a new workbook with a front page and an item sheet when the target does
 * not exist, and otherwise changes only the second sheet of the existing one. Both paths share
 * WritePmsItemHeading and WritePmsItemRows, which write through TPmsSheet. The filter functions
 * map item codes to file filter entries and back, and rely on the order of PmsItemCodes.
 */
#include "pms_items.h"

#include "office/excel_codes.h"
#include "office/workbook.h"
#include "office/workbook_patcher.h"
#include "office/workbook_reader.h"
#include "platform/c_format.h"
#include "platform/progress.h"

#include <QFileInfo>

#include <map>

namespace brevik {

namespace {

// ---------------------------------------------------------------------------
// The items as data

enum Operation { kClose = 1, kOpen = 2, kOther = 4, kCloseOrOpen = kClose | kOpen, kAny = 7 };

// Says where the text of a data cell comes from; SourceText holds the matching lookup. A new value
// needs a case there, otherwise its cells are written with empty text.
enum class Source {
  OperatingTime,     // grid (1, channel)
  Bounce,            // grid (2, channel)
  ThreePhaseSpread,  // the value named "三相同期"
  PhaseSpread,       // "A相同期", "B相同期" or "C相同期" of the channel's phase
  TotalStroke,       // "总行程"
  OverTravel,        // "超行程"
  MaxSpeed,          // "最大速度"
  ChannelSpeed,      // CalcSpeed of the channel
  TripVoltage,       // giMinTripVoltage
  RatedVoltage,      // iM1StopVoltage
  Acts,              // "动作"
  DoesNotAct,        // "不动作"
};

// One heading cell. A field's text has three parts split by ASCII commas: caption, field name and
// type (number or String). Commas inside a caption are full-width ones, so that the split stays
// clear. Captions over a group of columns have no field name or type.
struct TDeclaration {
  const char* range;  // merged when it spans more than one cell
  const char* text;
};

// One result column of an item. The column counts from 1 (3 is C), and operations is a mask of
// Operation bits: the cell is written only when the bit of the test's operation is set in it.
struct TDataCell {
  int column;
  int operations;
  Source source;
};

// One test item. Declared columns without an entry in cells stay blank in the data rows, for
// example D, F to I, L, M, S and T of item 1110. Column B has no entry either, because
// WritePmsItemRows fills it for every item.
struct TItem {
  int code;
  const char* codeName;
  const char* title;
  const char* shortTitle;
  std::vector<TDeclaration> declarations;
  std::vector<TDataCell> cells;
};

// Shared by items 1110 and 482, whose sheet names therefore differ only by the code in front.
const char* const kSf6Title =
    "断路器机械动作特性（分合闸时间和同期性测量(SF6断路器)、分合闸速度测量（SF6断路器））";

// The speed items share one layout; only the field name in E2 depends on the breaker kind, ggsd40
// for vacuum and ghsd40 for the others.
std::vector<TDeclaration> SpeedDeclarations(bool vacuum) {
  return {{"B2", "相别,xb10,String"},
          {"C2", "分闸时间(ms),fzsj20,number"},
          {"D2", "合闸时间(ms),hzsj30,number"},
          {"E2", vacuum ? "刚合速度(m/s),ggsd40,number" : "刚合速度(m/s),ghsd40,number"},
          {"F2", "最大合闸速度(m/s),zdhzsd50,number"},
          {"G2", "刚分速度(m/s),gfsd60,number"},
          {"H2", "最大分闸速度(m/s),zdfzsd70,number"}};
}
// The columns follow SpeedDeclarations, so moving a heading there means changing the number here
// too. No entry carries kOther, so a combined operation leaves these columns blank.
const std::vector<TDataCell> kSpeedCells = {
    {4, kClose, Source::OperatingTime}, {5, kClose, Source::ChannelSpeed}, {6, kClose, Source::MaxSpeed},
    {3, kOpen, Source::OperatingTime},  {7, kOpen, Source::ChannelSpeed},  {8, kOpen, Source::MaxSpeed}};

// With bouncePhase the heading gains column H, which kTimeCells does not fill, so both variants
// can use the same cells.
std::vector<TDeclaration> TimeDeclarations(bool bouncePhase) {
  std::vector<TDeclaration> d = {{"B2:B3", "相别,xb,String"},       {"C2:D2", "最大分闸不同期性(ms)"},
                                 {"E2:F2", "最大合闸不同期性(ms)"}, {"C3", "三相间,sxj10,number"},
                                 {"D3", "同相间,txj20,number"},     {"E3", "三相间,sxj30,number"},
                                 {"F3", "同相间,txj40,number"},     {"G3", "弹跳时间(ms),ttsj50,number"}};
  if (bouncePhase) d.push_back({"H3", "弹跳相别,xb45,number"});
  return d;
}
const std::vector<TDataCell> kTimeCells = {{3, kOpen, Source::ThreePhaseSpread},
                                           {4, kOpen, Source::PhaseSpread},
                                           {5, kClose, Source::ThreePhaseSpread},
                                           {6, kClose, Source::PhaseSpread},
                                           {7, kClose, Source::Bounce}};

const std::vector<TDeclaration> kVoltageDeclarations = {{"B2", "相别,xb10,String"},
                                                        {"C2", "合闸电压(V),hzdy20,number"},
                                                        {"D2", "分闸电压1(V),fzdy30,number"},
                                                        {"E2", "分闸电压2(V),fzdy40,number"}};
// The mask kOpen | kOther is 6: an opening test (2) and a combined one (4) both write the trip
// voltage to column D, while a closing test (1) writes it to column C.
const std::vector<TDataCell> kVoltageCells = {{3, kClose, Source::TripVoltage},
                                              {4, kOpen | kOther, Source::TripVoltage}};

// The table is built on the first call and then lives to the end of the program, so pointers into
// it stay valid. It copies the shared vectors above, which must be initialised by then; a call
// from a static initialiser in another source file could come too early and copy empty ones.
const std::vector<TItem>& Items() {
  static const std::vector<TItem> items = {
      {1110,
       "jy_SF6Dlq11",
       kSf6Title,
       "SF6断路器机械动作特性试验",
       {{"B2:B3", "相别,xb10,String"},
        {"C2:C3", "分闸时间1(ms),fzsj20,number"},
        {"D2:D3", "分闸时间2(ms),fzsj30,number"},
        {"E2:E3", "合闸时间(ms),hzsj40,number"},
        {"F2:F3", "分闸时间厂规最大值(ms),fzsjcgzdz41,number"},
        {"G2:G3", "分闸时间厂规最小值(ms),fzsjcgzxz42,number"},
        {"H2:H3", "合闸时间厂规最大值(ms),hzsjcgzdz43,number"},
        {"I2:I3", "合闸时间厂规最小值(ms),hzsjcgzxz44,number"},
        {"J2:K2", "分闸同期1(ms)"},
        {"L2:M2", "分闸同期2(ms)"},
        {"N2:O2", "合闸同期(ms)"},
        {"P2:P3", "合闸弹跳(ms),hztt80,number"},
        {"Q2:Q3", "总行程(mm),zxc85,number"},
        {"R2:R3", "超程(mm),qc90,number"},
        {"S2:S3", "合闸(ms),hz95,number"},
        {"T2:T3", "分闸1(ms),fz96,number"},
        {"J3", "三相间,sxj45,number"},
        {"K3", "同相间,txj50,number"},
        {"L3", "三相间,sxj55,number"},
        {"M3", "同相间,txj60,number"},
        {"N3", "三相间,sxj65,number"},
        {"O3", "同相间,txj70,number"}},
       {{5, kClose, Source::OperatingTime},
        {16, kClose, Source::Bounce},
        {14, kClose, Source::ThreePhaseSpread},
        {15, kClose, Source::PhaseSpread},
        {3, kOpen, Source::OperatingTime},
        {10, kOpen, Source::ThreePhaseSpread},
        {11, kOpen, Source::PhaseSpread},
        {17, kCloseOrOpen, Source::TotalStroke},
        {18, kCloseOrOpen, Source::OverTravel}}},
      {472, "jy_ZkDlq5", "断路器的速度特性（真空断路器）", "真空断路器速度特性", SpeedDeclarations(true),
       kSpeedCells},
      {473, "jy_ZkDlq6", "断路器的时间参数（真空断路器）", "真空断路器时间参数", TimeDeclarations(true),
       kTimeCells},
      {474, "jy_ZkDlq7", "分、合闸电磁铁动作电压（真空断路器）", "真空断路器动作电压", kVoltageDeclarations,
       kVoltageCells},
      {482,
       "jy_SF6Dlq6",
       kSf6Title,
       "SF6断路器机械动作特性",
       {{"B2", "相别,xb10,String"},
        {"C2", "合闸速度(m/s),hzsd35,number"},
        {"D2", "分闸速度1(m/s),fzsd80,number"},
        {"E2", "分闸速度2(m/s),fzsd90,number"},
        {"F2", "合闸速度厂规最大值(m/s),hzsdcgzdz95,number"},
        {"G2", "合闸速度厂规最小值(m/s),hzsdcgzxz96,number"},
        {"H2", "分闸速度厂规最大值(m/s),fzsdcgzdz97,number"},
        {"I2", "分闸速度厂规最小值(m/s),fzsdcgzxz98,number"}},
       {{3, kClose, Source::ChannelSpeed}, {4, kOpen | kOther, Source::ChannelSpeed}}},
      {484,
       "jy_SF6Dlq8",
       "断路器分、合闸电磁铁动作电压（分、合闸电磁铁动作电压（SF6断路器））",
       "SF6断路器机械动作电压",
       {{"B2:B3", "相别,xb10,String"},
        {"C2:C3", "合闸电压(V),hzdy20,number"},
        {"D2:D3", "30%合闸电压时，动作情况,hzdy25,String"},
        {"E2:E3", "80%合闸电压时，动作情况,hzdy27,String"},
        {"F2:F3", "分闸电压1(V),fzdy30,number"},
        {"G2:G3", "65%分闸电压时，分闸线圈1动作情况,fzdy35,String"},
        {"H2:H3", "分闸电压2(V),fzdy40,number"},
        {"I2:I3", "65%分闸电压时，分闸线圈2动作情况,fzdy45,String"},
        {"J2:J3", "系统额定操作电压Un(V),edczdy45,number"},
        {"K2:L2", "30%额定分闸电压时动作情况"},
        {"K3", "分闸线圈1,fzxq50,String"},
        {"L3", "分闸线圈2,fzxq60,String"}},
       {{10, kAny, Source::RatedVoltage},
        {11, kAny, Source::TripVoltage},
        {3, kClose, Source::TripVoltage},
        {4, kClose, Source::DoesNotAct},
        {5, kClose, Source::DoesNotAct},
        {6, kOpen | kOther, Source::TripVoltage},
        {7, kOpen | kOther, Source::DoesNotAct}}},
      {492, "jy_DyDlq6", "断路器的速度特性（多油断路器）", "多油断路器速度特性", SpeedDeclarations(false),
       kSpeedCells},
      {493, "jy_DyDlq7", "断路器的时间参数（多油断路器）", "多油断路器时间参数", TimeDeclarations(false),
       kTimeCells},
      {494, "jy_DyDlq8", "分、合闸电磁铁动作电压（多油断路器）", "多油断路器动作电压", kVoltageDeclarations,
       kVoltageCells},
      {504, "jy_SyDlq8", "断路器的速度特性（少油断路器）", "少油断路器速度特性", SpeedDeclarations(false),
       kSpeedCells},
      {505, "jy_SyDlq9", "断路器的时间参数（少油断路器）", "少油断路器时间参数", TimeDeclarations(false),
       kTimeCells},
      {506, "jy_SyDlq10", "分、合闸电磁铁动作电压（少油断路器）", "少油断路器动作电压", kVoltageDeclarations,
       kVoltageCells},
      {5501,
       "jy_GIS1",
       "断路器分、合闸电磁铁动作电压（GIS）",
       "GIS断路器动作电压",
       {{"B2", "相别,xb10,String"},
        {"C2", "额定操作电压(V),edczdy15,String"},
        {"D2", "合闸电压(V),hzdy20,number"},
        {"E2", "30%合闸电压时，动作情况,hzdy25,String"},
        {"F2", "80%合闸电压时，动作情况,hzdy30,String"},
        {"G2", "分闸电压1(V),fzdy35,number"},
        {"H2", "30％分闸电压时，分闸线圈1动作情况,fzxq40,String"},
        {"I2", "65％分闸电压时，分闸线圈1动作情况,fzxq45,String"},
        {"J2", "分闸电压2(V),fzdy50,number"},
        {"K2", "30％分闸电压时，分闸线圈2动作情况,fzxq55,String"},
        {"L2", "65％分闸电压时，分闸线圈2动作情况,fzxq60,String"}},
       {{3, kAny, Source::RatedVoltage},
        {4, kClose, Source::Acts},
        {5, kClose, Source::DoesNotAct},
        {6, kClose, Source::DoesNotAct},
        {7, kOpen | kOther, Source::Acts},
        {8, kOpen | kOther, Source::DoesNotAct},
        {9, kOpen | kOther, Source::DoesNotAct}}},
      {5502,
       "jy_GIS2",
       "断路器速度特性（GIS）",
       "GIS断路器速度特性",
       {{"B2", "相别,xb10,String"},
        {"C2", "合闸速度（m/s）,HZSD22,number"},
        {"D2", "分闸速度1（m/s）,FZSD27,number"},
        {"E2", "分闸速度2（m/s）,FZSD32,number"},
        {"F2", "合闸速度厂规最大值(m/s),HZCGZDZ37,number"},
        {"G2", "合闸速度厂规最小值(m/s),HZCGZXZ42,number"},
        {"H2", "分闸速度厂规最大值(m/s),FZCGZDZ45,number"},
        {"I2", "分闸速度厂规最小值(m/s),FZCGZXZ50,number"}},
       {{3, kClose, Source::ChannelSpeed}, {4, kOpen | kOther, Source::ChannelSpeed}}},
  };
  return items;
}

// The first match wins, so codes have to be unique in the table. Callers treat nullptr as "no such
// item" and write nothing or return an empty text.
const TItem* ItemOf(int code) {
  for (const TItem& i : Items())
    if (i.code == code) return &i;
  return nullptr;
}

// The literals hold UTF-8 Chinese text, which QLatin1String would garble. The parentheses matter:
// u8("x") calls this function, while u8"x" is a literal with an encoding prefix.
QString u8(const char* s) {
  return QString::fromUtf8(s);
}

// The value named `chinese` or `english` in column 4 of the grid's channel
// rows: the text beside it in column 5; empty when the grid holds no such
// value (the combined operations list other values there).
QString NamedValue(const QList<QStringList>& grid, const char* chinese, const char* english) {
  // Row 0 is the grid's heading and is skipped. Short rows do no harm, since value() gives an
  // empty string past the end. The first matching label wins, in either language, because the grid
  // carries the labels of the language it was filled in.
  for (int r = 1; r <= 12 && r < grid.size(); ++r) {
    const QString label = grid[r].value(4).trimmed();
    if (label == u8(chinese) || label == QLatin1String(english)) return grid[r].value(5);
  }
  return QString();
}

// Gives the text for one data cell. The channel must be 1 to 12, as it indexes the speeds and the
// phase names without a check. Only times, bounce, phase spread and speed depend on the channel;
// the other sources repeat the same text in each row of the test.
QString SourceText(Source source, const TPmsInput& in, int channel) {
  // A grid without this channel's row yields an empty list, and its cells then come out empty.
  const QStringList row = in.grid.value(channel);
  static const char* const kPhaseZh[3] = {"A相同期", "B相同期", "C相同期"};
  static const char* const kPhaseEn[3] = {"delta A", "delta B", "delta C"};
  switch (source) {
    case Source::OperatingTime:
      return row.value(1);
    case Source::Bounce:
      return row.value(2);
    case Source::ThreePhaseSpread:
      return NamedValue(in.grid, "三相同期", "delta ABC");
    case Source::PhaseSpread: {
      // Four channels belong to a phase: 1-4 give 0 (A), 5-8 give 1 (B) and 9-12 give 2 (C).
      // Channel 6, for instance, is (6 - 1) / 4 = 1.
      const int phase = (channel - 1) / 4;
      return NamedValue(in.grid, kPhaseZh[phase], kPhaseEn[phase]);
    }
    case Source::TotalStroke:
      return NamedValue(in.grid, "总行程", "Stroke");
    case Source::OverTravel:
      return NamedValue(in.grid, "超行程", "Contact length");
    case Source::MaxSpeed:
      return NamedValue(in.grid, "最大速度", "Max velocity");
    case Source::ChannelSpeed:
      return in.speeds[size_t(channel - 1)];
    case Source::TripVoltage:
      return platform::cformat("%d", in.tripVoltage);
    case Source::RatedVoltage:
      return platform::cformat("%d", in.ratedVoltage);
    case Source::Acts:
      return u8("动作");
    case Source::DoesNotAct:
      return u8("不动作");
  }
  return QString();
}

// Mode 0 is closing and 1 opening; every other mode falls into the one bit kOther, so the item
// table cannot tell combined operations apart.
int OperationOf(int operateMode) {
  return operateMode == 0 ? kClose : operateMode == 1 ? kOpen : kOther;
}

// ---------------------------------------------------------------------------
// Sheets to write on

class TNewSheet : public TPmsSheet {
 public:
  // Only a reference is held, so the workbook that owns the sheet has to outlive this object.
  // These calls return no result; on this path an error shows up at the save.
  explicit TNewSheet(office::Sheet& s) : s_(s) {}
  void setName(const QString& name) override { s_.setName(name); }
  void setText(int row, int column, const QString& text) override { s_.setText(row, column, text); }
  void merge(const office::CellRange& range) override { s_.merge(range); }

 private:
  office::Sheet& s_;
};

// Writes to one sheet of an existing workbook. The TPmsSheet calls return nothing, so failures are
// remembered here, and the caller has to ask error() once all writing is done and before it saves.
class TPatchedSheet : public TPmsSheet {
 public:
  TPatchedSheet(office::WorkbookPatcher& book, int sheet) : book_(book), sheet_(sheet) {}
  void setName(const QString& name) override { keep(book_.renameSheet(sheet_, name, &e_)); }
  void setText(int row, int column, const QString& text) override {
    keep(book_.setText(sheet_, row, column, text, &e_));
  }
  void merge(const office::CellRange& range) override { keep(book_.merge(sheet_, range, &e_)); }
  // Every cell and merge of the sheet goes (the cells' formats stay).
  void clear() { keep(book_.clearRange(sheet_, {1, 1, office::kMaxRows, office::kMaxColumns}, &e_)); }
  const office::Error& error() const { return first_; }

 private:
  // Each call reuses e_, so the first failure is copied to first_ and later ones do not replace
  // it. Writing goes on after a failure, but the error reported is the one that came first.
  void keep(bool ok) {
    if (!ok && !first_.failed()) first_ = e_;
  }
  office::WorkbookPatcher& book_;
  int sheet_;
  office::Error e_, first_;
};

QString ExportFailedText() {
  return u8("转换成Excel格式失败！");
}

// The item a sheet holds, by the code name in B1 ("代码:jy_ZkDlq5") or, when
// B1 names none, by the sheet's name; 0 when it shows no item, -1 for a code
// name that is none of these items.
int ItemOfSheet(const QString& sheetName, const QString& b1) {
  // This mark and the cell B1 must stay as WritePmsItemHeading writes them, or sheets exported
  // earlier are no longer recognised by their code name.
  const QString codeMark = u8("代码:");
  if (b1.startsWith(codeMark)) {
    for (const TItem& i : Items())
      if (b1 == codeMark + u8(i.codeName)) return i.code;
    // B1 does name a code, so the sheet name is not tried: a sheet of some other item must not
    // pass as one that shows none.
    return -1;
  }
  for (const TItem& i : Items())
    if (sheetName == PmsSheetName(i.code)) return i.code;
  return 0;
}

}  // namespace

// The order fixes the filter indexes: PmsFilterEntries and PmsChoiceOfFilter both count through
// it, so an insertion shifts every later entry. An item added to Items() has to be listed here as
// well to be offered.
const std::vector<int>& PmsItemCodes() {
  static const std::vector<int> codes = {1110, 472, 473, 474, 482, 484,  492,
                                         493,  494, 504, 505, 506, 5501, 5502};
  return codes;
}

QString PmsItemTitle(int code) {
  const TItem* i = ItemOf(code);
  return i ? u8(i->title) : QString();
}
QString PmsItemShortTitle(int code) {
  const TItem* i = ItemOf(code);
  return i ? u8(i->shortTitle) : QString();
}
QString PmsItemCodeName(int code) {
  const TItem* i = ItemOf(code);
  return i ? u8(i->codeName) : QString();
}
QString PmsSheetName(int code) {
  // Excel allows 31 characters in a sheet name. The code stands in front, so the cut never removes
  // what tells two items apart. ItemOfSheet compares with the same shortened name.
  return (QString::number(code) + QLatin1Char(',') + PmsItemTitle(code)).left(31);
}

// Each code gives two neighbouring entries, first add and then overwrite. PmsChoiceOfFilter
// depends on this pairing.
QStringList PmsFilterEntries() {
  QStringList entries;
  for (int code : PmsItemCodes()) {
    const QString head = QString::number(code) + PmsItemShortTitle(code);
    entries << head + u8("(添加)(*.xlsx)") << head + u8("(覆盖)(*.xlsx)");
  }
  return entries;
}

// The index counts from 0, as the list does. Index 7 gives 7 / 2 = 3, item 474, and being odd
// means overwrite. With 14 codes the valid range is 0 to 27; anything else returns a default
// choice.
TPmsChoice PmsChoiceOfFilter(int index) {
  const std::vector<int>& codes = PmsItemCodes();
  if (index < 0 || index >= int(codes.size()) * 2) return {};
  return {codes[size_t(index / 2)], index % 2 == 1};
}

// Names the sheet and writes its heading. An unknown code leaves the sheet untouched. Appending
// runs this again over a heading that is already there, so repeating the name, texts and merges
// must succeed on a patched sheet, or the export ends as failed.
void WritePmsItemHeading(TPmsSheet& sheet, int code) {
  const TItem* item = ItemOf(code);
  if (!item) return;
  sheet.setName(PmsSheetName(code));
  sheet.setText(1, 2, u8("代码:") + u8(item->codeName));
  sheet.setText(1, 3, u8("试验项名称:") + u8(item->title));
  for (const TDeclaration& d : item->declarations) {
    const office::CellRange r = office::parseRange(QLatin1String(d.range));
    sheet.setText(r.firstRow, r.firstColumn, u8(d.text));
    // This also runs for single cells such as "C2", so a TPmsSheet has to accept a range of one
    // cell.
    sheet.merge(r);
  }
}

// Writes one row for each channel that is switched on and returns how many there were. The rows
// are packed: with channels 1, 5 and 9 on, they take firstRow to firstRow + 2 and the result is 3.
// Columns whose mask lacks the operation are not touched at all, not even emptied.
int WritePmsItemRows(TPmsSheet& sheet, int code, const TPmsInput& input, int firstRow) {
  const TItem* item = ItemOf(code);
  if (!item) return 0;
  const int operation = OperationOf(input.operateMode);
  int row = firstRow;
  for (int channel = 1; channel <= 12; ++channel) {
    if (!input.channelOn[size_t(channel - 1)]) continue;
    sheet.setText(row, 2, input.grid.value(channel).value(0));
    for (const TDataCell& c : item->cells)
      if (c.operations & operation) sheet.setText(row, c.column, SourceText(c.source, input, channel));
    ++row;
  }
  return row - firstRow;
}

// Lays out the cover page in A1:D26. The general borders are set first, because the loop at the
// end takes single edges out of them again.
void WritePmsFrontPage(office::Sheet& s, int code, const TPmsInput& in) {
  // Excel packs a colour with red in the lowest byte and then green and blue, so 255 is pure red
  // and 65535 (255 + 255 * 256) is yellow.
  const office::Rgb caption = office::excelColor(15780518), silver = office::excelColor(12632256),
                    yellow = office::excelColor(65535), red = office::excelColor(255),
                    white = office::excelColor(16777215);
  s.setBorders(office::parseRange(QStringLiteral("A1:D26")), office::lineForWeight(4));
  s.setAllAlignment(office::alignmentFor(-4108));
  s.setColumnWidth(1, 54.63);
  s.setColumnWidth(2, 19);
  s.setColumnWidth(3, 25.88);
  s.setColumnWidth(4, 19.88);
  s.setName(u8("首页"));

  // The fill is always set, but an empty text writes nothing, so fields without a value stay truly
  // blank cells to be filled in by hand.
  auto cell = [&](int row, int column, office::Rgb color, const QString& text = QString()) {
    s.setFill(office::CellRange::cell(row, column), color);
    if (!text.isEmpty()) s.setText(row, column, text);
  };
  auto merge = [&](const char* range) { s.merge(office::parseRange(QLatin1String(range))); };
  const QString title = PmsItemTitle(code);

  cell(1, 1, caption, u8("试验报告编号"));
  cell(1, 2, white);
  merge("b1:d1");
  cell(2, 1, caption, u8("试验报告名称"));
  const QDate today = in.now.date();
  // The precision .2 pads the month and day with a zero, so month 3 reads "03".
  cell(2, 2, white,
       platform::cformat("(XX变)%d-%.2d-%.2d ", today.year(), today.month(), today.day()) + title +
           u8(" 试验项报告"));
  merge("b2:d2");
  cell(3, 1, caption, u8("试验报告类型"));
  cell(3, 2, white);
  s.addListValidation(3, 2, u8("预试,大修,小修,交接,检查"));
  cell(3, 3, caption, u8("气候"));
  cell(3, 4, red);
  s.addListValidation(3, 4, u8("晴,多云,阴,雨,雪"));
  cell(4, 1, caption, u8("试验开始时间"));
  // The input has one test time, which stands for both the start and the end.
  cell(4, 2, red, in.testTime);
  cell(4, 3, caption, u8("试验结束时间"));
  cell(4, 4, red, in.testTime);
  cell(5, 1, caption, u8("湿度（%）"));
  cell(5, 2, red);
  cell(5, 3, caption, u8("温度（℃）"));
  cell(5, 4, red);
  cell(6, 1, caption, u8("负责人"));
  cell(6, 2, white);
  cell(6, 3, caption, u8("参与人员"));
  cell(6, 4, white, in.tester);
  cell(7, 1, caption, u8("试验报告填写日期"));
  cell(7, 2, white, in.nowText);
  merge("b7:d7");
  merge("a8:d8");
  cell(9, 1, silver, u8("设备名称"));
  cell(9, 2, white);
  merge("b9:d9");
  cell(10, 1, silver, u8("SAP中设备唯一编号"));
  cell(10, 2, white);
  merge("b10:d10");
  merge("a11:d11");
  cell(12, 1, yellow, u8("设备型号"));
  cell(12, 2, white);
  cell(12, 3, yellow, u8("电压等级"));
  cell(12, 4, white);
  cell(13, 1, yellow, u8("生产厂家"));
  cell(13, 2, white, in.manufacturer);
  cell(13, 3, yellow, u8("生产日期"));
  // The precision sets a minimum of digits and cuts nothing: a year of four digits stays whole,
  // and 5 becomes "05".
  cell(13, 4, white, platform::cformat("%.2d-%.2d-%.2d", in.factoryYear, in.factoryMonth, in.factoryDay));
  cell(14, 1, yellow, u8("投运日期"));
  cell(14, 2, white);
  cell(14, 3, yellow, u8("设备类型"));
  cell(14, 4, white);
  cell(15, 1, yellow, u8("变电所"));
  cell(15, 2, white);
  merge("b15:d15");
  merge("a16:d16");
  cell(17, 1, yellow, u8("试验结果是否合格"));
  cell(17, 2, red);
  s.addListValidation(17, 2, u8("是,否"));
  merge("c17:d17");
  // Column A is not merged here. The caption goes into the middle row of the three, and the edges
  // between them are removed at the end, so that they read as one field.
  cell(18, 1, yellow);
  cell(19, 1, yellow, u8("试验结论"));
  cell(20, 1, yellow);
  cell(18, 2, red);
  merge("b18:d20");
  cell(21, 1, yellow);
  cell(22, 1, yellow, u8("备注"));
  cell(23, 1, yellow);
  cell(21, 2, red, in.remark);
  merge("b21:d23");
  for (int c = 1; c <= 4; ++c) cell(24, c, white);
  cell(25, 1, caption, u8("试验项名称"));
  cell(25, 2, caption, u8("试验仪器名称"));
  merge("b25:c25");
  cell(25, 4, caption, u8("结论"));
  cell(26, 1, yellow, title + QLatin1Char(',') + QString::number(code));
  cell(26, 2, red, QStringLiteral("Brantz"));
  merge("b26:c26");
  cell(26, 4, red);

  // A18-A20 and A21-A23 read as one cell each, row 24 as one band.
  using E = office::Edge;
  // Neighbouring cells each carry the edge they share, so both sides have to be cleared: the
  // bottom of A18 and also the top of A19. Clearing one alone would leave the line visible.
  const struct {
    const char* cell;
    E edge;
  } open[] = {{"A18", E::Bottom}, {"A19", E::Top},  {"A19", E::Bottom}, {"A20", E::Top},
              {"A21", E::Bottom}, {"A22", E::Top},  {"A22", E::Bottom}, {"A23", E::Top},
              {"A24", E::Right},  {"B24", E::Left}, {"B24", E::Right},  {"C24", E::Left},
              {"C24", E::Right},  {"D24", E::Left}};
  for (const auto& o : open)
    s.setBorder(office::parseRange(QLatin1String(o.cell)), o.edge, office::lineForLineStyle(0));
}

TExportOutcome ExportPmsWorkbook(const QString& target, const TPmsChoice& choice, const TPmsInput& input,
                                 platform::ProgressReporter* busy) {
  const TExportOutcome cancelled{TExportOutcome::End::Cancelled, QString(), QString()};
  auto failed = [&target](const QString& why) {
    return TExportOutcome{TExportOutcome::End::Failed, ExportFailedText(), CauseAt(target, why)};
  };
  if (busy) {
    busy->setTip(u8("正在进行Excel报表转换，请稍候..."));
    busy->setCountRange(1, 2);
    busy->setProcessRange(1, 3);
  }
  office::Error err;
  if (!QFileInfo::exists(target)) {
    office::Workbook book;
    office::Sheet& front = book.addSheet(u8("首页"));
    if (BusyStep(busy, 1, 2)) return cancelled;
    WritePmsFrontPage(front, choice.code, input);
    office::Sheet& itemSheet = book.addSheet(PmsSheetName(choice.code));
    // Sheets count from 1, so this opens the workbook on the item sheet and not on the front page.
    book.setActiveSheet(2);
    if (BusyStep(busy, 1, 3)) return cancelled;
    TNewSheet sheet(itemSheet);
    WritePmsItemHeading(sheet, choice.code);
    WritePmsItemRows(sheet, choice.code, input, kPmsFirstDataRow);
    if (BusyStep(busy, 2, 4)) return cancelled;
    if (!book.save(target, &err)) return failed(err.text);
    return {};
  }

  office::WorkbookPatcher book;
  if (!book.open(target, &err)) return failed(err.text);
  // The item sheet is the second one, after the front page, and everything below addresses it by
  // that number.
  if (book.sheetCount() < 2) return failed(target + QStringLiteral(" has no second sheet"));
  int firstRow = kPmsFirstDataRow;
  if (!choice.overwrite) {
    // The rows go below the sheet's last used row, onto a sheet of this item
    // only: two items' columns in one sheet would mix their layouts.
    office::WorkbookReader reader;
    if (!reader.open(target, &err)) return failed(err.text);
    const int held = ItemOfSheet(reader.sheetName(2), reader.text(2, 1, 2));
    // A sheet that shows no item (0) may be taken over, while another item or an unknown code name
    // (-1) is refused. For a choice that is no item the test is skipped, since the heading and row
    // functions write nothing then.
    if (ItemOf(choice.code) && held != 0 && held != choice.code)
      return failed(target + u8("：工作表“") + reader.sheetName(2) + u8("”不是试验项 ") +
                    QString::number(choice.code) + u8(" 的，不能添加"));
    // A blank sheet, or one with only a heading, has its last used row above the data area; the
    // maximum keeps the new rows from landing in the heading.
    firstRow = std::max(kPmsFirstDataRow, reader.lastRow(2) + 1);
  }
  if (BusyStep(busy, 1, 2)) return cancelled;
  TPatchedSheet sheet(book, 2);
  // Overwrite asks for a clean sheet: the item's heading and rows as a new
  // workbook of it has them, nothing of what was there before.
  if (choice.overwrite) sheet.clear();
  WritePmsItemHeading(sheet, choice.code);
  WritePmsItemRows(sheet, choice.code, input, firstRow);
  // This has to stay ahead of the save: a write that failed on the sheet would otherwise end in a
  // file with only part of the rows.
  if (sheet.error().failed()) return failed(sheet.error().text);
  if (BusyStep(busy, 2, 3)) return cancelled;
  if (!book.save(target, &err)) return failed(err.text);
  return {};
}

}  // namespace brevik
