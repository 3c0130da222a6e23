#include "ui/lantora.h"
#include "ui/info_window.h"
#include "ui/picture_button.h"

#include "testing/window_test.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using lantora::Lantora;
using lantora::ProgramTable;

namespace {

// The execute permission matters because both RunProgram and FindOnPath reject a file without it.
// A failed ASSERT here leaves only this helper, not the calling test.
void MakeExecutable(const QString& path, const QByteArray& body = "#!/bin/sh\n") {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(body);
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class LauncherTest : public WindowTest {
 protected:
  QTemporaryDir launcherDir;
  QStringList started;  // programs started, in order
  lantora::ProgramStarter recorder = [this](const QString& p, const QStringList& args,
                                            const QString& folder) {
    EXPECT_TRUE(args.isEmpty());
    EXPECT_EQ(folder, QFileInfo(p).absolutePath());
    started << p;
    return true;
  };
  ProgramTable table(const QString& path = QString()) {
    return ProgramTable(
        launcherDir.path(), [](const QString&) { return QString(); }, path);
  }
  static void click(Lantora& w, const char* name) {
    auto* b = w.findChild<lantora::PictureButton*>(QLatin1String(name));
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Which program each button starts, the calculator found in pathDir.
  struct ButtonProgram {
    const char* button;
    QString program;
  };
  std::vector<ButtonProgram> buttonPrograms(const QTemporaryDir& pathDir) const {
    return {
        {"Button1", launcherDir.filePath("Brevik")},  {"Button2", launcherDir.filePath("Sorvani")},
        {"Button7", launcherDir.filePath("Plorn")},   {"Button6", launcherDir.filePath("ZevovIvivoz")},
        {"Button8", launcherDir.filePath("Quorvex")}, {"Button3", launcherDir.filePath("Ratoxa")},
        {"Button4", launcherDir.filePath("Varnex")},  {"Button5", launcherDir.filePath("Pellix")},
        {"Button9", pathDir.filePath("galculator")},
    };
  }
};

}  // namespace

TEST_F(LauncherTest, WindowHasItsCaptionPlaceAndControls) {
  Lantora w(table(), recorder);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("【Lantora】-【主菜单】"));
  EXPECT_EQ(w.size(), QSize(1280, 1024));
  EXPECT_EQ(w.pos(), QPoint(50, 50));
  const struct {
    const char* name;
    QRect geometry;
  } controls[] = {
      {"Button1", {196, 317, 200, 150}}, {"Button2", {425, 317, 200, 150}}, {"Button7", {656, 317, 200, 150}},
      {"Button6", {888, 317, 200, 150}}, {"Button8", {196, 488, 200, 150}}, {"Button3", {425, 488, 200, 150}},
      {"Button4", {656, 488, 200, 150}}, {"Button5", {888, 488, 200, 150}}, {"Button9", {169, 703, 125, 50}},
      {"Button10", {332, 703, 125, 50}}, {"Button11", {986, 703, 125, 50}},
  };
  for (const auto& c : controls) {
    auto* b = w.findChild<lantora::PictureButton*>(QLatin1String(c.name));
    ASSERT_NE(b, nullptr) << c.name;
    EXPECT_EQ(b->geometry(), c.geometry) << c.name;
    // The pointer shape is set in PictureButton's constructor, so this also covers the word
    // buttons.
    EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor) << c.name;
  }
  auto* label = w.findChild<QLabel*>("Label1");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->geometry(), QRect(882, 30, 324, 54));
  EXPECT_EQ(label->font().pixelSize(), 21);
  EXPECT_TRUE(label->font().bold());
  EXPECT_EQ(w.findChild<QTimer*>("Timer1")->interval(), 100);
}

TEST_F(LauncherTest, EachButtonStartsItsProgram) {
  for (const QString& name : lantora::ProgramNames()) MakeExecutable(launcherDir.filePath(name));
  QTemporaryDir pathDir;
  MakeExecutable(pathDir.filePath("galculator"));
  Lantora w(table(pathDir.path()), recorder);
  const std::vector<ButtonProgram> cases = buttonPrograms(pathDir);
  for (const auto& c : cases) {
    started.clear();
    click(w, c.button);
    EXPECT_EQ(started, QStringList{c.program}) << c.button;
  }
  EXPECT_EQ(boxes.count(), 0);
}

