// Feeds arbitrary bytes through the reply assembler, the dispatcher and the
// measurement model and into the record text, as a flaky line would deliver
// them.
#include "analysis/measurement_model.h"
#include "protocol/reply_dispatcher.h"
#include "protocol/reply_frame.h"
#include "records/record_text.h"

#include <cstddef>
#include <cstdint>

namespace {

// Routes dispatched replies into one measurement model that lives for a whole input, so each reply
// meets the state left by earlier ones.
struct ModelHandler : quorvex::ReplyHandler {
  quorvex::MeasurementModel model;
  bool records = false, demag = false;
  void onVoltage(const std::uint8_t* d) override { model.showVoltage(d); }
  void onMeasurement(const std::uint8_t* d) override { model.showMeasurement(d); }
  void onPhaseUnbalance(const std::uint8_t* d) override { model.showPhaseUnbalance(d); }
  void onCurrent(const std::uint8_t* d) override { model.showCurrent(d); }
  void onThreePhaseResult(const std::uint8_t* d) override {
    model.showThreePhaseResult(d);
    model.applyOpenCircuitRule();
  }
  bool isRecordStoreOpen() const override { return records; }
  bool isDemagnetizingOpen() const override { return demag; }
  void onStoredRecord(const quorvex::StoredRecordHeader& h, const std::uint8_t* results) override {
    model.clearResults();
    model.wiringCode = h.wiringCode;
    model.setConversionDisplay(h.conversionSwitch, h.material, h.testTemperature, h.referenceTemperature);
    model.parseResultData(results);
    // Only the fields the record heading prints are copied; the others keep their defaults.
    quorvex::TestConditions c;
    c.testTime = h.testTime;
    c.windingGroup = h.windingGroup;
    c.wiringCode = h.wiringCode;
    c.currentCode = h.currentCode;
    c.tap = h.tap;
    c.deviceNumber = h.deviceNumber;
    (void)quorvex::recordFileBytes(quorvex::recordText(c, model.buildResultText(h.windingGroup, true)));
  }
  void onConversionSettings(const quorvex::ConversionSettings& c) override {
    model.testOrder = c.testOrder;
    model.setConversionDisplay(c.conversionSwitch, c.material, c.testTemperature, c.referenceTemperature);
  }
  void onTestConditions(const quorvex::TestConditionsReply& r) override {
    model.wiringCode = r.wiringCode;
    // Codes 0x71..0x73 are the three-phase wirings Yn, Y and D and select mode 2; every other code
    // selects 0.
    model.testMode = r.wiringCode >= 0x71 && r.wiringCode <= 0x73 ? 2 : 0;
  }
  // Toggling lets the input itself decide when isRecordStoreOpen answers true, so one run can meet
  // both answers. The receive error does the same for isDemagnetizingOpen.
  void onConnectAccepted() override { records = !records; }
  void onReceiveError() override { demag = !demag; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A new assembler and handler for each input keep the runs independent of one another.
  quorvex::ReplyAssembler a;
  ModelHandler h;
  for (std::size_t i = 0; i < size; ++i) {
    a.addByte(data[i]);
    // After every 97th byte the line is treated as gone quiet. Rescanning the dropped part may
    // itself complete a frame, so the draining loop comes after this step.
    if (i % 97 == 96) a.abandonPartial();
    while (a.hasFrame()) quorvex::dispatchReply(a.takeFrame(), h);
  }
  (void)h.model.buildResultText(3, false);
  return 0;
}
