// The main window's menus, tool bar and actions: what each entry reaches,
// which actions a test enables, the caption in both languages, the language
// switch, the chart style and colour, help documents and the calculator.
#include "ui_fixture.h"
#include "platform/app_setup.h"

#include "export_pms.h"

#include "main_state.h"
#include "system_lock.h"
#include "thread_series.h"

#include "translate.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QValueAxis>

namespace brevik::testing {
namespace {

// Separators and hidden entries are dropped, so the result is what an operator reads from top to
// bottom. A submenu adds just its own title; its entries are listed by a call of their own.
QStringList menuTexts(const QMenu* m) {
  QStringList out;
  for (QAction* a : m->actions())
    if (!a->isSeparator() && a->isVisible()) out << a->text();
  return out;
}

TEST_F(MainWindowTest, TheMenuBarAndToolBarCarryEveryEntryInOrder) {
  TFrmMain& w = open();
  QStringList bar;
  for (QAction* a : w.menuBar()->actions()) bar << a->text();
  EXPECT_EQ(
      bar, (QStringList{"文件(&F)", "设置(&S)", "测试(&T)", "查看(&Q)", "系统(&S)", "曲线(&C)", "帮助(&H)"}));
  EXPECT_EQ(menuTexts(w.MFile), (QStringList{"新建", "打开...", "存储至SD卡", "保存...", "另存...",
                                             "打印预览...", "打印", "数据导出", "历史记录...", "系统退出"}));
  EXPECT_FALSE(w.MFile->actions().contains(w.ActPageSet));  // the hidden page set-up item
  EXPECT_FALSE(w.MMHistory->menuAction()->isVisible());     // no recent files
  EXPECT_EQ(menuTexts(w.MExport), (QStringList{"Word格式...", "Excel格式...", "PMS试验项导出"}));
  EXPECT_EQ(menuTexts(w.MSet), (QStringList{"用户信息", "测量模式", "测速选型", "电源操控", "合分操作",
                                            "动作电压", "同步触发", "参数显示"}));
  EXPECT_EQ(menuTexts(w.MView), (QStringList{"波形图", "数据表", "栅格线"}));
  EXPECT_EQ(menuTexts(w.MSystem),
            (QStringList{"系统时间设置(&S)...", "电压校准(&V)...", "通讯设置(&C)...", "曲线图背景色(&A)...",
                         "密码保护(&P)...", "断口数设置...", "语言"}));
  EXPECT_EQ(menuTexts(w.MLanguage), (QStringList{"中文", "English"}));
  EXPECT_EQ(menuTexts(w.MChart), (QStringList{"柱形线", "线形线"}));
  EXPECT_EQ(menuTexts(w.MHelp), (QStringList{"帮助", "关于..."}));
  EXPECT_EQ(menuTexts(w.MHelpFiles), (QStringList{"程控电源", "手调电源"}));

  // Twelve tool buttons in their order, each bound to its action, with a picture.
  const char* const names[12] = {"tbnew",  "tbopen", "tbsave",      "tbpreview", "TbPrint", "TBset",
                                 "tbTest", "TBpara", "TBDataTable", "TBCoor",    "tbCali",  "TBKeyBoard"};
  QAction* const actions[12] = {w.ActNew,       w.ActOpen,       w.ActSave,      w.ActPrintView,
                                w.ActPrint,     w.ActUserInfo,   w.ActTest,      w.ActPara,
                                w.ActDataTable, w.ActCoordinate, w.ActCalculate, w.ActKeyBoard};
  // Separators are skipped so that one index fits the names, the actions and the buttons alike.
  // The size is asserted first because the loop below reads all twelve places.
  QList<QAction*> onBar;
  for (QAction* a : w.ToolBar1->actions())
    if (!a->isSeparator()) onBar << a;
  ASSERT_EQ(onBar.size(), 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(onBar[i], actions[i]) << names[i];
    QToolButton* b = w.toolButton(names[i]);
    ASSERT_NE(b, nullptr) << names[i];
    // The button must carry the action as its default action and not merely trigger it: Qt then
    // keeps the button's enabled and checked state in step with the action, and other tests read
    // that state from the button.
    EXPECT_EQ(b->defaultAction(), actions[i]) << names[i];
    EXPECT_FALSE(b->icon().isNull()) << names[i];
    EXPECT_FALSE(b->toolTip().isEmpty()) << names[i];
  }
  // The start-up state: the parameter page is on view and the grid lines are on.
  EXPECT_TRUE(w.toolButton("TBpara")->isChecked());
  EXPECT_TRUE(w.toolButton("TBCoor")->isChecked());
}

TEST_F(MainWindowTest, EveryDialogReportAndExportEntryReachesItsEntryPoint) {
  TFrmMain& w = open();
  LoadHandMadeClose(3, true);
  w.UpdateActions();  // print and preview need a test
  gbCommMode = false;
  // The parameter dialog on the entry's page, each time cancelled.
  std::vector<int> pages;
  // The runner takes the place of showing the dialog. It notes the page the dialog was set to and
  // answers as Cancel would, so nothing waits for an operator.
  TFrmSetParam::setRunner([&](TFrmSetParam* d) {
    pages.push_back(d->PageControl->currentIndex());
    return int(QDialog::Rejected);
  });
  for (QAction* a : w.ParamActions) a->trigger();
  // Eight entries, and entry k has to open page k. A swapped or missing entry changes the
  // sequence.
  EXPECT_EQ(pages, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(w.toolButton("TBset")->defaultAction(), w.ActUserInfo);
  // The password and the number-of-breaks setting behind the unlock.
  QStringList shown;
  // The lock dialogs go through a hook of their own. The class name tells which dialog was built,
  // and Rejected stops the action at the lock.
  SetLockDialogRunner([&](QDialog* d) {
    shown << QString::fromLatin1(d->metaObject()->className());
    return int(QDialog::Rejected);
  });
  w.ActPassword->trigger();
  w.ActSystemEntry->trigger();
  // The hook writes to a local list, so it is removed as soon as the two actions are done.
  SetLockDialogRunner({});
  EXPECT_EQ(shown, (QStringList{"brevik::TPasswordForm", "brevik::TLoginDlg"}));
  EXPECT_EQ(boxes.count(), 0);
  // The clock, calibration, link-settings and about dialogs open (and are
  // closed here as soon as they show).
  for (auto [a, dialog] : {std::pair<QAction*, const char*>{w.ActLed, "brevik::TFrmSystem"},
                           {w.ActVoltageCheck, "brevik::TFrmVoltageCheck"},
                           {w.ActComm, "brevik::TFrmComm"},
                           {w.ActAbout, "brevik::TFrmAbout"}}) {
    QString opened;
    // These four dialogs are really shown, and trigger() does not return before they close. The
    // timer therefore has to run before the trigger and do the closing from inside the dialog's
    // event loop.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
      // The cast gives null while no modal dialog is up yet, and the timer simply tries again 10
      // ms later.
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        opened = QString::fromLatin1(d->metaObject()->className());
        d->reject();
      }
    });
    closer.start();
    a->trigger();
    closer.stop();
    // opened is new in each round and stays empty if no dialog appeared, so an entry that does
    // nothing fails here.
    EXPECT_EQ(opened, QString::fromLatin1(dialog));
  }
  EXPECT_EQ(boxes.count(), 0);
  // The Word, Excel and maintenance-system exports ask for their file
  // (cancelled here).
  boxes.clear();
  chooserCalls.clear();
  w.ActExportWord->trigger();
  w.ActExportExcel->trigger();
  // The Word and Excel exports share the window's file chooser, one call each. The
  // maintenance-system export uses a separate chooser and is counted by itself below.
  EXPECT_EQ(chooserCalls.size(), 2u);
  int pmsDialogs = 0;
  SetPmsFileChooser([&](QWidget*, const QString&, const QStringList&, const QString&, int*) {
    ++pmsDialogs;
    return QString();
  });
  ASSERT_TRUE(w.ActPMS->isEnabled());
  w.ActPMS->trigger();
  SetPmsFileChooser({});
  EXPECT_EQ(pmsDialogs, 1);
  // Three cancelled file dialogs, and none of them is reported as an error.
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(MainWindowTest, ActionsFollowTheTestAndItsSaving) {
  TFrmMain& w = open();
  // One row per combination of the two flags, with the states expected for Save and for Save as.
  struct Case {
    bool hasData, saved;
    bool save, saveAs;  // print, preview and page set-up follow Save as
  };
  // Save needs data that is not yet saved; Save as needs data only. The row {false, true} shows
  // that the saved flag by itself enables nothing.
  for (const Case c : {Case{false, false, false, false}, Case{false, true, false, false},
                       Case{true, false, true, true}, Case{true, true, false, true}}) {
    gbHasData = c.hasData;
    gbSaved = c.saved;
    w.UpdateActions();
    EXPECT_EQ(w.ActSave->isEnabled(), c.save) << c.hasData << c.saved;
    // The menu entry and the action are one object, so the menu needs no check of its own.
    EXPECT_EQ(w.MSave, w.ActSave);
    for (QAction* a : {w.ActSaveAs, w.ActPageSet, w.ActPrintView, w.ActPrint})
      EXPECT_EQ(a->isEnabled(), c.saveAs) << a->objectName().toStdString() << c.hasData << c.saved;
    // The exports do not follow the two flags: they stay enabled even with no test loaded.
    for (QAction* a : {w.ActExportWord, w.ActExportExcel, w.ActPMS}) EXPECT_TRUE(a->isEnabled());
    EXPECT_EQ(w.toolButton("tbsave")->isEnabled(), c.save);
  }
}

TEST_F(MainWindowTest, TheCaptionInBothLanguages) {
  TFrmMain& w = open();
  gbHasData = true;
  gbSaved = false;
  // The flags are plain globals that the window does not watch, so the caption changes when
  // UpdateCaption() is called and not when a flag is set.
  w.UpdateCaption();
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("dorevodedi(3.6) - 未保存数据"));
  gbChinese = false;
  w.UpdateCaption();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Vorizur Eruvude Doveraro(3.6) -Unsaved"));
  gbSaved = true;
  gsTestName = QStringLiteral("a.zud");
  // Once the data is saved, the test's file name takes the place of the unsaved mark.
  w.UpdateCaption();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Vorizur Eruvude Doveraro(3.6) -a.zud"));
  gbChinese = true;
}

