// The printed report: band layout as data (captions and values at their
// places, rows per page, footers), the row feed that starts again for a
// reprint, and a three-row PDF read back with poppler.
#include "report/qr_main.h"
#include "print/renderer.h"
#include "records/messages.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ratoxa;

namespace {

QString u(const char* t) {
  return QString::fromUtf8(t);
}

// Cell c - 1 holds the prefix followed by the 1-based column number, so with prefix "r1c" column
// 15 sits at index 14 and reads "r1c15". The tests can then look a value up by its text alone.
TQRMain::Row rowOf(const QString& prefix) {
  TQRMain::Row r;
  for (int c = 1; c <= TQRMain::kColumns; ++c) r[c - 1] = QString("%1%2").arg(prefix).arg(c);
  return r;
}

// SetRowCount comes first because it sizes FRows, which the loop then writes by index.
// LayoutReport comes last, once the cells have their texts.
void fill(TQRMain& q, int rows) {
  q.SetRowCount(rows);
  for (int i = 0; i < rows; ++i) q.FRows[i] = rowOf(QString("r%1c").arg(i + 1));
  q.LayoutReport();
}

// Matches are exact, and nth is counted down only when kind and text both match, so nth = 1 gives
// the second match. The pointer leads into the page passed in, so the caller has to keep that page
// alive; with too few matches the result is null.
const print::Item* findText(const print::Page& page, const QString& text, int nth = 0) {
  for (const print::Item& i : page)
    if (i.kind == print::Item::Kind::Text && i.text == text && nth-- == 0) return &i;
  return nullptr;
}

// A row's band prints the caption 序号 once, so counting that caption counts the bands. Each
// comparison adds 0 or 1.
int bandsOn(const print::Page& page) {
  int n = 0;
  for (const print::Item& i : page) n += i.kind == print::Item::Kind::Text && i.text == u("序号");
  return n;
}

// The checks are EXPECT because a function that returns a value cannot use ASSERT. A tool that is
// not installed therefore fails the test and does not skip it.
QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << program.toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

class QRMainTest : public ::testing::Test {
 protected:
  void SetUp() override { InitMessages(); }
};

}  // namespace

TEST_F(QRMainTest, EveryCaptionAndValueStandsAtItsPlace) {
  TQRMain q;
  fill(q, 1);
  const std::vector<print::Page> pages = q.BuildPages();
  ASSERT_EQ(pages.size(), 1u);
  const print::Page& p = pages[0];
  // The band starts under the 96-pixel title and the 1-pixel rule band: y 135.
  // Slots are 718 / 11 = 65 pixels wide, labels 10 to the right of a slot's edge.
  struct Case {
    const char* caption;
    int column;  // 0: the row number
    // Counted from the left edge of the band: slot 3 puts its texts at 38 + 3 * 65 + 10 = 243.
    int slot;
    // Offset from the band's top. The three caption lines are 48 pixels apart, and a value stands
    // 16 below its caption.
    int captionTop;
  } cases[] = {
      {"序号", 0, 0, 10},      {"模式选择", 15, 1, 10}, {"高压侧", 16, 3, 10},   {"低压侧", 17, 5, 10},
      {"每极调压", 18, 7, 10}, {"总分接点", 19, 9, 10}, {"设备编号", 11, 1, 58}, {"测试地点", 13, 3, 58},
      {"测试人员", 12, 5, 58}, {"时间", 14, 7, 58},     {"额定变比", 1, 1, 106}, {"组别号", 2, 2, 106},
      {"分接档位", 3, 3, 106}, {"试品极性", 4, 4, 106}, {"KAB", 5, 5, 106},      {"KBC", 6, 6, 106},
      {"KCA", 7, 7, 106},      {"Eab", 8, 8, 106},      {"Ebc", 9, 9, 106},      {"Eca", 10, 10, 106},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    const print::Item* caption = findText(p, u(c.caption));
    ASSERT_NE(caption, nullptr);
    // The row number is padded to two places, so the exact lookup needs the leading blank. The
    // device number, column 11 in slot 1, is "r1c11", expected at left 113 and top 135 + 58 + 16 =
    // 209.
    const QString valueText = c.column == 0 ? QString(" 1") : QString("r1c%1").arg(c.column);
    const print::Item* value = findText(p, valueText);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(caption->rect.left(), 38 + c.slot * 65 + 10);
    EXPECT_EQ(caption->rect.top(), 135 + c.captionTop);
    EXPECT_EQ(value->rect.left(), caption->rect.left());
    EXPECT_EQ(value->rect.top(), 135 + c.captionTop + 16);
    EXPECT_EQ(caption->style.pixelSize, 12);
    EXPECT_EQ(value->style.pixelSize, 12);
  }
  // Title and sub-title centred across the band, bold.
  const print::Item* title = findText(p, "Ratoxa 1.1");
  const print::Item* sub = findText(p, u("-----主报表"));
  ASSERT_TRUE(title && sub);
  EXPECT_EQ(title->style.pixelSize, 19);
  EXPECT_EQ(sub->style.pixelSize, 16);
  EXPECT_TRUE(title->style.bold && sub->style.bold);
  EXPECT_TRUE(title->align & Qt::AlignHCenter);
  EXPECT_LT(sub->rect.top(), 38 + 96);
  // The slack of 1 lets the sub-title start exactly at the title's bottom edge.
  EXPECT_GT(sub->rect.top(), title->rect.bottom() - 1);
  EXPECT_EQ(title->rect.left(), 38);
  EXPECT_EQ(title->rect.width(), 718);
  EXPECT_EQ(q.ReportTitle, "Ratoxa");
}

