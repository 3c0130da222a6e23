#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "testing/full_disk.h"
#include "testing/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace platform;

TEST(AtomicFile, ReplacesWholeAndShorterFileLeavesNoTail) {
  TempProgramFolder tmp;
  const QString p = tmp.file("t.zud");
  ASSERT_TRUE(writeFileAtomically(p, QByteArray(1000, 'a')));
  ASSERT_TRUE(writeFileAtomically(p, "short"));
  QByteArray back;
  ASSERT_TRUE(readWholeFile(p, &back));
  EXPECT_EQ(back, QByteArray("short"));
}

TEST(AtomicFile, FailureIsReportedAndOldFileKept) {
  QString err;
  EXPECT_FALSE(writeFileAtomically("/nonexistent/dir/file", "x", &err));
  EXPECT_FALSE(err.isEmpty());
  QByteArray out = "keep";
  EXPECT_FALSE(readWholeFile("/nonexistent/dir/file", &out));
  EXPECT_EQ(out, QByteArray("keep"));
}

// A full disk: the save fails, says why, keeps the old file whole and leaves
// no temporary file behind; once there is room again the same save works.
// Run on a small tmpfs of the test's own and again under the write seam.
TEST(AtomicFile, FullDiskFailsAndKeepsTheOldFile) {
  struct Case {
    const char* what;
    int size;
    qint64 room;  // left free on the disk
  };
  const Case cases[] = {
      {"small ini", 120, 0},
      {"8000-byte test file", 8000, 0},
      {"8000-byte test file, part fits", 8000, 4096},
      {"large file", 300 * 1024, 0},
      {"large file, part fits", 300 * 1024, 64 * 1024},
  };
  struct SeamOff {
    // A failed ASSERT returns from the test at once; the destructor still clears the variable, so
    // later tests do not inherit it.
    ~SeamOff() { qunsetenv("SUITE_TEST_NO_MOUNT"); }
  } seamOff;
  for (bool seam : {false, true}) {
    if (seam) qputenv("SUITE_TEST_NO_MOUNT", "1");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (seam ? " (seam)" : " (tmpfs)"));
      FullDisk disk(1024 * 1024);
      if (!seam && !disk.mounted()) {
        std::printf("mounting a tmpfs is refused here; only the seam runs\n");
        // Leaves only the loop over the cases, so the round with the seam still runs.
        break;
      }
      const QString p = disk.file("saved.dat");
      // Differs from the new content in both letter and length (61 bytes against 120 in the first
      // case), so a partly overwritten file cannot pass for the old one.
      const QByteArray old(c.size / 2 + 1, 'o');
      ASSERT_TRUE(writeFileAtomically(p, old));
      // Filled only after the old file is stored, as that save needs the room.
      disk.fill(c.room);
      QString err;
      EXPECT_FALSE(writeFileAtomically(p, QByteArray(c.size, 'n'), &err));
      EXPECT_FALSE(err.isEmpty());
      QByteArray back;
      ASSERT_TRUE(readWholeFile(p, &back));
      EXPECT_EQ(back, old);
      EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), QStringList{"saved.dat"});
      disk.release();
      EXPECT_TRUE(writeFileAtomically(p, QByteArray(c.size, 'n')));
      ASSERT_TRUE(readWholeFile(p, &back));
      EXPECT_EQ(back.size(), c.size);
    }
  }
}

TEST(AtomicFile, BoundedReadRefusesALargerFile) {
  TempProgramFolder tmp;
  const QString p = tmp.file("big.ini");
  ASSERT_TRUE(writeFileAtomically(p, QByteArray(2000, 'x')));
  QByteArray out = "keep";
  bool tooLarge = false;
  // The limit is inclusive: 2000 bytes are refused at 1999 and read at 2000, where the flag left
  // true by the refusal must be cleared again.
  EXPECT_FALSE(readWholeFile(p, &out, 1999, &tooLarge));
  EXPECT_TRUE(tooLarge);
  EXPECT_EQ(out, QByteArray("keep"));
  EXPECT_TRUE(readWholeFile(p, &out, 2000, &tooLarge));
  EXPECT_FALSE(tooLarge);
  EXPECT_EQ(out.size(), 2000);
  // A missing file also fails, but with the flag false, which tells it apart from one that is too
  // large.
  EXPECT_FALSE(readWholeFile(tmp.file("missing"), &out, 10, &tooLarge));
  EXPECT_FALSE(tooLarge);
}