// Uses a real script, since the recorder could not show that separate processes run. Its exec
// replaces the shell with sleep, so each click leaves one process, with the id already written.
TEST_F(LauncherTest, TwoClicksStartTwoProcessesAndTheLauncherStillAnswers) {
  // The program writes its working folder and process id to a file, then
  // keeps running: the launcher neither waits for it nor watches it.
  MakeExecutable(launcherDir.filePath("Plorn"),
                 "#!/bin/sh\necho \"$(pwd) $$\" >> started.txt\nexec sleep 5 </dev/null >/dev/null 2>&1\n");
  Lantora w(ProgramTable(
      launcherDir.path(), [](const QString&) { return QString(); }, QString()));
  w.show();
  QLabel* clock = w.findChild<QLabel*>("Label1");
  click(w, "Button7");
  click(w, "Button7");
  QStringList lines;
  // Opens the file anew at each poll. Until the first script has created it, the list is empty and
  // the wait goes on.
  auto readLines = [&] {
    QFile f(launcherDir.filePath("started.txt"));
    lines = f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).split('\n', Qt::SkipEmptyParts)
                                        : QStringList();
    return lines.size() >= 2;
  };
  ASSERT_TRUE(platform::waitUntil(readLines, 10000)) << lines.join(" | ").toStdString();
  EXPECT_EQ(lines.size(), 2);
  // The space after the folder makes the match cover the whole path, not just the start of a
  // longer one.
  for (const QString& line : lines)
    EXPECT_TRUE(line.startsWith(launcherDir.path() + " ")) << qPrintable(line);
  EXPECT_NE(lines[0].section(' ', -1), lines[1].section(' ', -1));  // two processes
  // Still answering: the clock goes on and the exit button closes the window.
  const QString before = clock->text();
  EXPECT_TRUE(platform::waitUntil([&] { return clock->text() != before; }, 2000));
  EXPECT_TRUE(w.isVisible());
  click(w, "Button11");
  EXPECT_FALSE(w.isVisible());
  // Ending the two sleeps is left to them (5 s); nothing waits for them.
}

// The folder and the PATH are both empty, so nothing gets as far as the starter: eight buttons
// stop at RunProgram's file check and Button9 stops in RunCalculator.
TEST_F(LauncherTest, WithNoProgramsPresentEveryButtonDoesNothingVisible) {
  Lantora w(ProgramTable(
      launcherDir.path(), [](const QString&) { return QString(); }, QString()));
  w.show();
  QLabel* clock = w.findChild<QLabel*>("Label1");
  // Counted before the clicks, so that a window opened by a failed start would show up as a
  // difference.
  const auto topLevels = QApplication::topLevelWidgets().size();
  for (const char* b :
       {"Button1", "Button2", "Button3", "Button4", "Button5", "Button6", "Button7", "Button8", "Button9"})
    click(w, b);
  processEvents(50);
  EXPECT_EQ(boxes.count(), 0);
  EXPECT_EQ(QApplication::topLevelWidgets().size(), topLevels);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  const QString before = clock->text();
  EXPECT_TRUE(platform::waitUntil([&] { return clock->text() != before; }, 2000));
  EXPECT_TRUE(w.isVisible());
}

TEST_F(LauncherTest, TheHelpWindowBlocksTheMainWindowUntilItsButtonIsPressed) {
  MakeExecutable(launcherDir.filePath("Brevik"));
  Lantora w(table(), recorder);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  bool checked = false;
  // Queued before the click on Button10, because that click does not return until exec() ends. The
  // checks therefore run inside the help window's own event loop.
  QTimer::singleShot(0, [&] {
    lantora::InfoWindow* info = w.infoWindow();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), info);
    EXPECT_EQ(info->windowTitle(), QStringLiteral("【帮助】"));
    EXPECT_EQ(info->size(), QSize(400, 600));
    EXPECT_EQ(info->pos(), QPoint(50, 50));
    auto* back = info->findChild<lantora::PictureButton*>("HelpButton11");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->geometry(), QRect(144, 488, 100, 40));
    // A click on the main window is refused while the help window is open.
    auto* brevik = w.findChild<lantora::PictureButton*>("Button1");
    // Sent to the window handle rather than to the button, so that it takes the route on which Qt
    // applies modal blocking.
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, brevik->geometry().center());
    processEvents(20);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(info->isVisible());
    checked = true;
    QTest::mouseClick(back, Qt::LeftButton);
  });
  click(w, "Button10");  // returns when the help window is gone
  // Shows that the queued checks ran to their end and did not stop at an ASSERT, which would leave
  // only the lambda.
  EXPECT_TRUE(checked);
  EXPECT_EQ(w.infoWindow(), nullptr);
  EXPECT_EQ(w.findChild<lantora::InfoWindow*>(), nullptr);  // destroyed, not hidden
  // The middle of Button1, 196 + 100 and 317 + 75. The same kind of click that was refused before
  // now starts the program.
  QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, QPoint(296, 392));
  EXPECT_EQ(started, QStringList{launcherDir.filePath("Brevik")});
}