TEST_F(MainWindowTest, EnglishRelabelsMenusToolTipsAndHints) {
  // The English texts come from the language files, so these are put in place before anything is
  // translated.
  installLangFiles();
  TFrmMain& w = open();
  TranslateForm(false, &w);
  EXPECT_EQ(w.MFile->title(), "File(&F)");
  // One sample of each kind of text is checked: menu title, action text, tool tip, status tip and
  // a plain label. Each could be missed separately.
  EXPECT_EQ(w.ActExportWord->text(), "Word document...");
  EXPECT_EQ(w.ActSystemEntry->text(), "Channels set...");
  EXPECT_EQ(w.toolButton("tbCali")->toolTip(), "Calculator");
  EXPECT_EQ(w.ActTest->statusTip(), "Run a test");
  EXPECT_EQ(w.findChild<QLabel*>("lblTip")->text(), "Note: time (ms), speed (m/s), travel (mm).");
  // Going back must bring the Chinese texts again, although the first call replaced them in the
  // widgets.
  TranslateForm(true, &w);
  EXPECT_EQ(w.MFile->title(), QString::fromUtf8("文件(&F)"));
  EXPECT_EQ(w.ActTest->statusTip(), QString::fromUtf8("开始测试"));
}

TEST_F(MainWindowTest, TheLanguageSwitchStoresTheChoiceAsksForARestartAndCloses) {
  // The second round builds on the first. Round one starts in Chinese and stores English; round
  // two opens a new window that must come up in English, which the assertion on gbChinese checks,
  // and switches back.
  for (const bool toEnglish : {true, false}) {
    TFrmMain& w = open();
    ASSERT_EQ(gbChinese, toEnglish);
    boxes.clear();
    (toEnglish ? w.MMEnglish : w.MMChinese)->trigger();
    ASSERT_EQ(boxes.count(), 1);
    // The message is in the language just chosen, not in the one the window still shows.
    EXPECT_EQ(boxes.lastText(), toEnglish ? QStringLiteral("Please restart soft!")
                                          : QString::fromUtf8("系统设置已改变，请重新启动本软件！"));
    EXPECT_EQ(gbChinese, !toEnglish);
    // The window closes by itself after the message, possibly only when events are handled again,
    // hence the wait of up to five seconds.
    EXPECT_TRUE(platform::waitUntil([&] { return w.formClosed(); }, 5000));
    frm.reset();  // the shut-down saves the settings
    platform::IniFile ini(folder.path() + "/Zud.ini");
    ASSERT_TRUE(ini.load(folder.path() + "/Zud.ini"));
    // The default passed here is the old language, so a missing entry fails the check: in round
    // one it would read true where false is expected.
    EXPECT_EQ(ini.readBool("Common", "gbChinese", toEnglish), !toEnglish);
    settingsWritten = true;  // keep the file the window wrote
  }
}

