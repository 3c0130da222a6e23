/*
 * Runs the Word export end to end on a template written into a temporary program folder, then
 * reopens the resulting document and compares its table texts, picture and paragraphs with the
 * synthetic content that went in. The fixture sets the language flag and AppPath before each test,
 * so TemplateFilePath() resolves inside that folder. A recording progress reporter captures tips,
 * ranges and steps and can be told at which step to cancel. The failure tests check the operator's
 * message as well as what is left at the target path.
 */
#include "export/word_report.h"
#include "export_test_support.h"

#include "office/template_document.h"
#include "platform/atomic_file.h"
#include "records/program_state.h"
#include "records/settings.h"
#include "testing/temp_folder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace brevik {
namespace {

using testing::RecordingBusy;
using testing::SyntheticContent;
using testing::WriteReportTemplate;

class WordReportTest : public ::testing::Test {
 protected:
  // AppPath must be set before the template is written, because TemplateFilePath() is built from
  // it. The slash is added by hand since "Model/Model.pat" is appended directly. A fatal failure
  // here makes gtest skip the test body.
  void SetUp() override {
    gbChinese = true;
    AppPath = folder.path() + "/";
    ASSERT_TRUE(WriteReportTemplate(TemplateFilePath()));
    png = officetest::pngBytes(64, 48);
    QDir().mkpath(folder.file("Report"));
    target = folder.file("Report/a.docx");
  }
  // The language flag is a process-wide global and some tests switch it to English, so it is put
  // back for whatever runs next in the same binary.
  void TearDown() override { gbChinese = true; }
  // Uses EXPECT rather than ASSERT because the ASSERT macros contain a plain return and do not
  // compile in a function that returns a value. The row count that most callers assert first stops
  // them from indexing into an empty list.
  QList<QStringList> tableOf(const QString& path) {
    office::TemplateDocument doc;
    office::Error err;
    EXPECT_TRUE(doc.open(path, &err)) << err.text.toStdString();
    return doc.tableTexts();
  }
  TempProgramFolder folder;
  QByteArray png;
  QString target;
};

TEST_F(WordReportTest, TitleCellsGridAndPictureLandInTheTemplate) {
  const TReportContent content = SyntheticContent(8);
  RecordingBusy busy;
  const TExportOutcome out = ExportWordReport(TemplateFilePath(), content, png, target, &busy);
  ASSERT_TRUE(out.done()) << out.error.toStdString();

  // The busy window: its tips, ranges and three steps.
  EXPECT_EQ(busy.tips, QStringList({"正在为报表转换作准备，请稍候...", "正在模板制作过程中...",
                                    "正在加载数据过程中..."}));
  EXPECT_EQ(busy.countRange, std::make_pair(1, 4));
  EXPECT_EQ(busy.processRange, std::make_pair(1, 3));
  // Each pair holds the two numbers passed to BusyStep, which move together through the three
  // steps.
  EXPECT_EQ(busy.steps, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}}));

  const QList<QStringList> t = tableOf(target);
  // Five title rows plus thirteen grid rows.
  ASSERT_EQ(t.size(), 18);
  for (int i = 0; i < 5; ++i) {
    // The titles run down column 2 and then down column 4, not across: for i = 2 the row holds
    // titles[2] and titles[7]. The captions in columns 1 and 3 must stay as the template had them.
    EXPECT_EQ(t[i], QStringList({"caption", content.titles[i], "caption", content.titles[5 + i]})) << i;
  }
  // Row 5, column 4, is the tenth title. Its &, < and > must be escaped when written into the XML
  // and come back as typed.
  EXPECT_EQ(t[4][3], "=备注 & <ok>");
  // Index r + 5 counts from 0 and is the same row as r + kWordGridRow, which counts from 1.
  for (int r = 0; r < 13; ++r) EXPECT_EQ(t[r + 5], content.grid[r]) << r;

  // With libzip + pugixml: the picture replaced the marker, 469 x 350 pt.
  auto entries = officetest::zipEntries(target);
  EXPECT_EQ(entries.value("word/media/image1.png"), png);
  pugi::xml_document d;
  ASSERT_TRUE(officetest::parse(entries.value("word/document.xml"), &d));
  EXPECT_EQ(d.select_nodes("//w:drawing").size(), 1u);
  pugi::xml_node inl = d.select_node("//wp:inline").node();
  // The extent is in EMU, 12700 to the point: 469 x 12700 = 5956300, and 350 x 12700 = 4445000 for
  // the height.
  EXPECT_STREQ(inl.child("wp:extent").attribute("cx").value(), "5956300");
  EXPECT_STREQ(inl.child("wp:extent").attribute("cy").value(), "4445000");
  // In the centred paragraph after the note, where "pic" stood.
  pugi::xml_node para = d.select_node("//w:drawing/ancestor::w:p").node();
  EXPECT_STREQ(para.child("w:pPr").child("w:jc").attribute("w:val").value(), "center");
  // Ties the picture to its place: the paragraph just before it must be the note on the units.
  EXPECT_STREQ(para.previous_sibling("w:p").child("w:r").child("w:t").text().get(),
               "注：时间(ms),速度(m/s),行程(mm)。");
  office::TemplateDocument back;
  ASSERT_TRUE(back.open(target));
  // The marker word has to be replaced, not left standing beside the picture.
  EXPECT_FALSE(back.bodyText().contains("pic"));
  // The template itself is untouched.
  EXPECT_TRUE(office::TemplateDocument().open(TemplateFilePath()));
  // Index [5][0] is the first grid cell. It would show content.grid[0][0] if the filled document
  // had been stored over the template.
  EXPECT_TRUE(tableOf(TemplateFilePath())[5][0] == "tpl");
}

