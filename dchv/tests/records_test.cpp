/*
 * Checks storage without any window: the texts built from result and record frames, the files and
 * database rows ResultStore makes of them, and the port name read from Setup.ini. The ResultText
 * cases compare strings down to label, unit and separator. The ResultStoreTest cases each use a
 * fresh temporary folder as the program's folder and read files and rows back from it. One case
 * needs a full disk of its own and another a user other than root.
 */
#include "records/result_store.h"
#include "records/result_text.h"
#include "records/setup_file.h"

#include "platform/atomic_file.h"
#include "platform/text_codec.h"
#include "testing/full_disk.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <sys/stat.h>
#include <unistd.h>

#include "qstring_print.h"

#include <gtest/gtest.h>

using namespace plorn;

namespace {

// Year, month, day, hour and minute, with the year counted from 2000. The ":30" in the expected
// times is not in the frame. Sharing one date makes file stems collide, which the suffix cases
// need.
const FrameDate kAug18{10, 8, 18, 14, 5};
const QString kManual = QStringLiteral("手动试验");
const QString kAutomatic = QStringLiteral("自动试验");
const QString kArrester = QStringLiteral("MOA试验");

// Each row comes back as its six columns joined by '|', serial number first. The query has no
// ORDER BY, so checks by position count on rows returning in the order they were inserted.
QStringList rows(ResultStore& store, ResultTable t) {
  QStringList out;
  QSqlQuery q(store.database());
  EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM ") + tableName(t)));
  while (q.next()) {
    QStringList cols;
    for (int i = 0; i < 6; ++i) cols << q.value(i).toString();
    out << cols.join('|');
  }
  return out;
}

}  // namespace

TEST(ResultText, ReportsOfFinishedTestsPerMode) {
  // The voltage travels in tenths: 0x007D is 125 and prints as 12.5kV. Current and time are whole
  // numbers, 0x012C = 300 and 0x003C = 60.
  ResultFrame manual{kAug18, 0x007D, 0x012C, 0x003C};
  EXPECT_EQ(resultReport(kManual, manual),
            QStringLiteral("[试验结果]\r\n试验模式=手动试验\r\n试验电压=12.5kV\r\n试验电流=300uA"
                           "\r\n加压时间=60S\r\n试验时间=2010-8-18 14:5:30"));
  // 120 tenths must print as 12kV, not 12.0kV, and zero values still get their lines.
  ResultFrame automatic{{12, 1, 2, 3, 4}, 120, 0, 0};
  EXPECT_EQ(resultReport(kAutomatic, automatic),
            QStringLiteral("[试验结果]\r\n试验模式=自动试验\r\n试验电压=12kV\r\n试验电流=0uA"
                           "\r\n加压时间=0S\r\n试验时间=2012-1-2 3:4:30"));
  // In this mode the first two values are both tenths of a kV, and the third is read as a signed
  // 16-bit number, so 0xFFFF prints as -1.
  ResultFrame arrester{kAug18, 400, 300, 0xFFFF};
  EXPECT_EQ(resultReport(kArrester, arrester),
            QStringLiteral("[试验结果]\r\n试验模式=MOA试验\r\nU1mA=40kV\r\n0.75U=30kV"
                           "\r\nI0.75u=-1uA\r\n试验时间=2010-8-18 14:5:30"));
  // A mode text that is not recognised leaves out all value lines, because their labels depend on
  // it; heading and time remain.
  EXPECT_EQ(resultReport(QString(), arrester),
            QStringLiteral("[试验结果]\r\n试验模式=\r\n试验时间=2010-8-18 14:5:30"));
}

