// The tester's serial component against the turns-ratio simulator over a
// pty: what the component delivers goes into the reply parser, as the main
// window's receive event does it.
#pragma once

#include "platform/delay.h"
#include "protocol/reply_parser.h"
#include "ratio/ratio_sim.h"
#include "records/data_center.h"
#include "serial/receive_event_port.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <vector>

namespace ratoxa_test {

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ratoxa::ResetDataCenter();
    ASSERT_TRUE(sim.start());
    sim.setClock("260301081500");
    sim.setTestDurationMs(50);
    comm.commName = sim.portPath();
    comm.dtrOn = false;
    comm.rtsOn = false;
    QObject::connect(&comm, &serial::ReceiveEventPort::receiveData, [this](const QByteArray& chunk) {
      chunks.push_back(chunk);
      ratoxa::ReceiveChunk(chunk, [this] { rows.push_back(ratoxa::gSampleData); });
    });
    ASSERT_TRUE(comm.startComm()) << comm.errorString().toStdString();
  }
  void TearDown() override {
    comm.stopComm();
    sim.stop();
    ratoxa::ResetDataCenter();
  }
  // Waits (bounded) until the parser has ended the exchange.
  bool waitForEnd(int ms = 5000) {
    return platform::waitUntil([] { return !ratoxa::gbReceiving; }, ms);
  }
  QByteArray received(int atLeast) {
    sim.waitForReceived(atLeast, 3000);
    return sim.log().received();
  }

  TempProgramFolder folder;
  sim::RatioSim sim;
  serial::ReceiveEventPort comm;
  std::vector<QByteArray> chunks;
  std::vector<ratoxa::TSampleData> rows;
};

}  // namespace ratoxa_test
