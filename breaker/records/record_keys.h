// The record fields that Zud.ini keeps, in the order the file holds them.
// One list serves loading, saving and comparing, so a key that is read is
// always written. Visitor: title(key, TTitleText&), u8(key, uint8_t&),
// i32(key, int32_t&), boolean(key, bool&). R may be const.
#pragma once

#include "records/test_record.h"

#include <cstdio>

namespace brevik {

// R is deduced, so a const record hands the visitor const references and a loading visitor needs a
// non-const one. The visitor is taken by non-const reference: it can gather state across calls,
// and must be a named object, not a temporary.
template <class R, class V>
void VisitRecordTitleKeys(R& r, V& v) {
  v.title("strSetXHGG", r.strSetXHGG);
  v.title("strSetZZDW", r.strSetZZDW);
  v.title("strSetCCBH", r.strSetCCBH);
  v.u8("iSetY", r.iSetY);
  v.u8("iSetM", r.iSetM);
  v.u8("iSetD", r.iSetD);
  v.title("strSetSYDD", r.strSetSYDD);
  v.title("strSetSYDW", r.strSetSYDW);
  v.title("strSetSYRY", r.strSetSYRY);
  v.title("strSetSYYQ", r.strSetSYYQ);
  v.title("strSetBZ", r.strSetBZ);
}

// The quoted keys are the file format: renaming a member is harmless, but renaming its key leaves
// values in existing files unread. A new field needs one line here, with the visitor method that
// matches its exact type, because a non-const reference does not convert. bTimeBase has no key;
// InitProgramState sets it.
template <class R, class V>
void VisitRecordParameterKeys(R& r, V& v) {
  v.u8("iTestMode", r.iTestMode);
  v.boolean("bSubTestMode", r.bSubTestMode);
  v.u8("SampleRate", r.SampleRate);
  v.u8("InterPowerMode", r.InterPowerMode);
  v.u8("iTimeInterval", r.iTimeInterval);
  // In tenths of a second, so the longest test of 20.0 s is 200 and still fits the uint8_t.
  v.u8("iM3TestTime", r.iM3TestTime);
  v.u8("iMaxSpeedMode", r.iMaxSpeedMode);
  v.u8("iDuanKouShu", r.iDuanKouShu);
  v.u8("iResSetUp", r.iResSetUp);
  v.i32("iTestResLength", r.iTestResLength);
  v.i32("iTestResDistance", r.iTestResDistance);
  v.i32("iTestResAdd", r.iTestResAdd);
  v.i32("iOutSddyS", r.iOutSddyS);
  v.u8("iSpeedPage", r.iSpeedPage);
  v.i32("iTT11", r.iTT11);
  v.i32("iTT12", r.iTT12);
  v.i32("iTT2", r.iTT2);
  v.i32("iSS11", r.iSS11);
  v.i32("iSS12", r.iSS12);
  v.i32("iSS2", r.iSS2);
  v.i32("iPP11", r.iPP11);
  v.i32("iPP12", r.iPP12);
  v.i32("iPP21", r.iPP21);
  v.i32("iPP22", r.iPP22);
  v.u8("iSourceMode", r.iSourceMode);
  v.i32("iSetVoltage", r.iSetVoltage);
  v.u8("iOperateMode", r.iOperateMode);
  v.i32("iOpenTime", r.iOpenTime);
  v.i32("iCloseTime", r.iCloseTime);
  // Open-close precedes close-open here, the reverse of TDelayBox, so match these delays by name
  // and not by position.
  v.i32("iOpenCloseDelay", r.iOpenCloseDelay);
  v.i32("iCloseOpenDelay", r.iCloseOpenDelay);
  v.i32("iOpenCloseOpenDelay1", r.iOpenCloseOpenDelay1);
  v.i32("iOpenCloseOpenDelay2", r.iOpenCloseOpenDelay2);
  v.i32("iCloseOpenCloseDelay1", r.iCloseOpenCloseDelay1);
  v.i32("iCloseOpenCloseDelay2", r.iCloseOpenCloseDelay2);
  v.i32("iM1StartVoltage", r.iM1StartVoltage);
  v.i32("iM1StopVoltage", r.iM1StopVoltage);
  v.u8("iM1VoltageOffset", r.iM1VoltageOffset);
  v.u8("iM1TimeOffset", r.iM1TimeOffset);
  v.u8("iLowVolTrig", r.iLowVolTrig);
  v.u8("iTrigModeVoltage", r.iTrigModeVoltage);
  v.u8("iTrigModeCurrent", r.iTrigModeCurrent);
  v.u8("iTrigModeSensor", r.iTrigModeSensor);
  v.u8("iTrigModeCloseOpen", r.iTrigModeCloseOpen);
  v.i32("iTrigCurrent", r.iTrigCurrent);
  for (int i = 0; i < kChannelCount; ++i) {
    // Reused on each pass, so a visitor that keeps a key must copy its text. Sixteen bytes hold
    // the 12 letters, up to three digits and the terminator.
    char key[16];
    // Keys count from 1, the array from 0: iTimeDisplay[0] is stored as "iTimeDisplay1".
    std::snprintf(key, sizeof key, "iTimeDisplay%d", i + 1);
    v.u8(key, r.iTimeDisplay[i]);
  }
  v.u8("iSwitchTimeDisplay", r.iSwitchTimeDisplay);
  v.u8("iAllDistanceDisplay", r.iAllDistanceDisplay);
  v.u8("iOpenDistanceDisplay", r.iOpenDistanceDisplay);
  v.u8("iOverDistanceDisplay", r.iOverDistanceDisplay);
  v.u8("iExcessDistanceDisplay", r.iExcessDistanceDisplay);
  v.u8("iReboundDistanceDisplay", r.iReboundDistanceDisplay);
  v.u8("iSpeedDisplay", r.iSpeedDisplay);
  v.u8("iMaxSpeedDisplay", r.iMaxSpeedDisplay);
  v.u8("iPushThreePhase", r.iPushThreePhase);
}

}  // namespace brevik
