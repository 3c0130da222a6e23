// Every file the breaker analyzer saves, on a full disk: the save says it
// failed and the file already there stays as it was.
#include "testing/full_disk.h"
#include "platform/atomic_file.h"
#include "records/program_state.h"
#include "records/recent_files.h"
#include "records/sample_arrays.h"
#include "records/settings.h"
#include "records/test_record.h"
#include "records/zud_file.h"

#include <functional>

#include <gtest/gtest.h>

namespace brevik {
namespace {

QByteArray contentsOf(const QString& path) {
  QByteArray b;
  platform::readWholeFile(path, &b);
  return b;
}

// The record is set before the arrays because ZudArrayBytes works out their size from it. Another
// length therefore gives a file with other contents, which the test below relies on.
void loadTest(uint8_t length) {
  ClearTestData();
  gTestRecord = DefaultTestRecord();
  gTestRecord.iTestMode = 3;
  gTestRecord.iM3TestTime = length;
  gTestRecord.bTimeBase = 1;
  const int n = ZudArrayBytes(gTestRecord);
  gRawCurrent = gCurrentData = QByteArray(n, '\x11');
  gRawTravel = gTravelData = QByteArray(n, '\x22');
  gRawContacts = gContactData = QByteArray(n, '\x33');
}

TEST(FullDisk, EveryBreakerFileKeepsItsOldContents) {
  struct Case {
    const char* what;
    const char* name;
    std::function<void()> first;   // state of the saved file
    std::function<void()> change;  // what the operator did since
    std::function<bool(const QString&)> save;
    // Bytes left free for the second save. With 0 nothing fits, while 32 KiB lets the large file
    // get partly written before the disk runs out.
    qint64 room;
  };
  const Case cases[] = {
      {"Zud.ini", "Zud.ini", [] { CommRate = 9600; }, [] { CommRate = 115200; },
       [](const QString& p) { return SaveSettings(p); }, 0},
      {"small test file", "small.zud", [] { loadTest(1); }, [] { loadTest(2); },
       [](const QString& p) { return SaveTestFile(p); }, 0},
      {"large test file, part fits", "large.zud", [] { loadTest(20); }, [] { loadTest(30); },
       [](const QString& p) { return SaveTestFile(p); }, 32 * 1024},
      {"OldFile.dat", "OldFile.dat", [] { gRecentFiles = QStringList{"/data/a.zud"}; },
       [] { gRecentFiles = QStringList{"/data/b.zud", "/data/a.zud"}; },
       [](const QString& p) { return SaveRecentFiles(p); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FullDisk disk(1024 * 1024);
    InitProgramState();
    const QString path = disk.file(c.name);
    c.first();
    ASSERT_TRUE(c.save(path));
    const QByteArray before = contentsOf(path);
    // An empty file would make the later comparison with the old contents prove nothing.
    ASSERT_FALSE(before.isEmpty());
    c.change();
    disk.fill(c.room);
    EXPECT_FALSE(c.save(path));
    EXPECT_EQ(contentsOf(path), before);
    disk.release();
    // The changes assign their state outright, so running one twice gives the same state as once.
    // The save then succeeds with the space released, which shows that only the full disk stopped
    // it.
    c.change();
    EXPECT_TRUE(c.save(path));
    EXPECT_NE(contentsOf(path), before);
  }
  // The sample arrays and the recent list are global and would otherwise carry over into later
  // tests.
  ClearTestData();
  gRecentFiles.clear();
}

}  // namespace
}  // namespace brevik
