/*
 * Tests filling a Word template: each test writes a small package into a temporary folder, opens
 * it, changes it, saves it and looks at the result. Results are read back through the document
 * class itself and, where the markup matters, straight from the zip with an XML parser, so that an
 * error shared by reading and writing would still show. The refusal tests feed damaged, oversized
 * and foreign files, and the last test makes saving fail and compares the old file byte by byte.
 */
#include "office/template_document.h"
#include "office_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

#include <sys/resource.h>
#include <csignal>

using office::Error;
using office::TemplateDocument;
using namespace officetest;

namespace {

// A table like the report template's: 8 grid columns; rows 1-5 of four cells
// spanning two columns each, rows 6-18 of eight cells. Value cells carry a
// centred paragraph and a run with a 9 pt SimSun font.
QByteArray reportTable() {
  QByteArray x = "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>";
  for (int i = 0; i < 8; ++i) x += "<w:gridCol w:w=\"1170\"/>";
  x += "</w:tblGrid>";
  // Two runs in the first paragraph and a second paragraph, so an untouched cell reads
  // "oldmore\nsecond" and a filled one must lose all but the first paragraph and first run's
  // properties.
  const char* value =
      "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:rFonts w:eastAsia=\"SimSun\"/><w:sz "
      "w:val=\"18\"/></w:rPr><w:t>old</w:t></w:r><w:r><w:t>more</w:t></w:r></w:p><w:p><w:r><w:t>second</"
      "w:t></w:r></w:p>";
  for (int r = 1; r <= 18; ++r) {
    x += "<w:tr>";
    // Four cells of two grid columns fill the same eight columns as the single cells below, so
    // counting by grid column instead of by cell would hit the wrong one.
    if (r <= 5) {
      for (int c = 1; c <= 4; ++c) {
        x += "<w:tc><w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr>";
        // Odd cells are captions, even cells hold values; hence the tests write to cells 2 and 4
        // in these rows.
        if (c % 2 == 1)
          x += "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>caption" + QByteArray::number(r) + "</w:t></w:r></w:p>";
        else
          x += value;
        x += "</w:tc>";
      }
    } else {
      for (int c = 1; c <= 8; ++c) x += QByteArray("<w:tc>") + value + "</w:tc>";
    }
    x += "</w:tr>";
  }
  return x + "</w:tbl>";
}

class TemplateDocumentTest : public ::testing::Test {
 protected:
  // A second call with the same name writes to the same path, so a test that needs two templates
  // at once passes a name of its own.
  QString makeTemplate(const QByteArray& body, const QString& name = "Model.pat") {
    QString path = dir.filePath(name);
    EXPECT_TRUE(writeZip(path, wordPackage(body)));
    return path;
  }
  // The returned node is only a handle into `doc`, which the caller therefore owns and must keep
  // alive while using it.
  pugi::xml_node body(pugi::xml_document& doc, const QString& path) {
    auto entries = zipEntries(path);
    EXPECT_TRUE(parse(entries["word/document.xml"], &doc));
    return doc.child("w:document").child("w:body");
  }
  // gtest builds a new fixture for each test, so every test has an empty folder, removed at its
  // end.
  QTemporaryDir dir;
};

TEST_F(TemplateDocumentTest, FillsTheReportTableAndReplacesTheMarkerByThePicture) {
  QByteArray bodyXml = "<w:p><w:r><w:t>断路器动特性试验报告</w:t></w:r></w:p>" + reportTable() +
                       "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>pic</w:t></w:r></w:p>"
                       "<w:sectPr/>";
  QString tpl = makeTemplate(bodyXml);
  QString target = dir.filePath("report.docx");
  // The document is opened from the copy and saved over it, the way a report is made from a
  // template.
  ASSERT_TRUE(QFile::copy(tpl, target));
  QByteArray png = pngBytes(40, 30);

  TemplateDocument doc;
  Error err;
  ASSERT_TRUE(doc.open(target, &err)) << err.text.toStdString();
  ASSERT_TRUE(doc.setTableCellText(1, 2, "ZN63A-12", &err)) << err.text.toStdString();
  // The text holds markup characters, which must come back as plain text and not as an element.
  ASSERT_TRUE(doc.setTableCellText(5, 4, "备注 & <b>", &err));
  // Each cell gets its own "row.column" text, so a write to a wrong cell shows up: the last one,
  // t[17][7], must read 18.8.
  for (int r = 6; r <= 18; ++r)
    for (int c = 1; c <= 8; ++c)
      ASSERT_TRUE(doc.setTableCellText(r, c, QString("%1.%2").arg(r).arg(c), &err));
  bool found = false;
  ASSERT_TRUE(doc.replaceWordWithPicture("pic", png, 469, 350, &found, &err)) << err.text.toStdString();
  EXPECT_TRUE(found);
  ASSERT_TRUE(doc.save(target, &err)) << err.text.toStdString();

  // Read back with the layer.
  TemplateDocument back;
  ASSERT_TRUE(back.open(target, &err));
  auto t = back.tableTexts();
  ASSERT_EQ(t.size(), 18);
  // Only the second cell was set in this row; the fourth still has its old text, which proves that
  // neighbours are left alone.
  EXPECT_EQ(t[0], QStringList({"caption1", "ZN63A-12", "caption1", "oldmore\nsecond"}));
  EXPECT_EQ(t[4][3], "备注 & <b>");
  EXPECT_EQ(t[17][7], "18.8");
  EXPECT_FALSE(back.bodyText().contains("pic"));

  // And with libzip + pugixml: properties kept, picture wired up.
  auto entries = zipEntries(target);
  ASSERT_TRUE(entries.contains("word/media/image1.png"));
  EXPECT_EQ(entries["word/media/image1.png"], png);
  pugi::xml_document d;
  pugi::xml_node b = body(d, target);
  // The second cell of the first row, the one set to "ZN63A-12" above.
  pugi::xml_node tc = b.child("w:tbl").child("w:tr").child("w:tc").next_sibling("w:tc");
  EXPECT_STREQ(tc.child("w:tcPr").child("w:gridSpan").attribute("w:val").value(), "2");
  // The template cell had two paragraphs; the second has to go with the old content.
  EXPECT_EQ(std::distance(tc.children("w:p").begin(), tc.children("w:p").end()), 1);
  EXPECT_STREQ(tc.child("w:p").child("w:pPr").child("w:jc").attribute("w:val").value(), "center");
  EXPECT_STREQ(tc.child("w:p").child("w:r").child("w:rPr").child("w:sz").attribute("w:val").value(), "18");
  EXPECT_STREQ(tc.child("w:p").child("w:r").child("w:t").text().get(), "ZN63A-12");

  pugi::xpath_node inl = d.select_node("//wp:inline");
  ASSERT_TRUE(inl);
  // The extent is in EMU, 12700 to the point: 469 * 12700 = 5956300 and 350 * 12700 = 4445000.
  EXPECT_STREQ(inl.node().child("wp:extent").attribute("cx").value(), "5956300");  // 469 pt
  EXPECT_STREQ(inl.node().child("wp:extent").attribute("cy").value(), "4445000");  // 350 pt
  // Up from wp:inline through the drawing and its run to the paragraph, which must be the marker's
  // own, still centred.
  pugi::xml_node picPara = inl.node().parent().parent().parent();
  EXPECT_STREQ(picPara.child("w:pPr").child("w:jc").attribute("w:val").value(), "center");
  std::string rid = d.select_node("//a:blip").node().attribute("r:embed").value();
  ASSERT_FALSE(rid.empty());
  // The drawing's markup uses these prefixes; undeclared, they would make the document part
  // invalid XML for a namespace-aware reader.
  EXPECT_TRUE(d.child("w:document").attribute("xmlns:r"));
  EXPECT_TRUE(d.child("w:document").attribute("xmlns:wp"));

  pugi::xml_document rels;
  ASSERT_TRUE(parse(entries["word/_rels/document.xml.rels"], &rels));
  // The picture is found by way of its id: r:embed in the drawing names a relationship, whose
  // target is relative to the word folder.
  pugi::xml_node rel = rels.child("Relationships").find_child_by_attribute("Relationship", "Id", rid.c_str());
  ASSERT_TRUE(rel);
  EXPECT_STREQ(rel.attribute("Target").value(), "media/image1.png");
  EXPECT_TRUE(QString(rel.attribute("Type").value()).endsWith("/image"));
  pugi::xml_document types;
  ASSERT_TRUE(parse(entries["[Content_Types].xml"], &types));
  // Every part of a package needs a content type, here given for the extension; without it the
  // picture part would be invalid.
  EXPECT_TRUE(types.child("Types").find_child_by_attribute("Default", "Extension", "png"));
}

// Each case replaces "pic" once and compares the text that remains. When the marker is not found
// the text must be unchanged, though a picture is still inserted.
TEST_F(TemplateDocumentTest, FindsTheMarkerAsAWholeWordIgnoringCaseAndAcrossRuns) {
  struct Case {
    const char* name;
    QByteArray paragraph;
    bool found;
    QString textAfter;
  };
  // In the first case the runs join to "图 Pic 后"; taking the word out leaves both blanks. In the
  // second, "picture", "pic_" and "1pic" are passed over because a letter, underscore or digit
  // adjoins, and only "PIC" before the full stop goes. A tab ends a word, but the end of a w:t
  // does not: "pic" followed by "x" is "picx".
  const Case cases[] = {
      {"split across runs",
       "<w:r><w:rPr><w:b/></w:rPr><w:t>图 P</w:t></w:r><w:r><w:t>i</w:t></w:r><w:r><w:t>c 后</w:t></w:r>",
       true, "图  后"},
      {"part of a longer word first", "<w:r><w:t>picture pic_ 1pic, PIC.</w:t></w:r>", true,
       "picture pic_ 1pic, ."},
      {"beside a tab", "<w:r><w:t>a</w:t><w:tab/><w:t>pic</w:t><w:t>x</w:t></w:r>", false, "a picx"},
      {"after a tab", "<w:r><w:t>a</w:t><w:tab/><w:t>pic</w:t></w:r>", true, "a "},
      {"only in longer words", "<w:r><w:t>picture epic pic9</w:t></w:r>", false, "picture epic pic9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString path = makeTemplate("<w:p>" + c.paragraph + "</w:p>");
    TemplateDocument doc;
    Error err;
    ASSERT_TRUE(doc.open(path, &err));
    // Starts as the opposite of the wanted value, so a call that never sets it fails the check.
    bool found = !c.found;
    ASSERT_TRUE(doc.replaceWordWithPicture("pic", pngBytes(4, 4), 10, 10, &found, &err));
    EXPECT_EQ(found, c.found);
    ASSERT_TRUE(doc.save(path, &err));
    TemplateDocument back;
    ASSERT_TRUE(back.open(path, &err));
    EXPECT_EQ(back.bodyText(), c.textAfter);
    pugi::xml_document d;
    body(d, path);
    // One drawing in every case, whether it replaced the marker or went to the start.
    EXPECT_EQ(d.select_nodes("//w:drawing").size(), 1u);
  }
}

// The marker's letters lie in two runs with different formatting, so both runs have to be cut and
// the picture set between the remains.
TEST_F(TemplateDocumentTest, SplitMarkerKeepsTheSurroundingRunsInOrder) {
  QString path = makeTemplate(
      "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>左pi</w:t></w:r><w:r><w:rPr><w:i/></w:rPr><w:t>c右</w:t></w:r></"
      "w:p>");
  // "左" and "右" are letters, so this is no whole word ...
  TemplateDocument doc;
  Error err;
  ASSERT_TRUE(doc.open(path, &err));
  bool found = true;
  ASSERT_TRUE(doc.replaceWordWithPicture("pic", pngBytes(4, 4), 10, 10, &found, &err));
  EXPECT_FALSE(found);

  // ... but with blanks it is, and the bold and italic parts stay where they were.
  path = makeTemplate(
      "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">左 pi</w:t></w:r>"
      "<w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">c 右</w:t></w:r></w:p>",
      "b.docx");
  TemplateDocument doc2;
  ASSERT_TRUE(doc2.open(path, &err));
  ASSERT_TRUE(doc2.replaceWordWithPicture("pic", pngBytes(4, 4), 10, 10, &found, &err));
  EXPECT_TRUE(found);
  ASSERT_TRUE(doc2.save(path, &err));
  pugi::xml_document d;
  pugi::xml_node p = body(d, path).child("w:p");
  // The paragraph's runs in order, each noted as its kind and text, so that one comparison covers
  // order, formatting and text.
  std::vector<std::string> seq;
  for (pugi::xml_node r : p.children("w:r")) {
    // The drawing is looked for first, since a picture's run may carry bold or italic properties
    // too.
    std::string kind = r.child("w:drawing")            ? "[pic]"
                       : r.child("w:rPr").child("w:b") ? "b:"
                       : r.child("w:rPr").child("w:i") ? "i:"
                                                       : "?:";
    if (!r.child("w:drawing")) {
      std::string text;
      for (pugi::xml_node t : r.children("w:t")) text += t.text().get();
      // A run with no text left after the cut shows nothing, so it may be there or not.
      if (text.empty()) continue;
      kind += text;
    }
    seq.push_back(kind);
  }
  EXPECT_EQ(seq, (std::vector<std::string>{"b:左 ", "[pic]", "i: 右"}));
}

TEST_F(TemplateDocumentTest, MissingMarkerPutsThePictureAtTheStartOfTheBody) {
  QString path =
      makeTemplate("<w:p><w:pPr><w:jc w:val=\"left\"/></w:pPr><w:r><w:t>标题</w:t></w:r></w:p><w:p/>");
  TemplateDocument doc;
  Error err;
  ASSERT_TRUE(doc.open(path, &err));
  bool found = true;
  ASSERT_TRUE(doc.replaceWordWithPicture("pic", pngBytes(4, 4), 100, 50, &found, &err));
  EXPECT_FALSE(found);
  // A second picture gets its own media name, relationship and drawing id.
  ASSERT_TRUE(doc.replaceWordWithPicture("pic", pngBytes(5, 5, Qt::red), 100, 50, &found, &err));
  ASSERT_TRUE(doc.save(path, &err));
  pugi::xml_document d;
  pugi::xml_node first = body(d, path).child("w:p");
  // The paragraph properties must stay the first child of the paragraph, as the format demands;
  // the picture's run comes right after them.
  EXPECT_STREQ(first.first_child().name(), "w:pPr");
  EXPECT_TRUE(first.first_child().next_sibling().child("w:drawing"));
  auto entries = zipEntries(path);
  EXPECT_TRUE(entries.contains("word/media/image1.png"));
  EXPECT_TRUE(entries.contains("word/media/image2.png"));
  // Sets drop duplicates, so a size of 2 means that the two pictures share neither a drawing id
  // nor a relationship.
  std::set<std::string> ids, embeds;
  for (auto n : d.select_nodes("//wp:docPr")) ids.insert(n.node().attribute("id").value());
  for (auto n : d.select_nodes("//a:blip")) embeds.insert(n.node().attribute("r:embed").value());
  EXPECT_EQ(ids.size(), 2u);
  EXPECT_EQ(embeds.size(), 2u);

  // A body without any paragraph gets one.
  path = makeTemplate("<w:sectPr/>", "empty.docx");
  TemplateDocument empty;
  ASSERT_TRUE(empty.open(path, &err));
  ASSERT_TRUE(empty.replaceWordWithPicture("pic", pngBytes(4, 4), 10, 10, &found, &err));
  ASSERT_TRUE(empty.save(path, &err));
  pugi::xml_document e;
  EXPECT_TRUE(body(e, path).child("w:p").child("w:r").child("w:drawing"));
}

// The first table sits in a content control and a second one follows in the body; table 1 has to
// be the first of them in document order.
TEST_F(TemplateDocumentTest, TableInsideAContentControlAndMissingCells) {
  QString path = makeTemplate(
      "<w:p/><w:sdt><w:sdtPr/><w:sdtContent><w:tbl><w:tr><w:tc><w:p/></w:tc><w:tc><w:tcPr><w:gridSpan "
      "w:val=\"3\"/></w:tcPr><w:p/></w:tc></w:tr></w:tbl></w:sdtContent></w:sdt><w:tbl><w:tr><w:tc><w:p/></"
      "w:tc></w:tr></w:tbl>");
  TemplateDocument doc;
  Error err;
  ASSERT_TRUE(doc.open(path, &err));
  EXPECT_TRUE(doc.setTableCellText(1, 2, "x", &err));
  // Two texts, although the row covers four grid columns: the spanning cell counts once.
  EXPECT_EQ(doc.tableTexts(), QList<QStringList>({{"", "x"}}));
  struct Case {
    int row, column;
  };
  // Just past the end of the row, past the only row, and zero for each index. Row 2 must not run
  // on into the second table.
  for (Case c : {Case{1, 3}, Case{2, 1}, Case{0, 1}, Case{1, 0}}) {
    // Cleared so that the kind checked below comes from this call and not from the one before.
    err = Error();
    EXPECT_FALSE(doc.setTableCellText(c.row, c.column, "y", &err));
    EXPECT_EQ(err.kind, Error::Kind::NotFound) << c.row << "," << c.column;
    EXPECT_FALSE(err.text.isEmpty());
  }
  path = makeTemplate("<w:p><w:r><w:t>no table</w:t></w:r></w:p>", "notable.docx");
  TemplateDocument noTable;
  ASSERT_TRUE(noTable.open(path, &err));
  EXPECT_FALSE(noTable.setTableCellText(1, 1, "y", &err));
  EXPECT_EQ(err.kind, Error::Kind::NotFound);
}

TEST_F(TemplateDocumentTest, TextsAreEscapedCleanedAndNeverFormulas) {
  QString path = makeTemplate("<w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>");
  TemplateDocument doc;
  Error err;
  ASSERT_TRUE(doc.open(path, &err));
  // Characters 0x01, 0x1F and 0xFFFF are not allowed in XML 1.0 and must be dropped, or the saved
  // part could not be read again.
  QString text = QString("=SUM(A1)<&>\"'") + QChar(0x01) + QChar(0x1F) + "a\tb\r\nc" + QChar(0xFFFF) + "  ";
  ASSERT_TRUE(doc.setTableCellText(1, 1, text, &err));
  ASSERT_TRUE(doc.save(path, &err));
  pugi::xml_document d;
  pugi::xml_node r = body(d, path).child("w:tbl").child("w:tr").child("w:tc").child("w:p").child("w:r");
  std::string seq;
  for (pugi::xml_node n : r.children()) seq += std::string(n.name()) + "[" + n.text().get() + "]";
  // CR LF makes one break and not two, the blanks at the end survive, and the leading "=" stays
  // ordinary text.
  EXPECT_EQ(seq, "w:t[=SUM(A1)<&>\"'a]w:tab[]w:t[b]w:br[]w:t[c  ]");
}

// The same document object goes through all these failed opens, so a failure must not spoil the
// next attempt.
TEST_F(TemplateDocumentTest, RefusesWhatIsNotAWordPackage) {
  Error err;
  TemplateDocument doc;
  QString plain = dir.filePath("plain.pat");
  QFile f(plain);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("This is not a zip file.");
  f.close();
  EXPECT_FALSE(doc.open(plain, &err));
  EXPECT_EQ(err.kind, Error::Kind::Format);

  EXPECT_FALSE(doc.open(dir.filePath("missing.pat"), &err));
  EXPECT_EQ(err.kind, Error::Kind::Read);

  QString noDoc = dir.filePath("nodoc.pat");
  // A good zip, but without the part that makes it a Word document; the error has to name that
  // part.
  ASSERT_TRUE(writeZip(noDoc, {{"word/other.xml", "<x/>"}}));
  EXPECT_FALSE(doc.open(noDoc, &err));
  EXPECT_EQ(err.kind, Error::Kind::Format);
  EXPECT_TRUE(err.text.contains("word/document.xml"));

  QString broken = dir.filePath("broken.pat");
  // The paragraph is never closed, so the zip reads well and the XML parser is what refuses it.
  auto entries = wordPackage("<w:p>");
  ASSERT_TRUE(writeZip(broken, entries));
  EXPECT_FALSE(doc.open(broken, &err));
  EXPECT_EQ(err.kind, Error::Kind::Format);

  // An entry that expands beyond 64 MiB is refused before it is all read.
  QString bomb = dir.filePath("bomb.pat");
  entries = wordPackage("<w:p/>");
  // One zero byte over the bound. Zeros deflate to under 1 MiB, so the size of the zip file gives
  // no hint and only counting the inflated bytes can stop it.
  entries["word/media/big.bin"] = QByteArray(office::kMaxEntryBytes + 1, '\0');
  ASSERT_TRUE(writeZip(bomb, entries));
  EXPECT_LT(QFileInfo(bomb).size(), 1024 * 1024);
  EXPECT_FALSE(doc.open(bomb, &err));
  EXPECT_EQ(err.kind, Error::Kind::TooLarge);
  EXPECT_TRUE(err.text.contains("64 MiB")) << err.text.toStdString();

  // Entries within that bound that come to more than 256 MiB together are
  // refused by that bound, and the refusal names it.
  entries = wordPackage("<w:p/>");
  // 60 MiB is below the bound for one entry; four parts come to 240 MiB and the fifth crosses 256.
  const QByteArray part(60 * 1024 * 1024, '\0');  // shared by the five entries
  for (int i = 1; i <= 5; ++i) entries[QString("word/media/part%1.bin").arg(i)] = part;
  ASSERT_TRUE(writeZip(bomb, entries));
  EXPECT_FALSE(doc.open(bomb, &err));
  EXPECT_EQ(err.kind, Error::Kind::TooLarge);
  EXPECT_TRUE(err.text.contains("256 MiB")) << err.text.toStdString();
  EXPECT_FALSE(err.text.contains("64 MiB")) << err.text.toStdString();

  // An entity declaration is never expanded.
  QString dtd = dir.filePath("dtd.pat");
  entries = wordPackage("");
  entries["word/document.xml"] =
      "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY x \"expanded\">]>"
      "<w:document "
      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p><w:r>"
      "<w:t>&x;</w:t></w:r></w:p></w:body></w:document>";
  ASSERT_TRUE(writeZip(dtd, entries));
  // Refusing the file and reading it with the entity left alone are both accepted; only the
  // expanded text is wrong.
  if (doc.open(dtd, &err)) {
    EXPECT_FALSE(doc.bodyText().contains("expanded"));
  }
}

TEST_F(TemplateDocumentTest, AFailedSaveLeavesThePreviousDocument) {
  QString path = makeTemplate("<w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>");
  QFile src(path);
  ASSERT_TRUE(src.open(QIODevice::ReadOnly));
  QByteArray before = src.readAll();
  src.close();
  TemplateDocument doc;
  Error err;
  ASSERT_TRUE(doc.open(path, &err));
  ASSERT_TRUE(doc.setTableCellText(1, 1, "new", &err));
  // The folder does not exist, so nothing can be written; the document in memory stays usable for
  // the second attempt below.
  EXPECT_FALSE(doc.save(dir.filePath("no/such/folder/out.docx"), &err));
  EXPECT_EQ(err.kind, Error::Kind::Write);
  // A disk that fills up during the write (a file-size limit stands in for
  // it): the old document stays as it was.
  QString noise;
  // Scattered characters from a fixed sequence deflate badly, so the new package is sure to pass
  // the 600 bytes allowed below; repeated text might fit. The unsigned product wraps, which is
  // well defined, and the same text comes out on each run.
  for (unsigned v = 1; noise.size() < 4000;)
    noise += QChar(0x4E00 + int((v = v * 1103515245u + 12345u) >> 20) % 2000);
  ASSERT_TRUE(doc.setTableCellText(1, 1, noise, &err));
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default this signal ends the process when a write passes the limit; ignored, the write
  // fails with an error that save can report.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered: the hard one stays, so the old value can be set again without
  // privileges.
  small.rlim_cur = 600;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool saved = doc.save(path, &err);
  // Limit and handler are put back before any check, as they hold for the whole process and would
  // also hit the test program's own output files.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved) << QFileInfo(path).size();
  EXPECT_EQ(err.kind, Error::Kind::Write);
  QFile after(path);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file is left";
}

}  // namespace