// With four columns of content only the first four cells of a grid row are written, so columns 5
// to 8 must still show the template's filler. The target exists beforehand to prove that a
// successful export overwrites it. Passing nullptr also covers the run without a busy window.
TEST_F(WordReportTest, ThreePhaseSummaryFillsFourColumnsAndAnExistingTargetIsReplaced) {
  ASSERT_TRUE(platform::writeFileAtomically(target, "an older report"));
  const TReportContent content = SyntheticContent(4);
  ASSERT_TRUE(ExportWordReport(TemplateFilePath(), content, png, target, nullptr).done());
  const QList<QStringList> t = tableOf(target);
  ASSERT_EQ(t.size(), 18);
  for (int r = 0; r < 13; ++r) {
    EXPECT_EQ(t[r + 5].mid(0, 4), content.grid[r]) << r;
    EXPECT_EQ(t[r + 5].mid(4), QStringList({"tpl", "tpl", "tpl", "tpl"})) << r;
  }
}

TEST_F(WordReportTest, TemplateWithoutTheMarkerTakesThePictureAtTheStart) {
  // Rewrites the template from SetUp with all thirteen grid rows but without the word "pic", so
  // that the missing marker is the one difference.
  ASSERT_TRUE(WriteReportTemplate(TemplateFilePath(), 13, false));
  ASSERT_TRUE(ExportWordReport(TemplateFilePath(), SyntheticContent(), png, target, nullptr).done());
  pugi::xml_document d;
  ASSERT_TRUE(officetest::parse(officetest::zipEntries(target).value("word/document.xml"), &d));
  // The first child of the body is examined, so a picture appended at the end or put after the
  // table would not pass.
  pugi::xml_node first = d.child("w:document").child("w:body").first_child();
  EXPECT_TRUE(first.select_node(".//w:drawing")) << "the picture stands where Word's selection starts";
}

// The reporter cancels at step 1, 2 and 3 in turn, which covers each return to the caller before
// the table is filled.
TEST_F(WordReportTest, CancelAtEachStepLeavesNoTarget) {
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    RecordingBusy busy(step);
    const TExportOutcome out = ExportWordReport(TemplateFilePath(), SyntheticContent(), png, target, &busy);
    EXPECT_TRUE(out.cancelled());
    // A count equal to the cancelled step shows that the export reported no further step
    // afterwards.
    EXPECT_EQ(int(busy.steps.size()), step);
    EXPECT_FALSE(QFileInfo::exists(target));
    // The whole folder is listed because a leftover temporary file would have another name and
    // escape the check on the target.
    EXPECT_EQ(QDir(folder.file("Report")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
  }
}

// A template with the wrong content must give the mismatch text, while a file that cannot be read
// or written must give the general failure text. Both must also carry a technical cause in error.
TEST_F(WordReportTest, FailuresSayWhoseFaultItIsAndLeaveNoTarget) {
  struct Case {
    const char* name;
    // Turns the freshly written template into the one the case needs. It returns void so that the
    // ASSERT macros can be used inside the lambdas.
    std::function<void(const QString& templ)> prepare;
    QString targetPath;
    const char* chinese;
    const char* english;
  };
  // Built inside the test body because the paths come from the fixture's folder, which differs
  // from test to test.
  const Case cases[] = {
      {"table too small", [](const QString& t) { ASSERT_TRUE(WriteReportTemplate(t, 12)); }, target,
       "模板格式不匹配！", "The template format does not match!"},
      {"not a package", [](const QString& t) { ASSERT_TRUE(platform::writeFileAtomically(t, "not a zip")); },
       target, "模板格式不匹配！", "The template format does not match!"},
      {"no table at all",
       [](const QString& t) {
         ASSERT_TRUE(
             officetest::writeZip(t, officetest::wordPackage("<w:p><w:r><w:t>pic</w:t></w:r></w:p>")));
       },
       target, "模板格式不匹配！", "The template format does not match!"},
      {"template unreadable", [](const QString& t) { ASSERT_TRUE(QFile::remove(t)); }, target,
       "系统操作发生意外！", "Failed to export!"},
      {"target folder missing", [](const QString&) {}, folder.file("gone/a.docx"), "系统操作发生意外！",
       "Failed to export!"},
  };
  for (bool chinese : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (chinese ? " zh" : " en"));
      gbChinese = chinese;
      // Written anew for each case, since the case before may have shrunk, replaced or deleted the
      // template.
      ASSERT_TRUE(WriteReportTemplate(TemplateFilePath()));
      c.prepare(TemplateFilePath());
      const TExportOutcome out =
          ExportWordReport(TemplateFilePath(), SyntheticContent(), png, c.targetPath, nullptr);
      EXPECT_TRUE(out.failed());
      EXPECT_EQ(out.message, QString::fromUtf8(chinese ? c.chinese : c.english)) << out.error.toStdString();
      EXPECT_FALSE(out.error.isEmpty());
      EXPECT_FALSE(QFileInfo::exists(c.targetPath));
    }
  }
}