namespace {

// Things that are no regular file, made in the test's own folder: a device
// node of our own (root only; the null device's numbers, so nothing that
// could reach it does harm), a named pipe, a folder.
enum class Special { Device, Pipe, Folder };

bool makeSpecial(Special kind, const QString& path) {
  const QByteArray p = QFile::encodeName(path);
  switch (kind) {
    case Special::Device:
      return ::mknod(p.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    case Special::Pipe:
      return ::mkfifo(p.constData(), 0666) == 0;
    case Special::Folder:
      return QDir().mkdir(path);
  }
  return false;
}

struct NodeState {
  mode_t type = 0;
  ino_t ino = 0;
  dev_t rdev = 0;
  bool operator==(const NodeState& o) const { return type == o.type && ino == o.ino && rdev == o.rdev; }
};

NodeState nodeState(const QString& path) {
  struct stat st;
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {st.st_mode & S_IFMT, st.st_ino, st.st_rdev};
}

struct SpecialCase {
  const char* what;
  Special kind;
  bool throughLink;
};
const SpecialCase kSpecialCases[] = {
    {"device node", Special::Device, false}, {"link to a device node", Special::Device, true},
    {"named pipe", Special::Pipe, false},    {"link to a named pipe", Special::Pipe, true},
    {"folder", Special::Folder, false},      {"link to a folder", Special::Folder, true},
};

}  // namespace

// A save refuses a name that leads to anything but a regular file, says so,
// and leaves the thing, the link to it and the folder as they were.
TEST(AtomicFile, SaveOverWhatIsNoRegularFileIsRefusedAndLeftAlone) {
  for (const SpecialCase& c : kSpecialCases) {
    SCOPED_TRACE(c.what);
    TempProgramFolder tmp;
    const QString thing = tmp.file("thing");
    if (!makeSpecial(c.kind, thing)) {
      std::printf("cannot make a %s here (not root?); case skipped\n", c.what);
      continue;
    }
    QString name = thing;
    if (c.throughLink) {
      name = tmp.file("Zud.ini");
      ASSERT_TRUE(QFile::link("thing", name));
    }
    const NodeState before = nodeState(thing);
    QString err;
    EXPECT_FALSE(writeFileAtomically(name, "[Common]\r\n", &err));
    EXPECT_EQ(err, notRegularFileText());
    EXPECT_TRUE(nodeState(thing) == before);
    if (c.throughLink) {
      EXPECT_EQ(QFileInfo(name).symLinkTarget(), thing);
    }
    QStringList expected{"thing"};
    if (c.throughLink) expected << "Zud.ini";
    expected.sort();
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
              expected);
  }
}

// Reading opens regular files only: a named pipe (with no writer, where an
// open would wait for ever), a device or a folder is refused at once, with or
// without a link before it.
TEST(AtomicFile, ReadingRefusesWhatIsNoRegularFileAtOnce) {
  for (const SpecialCase& c : kSpecialCases) {
    SCOPED_TRACE(c.what);
    TempProgramFolder tmp;
    const QString thing = tmp.file("thing");
    if (!makeSpecial(c.kind, thing)) {
      std::printf("cannot make a %s here (not root?); case skipped\n", c.what);
      continue;
    }
    QString name = thing;
    if (c.throughLink) {
      name = tmp.file("Config.ini");
      ASSERT_TRUE(QFile::link("thing", name));
    }
    QByteArray out = "keep";
    QString err;
    EXPECT_FALSE(readWholeFile(name, &out, &err));
    EXPECT_EQ(err, notRegularFileText());
    bool tooLarge = true;
    EXPECT_FALSE(readWholeFile(name, &out, 100, &tooLarge, &err));
    EXPECT_FALSE(tooLarge);
    EXPECT_EQ(out, QByteArray("keep"));
    QFile f(name);
    EXPECT_FALSE(openForReading(f, &err));
    EXPECT_FALSE(f.isOpen());
  }
}

// A new file is made with the mode asked for, less the umask (0666 unless
// asked); a file that is replaced keeps its own mode whatever is asked.
TEST(AtomicFile, ANewFileHasTheModeAskedForAndAReplacedOneKeepsItsOwn) {
  TempProgramFolder tmp;
  const mode_t mask = ::umask(022);
  const auto modeOf = [](const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 07777u;
  };
  const QString secret = tmp.file("password"), plain = tmp.file("Zud.ini");
  EXPECT_TRUE(writeFileAtomically(secret, "a", nullptr, 0600));
  EXPECT_TRUE(writeFileAtomically(plain, "a"));
  EXPECT_EQ(modeOf(secret), 0600u);
  EXPECT_EQ(modeOf(plain), 0644u);
  ASSERT_EQ(::chmod(QFile::encodeName(plain).constData(), 0640), 0);
  EXPECT_TRUE(writeFileAtomically(plain, "b", nullptr, 0600));
  EXPECT_TRUE(writeFileAtomically(secret, "b"));
  EXPECT_EQ(modeOf(plain), 0640u);
  EXPECT_EQ(modeOf(secret), 0600u);
  ::umask(mask);
}