TEST(ResultText, StoredRecordsAndThePager) {
  RecordFrame m{0, 0, kAug18, 125, 300, 60};
  EXPECT_EQ(recordText(m), QStringLiteral("手动试验\r\n试验电压=12.5kV\r\n试验电流=300uA\r\n加压时间=60S"
                                          "\r\n试验时间=2010-8-18 14:5:30"));
  RecordFrame a = m;
  a.mode = 1;
  EXPECT_TRUE(recordText(a).startsWith(QStringLiteral("自动试验\r\n试验电压=12.5kV")));
  // A stored record shows the third value unsigned, 65535, where the live report of the same bits
  // shows -1.
  RecordFrame o{3, 2, kAug18, 400, 301, 0xFFFF};
  EXPECT_EQ(recordText(o), QStringLiteral("MOA试验\r\nU1mA=40kV\r\n0.75U=30.1kV\r\nI0.75u=65535uA"
                                          "\r\n试验时间=2010-8-18 14:5:30"));
  // Mode 5 has no name and no labels, so just an empty mode line and the time are left.
  RecordFrame odd{4, 5, kAug18, 1, 2, 3};
  EXPECT_EQ(recordText(odd), QStringLiteral("\r\n试验时间=2010-8-18 14:5:30"));
  EXPECT_EQ(uploadedRecordReport(odd), QStringLiteral("[试验结果]\r\n试验模式=\r\n试验时间=2010-8-18 14:5:30"));
  // The count -1 is passed in while the frame carries number 0. The header ends at the mode label,
  // so the first line of recordText completes it.
  EXPECT_EQ(pagerText(-1, m), QStringLiteral("[试验结果]\r\n当前记录号=-1\r\n试验模式=") + recordText(m));
}

TEST(ResultText, FileStemsTimesAndRows) {
  EXPECT_EQ(fileStem(kAug18), "2010-8-18-14-5-30");
  EXPECT_EQ(fileStem({5, 12, 1, 0, 0}), "2005-12-1-0-0-30");  // not "205-..."
  EXPECT_EQ(fullTimeText(kAug18), "2010-8-18 14:5:30");
  EXPECT_EQ(shortTimeText(kAug18), "10-8-18 14:5:30");

  ResultRow live = liveResultRow(kManual, {kAug18, 125, 300, 60});
  EXPECT_EQ(live.table, ResultTable::ZLNY);
  EXPECT_EQ(QStringList(live.columns.begin(), live.columns.end()).join('|'),
            QStringLiteral("手动试验|12.5kV|300uA|60S|10-8-18 14:5:30"));
  ResultRow moa = liveResultRow(kArrester, {kAug18, 400, 300, 0xFFFF});
  EXPECT_EQ(moa.table, ResultTable::YHXBLQ);
  EXPECT_EQ(QStringList(moa.columns.begin(), moa.columns.end()).join('|'),
            QStringLiteral("MOA试验|40kV|30kV|65535uA|10-8-18 14:5:30"));  // unsigned in the row
  ResultRow up = uploadedRecordRow({0, 2, kAug18, 400, 300, 0xFFFF});
  EXPECT_EQ(up.table, ResultTable::YHXBLQ);
  // Uploaded rows have the four-digit year, live rows two digits. The same test stored live and
  // then uploaded therefore differs in this column, and insertRowOnce does not take it for a
  // duplicate.
  EXPECT_EQ(up.columns[4], "2010-8-18 14:5:30");
  ResultRow odd = uploadedRecordRow({0, 5, kAug18, 1, 2, 3});
  // An unknown mode still gets a row, in ZLNY, with its mode column empty.
  EXPECT_EQ(odd.table, ResultTable::ZLNY);
  EXPECT_TRUE(odd.columns[0].isEmpty());
}

class ResultStoreTest : public ::testing::Test {
 protected:
  // A fixture member, so it outlives the stores, which are locals of the test bodies; the folder
  // is deleted after they are closed.
  QTemporaryDir dir;
};

TEST_F(ResultStoreTest, TextFileIsGbkWithCrLfAndTheDataFolderIsMade) {
  ResultStore store(dir.path());
  const QString text = resultReport(kManual, {kAug18, 125, 300, 60});
  QString path;
  ASSERT_EQ(store.writeTextFile(fileStem(kAug18), text, &path), ResultStore::FileResult::Written);
  EXPECT_EQ(path, dir.path() + "/Data/2010-8-18-14-5-30.txt");
  QByteArray got;
  ASSERT_TRUE(platform::readWholeFile(path, &got));
  EXPECT_EQ(got, platform::toGbk(text));
  // Literal bytes, because the comparison with toGbk above would also pass if the codec itself
  // were wrong.
  EXPECT_TRUE(got.startsWith("[\xca\xd4\xd1\xe9\xbd\xe1\xb9\xfb]\r\n"));  // [试验结果] in GBK
  EXPECT_FALSE(got.endsWith("\r\n"));
  EXPECT_EQ(QDir(dir.path() + "/Data").entryList(QDir::Files).size(), 1);  // no temporary left
}