TEST_F(WordReportTest, EnglishTipsAndAFullDiskKeepsTheOlderReport) {
  gbChinese = false;
  // The older report has to be stored before the write limit is set, or this write would fail as
  // well.
  ASSERT_TRUE(platform::writeFileAtomically(target, "an older report"));
  RecordingBusy busy;
  // A room of 0 makes the save fail as on a full disk. It is lifted right after the export and
  // before the first ASSERT, because an early return would leave the limit in force for later
  // tests.
  platform::testing::setWriteRoomForTesting(0);
  TExportOutcome out = ExportWordReport(TemplateFilePath(), SyntheticContent(), png, target, &busy);
  platform::testing::setWriteRoomForTesting(-1);
  EXPECT_EQ(busy.tips, QStringList({"Is to convert to prepare for the report, please wait ...",
                                    "copy template,please wait...", "Loading data..."}));
  ASSERT_TRUE(out.failed());
  EXPECT_EQ(out.message, "Failed to export!");
  QByteArray old;
  ASSERT_TRUE(platform::readWholeFile(target, &old));
  // The old bytes survive because the new document goes to a temporary file first and takes the
  // target's name only when complete.
  EXPECT_EQ(old, "an older report");
}

TEST_F(WordReportTest, TheShippedTemplateTakesTheReportAndKeepsItsCaptions) {
  // QFile::copy refuses to overwrite, so the template written by SetUp has to go first.
  ASSERT_TRUE(QFile::remove(TemplateFilePath()));
  ASSERT_TRUE(QFile::copy(BREVIK_MODEL_PAT, TemplateFilePath()));
  const TReportContent content = SyntheticContent(8);
  const TExportOutcome out = ExportWordReport(TemplateFilePath(), content, png, target, nullptr);
  ASSERT_TRUE(out.done()) << out.error.toStdString();
  const QList<QStringList> t = tableOf(target);
  ASSERT_EQ(t.size(), 18);
  const char* left[5] = {"型号规格", "制造单位", "出厂编号", "出厂日期", "实验地点"};
  const char* right[5] = {"实验单位", "实验人员", "实验仪器", "试验日期", "备    注"};
  // The real captions sit in columns 1 and 3, which the export must not touch. A template whose
  // rows were moved would show a title beside the wrong caption here.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(t[i], QStringList({left[i], content.titles[i], right[i], content.titles[5 + i]})) << i;
  for (int r = 0; r < 13; ++r) EXPECT_EQ(t[r + 5], content.grid[r]) << r;
  office::TemplateDocument back;
  ASSERT_TRUE(back.open(target));
  EXPECT_FALSE(back.bodyText().contains("pic"));
  EXPECT_TRUE(back.bodyText().contains("注：时间(ms),速度(m/s),行程(mm)。"));
  pugi::xml_document d;
  ASSERT_TRUE(officetest::parse(officetest::zipEntries(target).value("word/document.xml"), &d));
  EXPECT_EQ(d.select_nodes("//w:drawing").size(), 1u);
}

// Reads the document with an independent program, which catches a package that our own reader
// accepts but an office program does not.
TEST_F(WordReportTest, TheDocumentOpensInLibreOfficeWithItsTexts) {
  ASSERT_TRUE(QFile::remove(TemplateFilePath()));
  ASSERT_TRUE(QFile::copy(BREVIK_MODEL_PAT, TemplateFilePath()));
  ASSERT_TRUE(ExportWordReport(TemplateFilePath(), SyntheticContent(), png, target, nullptr).done());
  QString why;
  const QString text = testing::ConvertedText(target, &why);
  // Only a missing installation skips the test. An empty text for another reason falls through to
  // the assertion below and fails with that reason.
  if (text.isEmpty() && why.contains("not installed")) GTEST_SKIP() << why.toStdString();
  ASSERT_FALSE(text.isEmpty()) << why.toStdString();
  // Samples from different places: titles, the escaped characters and the grid. "r12c7" belongs to
  // the far corner, grid row 12 and column 7 from 0, which is table row 18, column 8.
  for (const char* s : {"ZN63A-12", "一号变电站", "=备注 & <ok>", "r12c7", "项目"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
}

}  // namespace
}  // namespace brevik
