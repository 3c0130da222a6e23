// Start-up: Setup.ini, the port, the probe and the start window's states.
#include "plorn_fixture.h"

#include <QCoreApplication>
#include <QMouseEvent>

using namespace plorn;

TEST_F(PlornTest, ProbeAnsweredAtOnceConnects) {
  start();
  EXPECT_EQ(app->Form1->statusText(), connectingText());
  ASSERT_TRUE(waitFor([&] { return app->Form1->SpeedButton1->isVisible(); }));
  EXPECT_EQ(app->Form1->SpeedButton1->text(), shownText(connectedText()));
  EXPECT_FALSE(app->Form1->Timer1->isActive());
  EXPECT_FALSE(app->Form1->Label1->isVisible());
  // Exactly one 0xAA shows that the answer stopped Timer1 before a tick could repeat the probe.
  EXPECT_EQ(sent(), QByteArray("\xAA"));
  EXPECT_EQ(app->session().portName(), sim.portPath());
  app->Form1->SpeedButton1->click();
  EXPECT_TRUE(app->Form2->isVisible());
  EXPECT_FALSE(app->Form1->isVisible());
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(PlornTest, UnansweredProbeCountsTenTicksThenFailsAndALateAnswerStillConnects) {
  sim.setAnswerProbe(false);
  start();
  // The short interval brings thirteen ticks in about half a second (13 x 40 ms).
  app->Form1->Timer1->setInterval(40);
  QStringList texts;
  // Qt runs slots in the order they were connected, so this one reads the text after the window's
  // own handler has updated it; texts[0] therefore belongs to tick 1.
  QObject::connect(app->Form1->Timer1, &QTimer::timeout, [&] { texts << app->Form1->statusText(); });
  ASSERT_TRUE(waitFor([&] { return app->Form1->ticks() >= 13; }));
  ASSERT_GE(texts.size(), 13);
  // Entry n holds the text of tick n + 1: texts[9] is the tenth and last count, texts[10] the
  // first failure text, and texts[12] shows that the failure text stays.
  EXPECT_EQ(texts[0], QStringLiteral("S--请稍后，\r\n正在连接仪器!      1"));
  EXPECT_EQ(texts[9], QStringLiteral("S--请稍后，\r\n正在连接仪器!      10"));
  EXPECT_EQ(texts[10], connectFailedText());
  EXPECT_EQ(texts[12], connectFailedText());
  // The constructor's probe and one per tick up to the tenth.
  EXPECT_TRUE(waitFor([&] { return sent().size() >= 11; }));
  processEvents(100);
  // One probe at the start and ten from the ticks make eleven bytes. Ticks 11 to 13 have already
  // passed, and the 100 ms before this line leaves time for an unwanted twelfth probe to show up.
  EXPECT_EQ(sent(), QByteArray(11, '\xAA'));
  // The ticks run on after the failure text, so it is this 0x55, pushed without a new probe, that
  // has to stop the timer and show the button.
  sim.push(QByteArray(1, '\x55'));
  ASSERT_TRUE(waitFor([&] { return app->Form1->SpeedButton1->isVisible(); }));
  EXPECT_FALSE(app->Form1->Timer1->isActive());
}

TEST_F(PlornTest, LateAnswerWithinTheTicksConnects) {
  sim::Faults f;
  // The delay has to outlast one tick at the window's own interval, or the ticks() >= 1 check
  // below could not hold.
  f.delayMs = 1300;
  f.count = 1;
  sim.setFaults(f);
  start();
  ASSERT_TRUE(waitFor([&] { return app->Form1->SpeedButton1->isVisible(); }, 6000));
  EXPECT_GE(app->Form1->ticks(), 1);
}

TEST_F(PlornTest, MissingSetupIsAFailedPortAndTheLocalGridStillOpens) {
  QFile::remove(folder.file("Setup.ini"));
  start();
  processEvents(50);
  // A port that cannot be opened gives one box and the failure text at once, without counting the
  // ten ticks.
  EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("端口打开失败！")});
  EXPECT_EQ(app->Form1->statusText(), connectFailedText());
  EXPECT_FALSE(app->Form1->Timer1->isActive());
  // Leaves time for a stray probe to reach the simulator's log before it is checked for being
  // empty.
  processEvents(400);
  EXPECT_TRUE(sim.log().received().isEmpty());  // no probe
  app->Form1->SpeedButton3->click();
  EXPECT_TRUE(app->Form8->isVisible());
  EXPECT_EQ(app->Form8->rowCount(), 0);
  // The menu's commands do nothing with the port failed.
  app->Form2->SpeedButton4->click();
  EXPECT_FALSE(app->Form3->isVisible());
}

