// The result view's storage, the local grid, the record pager and the
// upload, end to end and with frames fed to the dispatcher; the queueing of
// chunks behind an open box; the port vanishing.
#include "plorn_fixture.h"

#include "protocol/frames.h"
#include "records/result_text.h"

#include <QFile>

using namespace plorn;

namespace {

// The frame carries no mode, so tests set TestMode on the menu before feeding it. Of the date only
// the minute varies, which makes it decide the file stem.
QByteArray result(int minute, int v1, int v2, int v3) {
  return encodeResultFrame(ResultFrame{{10, 8, 18, 14, minute}, static_cast<uint16_t>(v1),
                                       static_cast<uint16_t>(v2), static_cast<uint16_t>(v3)});
}

// Unlike a result, a record brings its own mode. The three values are fixed, so two records with
// the same mode and minute give the same text and row whatever their numbers.
QByteArray record(int number, int mode, int minute = 5) {
  return encodeRecordFrame(RecordFrame{number, mode, {10, 8, 18, 14, minute}, 125, 300, 60});
}

// Modes cycle 0, 1, 2, and each record has its own minute and so its own text file. Keep n at 60
// or below, or the minutes stop being real ones.
std::vector<sim::DchvSim::Record> simRecords(int n) {
  std::vector<sim::DchvSim::Record> out;
  for (int i = 0; i < n; ++i) {
    sim::DchvSim::Record r;
    r.mode = i % 3;
    r.minute = i;
    r.value1 = static_cast<uint16_t>(100 + i);
    r.value2 = 300;
    // Mode 2 gets 0xFFFF so that the unsigned form, 65535uA, can be checked after an upload.
    r.value3 = static_cast<uint16_t>(i % 3 == 2 ? 0xFFFF : 60);
    out.push_back(r);
  }
  return out;
}

}  // namespace

TEST_F(PlornTest, ArresterResultIsSignedInTheReportAndUnsignedInTheRow) {
  start();
  TForm2* m = app->Form2;
  m->TestMode = QStringLiteral("MOA试验");
  // Feeding the dispatcher runs everything before it returns: report, text file, row and message
  // box. The checks below therefore need no waiting.
  app->session().Comm1ReceiveData(result(5, 400, 300, 0xFFFF));
  EXPECT_TRUE(m->ResultText.contains(QStringLiteral("I0.75u=-1uA")));
  EXPECT_TRUE(app->Form7->isVisible());
  EXPECT_EQ(dbRows("YHXBLQ"), QStringList{QStringLiteral("1|MOA试验|40kV|30kV|65535uA|10-8-18 14:5:30")});
  EXPECT_TRUE(dbRows("ZLNY").isEmpty());
  // A different result in the same minute keeps the first file.
  app->session().Comm1ReceiveData(result(5, 410, 300, 3));
  // 410 instead of 400 changes the text, so the second result takes the _2 name; with equal texts
  // there would be one file.
  EXPECT_EQ(dataFiles(), (QStringList{"2010-8-18-14-5-30.txt", "2010-8-18-14-5-30_2.txt"}));
  EXPECT_EQ(dbRows("YHXBLQ").size(), 2);
  EXPECT_EQ(boxTexts(), (QStringList{QStringLiteral("数据保存到本地计算机成功！"),
                                     QStringLiteral("数据保存到本地计算机成功！")}));
}

