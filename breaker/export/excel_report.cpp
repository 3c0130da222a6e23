/*
 * Builds a one-sheet workbook from prepared test content and saves it under the target name.
 * ExportExcelReport drives the run: WriteExcelReport fills the cells and sets up the page,
 * InsertExcelChart places the picture, and the save comes last. BusyStep is asked between these
 * stages, and a true answer ends the export before the save. The fixed border range A3:H20 and the
 * row constants of the header depend on each other, so they have to change together.
 */
#include "excel_report.h"

#include "office/workbook.h"
#include "platform/c_format.h"
#include "platform/progress.h"
#include "records/program_state.h"
#include "records/settings.h"

#include <cmath>

namespace brevik {

namespace {

// A range text such as "b3:d3" from column numbers and rows, as the sheet's
// ranges are addressed.
QString RangeText(int firstColumn, int firstRow, int lastColumn, int lastRow) {
  return office::ColumnLetters(firstColumn) + platform::cformat("%d:", firstRow) +
         office::ColumnLetters(lastColumn) + platform::cformat("%d", lastRow);
}

void MergeText(office::Sheet& sheet, const QString& range) {
  sheet.merge(office::parseRange(range));
}

// Both languages are kept side by side because LangText picks one only when the sheet is written.
struct TCaption {
  const char* chinese;
  const char* english;
};

// Rows 3-7: the caption in column A (E) stands beside its field in B:D (F:H).
constexpr TCaption kLeftCaptions[5] = {{"型号规格", "Breaker type"},
                                       {"制造单位", "Manufacturer"},
                                       {"出厂编号", "Serial number"},
                                       {"出厂日期", "Factory date"},
                                       {"实验地点", "Test place"}};
// The order is tied to the content: entry i stands beside title(5 + i), while the left captions
// take titles 0 to 4.
constexpr TCaption kRightCaptions[5] = {{"实验单位", "Test unit"},
                                        {"实验人员", "Tester"},
                                        {"实验仪器", "Instrument"},
                                        {"试验日期", "Date of test"},
                                        {"备    注", "Remark"}};

}  // namespace

int ExcelChartHeight(const QSize& screen) {
  if (screen.width() <= 0 || screen.height() <= 0) return 0;
  // The width constant is a double, so the division keeps its fraction: 1366 x 768 gives 768 *
  // 0.439 = 337.3, hence 337. With integers the quotient would be 0.
  return static_cast<int>(std::lround(screen.height() * (kExcelChartWidth / screen.width())));
}

void WriteExcelReport(office::Sheet& sheet, const TReportContent& content) {
  // Every cell of A3:H20 gets its four edges (Borders(1..4), weight 2).
  const office::CellRange table = office::parseRange(QStringLiteral("A3:H20"));
  // The cast relies on office::Edge numbering its four sides 1 to 4.
  for (int edge = 1; edge <= 4; ++edge)
    sheet.setBorder(table, static_cast<office::Edge>(edge), office::lineForWeight(2));
  sheet.setDefaultColumnWidth(9.5);
  sheet.setAllAlignment(office::alignmentFor(3));
  sheet.setRowFont(1, gbChinese ? QStringLiteral("隶书") : QString(), 24);

  sheet.setText(1, 1, LangText("断路器动特性试验报告", "Vorizur Eruvude Doveraro report"));
  // The range is A1:H2. The text was put into its top left cell, the one whose content a merged
  // range shows.
  MergeText(sheet, RangeText(1, 1, 8, 2));

  for (int i = 0; i < 5; ++i) {
    const int row = 3 + i;
    sheet.setText(row, 1, LangText(kLeftCaptions[i].chinese, kLeftCaptions[i].english));
    sheet.setText(row, 2, content.title(i));
    MergeText(sheet, RangeText(2, row, 4, row));
  }
  for (int i = 0; i < 5; ++i) {
    const int row = 3 + i;
    sheet.setText(row, 5, LangText(kRightCaptions[i].chinese, kRightCaptions[i].english));
    sheet.setText(row, 6, content.title(5 + i));
    MergeText(sheet, RangeText(6, row, 8, row));
  }

  // Grid row 0 lands on sheet row 8, so a grid of 13 rows ends on row 20, the last bordered one. A
  // 14th row would fall on the note's row, where column A is then overwritten by the note.
  for (int r = 0; r < content.grid.size(); ++r) {
    const QStringList& row = content.grid[r];
    for (int c = 0; c < row.size(); ++c) sheet.setText(r + kExcelGridRow, c + 1, row[c]);
  }

  MergeText(sheet, RangeText(1, kExcelNoteRow, 8, kExcelNoteRow));
  sheet.setText(kExcelNoteRow, 1,
                LangText("注：时间(ms),速度(m/s),行程(mm)。", "Note:Time(ms),Velocity(m/s),Stroke(mm)."));

  // One page, as the printed report: the picture (600 points wide) and the
  // columns run past the printable width of A4 at 100 %.
  office::PageSetup page;
  page.pagesWide = page.pagesTall = 1;
  page.marginMm = kExcelPageMarginMm;
  sheet.setPageSetup(page);
}

void InsertExcelChart(office::Sheet& sheet, const QByteArray& png, const QSize& screen) {
  sheet.insertPicture(png, kExcelChartLeft, kExcelChartTop, kExcelChartWidth, ExcelChartHeight(screen));
}

TExportOutcome ExportExcelReport(const TReportContent& content, const QByteArray& png, const QSize& screen,
                                 const QString& target, platform::ProgressReporter* busy) {
  const TExportOutcome cancelled{TExportOutcome::End::Cancelled, QString(), QString()};
  // The busy window is optional; without one there is no tip or range to set.
  if (busy) {
    busy->setTip(LangText("正在进行Excel报表转换，请稍候...", "Exporting to Excel,please wait..."));
    busy->setCountRange(1, 2);
    busy->setProcessRange(1, 3);
  }
  office::Workbook book;
  office::Sheet& sheet = book.addSheet();
  if (BusyStep(busy, 1, 2)) return cancelled;
  WriteExcelReport(sheet, content);
  if (BusyStep(busy, 1, 3)) return cancelled;
  InsertExcelChart(sheet, png, screen);
  if (BusyStep(busy, 2, 4)) return cancelled;
  office::Error err;
  // The save is the only step that reports an error here, and its text goes into the outcome
  // together with the target.
  if (!book.save(target, &err))
    return {TExportOutcome::End::Failed, LangText("转换成Excel格式失败！", "Failed to export to Excel!"),
            CauseAt(target, err.text)};
  return {};
}

}  // namespace brevik
