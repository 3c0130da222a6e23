// The device link against the transformer simulator over a pty: the
// simulator's line is COM1 through the port table, message boxes are
// recorded, and a small QObject stands in for the main frame to catch the
// result reader's WM_TEST_RESULT.
#pragma once

#include "link/device_link.h"
#include "link/test_state.h"
#include "platform/delay.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "platform/window_message.h"
#include "testing/temp_folder.h"
#include "transformer/transformer_sim.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

namespace varnex_test {

class ResultCatcher : public QObject {
 public:
  bool event(QEvent* e) override {
    if (const platform::WindowMessage* m = platform::WindowMessage::from(e)) {
      if (m->message == varnex::WM_TEST_RESULT) {
        texts << platform::fromGbk(m->payload);
        phases << varnex::g_nTestPhase.load();
        testing << varnex::g_bTesting.load();
        return true;
      }
    }
    return QObject::event(e);
  }
  QStringList texts;
  QList<int> phases;
  QList<bool> testing;
};

class EnvGuard {
 public:
  EnvGuard(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
  }
  ~EnvGuard() {
    if (had_) qputenv(name_, old_);
    else qunsetenv(name_);
  }

 private:
  const char* name_;
  QByteArray old_;
  bool had_;
};

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.start());
    ports = std::make_unique<EnvGuard>("SUITE_PORTS", ("COM1=" + sim.portPath()).toLocal8Bit());
    varnex::g_pMainFrame = &catcher;
    varnex::g_bTesting = false;
    varnex::g_nTestPhase = 1;
    // No USB library where the tests run, unless a test loads one.
    link = std::make_unique<varnex::CDeviceLink>(QStringLiteral("/nonexistent/libTorvaUSB.so"));
    link->m_readerPassMs = 100;
    link->m_readerEndPauseMs = 200;
  }
  void TearDown() override {
    link.reset();
    platform::delayMs(0);
    varnex::g_pMainFrame = nullptr;
  }
  bool openSerial() { return link->OpenSerial(1, 19200); }
  // Every command the simulator has taken, once it has taken at least n.
  QStringList commandsAfter(int n, int ms = 3000) {
    platform::waitUntil([&] { return sim.commands().size() >= n; }, ms);
    return sim.commands();
  }

  TempProgramFolder folder;
  sim::TransformerSim sim;
  std::unique_ptr<EnvGuard> ports;
  platform::MessageBoxRecorder boxes;
  ResultCatcher catcher;
  std::unique_ptr<varnex::CDeviceLink> link;
};

}  // namespace varnex_test