TEST_F(PlornTest, AResultThatCannotBeStoredSaysSoAndKeepsTheView) {
  start();
  TForm2* m = app->Form2;
  m->TestMode = QStringLiteral("手动试验");
  // A plain file named Data keeps the folder from being created, so the text file fails first.
  QFile blocker(folder.file("Data"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  app->session().Comm1ReceiveData(result(5, 125, 300, 60));
  EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("数据保存到本地计算机失败！")});
  EXPECT_TRUE(app->Form7->isVisible());
  EXPECT_FALSE(app->Form7->RichEdit1->toPlainText().isEmpty());
  QFile::remove(folder.file("Data"));
  // The database cannot be opened: the file is kept and the box says what happened.
  app.reset();
  // A folder in place of the database makes opening it fail. This works only while no Felvar.db
  // file exists, so the failed result above must not have created one.
  QDir().mkpath(folder.file("Felvar.db"));
  boxes.clear();
  start();
  app->Form2->TestMode = QStringLiteral("手动试验");
  app->session().Comm1ReceiveData(result(6, 125, 300, 60));
  ASSERT_EQ(boxes.count(), 1);
  // Only the start is compared, so the message may go on after it.
  EXPECT_TRUE(boxes.lastText().startsWith(QStringLiteral("试验数据已保存到文本文件,但写入本地数据库失败！")));
  EXPECT_EQ(dataFiles(), QStringList{"2010-8-18-14-6-30.txt"});
  // Every name of the minute already holds another result: none is replaced.
  app.reset();
  // rmdir removes the folder only if it is empty, so the failed open must have left nothing
  // inside.
  QDir().rmdir(folder.file("Felvar.db"));
  boxes.clear();
  start();
  // Starts at 2 because the result stored in the previous step already holds the name without a
  // suffix; together they make up all 999 names.
  for (int n = 2; n <= ResultStore::kMaxFilesPerStem; ++n)
    ASSERT_TRUE(platform::writeFileAtomically(
        folder.file(QStringLiteral("Data/2010-8-18-14-6-30_%1.txt").arg(n)), QByteArray::number(n)));
  const QByteArray first = dataFile("2010-8-18-14-6-30.txt");
  app->Form2->TestMode = QStringLiteral("自动试验");
  app->session().Comm1ReceiveData(result(6, 100, 200, 30));
  EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("数据保到本地计算机存失败！")});
  EXPECT_EQ(dataFile("2010-8-18-14-6-30.txt"), first);
  EXPECT_EQ(dataFile("2010-8-18-14-6-30_999.txt"), "999");
  EXPECT_EQ(dataFiles().size(), ResultStore::kMaxFilesPerStem);
  // When the text file is refused, no row is written either, so the database never lists a result
  // that has no file.
  EXPECT_TRUE(dbRows("ZLNY").isEmpty());
}

TEST_F(PlornTest, ChunksArrivingWhileABoxIsOpenWaitForIt) {
  start();
  TForm2* m = app->Form2;
  m->TestMode = QStringLiteral("手动试验");
  QStringList seenInsideBox;
  // Takes the place of the recording handler and runs while the box counts as open, which lets the
  // test feed a second chunk from inside the handling of the first.
  platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
    seenInsideBox << r.text;
    // A status frame arrives while the box is open.
    StatusFrame s;
    s.state = 3;
    // In tenths, so the panel shows 7.7 once the frame is handled.
    s.voltage = 77;
    app->session().Comm1ReceiveData(encodeStatusFrame(s));
    seenInsideBox << app->Form6->Edit1->text();
    return int(platform::MbOk);
  });
  app->session().Comm1ReceiveData(result(5, 125, 300, 60));
  // The handler refers to locals of this test and must be gone before they are.
  platform::setMessageBoxHandler({});
  // Two entries mean one box: its text and the panel's value at that moment. The status frame
  // opened no box of its own.
  ASSERT_EQ(seenInsideBox.size(), 2);
  EXPECT_EQ(seenInsideBox[0], QStringLiteral("数据保存到本地计算机成功！"));
  EXPECT_NE(seenInsideBox[1], "7.7");        // not handled inside the box
  // The waiting chunk is handled before the outer call returns, so no event loop has to run first.
  EXPECT_EQ(app->Form6->Edit1->text(), "7.7");  // but right after it
}

