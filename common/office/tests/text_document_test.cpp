/*
 * Checks the writer that turns plain text into a Word document. The saved package is unzipped and
 * its paragraphs are collected with pugixml, then the same file goes through TemplateDocument to
 * show that the layer can read its own output. A second test covers a target folder that does not
 * exist.
 */
#include "office/template_document.h"
#include "office_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace officetest;

namespace {

TEST(TextDocument, LinesBecomeParagraphsAndTabsStayTabs) {
  QTemporaryDir dir;
  QString path = dir.filePath("record.docx");
  // Mixes CRLF and bare LF, an empty line, tabs, markup characters and U+0007, which XML 1.0
  // cannot hold, so the bell has to be gone from the fourth paragraph.
  QString text =
      QString::fromUtf8("变压器直流电阻测试报告\r\n\r\n相别\tAB\tBC\r\n电阻<&>") + QChar(0x07) + "\nlast";
  office::Error err;
  ASSERT_TRUE(office::writeTextDocument(path, text, &err)) << err.text.toStdString();

  auto entries = zipEntries(path);
  for (const char* part : {"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/styles.xml"})
    EXPECT_TRUE(entries.contains(part)) << part;
  pugi::xml_document d;
  ASSERT_TRUE(parse(entries["word/document.xml"], &d));
  std::vector<std::string> paragraphs;
  for (pugi::xml_node p : d.child("w:document").child("w:body").children("w:p")) {
    std::string s;
    // A w:tab element has no text of its own, so a marker makes it visible. Only the first run of
    // a paragraph is read, so each line must sit in a single run.
    for (pugi::xml_node n : p.child("w:r").children())
      s += std::string(n.name()) == "w:tab" ? std::string("<TAB>") : std::string(n.text().get());
    paragraphs.push_back(s);
  }
  EXPECT_EQ(paragraphs, (std::vector<std::string>{"变压器直流电阻测试报告", "", "相别<TAB>AB<TAB>BC",
                                                  "电阻<&>", "last"}));
  EXPECT_TRUE(d.child("w:document").child("w:body").last_child().name() == std::string("w:sectPr"));

  // The layer reads it back as a document too.
  office::TemplateDocument back;
  ASSERT_TRUE(back.open(path, &err));
  EXPECT_EQ(back.bodyText(), QString::fromUtf8("变压器直流电阻测试报告\n\n相别 AB BC\n电阻<&>\nlast"));
}

TEST(TextDocument, AFolderThatCannotBeWrittenIsAClearError) {
  office::Error err;
  EXPECT_FALSE(office::writeTextDocument("/nonexistent-folder/record.docx", "x", &err));
  EXPECT_EQ(err.kind, office::Error::Kind::Write);
  EXPECT_TRUE(err.text.contains("/nonexistent-folder/record.docx"));
}

}  // namespace