TEST_F(ResultStoreTest, SecondResultOfTheSameMinuteGetsASuffixButTheSameTextDoesNot) {
  ResultStore store(dir.path());
  const QString stem = fileStem(kAug18);
  QString p1, p2, p3, p4;
  store.writeTextFile(stem, "first", &p1);
  store.writeTextFile(stem, "second", &p2);
  // The text equals what the unsuffixed file holds, so that path is returned and no file is added.
  // "third" then has to pass both taken names and becomes _3.
  store.writeTextFile(stem, "first", &p3);
  store.writeTextFile(stem, "third", &p4);
  EXPECT_EQ(QFileInfo(p1).fileName(), "2010-8-18-14-5-30.txt");
  EXPECT_EQ(QFileInfo(p2).fileName(), "2010-8-18-14-5-30_2.txt");
  EXPECT_EQ(p3, p1);
  EXPECT_EQ(QFileInfo(p4).fileName(), "2010-8-18-14-5-30_3.txt");
  QByteArray b;
  platform::readWholeFile(p1, &b);
  EXPECT_EQ(b, "first");
}

// Once every name of a minute holds another result, a further result of that
// minute is refused and none of them is replaced; the last free name is
// still used, and a result already there is still found.
TEST_F(ResultStoreTest, AMinuteWithEveryNameTakenRefusesANewResult) {
  ResultStore store(dir.path());
  const QString stem = fileStem(kAug18);
  ASSERT_TRUE(QDir().mkpath(store.dataFolder()));
  // Number 1 is the name without a suffix; suffixes start at _2.
  auto name = [&](int n) {
    return store.dataFolder() + "/" + stem + (n == 1 ? QString(".txt") : QStringLiteral("_%1.txt").arg(n));
  };
  // Fills names 1 to 998 and leaves _999 free. Each file holds its own number, so no two are alike
  // and the text "999" matches none of them.
  for (int n = 1; n < ResultStore::kMaxFilesPerStem; ++n)
    ASSERT_TRUE(platform::writeFileAtomically(name(n), QByteArray::number(n)));
  QString path;
  ASSERT_EQ(store.writeTextFile(stem, "999", &path), ResultStore::FileResult::Written);
  EXPECT_EQ(path, name(999));

  QString error;
  // Cleared so that the check below can tell that a refused write leaves the path alone.
  path.clear();
  EXPECT_EQ(store.writeTextFile(stem, "one more", &path, &error), ResultStore::FileResult::WriteFailed);
  EXPECT_TRUE(path.isEmpty());
  EXPECT_FALSE(error.isEmpty());
  QByteArray last;
  ASSERT_TRUE(platform::readWholeFile(name(999), &last));
  EXPECT_EQ(last, "999");
  EXPECT_EQ(QDir(store.dataFolder()).entryList(QDir::Files).size(), ResultStore::kMaxFilesPerStem);

  // "500" is what file 500 already holds, so this succeeds with every name taken: an equal text
  // needs no free name.
  EXPECT_EQ(store.writeTextFile(stem, "500", &path), ResultStore::FileResult::Written);
  EXPECT_EQ(path, name(500));
}

TEST_F(ResultStoreTest, UnwritableFolderIsReportedAndNothingIsLeft) {
  // Permission bits do not stop root, so the write below would succeed.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  ResultStore store(dir.path());
  // The folder must exist before it is locked; the failure then comes from writing the file and
  // not from making the folder, which has its own result.
  QDir().mkpath(store.dataFolder());
  ::chmod(QFile::encodeName(store.dataFolder()).constData(), 0500);
  EXPECT_EQ(store.writeTextFile("x", "text"), ResultStore::FileResult::WriteFailed);
  ::chmod(QFile::encodeName(store.dataFolder()).constData(), 0700);
}