TEST_F(PlornTest, LocalGridShowsBothTablesAndAStoredRow) {
  start();
  app->Form2->TestMode = QStringLiteral("手动试验");
  app->session().Comm1ReceiveData(result(5, 125, 300, 60));
  app->Form1->SpeedButton3->click();
  TForm8* g = app->Form8;
  ASSERT_TRUE(g->isVisible());
  EXPECT_EQ(g->shownTable(), ResultTable::ZLNY);
  EXPECT_EQ(g->rowCount(), 1);
  EXPECT_EQ(g->DBGrid1->columnWidth(5), 180);
  // Titles go with columns by position, serial number at 0, so the voltage is at 2 and the time at
  // 5.
  EXPECT_EQ(g->DBGrid1->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("试验电压"));
  g->TabControl1->setCurrentIndex(1);
  EXPECT_EQ(g->shownTable(), ResultTable::YHXBLQ);
  EXPECT_EQ(g->rowCount(), 0);
  // A result stored while the grid is open shows in it.
  app->Form2->TestMode = QStringLiteral("MOA试验");
  app->session().Comm1ReceiveData(result(7, 400, 300, 1));
  // The open grid has to reload by itself; nothing is clicked between the result and this check.
  EXPECT_EQ(g->rowCount(), 1);
  g->Close();
  g->show();
  // Reopening goes back to the first table, although the second was shown when the grid was
  // closed.
  EXPECT_EQ(g->TabControl1->currentIndex(), 0);
  EXPECT_EQ(g->rowCount(), 1);
}

TEST_F(PlornTest, PagerPagesForwardAndBackAndAnEmptyStoreReturnsToTheMenu) {
  sim.setRecords(simRecords(3));
  startConnected();
  app->Form2->SpeedButton3->click();
  TForm9* pager = app->Form9;
  ASSERT_TRUE(pager->isVisible());
  EXPECT_FALSE(app->Form2->isVisible());
  ASSERT_TRUE(waitFor([&] { return !pager->RichEdit1->toPlainText().isEmpty(); }));
  // The text widget gives back plain line feeds where the page was set with CR LF. The first
  // simulated record has value 100, hence 10kV.
  EXPECT_TRUE(pager->RichEdit1->toPlainText().startsWith(
      QStringLiteral("[试验结果]\n当前记录号=1\n试验模式=手动试验\n试验电压=10kV")));
  pager->SpeedButton2->click();
  ASSERT_TRUE(waitFor([&] { return pager->RichEdit1->toPlainText().contains(QStringLiteral("当前记录号=2")); }));
  EXPECT_TRUE(pager->RichEdit1->toPlainText().contains(QStringLiteral("自动试验")));
  pager->SpeedButton1->click();
  // Gives the answer to the first step back time to arrive before the second is asked for.
  processEvents(300);
  pager->SpeedButton1->click();
  // The program's count goes from 2 to 1 to 0 while the instrument wraps round to its last record,
  // so number and content part ways here.
  ASSERT_TRUE(waitFor([&] { return pager->RichEdit1->toPlainText().contains(QStringLiteral("当前记录号=0")); }));
  EXPECT_TRUE(pager->RichEdit1->toPlainText().contains(QStringLiteral("MOA试验")));  // wrapped to the last
  // One byte for each step: Q on opening the pager, N for next, P for each step back. The log was
  // cleared on entering the menu.
  EXPECT_EQ(sent(), QByteArray("QNPP"));
  pager->SpeedButton3->click();
  ASSERT_TRUE(waitFor([&] { return app->Form2->isVisible(); }));
  EXPECT_FALSE(pager->isVisible());

  sim.setRecords({});
  app->Form2->SpeedButton3->click();
  ASSERT_TRUE(waitFor([&] { return !pager->isVisible(); }));
  EXPECT_TRUE(app->Form2->isVisible());
  EXPECT_EQ(boxes.lastText(), QStringLiteral("仪器试验记录为空"));
  // The page from the earlier visit must be gone as well, or old data would seem to belong to an
  // empty store.
  EXPECT_TRUE(pager->RichEdit1->toPlainText().isEmpty());
}