TEST_F(MainWindowTest, ChartStyleGridAndBackground) {
  TFrmMain& w = open();
  LoadHandMadeClose(3, true);
  w.RefreshResults();
  w.DrawCurves();
  // The count is taken after the first drawing, so the check below sees just the run caused by the
  // change of style.
  const int runs = w.curveThread()->runs();
  w.MMchart1->trigger();
  EXPECT_TRUE(gZhuXin);
  EXPECT_TRUE(w.MMchart1->isChecked());
  EXPECT_FALSE(w.MMchart2->isChecked());
  EXPECT_EQ(w.gCheckedMenuItem, w.MMchart1);
  EXPECT_EQ(w.curveThread()->runs(), runs + 1);  // redrawn
  w.MMchart2->trigger();
  EXPECT_FALSE(gZhuXin);
  EXPECT_EQ(w.gCheckedMenuItem, w.MMchart2);

  EXPECT_TRUE(w.MyChart->BottomAxis->isGridLineVisible());
  // One action switches the grid lines of both axes, and the tool button has to show the same
  // state.
  w.ActCoordinate->trigger();
  EXPECT_FALSE(w.MyChart->BottomAxis->isGridLineVisible());
  EXPECT_FALSE(w.MyChart->LeftAxis->isGridLineVisible());
  EXPECT_FALSE(w.toolButton("TBCoor")->isChecked());
  w.ActCoordinate->trigger();
  EXPECT_TRUE(w.MyChart->LeftAxis->isGridLineVisible());
  EXPECT_TRUE(w.toolButton("TBCoor")->isChecked());

  w.ActDataTable->trigger();
  EXPECT_EQ(w.NanBook->currentWidget(), w.pDataTable);
  // The two page buttons exclude each other: going to the data table must also release TBpara.
  EXPECT_TRUE(w.toolButton("TBDataTable")->isChecked());
  EXPECT_FALSE(w.toolButton("TBpara")->isChecked());
  w.ActPara->trigger();
  EXPECT_EQ(w.NanBook->currentWidget(), w.pPara);

  TFrmMain::setColorChooser([](QWidget*, const QColor&) { return QColor(10, 20, 30); });
  w.ActPrintAdjust->trigger();
  EXPECT_EQ(w.MyChart->chart()->backgroundBrush().color(), QColor(10, 20, 30));
  // Besides being painted, the colour is kept in three globals, one for each part.
  EXPECT_EQ(red, 10);
  EXPECT_EQ(green, 20);
  EXPECT_EQ(blue, 30);
  // QColor() is an invalid colour, which stands for a cancelled dialog. Its red part is 0, so red
  // would change from 10 to 0 if the result were taken over.
  TFrmMain::setColorChooser([](QWidget*, const QColor&) { return QColor(); });  // cancelled
  w.ActPrintAdjust->trigger();
  EXPECT_EQ(red, 10);
  TFrmMain::setColorChooser({});
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(MainWindowTest, HelpDocumentsAndTheCalculatorSayWhenTheyAreMissing) {
  TFrmMain& w = open();
  QStringList opened;
  // The opener notes the path and reports success, so no viewer is started.
  TFrmMain::setDocumentOpener([&](const QString& path) {
    opened << path;
    return true;
  });
  w.N2->trigger();  // missing
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.lastText().startsWith(QString::fromUtf8("找不到帮助文件：")));
  EXPECT_TRUE(opened.isEmpty());
  // An empty file is enough, since the test is about the file being there and the path being
  // handed on.
  QFile doc(folder.path() + QString::fromUtf8("/手调电源版说明书.pdf"));
  ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
  doc.close();
  w.N3->trigger();
  EXPECT_EQ(opened, QStringList{doc.fileName()});
  // Still the one box from the missing document; the one that was found adds none.
  EXPECT_EQ(boxes.count(), 1);
  TFrmMain::setDocumentOpener({});

  // The calculator is looked for in the absolute folders of the PATH only.
  const QByteArray path = qgetenv("PATH");
  QDir(folder.path()).mkdir("bin");
  QFile calc(folder.path() + "/bin/xcalc");
  ASSERT_TRUE(calc.open(QIODevice::WriteOnly));
  calc.write("#!/bin/sh\n");
  calc.close();
  // The program must be executable by its owner, otherwise the search could pass over it even in
  // the right folder.
  calc.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QStringList started;
  TFrmMain::setProgramStarter([&](const QString& p) {
    started << p;
    return true;
  });
  qputenv("PATH", "bin:.");  // relative folders only: nothing found
  // The current folder and PATH belong to the whole process, so both are kept here and put back at
  // the end for the tests that follow.
  const QString here = QDir::currentPath();
  // From this folder the relative entry "bin" does lead to the xcalc just made. The search must
  // come back empty all the same, which shows that relative entries are skipped and not just
  // unsuccessful.
  QDir::setCurrent(folder.path());
  w.ActCalculate->trigger();
  EXPECT_TRUE(started.isEmpty());
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("找不到计算器程序！"));
  qputenv("PATH", (folder.path() + "/bin").toLocal8Bit());
  w.ActCalculate->trigger();
  EXPECT_EQ(started, QStringList{folder.path() + "/bin/xcalc"});
  QDir::setCurrent(here);
  qputenv("PATH", path);
  TFrmMain::setProgramStarter({});
}

TEST_F(MainWindowTest, TheSoftKeyboardToggle) {
  TFrmMain& w = open();
  EXPECT_FALSE(gbSoftKeyboard);
  // The same action switches on and off. The global flag and the button's checked state have to
  // move together in both directions.
  w.ActKeyBoard->trigger();
  EXPECT_TRUE(gbSoftKeyboard);
  EXPECT_TRUE(w.toolButton("TBKeyBoard")->isChecked());
  w.ActKeyBoard->trigger();
  EXPECT_FALSE(gbSoftKeyboard);
  EXPECT_FALSE(w.toolButton("TBKeyBoard")->isChecked());
}

// Needs no window, so it does without the fixture. The order matters: the Chinese texts go in
// first, and the second call must take them out again, or Cancel would still come back as 取消.
TEST(QtTranslations, StandardButtonsSpeakChineseOrEnglish) {
  ASSERT_TRUE(platform::installQtTranslations(true));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("取消"));
  ASSERT_TRUE(platform::installQtTranslations(false));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

}  // namespace
}  // namespace brevik::testing