TEST_F(QRMainTest, RowsPerPageAndAFooterWithTheNumberOnEveryPage) {
  struct Case {
    int rows;
    // Bands expected on each page: at most 5 on the first and 6 on later ones. The first band
    // starts at 135 and bands follow each other every 154 pixels, so a sixth on the first page
    // would end at 1059, past the footer line at 1053.
    std::vector<int> bands;
  } cases[] = {
      {0, {0}}, {1, {1}}, {5, {5}}, {6, {5, 1}}, {11, {5, 6}}, {12, {5, 6, 1}}, {17, {5, 6, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    TQRMain q;
    fill(q, c.rows);
    const std::vector<print::Page> pages = q.BuildPages();
    // The loop below indexes c.bands by page, so a wrong page count has to stop the test here. No
    // rows still give one page.
    ASSERT_EQ(pages.size(), c.bands.size());
    for (size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(bandsOn(pages[i]), c.bands[i]) << "page " << i + 1;
      // The page number has no padding, while row numbers below 10 carry a leading blank, so the
      // exact lookup cannot take row " 1" for page "1".
      const print::Item* number = findText(pages[i], QString::number(i + 1));
      ASSERT_NE(number, nullptr);
      EXPECT_TRUE(number->align & Qt::AlignRight);
      EXPECT_EQ(number->rect.top(), 1053);
      EXPECT_EQ(number->style.pixelSize, 13);
      // The footer's rule, and no band reaching into the footer.
      bool rule = false;
      for (const print::Item& it : pages[i]) {
        if (it.kind == print::Item::Kind::Line && it.points[0].y() == 1053) rule = true;
        // The page number is left out because its own rectangle starts at 1053 and reaches below
        // that line.
        if (it.kind == print::Item::Kind::Text && it.text != QString::number(i + 1)) {
          EXPECT_LE(it.rect.bottom(), 1053) << it.text.toStdString();
        }
      }
      EXPECT_TRUE(rule);
      // The title and its double rule on the first page only.
      EXPECT_EQ(findText(pages[i], "Ratoxa 1.1") != nullptr, i == 0);
    }
  }
  // No rows: title, sub-title, the two rules, the footer rule and number.
  TQRMain empty;
  fill(empty, 0);
  EXPECT_EQ(empty.BuildPages()[0].size(), 6u);
  // The instrument's largest record count.
  TQRMain big;
  fill(big, 255);
  const std::vector<print::Page> pages = big.BuildPages();
  // The first page takes 5 of the 255 rows, 41 full pages take 246 and 4 are left for the last: 1
  // + 41 + 1 = 43.
  ASSERT_EQ(pages.size(), 43u);
  EXPECT_EQ(bandsOn(pages.back()), 4);
  EXPECT_NE(findText(pages.back(), "255"), nullptr);  // row number " 255" is "%2d" of 255
}

TEST_F(QRMainTest, RowsFollowTheGridOrderAndAReprintGivesTheSamePages) {
  TQRMain q;
  fill(q, 3);
  EXPECT_EQ(q.FCurrentRow, 1);
  const std::vector<print::Page> first = q.BuildPages();
  EXPECT_EQ(q.FCurrentRow, 1);  // back at the start, ready for a print from the preview
  // No LayoutReport runs between the two builds. If the feed stayed behind its last row, the
  // second build would have no bands.
  EXPECT_EQ(q.BuildPages(), first);
  ASSERT_EQ(first.size(), 1u);
  for (int r = 1; r <= 3; ++r) {
    const print::Item* number = findText(first[0], QString(" %1").arg(r));
    const print::Item* device = findText(first[0], QString("r%1c11").arg(r));
    ASSERT_TRUE(number && device) << r;
    // 26 is the caption's offset of 10 plus the 16 down to its value, so the number of row 2 is
    // expected at 135 + 154 + 26 = 315.
    EXPECT_EQ(number->rect.top(), 135 + (r - 1) * 154 + 26);
    EXPECT_EQ(device->rect.top(), number->rect.top() + 48);
  }
  // The feed itself: three rows, then none, then the first again.
  for (int r = 1; r <= 3; ++r) {
    ASSERT_TRUE(q.QRSubDetail1NeedData());
    EXPECT_EQ(q.NumberText, QString(" %1").arg(r));
    EXPECT_EQ(q.ValueTexts[0], QString("r%1c1").arg(r));
  }
  // The call that returns false also rewinds the feed, which is why the next call delivers row 1
  // again.
  EXPECT_FALSE(q.QRSubDetail1NeedData());
  ASSERT_TRUE(q.QRSubDetail1NeedData());
  EXPECT_EQ(q.NumberText, " 1");
  // Fewer rows next time: the rows beyond go, the rest are empty again.
  q.SetRowCount(1);
  EXPECT_EQ(q.FRows.size(), 1u);
  // This cell held "r1c1" before, so a new count wipes even the rows it keeps. Cells have to be
  // filled after SetRowCount.
  EXPECT_EQ(q.FRows[0][0], "");
  q.ClearRows();
  EXPECT_EQ(q.FRowCount, 0);
  EXPECT_TRUE(q.FRows.empty());
}

TEST_F(QRMainTest, ASinglePhaseRowPrintsEmptyTapValues) {
  TQRMain q;
  fill(q, 1);
  // Indexes 17 and 18 are columns 18 and 19, the two tap values. They change after fill has run
  // LayoutReport, so the pages have to take the cells as they stand when they are built.
  q.FRows[0][17] = "";
  q.FRows[0][18] = "";
  const print::Page page = q.BuildPages()[0];
  for (const char* caption : {"每极调压", "总分接点"}) {
    const print::Item* c = findText(page, u(caption));
    ASSERT_NE(c, nullptr);
    // Two values are empty, so they are found by position and not by text. The flag starts false,
    // so a value item missing from the page fails as well.
    bool emptyValue = false;
    for (const print::Item& i : page)
      if (i.kind == print::Item::Kind::Text && i.rect.left() == c->rect.left() &&
          i.rect.top() == c->rect.top() + 16)
        emptyValue = i.text.isEmpty();
    EXPECT_TRUE(emptyValue) << caption;
  }
}

TEST_F(QRMainTest, AThreeRowPdfCarriesTheChineseTextAndEmbedsItsFonts) {
  TQRMain q;
  q.SetRowCount(3);
  const char* devices[] = {"变压器甲", "变压器乙", "变压器丙"};
  for (int i = 0; i < 3; ++i) {
    q.FRows[i] = rowOf("v");
    q.FRows[i][0] = QString("10.%1").arg(i);
    q.FRows[i][10] = u(devices[i]);
    q.FRows[i][11] = u("张三");
    q.FRows[i][12] = u("城东变电站");
    q.FRows[i][14] = u("三相");
  }
  q.LayoutReport();
  QTemporaryDir dir;
  const QString path = dir.filePath("ratoxa.pdf");
  QString error;
  ASSERT_TRUE(print::writePdf(*q.Snapshot(), path, &error)) << error.toStdString();
  // The "-" sends the text to standard output, which run returns.
  const QString text = run("pdftotext", {"-layout", path, "-"});
  for (const char* t :
       {"Ratoxa 1.1", "-----主报表", "序号", "设备编号", "额定变比", "模式选择", "测试人员", "测试地点",
        "每极调压", "总分接点", "KAB", "Eca", "张三", "城东变电站", "三相", "10.0", "10.2"})
    EXPECT_TRUE(text.contains(u(t))) << t;
  const int a = text.indexOf(u(devices[0])), b = text.indexOf(u(devices[1])), c = text.indexOf(u(devices[2]));
  // indexOf gives -1 for a missing name, so the chain of comparisons proves both that all three
  // are present and that they follow the row order.
  EXPECT_TRUE(a >= 0 && a < b && b < c) << text.toStdString();
  EXPECT_EQ(text.count(u("额定变比")), 3);
  const QString fonts = run("pdffonts", {path});
  EXPECT_TRUE(fonts.contains("UMing") || fonts.contains("WenQuanYi")) << fonts.toStdString();
  // mid(2) drops the two heading lines of pdffonts. An empty font list would pass this loop, but
  // the font name check above has already failed then.
  for (const QString& line : fonts.split('\n', Qt::SkipEmptyParts).mid(2))
    EXPECT_TRUE(line.contains(" yes ")) << line.toStdString();
  const QString info = run("pdfinfo", {path});
  EXPECT_TRUE(info.contains("(A4)")) << info.toStdString();
  EXPECT_TRUE(info.contains("Title:           Ratoxa")) << info.toStdString();
}