TEST_F(PlornTest, UploadStoresEveryRecordAndOffersToClearTheStore) {
  sim.setRecords(simRecords(4));
  startConnected();
  app->Form2->SpeedButton2->click();
  TForm10* up = app->Form10;
  ASSERT_TRUE(up->isVisible());
  // The way back is hidden while records are coming and appears once the upload has ended.
  EXPECT_FALSE(up->SpeedButton7->isVisible());
  EXPECT_EQ(up->statusText(), QStringLiteral("仪器正在上传数据\r\n请稍候.......  "));
  ASSERT_TRUE(waitFor([&] { return up->state() == TForm10::UploadState::Done; }, 10000));
  EXPECT_EQ(up->statusText(), QStringLiteral("仪器上传数据完毕\r\n可以“返回”"));
  EXPECT_TRUE(up->SpeedButton7->isVisible());
  EXPECT_EQ(up->storedCount(), 4);
  EXPECT_EQ(dataFiles().size(), 4);
  EXPECT_EQ(dbRows("ZLNY").size(), 3);  // records 0, 1 and 3
  // Record 2 has value 102, which prints as 10.2kV, and its minute is 2. The time has the full
  // year, as in every uploaded row.
  EXPECT_EQ(dbRows("YHXBLQ"), QStringList{QStringLiteral("1|MOA试验|10.2kV|30kV|65535uA|2010-8-18 14:2:30")});
  EXPECT_EQ(dataFile("2010-8-18-14-2-30.txt"),
            platform::toGbk(QStringLiteral("[试验结果]\r\n试验模式=MOA试验\r\nU1mA=10.2kV\r\n0.75U=30kV"
                                           "\r\nI0.75u=65535uA\r\n试验时间=2010-8-18 14:2:30")));
  // Queued before the click, because the box opens and is answered inside it.
  boxes.queueAnswer(platform::MbYes);
  up->SpeedButton7->click();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.boxes()[0].caption, QStringLiteral("信息框"));
  EXPECT_EQ(boxes.lastText(), QStringLiteral("是否清空仪器上所有的试验记录？"));
  EXPECT_TRUE(app->Form2->isVisible());
  EXPECT_FALSE(up->isVisible());
  ASSERT_TRUE(waitFor([&] { return sim.records().empty(); }));
  // C is the byte that clears the instrument's store; the records disappear only after the answer
  // Yes.
  EXPECT_EQ(sent().right(1), QByteArray("C"));
}

// The same store uploaded again: the text files and the rows agree, each
// record once, and the store can still be cleared.
TEST_F(PlornTest, ARepeatedUploadStoresNothingTwice) {
  sim.setRecords(simRecords(4));
  startConnected();
  TForm10* up = app->Form10;
  int backAnswers = 0;
  // Listens on the port itself and counts chunks that are exactly "x", the instrument's answer to
  // going back.
  QObject::connect(app->session().Comm1, &serial::ReceiveEventPort::receiveData,
                   [&](const QByteArray& chunk) { backAnswers += chunk == "x"; });
  QStringList files, zlny, yhxblq;
  for (int run = 0; run < 2; ++run) {
    boxes.clear();
    app->Form2->SpeedButton2->click();
    ASSERT_TRUE(waitFor([&] { return up->state() == TForm10::UploadState::Done; }, 10000)) << run;
    EXPECT_EQ(up->statusText(), QStringLiteral("仪器上传数据完毕\r\n可以“返回”"));
    EXPECT_EQ(up->failedCount(), 0);
    // The first run sets the reference; the comparisons below mean something only in the second.
    if (run == 0) {
      files = dataFiles();
      zlny = dbRows("ZLNY");
      yhxblq = dbRows("YHXBLQ");
    }
    EXPECT_EQ(dataFiles(), files);
    EXPECT_EQ(dbRows("ZLNY"), zlny);
    EXPECT_EQ(dbRows("YHXBLQ"), yhxblq);
    // No keeps the records on the instrument, so the second run has the same four to send.
    boxes.queueAnswer(platform::MbNo);
    up->SpeedButton7->click();
    EXPECT_EQ(boxes.lastText(), QStringLiteral("是否清空仪器上所有的试验记录？"));
    EXPECT_TRUE(app->Form2->isVisible());
    // Without this wait the next upload could be requested before the instrument has left the
    // previous one.
    ASSERT_TRUE(waitFor([&] { return backAnswers == run + 1; }));  // the instrument is back at its menu
  }
  EXPECT_EQ(files.size(), 4);
  EXPECT_EQ(zlny.size() + yhxblq.size(), 4);
}