TEST_F(PlornTest, SetupWithOneLineOrABadPortNameFails) {
  // The port name comes from the second line, so a lone first line names no port even though it
  // reads COM1.
  writeSetup(QStringLiteral("COM1"));
  start();
  processEvents(50);
  EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("端口打开失败！")});
  // The first program must be gone and its box cleared, so that the count of 1 below belongs to
  // the second start alone.
  app.reset();
  boxes.clear();
  writeSetup(QStringLiteral("x\r\nCOM7xxxxxxxx\r\n"));
  // COM7 leads to the working simulator here, so the failure can only come from the name:
  // COM7xxxxxxxx is cut to COM7xxxxx, which is not COM7.
  qputenv("SUITE_PORTS", ("COM7=" + sim.portPath()).toLocal8Bit());
  start();
  processEvents(50);
  EXPECT_EQ(app->session().portName(), QStringLiteral("COM7xxxxx"));  // cut to nine characters
  EXPECT_EQ(boxes.count(), 1);
  // The variable belongs to the whole process and would otherwise reach the tests that run later.
  qunsetenv("SUITE_PORTS");
}

TEST_F(PlornTest, ComNameMapsThroughThePortTable) {
  writeSetup(QStringLiteral("anything\r\nCOM7\r\n"));
  qputenv("SUITE_PORTS", ("COM7=" + sim.portPath()).toLocal8Bit());
  start();
  EXPECT_TRUE(waitFor([&] { return app->Form1->SpeedButton1->isVisible(); }));
  qunsetenv("SUITE_PORTS");
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(PlornTest, CloseButtonAndMenuExitEndTheProgram) {
  startConnected();
  app->Form2->SpeedButton7->click();
  // The fixture counts the request to end and the process runs on, so the same test can start the
  // program again and try the other button.
  EXPECT_EQ(terminations, 1);
  EXPECT_FALSE(app->session().portOpen());
  EXPECT_FALSE(app->Form2->isVisible());
  app.reset();
  terminations = 0;
  start();
  app->Form1->SpeedButton2->click();
  EXPECT_EQ(terminations, 1);
}

TEST_F(PlornTest, BorderlessWindowsAreDraggedByTheirPicture) {
  start();
  TForm1* w = app->Form1;
  const QPoint before = w->pos();
  const QPoint at(20, 20);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(w->Image1->mapToGlobal(at)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w->Image1, &press);
  const QPoint to = at + QPoint(30, 15);
  // A move event names no button of its own; the held one is given in the buttons argument. The
  // global point is the press point plus (30, 15), the distance the window has to travel.
  QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(w->Image1->mapToGlobal(at) + QPoint(30, 15)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w->Image1, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(to), QPointF(w->Image1->mapToGlobal(to)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w->Image1, &release);
  EXPECT_EQ(w->pos(), before + QPoint(30, 15));
}

// A drag is a press on the window's picture and the mouse moved with the
// button held: a click on the picture moves nothing and leaves the next
// click to the button under it, and the mouse held from a press elsewhere
// drags no window.
TEST_F(PlornTest, OnlyAPressOnTheWindowStartsItsDrag) {
  startConnected();
  TForm2* menu = app->Form2;
  // Sends one mouse event straight to the given widget, bypassing the window system, so a test can
  // deliver moves to a window that was not pressed.
  auto mouse = [](QWidget* on, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), QPointF(on->mapToGlobal(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(on, &e);
  };
  const QPoint before = menu->pos();
  mouse(menu->Image1, QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton);
  mouse(menu->Image1, QEvent::MouseButtonRelease, QPoint(20, 20), Qt::NoButton);
  // No button is held in this move, so a press remembered past its release would show here as a
  // shifted window.
  mouse(menu->Image1, QEvent::MouseMove, QPoint(200, 260), Qt::NoButton);
  EXPECT_EQ(menu->pos(), before);
  const QPoint exit = menu->SpeedButton7->rect().center();
  mouse(menu->SpeedButton7, QEvent::MouseButtonPress, exit, Qt::LeftButton);
  mouse(menu->SpeedButton7, QEvent::MouseButtonRelease, exit, Qt::NoButton);
  EXPECT_EQ(terminations, 1);  // "退出" at the first click
  EXPECT_EQ(menu->pos(), before);

  app.reset();
  terminations = 0;
  start();
  TForm3* form = app->Form3;
  form->show();
  const QPoint formBefore = form->pos(), menuBefore = app->Form2->pos();
  mouse(app->Form2->Image1, QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton);
  // The press went to the menu's picture, but these moves reach the other form with the button
  // held. A form that looked only at the held button would jump.
  for (QWidget* on : {static_cast<QWidget*>(form->Image1), static_cast<QWidget*>(form)})
    mouse(on, QEvent::MouseMove, QPoint(60, 45), Qt::LeftButton);
  EXPECT_EQ(form->pos(), formBefore);
  // The manual form is dragged by its own surface too.
  mouse(form, QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton);
  mouse(form, QEvent::MouseMove, QPoint(60, 45), Qt::LeftButton);
  mouse(form, QEvent::MouseButtonRelease, QPoint(60, 45), Qt::NoButton);
  // The offset is the move point less the press point: (60, 45) - (20, 20) = (40, 25).
  EXPECT_EQ(form->pos(), formBefore + QPoint(40, 25));
  // The menu's press was not released, yet dragging the other form leaves the menu in place.
  EXPECT_EQ(app->Form2->pos(), menuBefore);
}

TEST_F(PlornTest, WindowsHaveTheirSizesTitlesAndPictures) {
  start();
  EXPECT_EQ(app->Form1->size(), QSize(721, 249));
  EXPECT_EQ(app->Form2->size(), QSize(441, 305));
  EXPECT_EQ(app->Form6->size(), QSize(609, 329));
  EXPECT_TRUE(app->Form1->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(app->Form8->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(app->Form2->TitleLabel->text(), QStringLiteral("功能选择     "));
  EXPECT_EQ(app->Form3->TitleLabel->text(), QStringLiteral("手动升压  "));
  EXPECT_EQ(app->Form5->TitleLabel->text(), QStringLiteral("MOA  "));
  EXPECT_EQ(app->Form9->TitleLabel->text(), QStringLiteral("仪器试验结果查询 "));
  EXPECT_EQ(app->Form8->windowTitle(), QStringLiteral("本地试验数据"));
  // The start picture does not have the size of its window (640 x 263 against 721 x 249), while
  // the background matches Form2 exactly.
  EXPECT_EQ(picture(Picture::StartPanel).size(), QSize(640, 263));
  EXPECT_EQ(picture(Picture::Background).size(), QSize(441, 305));
  // Pictures of the windows are written only when the variable names a folder; an ordinary run
  // saves nothing.
  const QString shots = qEnvironmentVariable("PLORN_SCREENSHOTS");
  if (!shots.isEmpty()) {
    app->Form1->grab().save(shots + "/form1.png");
    app->Form2->grab().save(shots + "/form2.png");
    app->Form3->grab().save(shots + "/form3.png");
    app->Form6->grab().save(shots + "/form6.png");
  }
}

TEST(JpegPicture, DecodesOwnFilesAndRefusesBrokenOnes) {
  QImage img(64, 32, QImage::Format_RGB888);
  img.fill(QColor(200, 30, 40));
  const QByteArray jpeg = encodeJpeg(img, 90);
  ASSERT_FALSE(jpeg.isEmpty());
  const QImage back = decodeJpeg(jpeg);
  ASSERT_EQ(back.size(), QSize(64, 32));
  const QColor c = back.pixelColor(10, 10);
  // JPEG is lossy, so the plain colour comes back only approximately and a margin of 6 is allowed.
  EXPECT_NEAR(c.red(), 200, 6);
  EXPECT_NEAR(c.green(), 30, 6);
  QString err;
  EXPECT_TRUE(decodeJpeg(QByteArray("not a picture"), &err).isNull());
  EXPECT_FALSE(err.isEmpty());
  // The error pointer is optional, and empty input gives a null image like other unreadable data.
  EXPECT_TRUE(decodeJpeg(QByteArray()).isNull());
  // A cut file: libjpeg fills the rest, nothing crashes.
  (void)decodeJpeg(jpeg.left(jpeg.size() / 2));
  QByteArray damaged = jpeg;
  // Flips bits in one byte of seven but leaves the first twenty bytes, the JPEG start marker among
  // them, so the decoder gets past the beginning. The result is not checked; the call only has to
  // return.
  for (int i = 20; i < damaged.size(); i += 7) damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
  (void)decodeJpeg(damaged);
}