TEST_F(ResultStoreTest, FileInPlaceOfTheDataFolderIsReported) {
  QTemporaryDir other;
  QFile f(other.path() + "/Data");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  ResultStore blocked(other.path());
  EXPECT_EQ(blocked.writeTextFile("x", "text"), ResultStore::FileResult::FolderFailed);
}

TEST_F(ResultStoreTest, DatabaseAndTablesAreMadeAndRowsNumberedPerTable) {
  {
    ResultStore store(dir.path());
    QString err;
    // No call to open() comes first: insertRow opens the database and makes the tables itself.
    ASSERT_TRUE(store.insertRow(liveResultRow(kManual, {kAug18, 125, 300, 60}), &err)) << err.toStdString();
    ASSERT_TRUE(store.insertRow(liveResultRow(kArrester, {kAug18, 400, 300, 0xFFFF}), &err));
    // Gets number 2 in ZLNY although it is the third insert, since the arrester row counts in its
    // own table.
    ASSERT_TRUE(store.insertRow(uploadedRecordRow({0, 1, kAug18, 120, 10, 5}), &err));
    EXPECT_EQ(rows(store, ResultTable::ZLNY),
              QStringList({QStringLiteral("1|手动试验|12.5kV|300uA|60S|10-8-18 14:5:30"),
                           QStringLiteral("2|自动试验|12kV|10uA|5S|2010-8-18 14:5:30")}));
    EXPECT_EQ(rows(store, ResultTable::YHXBLQ),
              QStringList({QStringLiteral("1|MOA试验|40kV|30kV|65535uA|10-8-18 14:5:30")}));
  }
  EXPECT_TRUE(QFileInfo::exists(dir.path() + "/Felvar.db"));
  // A later run continues the numbering in the same file.
  ResultStore again(dir.path());
  // The serial number is the row count plus one, so the two rows already in the file make this one
  // 3.
  ASSERT_TRUE(again.insertRow(liveResultRow(kAutomatic, {kAug18, 1, 2, 3})));
  EXPECT_TRUE(rows(again, ResultTable::ZLNY).last().startsWith("3|"));
}

// An uploaded record whose row is already in its table is not stored again;
// a row that differs from every stored one in any column is.
TEST_F(ResultStoreTest, ARowStoredOnceIsNotStoredAgain) {
  ResultStore store(dir.path());
  const RecordFrame manual{0, 0, kAug18, 125, 300, 60};
  const RecordFrame odd{1, 5, kAug18, 1, 2, 3};  // mode 5: an empty mode column
  for (const RecordFrame& r : {manual, odd}) {
    // Starts as true so that the call has to clear it; the loop below likewise starts from the
    // opposite of the expected value.
    bool again = true;
    ASSERT_TRUE(store.insertRowOnce(uploadedRecordRow(r), &again));
    EXPECT_FALSE(again);
  }
  struct Case {
    RecordFrame record;
    bool alreadyStored;
  };
  // Each case marked false differs from the first record in one respect, so a comparison that
  // skipped a column would report a duplicate here.
  const Case cases[] = {
      {manual, true},
      {odd, true},
      {{7, 0, kAug18, 125, 300, 60}, true},  // another record number, the same test
      {{0, 1, kAug18, 125, 300, 60}, false},
      {{0, 0, kAug18, 126, 300, 60}, false},
      {{0, 0, kAug18, 125, 301, 60}, false},
      {{0, 0, kAug18, 125, 300, 61}, false},
      {{0, 0, {10, 8, 18, 14, 6}, 125, 300, 60}, false},
      {{0, 2, kAug18, 125, 300, 60}, false},  // the other table
  };
  for (const Case& c : cases) {
    bool again = !c.alreadyStored;
    QString error;
    EXPECT_TRUE(store.insertRowOnce(uploadedRecordRow(c.record), &again, &error)) << error.toStdString();
    EXPECT_EQ(again, c.alreadyStored) << c.record.mode << " " << c.record.value1;
  }
  const QStringList zlny = rows(store, ResultTable::ZLNY);
  // Two rows from the first loop and five from the cases: mode 1, voltage 126, current 301, time
  // 61 and minute 6.
  ASSERT_EQ(zlny.size(), 7);
  EXPECT_EQ(zlny[0], QStringLiteral("1|手动试验|12.5kV|300uA|60S|2010-8-18 14:5:30"));
  EXPECT_TRUE(zlny[6].startsWith("7|手动试验|12.5kV|300uA|60S|2010-8-18 14:6:30"));
  EXPECT_EQ(rows(store, ResultTable::YHXBLQ).size(), 1);
  // A live result is stored as it comes, even the same one twice.
  ASSERT_TRUE(store.insertRow(liveResultRow(kManual, {kAug18, 125, 300, 60})));
  ASSERT_TRUE(store.insertRow(liveResultRow(kManual, {kAug18, 125, 300, 60})));
  EXPECT_EQ(rows(store, ResultTable::ZLNY).size(), 9);
}

