// The report template Model.pat as the build zips it beside the breaker
// analyzer: what the Word export relies on, and that it fills cleanly.
#include "office/template_document.h"
#include "produced_files.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace officetest;

namespace {

TEST(ModelTemplate, HoldsTheTableNoteAndMarkerTheWordExportNeeds) {
  ASSERT_TRUE(QFileInfo::exists(modelTemplatePath())) << modelTemplatePath().toStdString();
  office::TemplateDocument doc;
  office::Error err;
  ASSERT_TRUE(doc.open(modelTemplatePath(), &err)) << err.text.toStdString();
  auto t = doc.tableTexts();
  // Must stop the test on failure, because the loops below index rows up to 17.
  ASSERT_EQ(t.size(), 18);
  const char* captions[5][2] = {{"型号规格", "实验单位"},
                                {"制造单位", "实验人员"},
                                {"出厂编号", "实验仪器"},
                                {"出厂日期", "试验日期"},
                                {"实验地点", "备    注"}};
  // Captions stand in cells 1 and 3, leaving cells 2 and 4 empty for the values.
  for (int r = 0; r < 5; ++r)
    EXPECT_EQ(t[r],
              QStringList({QString::fromUtf8(captions[r][0]), "", QString::fromUtf8(captions[r][1]), ""}))
        << r + 1;
  for (int r = 5; r < 18; ++r) EXPECT_EQ(t[r], QStringList(8, QString())) << r + 1;
  QStringList paragraphs = doc.bodyText().split('\n');
  EXPECT_EQ(paragraphs.first(), QString::fromUtf8("断路器动特性试验报告"));
  EXPECT_TRUE(paragraphs.contains(QString::fromUtf8("注：时间(ms),速度(m/s),行程(mm)。")));
  // The marker has a paragraph to itself at the end, so the picture that replaces it shares its
  // line with no text.
  EXPECT_EQ(paragraphs.last(), "pic");

  auto entries = zipEntries(modelTemplatePath());
  pugi::xml_document d, styles;
  ASSERT_TRUE(parse(entries["word/document.xml"], &d));
  ASSERT_TRUE(parse(entries["word/styles.xml"], &styles));
  pugi::xml_node body = d.child("w:document").child("w:body");
  pugi::xml_node tbl = body.child("w:tbl");
  int gridSum = 0, gridCols = 0;
  for (pugi::xml_node g : tbl.child("w:tblGrid").children("w:gridCol")) {
    gridSum += g.attribute("w:w").as_int();
    ++gridCols;
  }
  EXPECT_EQ(gridCols, 8);
  pugi::xml_node sect = body.child("w:sectPr");
  int pageW = sect.child("w:pgSz").attribute("w:w").as_int();
  int textW = pageW - sect.child("w:pgMar").attribute("w:left").as_int() -
              sect.child("w:pgMar").attribute("w:right").as_int();
  EXPECT_EQ(pageW, 11906);  // A4
  EXPECT_EQ(sect.child("w:pgSz").attribute("w:h").as_int(), 16838);
  // Widths are in twips, 20 to a point. The text area is 469 points or 9380 twips wide, leaving
  // 2526 twips for both margins.
  EXPECT_EQ(textW, 469 * 20);
  EXPECT_EQ(gridSum, textW);
  // Rows 1-5: four cells of two grid columns; rows 6-18: eight centred cells.
  int row = 0;
  for (pugi::xml_node tr : tbl.children("w:tr")) {
    ++row;
    for (pugi::xml_node tc : tr.children("w:tc")) {
      // A cell without w:gridSpan covers one column, hence the default of 1. Four cells of two
      // columns and eight of one both fill the grid of 8.
      EXPECT_EQ(tc.child("w:tcPr").child("w:gridSpan").attribute("w:val").as_int(1), row <= 5 ? 2 : 1) << row;
      std::string style = tc.child("w:p").child("w:pPr").child("w:pStyle").attribute("w:val").value();
      // The centring is looked for in the paragraph style, not in the paragraph itself. The style
      // must set it directly, since styles it is based on are not followed.
      pugi::xml_node st =
          styles.child("w:styles").find_child_by_attribute("w:style", "w:styleId", style.c_str());
      EXPECT_STREQ(st.child("w:pPr").child("w:jc").attribute("w:val").value(), "center") << row;
    }
  }
  // The last child of the body is the section properties, so the element before it is the marker's
  // paragraph.
  pugi::xml_node picPara = body.last_child().previous_sibling();
  std::string picStyle = picPara.child("w:pPr").child("w:pStyle").attribute("w:val").value();
  pugi::xml_node ps =
      styles.child("w:styles").find_child_by_attribute("w:style", "w:styleId", picStyle.c_str());
  EXPECT_STREQ(ps.child("w:pPr").child("w:jc").attribute("w:val").value(), "center");
}

TEST(ModelTemplate, FillsWithTheResultsTableAndTheChart) {
  QTemporaryDir dir;
  ProducedFiles files;
  office::Error err;
  // Produces the files in the temporary directory; the report is then read back from disk, so the
  // checks cover what was saved.
  ASSERT_TRUE(produceEveryKind(dir.path(), &files, &err)) << err.text.toStdString();
  office::TemplateDocument back;
  ASSERT_TRUE(back.open(files.report, &err));
  auto t = back.tableTexts();
  EXPECT_EQ(t[0][1], "ZN63A-12");
  // Characters that are special in XML must come back unchanged after saving and reading.
  EXPECT_EQ(t[4][3], QString::fromUtf8("合闸试验 <&>"));
  // Results start in row 6, so t[5] holds grid row 0 and t[17] holds grid row 12.
  EXPECT_EQ(t[5], QStringList({gridText(0, 0), gridText(0, 1), gridText(0, 2), gridText(0, 3), gridText(0, 4),
                               gridText(0, 5), gridText(0, 6), gridText(0, 7)}));
  EXPECT_EQ(t[17][7], gridText(12, 7));
  EXPECT_FALSE(back.bodyText().split('\n').contains("pic"));
  pugi::xml_document d;
  ASSERT_TRUE(parse(zipEntries(files.report)["word/document.xml"], &d));
  // Together with the missing marker this shows that the picture was placed exactly once.
  EXPECT_EQ(d.select_nodes("//wp:inline").size(), 1u);
}

}  // namespace