// A link to a regular file stays a link; the file it leads to is replaced
// and keeps its mode. A link that leads nowhere yet gets its file.
TEST(AtomicFile, SaveThroughALinkReplacesTheFileItLeadsTo) {
  struct Case {
    const char* what;
    QStringList links;  // link names, the last one leads to "real/Zud.ini"
    bool targetExists;
  };
  const Case cases[] = {
      {"relative link", {"Zud.ini"}, true},
      {"chain of two links", {"Zud.ini", "middle"}, true},
      {"link to a file not there yet", {"Zud.ini"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempProgramFolder tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkdir("real"));
    const QString real = tmp.file("real/Zud.ini");
    if (c.targetExists) {
      ASSERT_TRUE(writeFileAtomically(real, "old"));
      ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    }
    for (int i = 0; i < c.links.size(); ++i)
      ASSERT_TRUE(QFile::link(i + 1 < c.links.size() ? c.links[i + 1] : QStringLiteral("real/Zud.ini"),
                              tmp.file(c.links[i])));
    QString err;
    ASSERT_TRUE(writeFileAtomically(tmp.file("Zud.ini"), "new", &err)) << err.toStdString();
    for (const QString& l : c.links) EXPECT_TRUE(QFileInfo(tmp.file(l)).isSymLink()) << l.toStdString();
    QByteArray back;
    ASSERT_TRUE(readWholeFile(real, &back));
    EXPECT_EQ(back, QByteArray("new"));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
    if (c.targetExists) {
      EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
    EXPECT_EQ(QDir(tmp.file("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"Zud.ini"});
  }
}

// What a save that was killed leaves (a whole temporary file of our own,
// locked by nobody) goes at the next save into that folder; a save still
// writing, and files that only look alike, stay.
TEST(AtomicFile, LeftoversOfKilledSavesGoAtTheNextSave) {
  TempProgramFolder tmp;
  const QStringList left = {"Zud.ini.tmp-Ab3dE9", "a.zud.tmp-ZZZZZZ"};
  const QStringList kept = {"Zud.ini.backup", "a.zud.tmp-abc", "a.zud.tmp-abcdefg", "b.zud.tmp-ab_def"};
  // Made by hand: a save would take the leftovers away at once.
  auto plainFile = [&](const QString& name, const QByteArray& bytes) {
    QFile f(tmp.file(name));
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
  };
  for (const QString& n : left + kept) ASSERT_TRUE(plainFile(n, "x"));
  // A leftover that is a link goes nowhere near what it leads to.
  ASSERT_TRUE(plainFile("keep.dat", "k"));
  ASSERT_TRUE(QFile::link("keep.dat", tmp.file("c.zud.tmp-Linked")));
  PendingFile writing(tmp.file("b.zud"));
  ASSERT_TRUE(writing.open());
  const QString writingName = QFileInfo(writing.temporaryPath()).fileName();
  EXPECT_TRUE(writingName.startsWith("b.zud.tmp-")) << writingName.toStdString();

  ASSERT_TRUE(writeFileAtomically(tmp.file("Zud.ini"), "[Common]\r\n"));
  QStringList expected = kept + QStringList{"Zud.ini", "keep.dat", "c.zud.tmp-Linked", writingName};
  expected.sort();
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name), expected);
  ASSERT_EQ(::write(writing.handle(), "b", 1), 1);
  ASSERT_TRUE(writing.commit());
  QByteArray back;
  ASSERT_TRUE(readWholeFile(tmp.file("b.zud"), &back));
  EXPECT_EQ(back, QByteArray("b"));
  ASSERT_TRUE(readWholeFile(tmp.file("keep.dat"), &back));
  EXPECT_EQ(back, QByteArray("k"));
}

// A settings file that is there but is not read is said once and gives the
// defaults; a missing one gives them silently.
TEST(AtomicFile, SettingsFileThatCannotBeReadIsSaidOnce) {
  TempProgramFolder tmp;
  MessageBoxRecorder boxes;
  QByteArray out;
  bool tooLarge = true, notRead = true;
  EXPECT_FALSE(readSettingsFile(tmp.file("missing.ini"), &out, &tooLarge, &notRead));
  EXPECT_FALSE(tooLarge);
  EXPECT_FALSE(notRead);
  EXPECT_EQ(boxes.count(), 0);
  ASSERT_TRUE(makeSpecial(Special::Pipe, tmp.file("pipe.ini")));
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(readSettingsFile(tmp.file("pipe.ini"), &out, &tooLarge, &notRead));
    EXPECT_FALSE(tooLarge);
    EXPECT_TRUE(notRead);
  }
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.lastText().contains(QString::fromUtf8("无法读取"))) << boxes.lastText().toStdString();
  EXPECT_TRUE(boxes.lastText().contains("pipe.ini"));
  EXPECT_EQ(boxes.boxes()[0].icon, MsgIcon::Warning);
}