TEST_F(ResultStoreTest, TextThatLooksLikeSqlIsStoredAsText) {
  ResultStore store(dir.path());
  ResultRow row = liveResultRow(kManual, {kAug18, 1, 2, 3});
  // If the text were pasted into the statement, the quote would end the value and the rest would
  // run as SQL. The second insert and the count show that the table is still there.
  row.columns[0] = QStringLiteral("x'); DROP TABLE ZLNY; --");
  ASSERT_TRUE(store.insertRow(row));
  ASSERT_TRUE(store.insertRow(row));
  EXPECT_EQ(rows(store, ResultTable::ZLNY).size(), 2);
}

TEST_F(ResultStoreTest, DatabaseThatCannotBeOpenedIsReported) {
  QDir().mkpath(dir.path() + "/Felvar.db");  // a folder in its place
  ResultStore store(dir.path());
  QString err;
  EXPECT_FALSE(store.insertRow(liveResultRow(kManual, {kAug18, 1, 2, 3}), &err));
  EXPECT_FALSE(err.isEmpty());
}

// A full disk: the result is not written, nothing half-written is left, and
// the results already in Data stay.
TEST(ResultStoreFullDisk, WriteFailsAndKeepsWhatIsThere) {
  FullDisk disk;
  ResultStore store(disk.path());
  QString first;
  ASSERT_EQ(store.writeTextFile("first", QStringLiteral("一号结果"), &first), ResultStore::FileResult::Written);
  QByteArray before;
  ASSERT_TRUE(platform::readWholeFile(first, &before));
  disk.fill();
  QString path, error;
  // The stem is taken by another text, so this write goes for a new name. Neither that file nor
  // its temporary one may remain, and the first file must keep its bytes.
  EXPECT_EQ(store.writeTextFile("first", QString(20000, QChar('x')), &path, &error),
            ResultStore::FileResult::WriteFailed);
  EXPECT_FALSE(error.isEmpty());
  QByteArray after;
  ASSERT_TRUE(platform::readWholeFile(first, &after));
  EXPECT_EQ(after, before);
  EXPECT_EQ(QDir(store.dataFolder()).entryList(QDir::Files), QStringList{QFileInfo(first).fileName()});
}

TEST(SetupFile, PortNameIsTheSecondLine) {
  struct Case {
    QByteArray bytes;
    bool have;
    QString name;
  };
  // A path starting with a slash is kept whole and trimmed, so its ten characters survive. The
  // other long name is cut at nine, four for the prefix and five for COM12. Without a second line
  // the name stays "kept"; a blank one is stored although the result is false.
  const Case cases[] = {
      {"[Setup]\r\nCOM1\r\n", true, "COM1"},
      {"x\n/dev/pts/4  \n", true, "/dev/pts/4"},
      {"x\r\n\\\\.\\COM12345678\r\n", true, "\\\\.\\COM12"},  // the first nine characters
      {"only one line", false, "kept"},
      {"x\r\n   \r\n", false, "   "},
  };
  for (const Case& c : cases) {
    QString name = "kept";
    EXPECT_EQ(plorn::SetupPortName(c.bytes, &name), c.have) << c.bytes.constData();
    EXPECT_EQ(name, c.name) << c.bytes.constData();
  }
}
