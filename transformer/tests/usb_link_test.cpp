// The device link in USB mode: a library without one of its exports, and
// libTorvaUSB.so loaded by its file name against the transformer simulator on
// the USB socket backend (pipe 1 out, pipe 0 in).
#include "link_fixture.h"

#include "protocol/command_set.h"
#include "ui/ltree.h"
#include "ui/search_dlg.h"

#include <QComboBox>

#include <dlfcn.h>

#ifdef VARNEX_HAVE_TORVAUSB
#include "harness/usb_pipe_server.h"
#include "usb/socket_protocol.h"
#endif

using namespace varnex;
using varnex_test::EnvGuard;
using varnex_test::ResultCatcher;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// The two exports are bound independently: a library with one of them gives a pointer for that one
// and null for the other, while a failed load gives null for both and an empty loadedFrom.
TEST(UsbBinding, AMissingLibraryOrExportLeavesTheFunctionEmpty) {
  TorvaUsbBinding none = bindTorvaUsb(QStringLiteral("/nonexistent/libTorvaUSB.so"));
  EXPECT_EQ(none.readData, nullptr);
  EXPECT_EQ(none.writeData, nullptr);
  EXPECT_TRUE(none.loadedFrom.isEmpty());
  TorvaUsbBinding readOnly = bindTorvaUsb(QStringLiteral(FAKE_TORVA_READ_ONLY));
  EXPECT_NE(readOnly.readData, nullptr);
  EXPECT_EQ(readOnly.writeData, nullptr);
  TorvaUsbBinding writeOnly = bindTorvaUsb(QStringLiteral(FAKE_TORVA_WRITE_ONLY));
  EXPECT_EQ(writeOnly.readData, nullptr);
  EXPECT_NE(writeOnly.writeData, nullptr);
}

// Needs no simulator. The recorder keeps the message boxes, so a test reads what the operator was
// told from lastText().
class MissingExportTest : public ::testing::Test {
 protected:
  TempProgramFolder folder;
  platform::MessageBoxRecorder boxes;
};

// Each call fails with its own text, and the count falls back to 0. The link must test for the
// missing write function before reading, because this library does have a read function.
TEST_F(MissingExportTest, WithoutTheWriteExportNothingGoesOutAndConnectFails) {
  CDeviceLink link(QStringLiteral(FAKE_TORVA_READ_ONLY));
  link.SetUsbMode();
  // The read export would answer, but nothing was asked.
  link.Connect();
  EXPECT_EQ(boxes.lastText(), u("连接设备失败!"));
  EXPECT_FALSE(link.SendSetting(deviceNoCommand("A"), true));
  EXPECT_EQ(boxes.lastText(), u("设置失败!"));
  EXPECT_EQ(link.GetRecordCount(1), 0);
  EXPECT_EQ(boxes.lastText(), u("无数据返回!"));
}