TEST_F(LauncherTest, TheClockLabelChangesWithinASecond) {
  Lantora w(table(), recorder);
  w.show();
  QLabel* clock = w.findChild<QLabel*>("Label1");
  const QString first = clock->text();
  EXPECT_FALSE(first.isEmpty());
  // The text changes once a second. At worst the first reading falls just after a change, so the
  // next one takes up to 1000 ms plus one 100 ms tick; the other 400 ms are slack.
  EXPECT_TRUE(platform::waitUntil([&] { return clock->text() != first; }, 1100 + 400));
  // One-digit values show that each field is padded to two digits.
  EXPECT_EQ(Lantora::ClockText(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))),
            QStringLiteral("2026年01月02日 03:04:05"));
}

namespace {
// Run with the 1366 x 768 screen of a field laptop (tests/testing/screens/).
class FieldLaptopScreen : public LauncherTest {
 protected:
  void SetUp() override {
    screen = QGuiApplication::primaryScreen();
    ASSERT_EQ(screen->geometry(), QRect(0, 0, 1366, 768));
  }
  QScreen* screen = nullptr;
};
}  // namespace

TEST_F(FieldLaptopScreen, TheWindowFitsTheScreenAndEveryButtonWorks) {
  for (const QString& name : lantora::ProgramNames()) MakeExecutable(launcherDir.filePath(name));
  QTemporaryDir pathDir;
  MakeExecutable(pathDir.filePath("galculator"));
  Lantora w(table(pathDir.path()), recorder);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QRect available = screen->availableGeometry();
  const QRect frame = w.frameGeometry();
  EXPECT_TRUE(available.contains(frame))
      << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
  // The page is scaled as a whole, to the screen's height.
  EXPECT_LT(w.pageScale(), 1);
  EXPECT_EQ(frame.height(), available.height());
  EXPECT_NEAR(static_cast<double>(w.width()) / w.height(), 1280.0 / 1024, 0.005);
  // Every button and the clock lie inside the window, where a click at the
  // button's middle starts its program; 退出 closes the window.
  const std::vector<ButtonProgram> cases = buttonPrograms(pathDir);
  for (const auto& c : cases) {
    auto* b = w.findChild<lantora::PictureButton*>(QLatin1String(c.button));
    ASSERT_NE(b, nullptr) << c.button;
    EXPECT_TRUE(w.rect().contains(b->geometry())) << c.button;
    started.clear();
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, b->geometry().center());
    EXPECT_EQ(started, QStringList{c.program}) << c.button;
  }
  EXPECT_TRUE(w.rect().contains(w.findChild<QLabel*>("Label1")->geometry()));
  for (const char* name : {"Button10", "Button11"})
    EXPECT_TRUE(w.rect().contains(w.findChild<lantora::PictureButton*>(name)->geometry())) << name;
  QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {},
                    w.findChild<lantora::PictureButton*>("Button11")->geometry().center());
  EXPECT_FALSE(w.isVisible());
}

TEST_F(FieldLaptopScreen, TheHelpWindowFitsTheScreen) {
  Lantora w(table(), recorder);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  bool checked = false;
  QTimer::singleShot(0, [&] {
    lantora::InfoWindow* info = w.infoWindow();
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(info));
    EXPECT_TRUE(screen->availableGeometry().contains(info->frameGeometry()));
    checked = true;
    QTest::mouseClick(info->findChild<lantora::PictureButton*>("HelpButton11"), Qt::LeftButton);
  });
  QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {},
                    w.findChild<lantora::PictureButton*>("Button10")->geometry().center());
  EXPECT_TRUE(checked);
  EXPECT_EQ(w.infoWindow(), nullptr);
}