TEST_F(PlornTest, UploadOfAnEmptyStoreAndOfAnInstrumentThatStopsAnswering) {
  startConnected();
  app->Form2->SpeedButton2->click();
  TForm10* up = app->Form10;
  ASSERT_TRUE(waitFor([&] { return up->state() == TForm10::UploadState::Empty; }));
  EXPECT_EQ(up->statusText(), QStringLiteral("仪器试验记录为空\r\n请“返回”"));
  up->SpeedButton7->click();
  EXPECT_EQ(boxes.count(), 0);
  // Going back from an empty store asks nothing but still sends x, so that the instrument returns
  // too.
  EXPECT_TRUE(waitFor([&] { return sent().endsWith('x'); }));

  sim.setRecords(simRecords(3));
  sim::Faults silent;
  silent.noReply = true;
  sim.setFaults(silent);
  // Shortened so that giving up falls well inside the five seconds waited below.
  up->noAnswerMs = 800;
  app->Form2->SpeedButton2->click();
  ASSERT_TRUE(waitFor([&] { return up->state() == TForm10::UploadState::NoAnswer; }, 5000));
  EXPECT_TRUE(up->SpeedButton7->isVisible());
  EXPECT_EQ(up->statusText(), QStringLiteral("仪器没有应答,上传中止\r\n可以“返回”"));
  up->SpeedButton7->click();  // no offer to clear an incomplete upload
  EXPECT_EQ(boxes.count(), 0);
  EXPECT_TRUE(app->Form2->isVisible());
}

TEST_F(PlornTest, UploadRulesForWhereRecordZeroComes) {
  start();
  TForm10* up = app->Form10;
  struct Case {
    std::vector<int> numbers;
    int stored;
    bool done;
  };
  // The first record 0 is stored wherever it comes; the second one ends the upload and is not
  // stored. So 3, 4, 0, 1, 0 stores four, and 0, 1, 2 is never done.
  for (const Case& c : {Case{{0, 1, 2, 0}, 3, true}, Case{{3, 4, 0, 1, 0}, 4, true},
                        Case{{0, 1, 2}, 3, false}}) {
    up->startUpload();
    // Stopped so that only the frames fed by hand move the upload on.
    up->Timer1->stop();
    for (int n : c.numbers) app->session().Comm1ReceiveData(record(n, n % 3, n));
    // The later cases repeat records that the first one saved. They count as stored although no
    // new file or row is made for them.
    EXPECT_EQ(up->storedCount(), c.stored);
    EXPECT_EQ(up->state() == TForm10::UploadState::Done, c.done);
  }
  // A record while neither the pager nor the upload shows does nothing.
  up->Close();
  const int files = dataFiles().size();
  // Minute 59 occurs in no earlier record, so storing it would have added a file.
  app->session().Comm1ReceiveData(record(9, 0, 59));
  EXPECT_EQ(dataFiles().size(), files);
}