// What needs an answer (Connect, ReadRecord) fails here, but a setting counts as accepted unless a
// refusal comes back, so SendSetting returns true on silence.
TEST_F(MissingExportTest, WithoutTheReadExportNoReplyArrives) {
  CDeviceLink link(QStringLiteral(FAKE_TORVA_WRITE_ONLY));
  link.SetUsbMode();
  link.Connect();
  EXPECT_EQ(boxes.lastText(), u("连接设备失败!"));
  // A setting went out and nothing refused it.
  EXPECT_TRUE(link.SendSetting(deviceNoCommand("A"), true));
  EXPECT_EQ(boxes.lastText(), u("设置成功!"));
  QString rec;
  link.ReadRecord(&rec, 4, 3);
  EXPECT_EQ(boxes.lastText(), u("无数据返回!"));
  // RTLD_NOLOAD gives a handle only if the library is already loaded, so this reaches the very
  // instance the link wrote to, with its record of the bytes. The handle still counts as a
  // reference and is closed below.
  void* h = ::dlopen(FAKE_TORVA_WRITE_ONLY, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(h, nullptr);
  auto written = reinterpret_cast<const char* (*)()>(::dlsym(h, "FakeTorva_Written"));
  ASSERT_NE(written, nullptr);
  // One line per call above: the query from Connect, the device number padded to ten characters
  // ("A" and nine spaces), and the record request, made of item 4 and the two-digit index 03.
  EXPECT_EQ(QByteArray(written()), QByteArray("#M?\r\n#WA         \r\n#H403\r\n"));
  ::dlclose(h);
}

#ifdef VARNEX_HAVE_TORVAUSB

class UsbLinkTest : public ::testing::Test {
 protected:
  // The simulator must be serving and the socket path must be in the environment before the link
  // makes its first exchange. The globals are set anew because they outlive each test.
  void SetUp() override {
    device.servePair(0, &sim);
    ASSERT_TRUE(device.start());
    socket = std::make_unique<EnvGuard>(usb::kSocketEnv, device.socketPath().toLocal8Bit());
    g_pMainFrame = &catcher;
    g_bTesting = false;
    g_nTestPhase = 1;
    // By its plain file name, as the program loads it.
    link = std::make_unique<CDeviceLink>(QString::fromLatin1(kTorvaUsbLibrary));
    // Stops here when an export is not bound, since the tests below would otherwise fail with the
    // same boxes as a silent device.
    ASSERT_TRUE(link->hasUsbRead());
    ASSERT_TRUE(link->hasUsbWrite());
    link->m_readerPassMs = 100;
    link->m_readerEndPauseMs = 200;
    link->SetUsbMode();
  }
  // The link goes first, while g_pMainFrame still points at the living catcher. The pointer is
  // cleared last, so that no later test finds it pointing at a destroyed fixture.
  void TearDown() override {
    link.reset();
    platform::delayMs(0);
    g_pMainFrame = nullptr;
  }

  TempProgramFolder folder;
  // Declared before device, which is given its address: members are destroyed in reverse order, so
  // the server goes before the simulator it serves.
  sim::TransformerSim sim;
  sim::UsbPipeServer device;
  std::unique_ptr<EnvGuard> socket;
  platform::MessageBoxRecorder boxes;
  ResultCatcher catcher;
  std::unique_ptr<CDeviceLink> link;
};

TEST_F(UsbLinkTest, ConnectSettingsAndRecords) {
  link->Connect();
  EXPECT_EQ(boxes.lastText(), u("连接设备成功!"));
  // 15 is 1 + 2 + 4 + 8, the bits of all four test items.
  EXPECT_EQ(link->m_nItemMask, 15);
  EXPECT_EQ(sim.log().received(), QByteArray("#M?\r\n"));

  EXPECT_TRUE(link->SendSetting("#V10.5\r\n", false));
  EXPECT_TRUE(link->SendSetting(deviceNoCommand("U1"), true));
  EXPECT_EQ(boxes.lastText(), u("设置成功!"));
  EXPECT_EQ(sim.setting("#V"), "10.5");
  // Padded to ten characters: "U1" and eight spaces.
  EXPECT_EQ(sim.deviceNo(), "U1        ");

  EXPECT_EQ(link->GetRecordCount(8), 2);
  QString rec;
  link->ReadRecord(&rec, 8, 1);
  // The index counts from 0 but the text from 1, so index 1 brings "第2条".
  EXPECT_TRUE(rec.startsWith(u("第2条\r\n三相三线\r\n")));

  // A refusal is shown to the operator even when the second argument is false.
  sim.setRejectSettings(true);
  EXPECT_FALSE(link->SendSetting("#T75\r\n", false));
  EXPECT_EQ(boxes.lastText(), u("设置失败!"));
}

TEST_F(UsbLinkTest, ALongReplyIsCutTo1023BytesAndItsRestDoesNotAnswerTheNextRequest) {
  QString longText = u("第1条\r\n单相\r\n");
  while (platform::toGbk(longText).size() < 1500) longText += u("额定电压:10.00kV\r\n");
  sim.setRecords(1, {longText});
  QString rec;
  link->ReadRecord(&rec, 1, 0);
  // The limit counts GBK bytes, not characters. Here 13 + 56 * 18 = 1021, and the two bytes left
  // hold exactly one Chinese character. With other line lengths the cut could split a character
  // and this comparison would no longer hold.
  EXPECT_EQ(platform::toGbk(rec), platform::toGbk(longText).left(1023));
  // The 484 bytes cut off must be gone by now, or they would be read as the answer to this count.
  // The cut itself raises no box.
  EXPECT_EQ(link->GetRecordCount(1), 1);
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(UsbLinkTest, NoReplyWithinTheTimeOut) {
  sim::Faults f;
  f.noReply = true;
  sim.setFaults(f);
  link->Connect();
  EXPECT_EQ(boxes.lastText(), u("连接设备失败!"));
  EXPECT_EQ(link->GetRecordCount(1), 0);
  EXPECT_EQ(boxes.lastText(), u("无数据返回!"));
}

TEST_F(UsbLinkTest, ATestOverUsbDeliversItsResults) {
  sim.setStreamIntervalMs(300);
  link->RunTest(startCommand(1, 3), 3);
  // The final result comes through the catcher, possibly after RunTest has returned, so the test
  // polls for it. Live results may come first, hence the search through all texts for one with
  // both the time and the error line.
  EXPECT_TRUE(platform::waitUntil(
      [&] {
        for (const QString& t : catcher.texts)
          if (t.contains(u("测试时间")) && t.contains(u("误    差:"))) return true;
        return false;
      },
      8000));
  const QStringList cmds = sim.commands();
  // Item 1 and mode 3 make "#S13".
  EXPECT_TRUE(cmds.contains("#S13"));
  EXPECT_EQ(cmds.last(), "#s1");
}

TEST_F(UsbLinkTest, APulledPlugFailsTheExchangeAndAReturnedOneWorksAgain) {
  link->Connect();
  ASSERT_EQ(boxes.lastText(), u("连接设备成功!"));
  // The link is left as it is, so the next Connect meets a device that vanished after a good
  // exchange.
  device.stop();
  link->Connect();
  EXPECT_EQ(boxes.lastText(), u("连接设备失败!"));
  sim::TransformerSim again;
  sim::UsbPipeServer second;
  // second is declared after again and so is destroyed before the simulator it serves.
  second.servePair(0, &again);
  ASSERT_TRUE(second.start());
  // Only the path in the environment changes. The same link must reach the new server without
  // being rebuilt or switched to USB mode again.
  EnvGuard path(usb::kSocketEnv, second.socketPath().toLocal8Bit());
  link->Connect();
  EXPECT_EQ(boxes.lastText(), u("连接设备成功!"));
}


TEST_F(UsbLinkTest, TheHistoryUploadOverThePipes) {
  link->m_timing.recordMs = 60;
  CLTree tree;
  tree.InitTree();
  CSearchDlg dlg(link.get(), &tree);
  // The count is asked for first because it decides how many records are fetched. Count and item
  // are set by hand here, in place of the dialog's own query.
  dlg.m_nRecordCount = link->GetRecordCount(2);
  dlg.m_nSearchItem = 2;
  ASSERT_EQ(dlg.m_nRecordCount, 2);
  dlg.show();
  dlg.m_cmbRecord->setCurrentIndex(dlg.m_cmbRecord->findText("All"));
  dlg.OnStartSearch();
  ASSERT_TRUE(platform::waitUntil([&] { return !dlg.running(); }, 20000));
  // One count request, then one request per record with a two-digit index from 00. Only the end is
  // compared.
  EXPECT_TRUE(sim.log().received().endsWith("#H2?\r\n#H200\r\n#H201\r\n"))
      << sim.log().received().toStdString();
  // Stops on a wrong size, since the lines below index into the array.
  ASSERT_EQ(link->m_arrRecords.size(), 2u);
  // Keys count from 1, although this record was requested as 00.
  EXPECT_EQ(link->m_arrRecords[0].strKey, "1");
  EXPECT_EQ(link->m_arrRecords[0].nMode, 1);
  EXPECT_EQ(link->m_arrRecords[1].nMode, 3);
  ASSERT_NE(tree.typeNode(2), nullptr);
  EXPECT_EQ(tree.typeNode(2)->childCount(), 2);
  EXPECT_EQ(boxes.count(), 0);
}

#endif  // VARNEX_HAVE_TORVAUSB