TEST_F(PlornTest, UploadOfAFullStoreAndOfRecordsThatCannotBeStored) {
  start();
  TForm10* up = app->Form10;
  up->startUpload();
  up->Timer1->stop();
  for (int n = 0; n < 256; ++n) {
    // The running number is spread over hours and minutes so that all 256 stems differ: 255
    // becomes 4:15.
    RecordFrame r{n, n % 3, {10 + n / 60 / 24, 8, 18, (n / 60) % 24, n % 60}, 125, 300, 60};
    app->session().Comm1ReceiveData(encodeRecordFrame(r));
  }
  app->session().Comm1ReceiveData(record(0, 0));
  EXPECT_EQ(up->state(), TForm10::UploadState::Done);
  EXPECT_EQ(up->storedCount(), 256);
  EXPECT_EQ(dataFiles().size(), 256);
  EXPECT_EQ(dbRows("ZLNY").size() + dbRows("YHXBLQ").size(), 256);

  // The text files cannot be written: the count shows and no clearing is offered.
  QDir(folder.file("Data")).removeRecursively();
  QFile blocker(folder.file("Data"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  up->startUpload();
  up->Timer1->stop();
  // Records 0 and 1 fail and the second 0 ends the upload, which gives a failed count of 2.
  for (int n : {0, 1, 0}) app->session().Comm1ReceiveData(record(n, 0, n));
  EXPECT_EQ(up->failedCount(), 2);
  EXPECT_TRUE(up->statusText().contains(QStringLiteral("有2条记录未能保存到本地计算机")));
  up->SpeedButton7->click();
  // The unsaved records exist only on the instrument, so clearing must not be offered.
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(PlornTest, StoreEmptyWhilePagingClosesThePager) {
  start();
  app->Form9->show();
  app->Form9->RichEdit1->setPlainText("old");
  // A single zero byte is the instrument's word for an empty store. It is built by length because
  // a string literal would end at the zero.
  app->session().Comm1ReceiveData(QByteArray(1, '\0'));
  EXPECT_FALSE(app->Form9->isVisible());
  EXPECT_TRUE(app->Form2->isVisible());
  EXPECT_EQ(boxes.lastText(), QStringLiteral("仪器试验记录为空"));
  // Paging below record 1 shows 0, -1 whatever comes.
  app->Form9->show();
  app->Form2->RecordNo = 1;
  // The handler is called directly and the count goes 1, 0, -1. The frame fed afterwards says 4,
  // yet the page shows the program's own count.
  app->Form9->SpeedButton1Click();
  app->Form9->SpeedButton1Click();
  app->session().Comm1ReceiveData(record(4, 1));
  EXPECT_TRUE(app->Form9->RichEdit1->toPlainText().contains(QStringLiteral("当前记录号=-1")));
}

TEST_F(PlornTest, VanishedPortIsReportedAndBackStillWorks) {
  sim.setRecords(simRecords(2));
  startConnected();
  app->Form2->SpeedButton3->click();
  ASSERT_TRUE(app->Form9->isVisible());
  // Lets the first page arrive, since the check after the break needs a text to be kept.
  processEvents(200);
  sim.hangUp();
  ASSERT_TRUE(waitFor([&] { return boxes.count() == 1; }));
  EXPECT_EQ(boxes.lastText(), QStringLiteral("与仪器的连接已断开,请检查仪器和连接线!"));
  EXPECT_FALSE(app->session().portOpen());
  const QString page = app->Form9->RichEdit1->toPlainText();
  EXPECT_FALSE(page.isEmpty());  // what was shown stays
  app->Form9->SpeedButton3->click();
  // With the port gone no answer can come, so going back must not wait for one.
  EXPECT_TRUE(app->Form2->isVisible());
  EXPECT_FALSE(app->Form9->isVisible());
}

TEST_F(PlornTest, BackWithoutAnAnswerMovesOnAfterAWhile) {
  startConnected();
  TParameterForm* f = selectMode(app->Form2->SpeedButton4, app->Form3);
  sim::Faults silent;
  silent.noReply = true;
  sim.setFaults(silent);
  // How long going back waits for an answer. The form is still there after 100 ms and must give
  // way within the four seconds waitFor allows.
  app->session().replyGuardMs = 1500;
  f->SpeedButton2->click();
  processEvents(100);
  EXPECT_TRUE(f->isVisible());
  ASSERT_TRUE(waitFor([&] { return app->Form2->isVisible(); }));
  EXPECT_FALSE(f->isVisible());
}
