// The parameter dialog's checks without the dialog: every input and flag
// against the first failing step and its message, or the stored values.
#include "records/param_inputs.h"

#include "records/program_state.h"

#include <gtest/gtest.h>

#include <functional>

namespace brevik {
namespace {

// Starts from inputs that pass the checks, so a case edits just the boxes it is about and a
// failure can be traced to that edit.
TParamInputs defaults() {
  return LoadParamInputs(DefaultTestRecord());
}

// One row: edit changes the default inputs, and nibble goes to CheckParamInputs as the
// instrument's feature value. With 0 the test length ends at 9.9 s. With 1 the limit follows the
// sampling rate.
struct Case {
  const char* name;
  std::function<void(TParamInputs&)> edit;
  int nibble;
  int step;             // 0: every check passes
  const char* message;  // Chinese message of the failing step
};

// The rows follow the step numbers, from the titles and the date through the numeric fields to the
// trigger current. Limits are tried from both sides where it matters, such as the years 2099 and
// 2100.
TEST(ParamChecks, FirstFailingStepAndItsMessage) {
  // The rows that use this string capture it by reference, so it must outlive the table. Its 14
  // ASCII characters are one more than a title may hold.
  const QString x14 = QStringLiteral("ABCDEFGHIJKLMN");
  const Case cases[] = {
      {"defaults pass", [](TParamInputs&) {}, 0, 0, ""},
      {"13-character title", [](TParamInputs& i) { i.titles[titleXHGG] = "  ABCDEFGHIJKLM  "; }, 0, 0, ""},
      {"14-character title", [&](TParamInputs& i) { i.titles[titleXHGG] = x14; }, 0, 1,
       "“型号规格”字符数应在13个字符以内\r\r请重新输入！"},
      {"seven Chinese characters are 14 bytes",
       [](TParamInputs& i) { i.titles[titleZZDW] = "一二三四五六七"; }, 0, 2,
       "“制造单位”字符数应在13个字符以内\r\r请重新输入！"},
      {"six Chinese characters and a letter", [](TParamInputs& i) { i.titles[titleZZDW] = "一二三四五六A"; },
       0, 0, ""},
      {"serial number", [&](TParamInputs& i) { i.titles[titleCCBH] = x14; }, 0, 3,
       "“出厂编号”字符数应在13个字符以内\r\r请重新输入！"},
      {"year 2099", [](TParamInputs& i) { i.year = "2099"; }, 0, 0, ""},
      {"year 2100", [](TParamInputs& i) { i.year = "2100"; }, 0, 4,
       "请正确输入“出厂日期”范围在1900--2099！\r\r请重新输入！"},
      {"year 1899", [](TParamInputs& i) { i.year = "1899"; }, 0, 4,
       "请正确输入“出厂日期”范围在1900--2099！\r\r请重新输入！"},
      {"month 0", [](TParamInputs& i) { i.month = "0"; }, 0, 5, "请正确输入“出厂日期”\r\r请重新输入！"},
      {"month 13", [](TParamInputs& i) { i.month = "13"; }, 0, 5, "请正确输入“出厂日期”\r\r请重新输入！"},
      {"day 0", [](TParamInputs& i) { i.day = "0"; }, 0, 5, "请正确输入“出厂日期”\r\r请重新输入！"},
      {"day 32", [](TParamInputs& i) { i.day = "32"; }, 0, 5, "请正确输入“出厂日期”\r\r请重新输入！"},
      {"day not a number", [](TParamInputs& i) { i.day = "3a"; }, 0, 5,
       "请正确输入“出厂日期”\r\r请重新输入！"},
      {"test location", [&](TParamInputs& i) { i.titles[titleSYDD] = x14; }, 0, 6,
       "“实验地点”字符数应在13个字符以内\r\r请重新输入！"},
      {"test unit", [&](TParamInputs& i) { i.titles[titleSYDW] = x14; }, 0, 7,
       "“实验单位”字符数应在13个字符以内\r\r请重新输入！"},
      {"operator", [&](TParamInputs& i) { i.titles[titleSYRY] = x14; }, 0, 8,
       "“实验人员”字符数应在13个字符以内\r\r请重新输入！"},
      {"instrument", [&](TParamInputs& i) { i.titles[titleSYYQ] = x14; }, 0, 9,
       "“实验仪器”字符数应在13个字符以内\r\r请重新输入！"},
      {"remark", [&](TParamInputs& i) { i.titles[titleBZ] = x14; }, 0, 10,
       "“备注”字符数应在13个字符以内\r\r请重新输入！"},
      {"test length 9.9", [](TParamInputs& i) { i.testTime = "9.9"; }, 0, 0, ""},
      {"test length 10 without the feature", [](TParamInputs& i) { i.testTime = "10"; }, 0, 11,
       "“测量时间”范围在0.1~9.9S之间！\r\r请重新输入！"},
      {"test length 10 at 100 kS/s",
       [](TParamInputs& i) {
         // The feature is present in this row, but at 100 kS/s the limit is still 9.9 s, and the
         // message names the rate. At 10 kS/s the limit rises to 20.0 s, so 20.0 passes and 20.1
         // fails.
         i.testTime = "10";
         i.rate10k = false;
       },
       1, 11, "100Ksps “测量时间”范围在0.1~9.9S之间！\r\r请重新输入！"},
      {"test length 20.0 at 10 kS/s",
       [](TParamInputs& i) {
         i.testTime = "20.0";
         i.rate10k = true;
       },
       1, 0, ""},
      {"test length 20.1 at 10 kS/s",
       [](TParamInputs& i) {
         i.testTime = "20.1";
         i.rate10k = true;
       },
       1, 11, "10Ksps “测量时间”范围在0.1~20.0S之间！\r\r请重新输入！"},
      {"test length 0", [](TParamInputs& i) { i.testTime = "0"; }, 0, 11,
       "“测量时间”范围在0.1~9.9S之间！\r\r请重新输入！"},
      {"test length not a number as a whole", [](TParamInputs& i) { i.testTime = "1.2.3"; }, 0, 11,
       "“测量时间”范围在0.1~9.9S之间！\r\r请重新输入！"},
      {"sensor length 1000", [](TParamInputs& i) { i.resLength = "1000"; }, 0, 12,
       "“标称长度”范围在0.1~999.9mm之间！\r\r请重新输入！"},
      {"calibrated stroke empty", [](TParamInputs& i) { i.resDistance = ""; }, 0, 13,
       "“校准行程”范围在0.1~999.9mm之间！\r\r请重新输入！"},
      {"definition time 99.9 and 0",
       [](TParamInputs& i) {
         // Both ends of the range are allowed: 99.9 and 0 pass together, while 100 in the next row
         // fails.
         i.tt11 = "99.9";
         i.tt2 = "0";
       },
       0, 0, ""},
      {"definition time 100", [](TParamInputs& i) { i.tt12 = "100"; }, 0, 14,
       "“速度定义时间”范围在0~99.9ms之间！\r\r请重新输入！"},
      {"definition travel -1", [](TParamInputs& i) { i.ss2 = "-1"; }, 0, 15,
       "“速度定义行程”范围在0~99.9mm之间！\r\r请重新输入！"},
      {"definition percent 100", [](TParamInputs& i) { i.pp22 = "100"; }, 0, 16,
       "“速度定义行程百分比”范围在0%~99.9%之间！\r\r请重新输入！"},
      {"power 261 V", [](TParamInputs& i) { i.setVoltage = "261"; }, 0, 17,
       "“内电源电压设置值”范围在15V~260V之间！\r\r请重新输入！"},
      {"close pulse 0", [](TParamInputs& i) { i.closeTime = "0"; }, 0, 18,
       "“合闸持续时间”范围在1~9900ms之间！\r\r请重新输入！"},
      {"open pulse 9901 in an open",
       [](TParamInputs& i) {
         // The mode must be set too, because the default operation is a close and a close doesn't
         // check the open pulse.
         i.operateMode = 1;
         i.openTime = "9901";
       },
       0, 19, "“分闸持续时间”范围在1~9900ms之间！\r\r请重新输入！"},
      {"close-open delay",
       [](TParamInputs& i) {
         // All delays share step 20, so the message alone tells which kind failed. Mode 2 checks
         // the close-open delay, and 1000 is one above its limit.
         i.operateMode = 2;
         i.delays[delayCloseOpen] = "1000";
       },
       0, 20, "“合始延时”范围在1~999ms之间！\r\r请重新输入！"},
      {"open-close delay",
       [](TParamInputs& i) {
         i.operateMode = 3;
         i.delays[delayOpenClose] = "0";
       },
       0, 20, "“分始延时”范围在1~999ms之间！\r\r请重新输入！"},
      {"O-C-O delay 1",
       [](TParamInputs& i) {
         // O-C-O has two delays with different messages: the first is reported as an open delay
         // and the second as a close delay. C-O-C below has them the other way round.
         i.operateMode = 4;
         i.delays[delayOpenCloseOpen1] = "0";
       },
       0, 20, "“分始延时”范围在1~999ms之间！\r\r请重新输入！"},
      {"O-C-O delay 2",
       [](TParamInputs& i) {
         i.operateMode = 4;
         i.delays[delayOpenCloseOpen2] = "0";
       },
       0, 20, "“合始延时”范围在1~999ms之间！\r\r请重新输入！"},
      {"C-O-C delay 1",
       [](TParamInputs& i) {
         i.operateMode = -1;  // none of the first five: the last, C-O-C
         i.delays[delayCloseOpenClose1] = "0";
       },
       0, 20, "“合始延时”范围在1~999ms之间！\r\r请重新输入！"},
      {"C-O-C delay 2",
       [](TParamInputs& i) {
         i.operateMode = -1;
         i.delays[delayCloseOpenClose2] = "0";
       },
       0, 20, "“分始延时”范围在1~999ms之间！\r\r请重新输入！"},
      {"start voltage 14 in a min-trip test",
       [](TParamInputs& i) {
         // The ramp fields, steps 21 to 24, are checked in a min-trip test, so test mode 1 has to
         // be chosen before a bad value can fail.
         i.testMode = 1;
         i.m1Start = "14";
       },
       0, 21, "“起始电压”范围在15V~220V之间！\r\r请重新输入！"},
      {"end equal to start",
       [](TParamInputs& i) {
         i.m1Start = "80";
         i.m1Stop = "80";
       },
       0, 0, ""},
      {"end one volt below start",
       [](TParamInputs& i) {
         // 79 lies inside 15 to 220 V, so this row fails because of the comparison with the start
         // voltage of 80 and not because of the range.
         i.testMode = 1;
         i.m1Start = "80";
         i.m1Stop = "79";
       },
       0, 22, "“终止电压”范围在15V~220V之间，且小于起始电压！\r\r请重新输入！"},
      {"end voltage 221",
       [](TParamInputs& i) {
         i.testMode = 1;
         i.m1Stop = "221";
       },
       0, 22, "“终止电压”范围在15V~220V之间，且小于起始电压！\r\r请重新输入！"},
      {"voltage step 10",
       [](TParamInputs& i) {
         i.testMode = 1;
         i.m1Step = "10";
       },
       0, 23, "“升压幅度”范围在1~9V之间！\r\r请重新输入！"},
      {"step interval 0",
       [](TParamInputs& i) {
         i.testMode = 1;
         i.m1Interval = "0";
       },
       0, 24, "“间隔时间”范围在1~9S之间！\r\r请重新输入！"},
      {"trigger current 10", [](TParamInputs& i) { i.trigCurrentValue = "10"; }, 0, 25,
       "“触发电流”范围在0.1~9.9A之间！\r\r请重新输入！"},
      {"trigger current 0.1", [](TParamInputs& i) { i.trigCurrentValue = "0.1"; }, 0, 0, ""},
      {"the first of two failures wins",
       [](TParamInputs& i) {
         // The open pulse fails step 19 and the voltage step fails step 23. Checking stops at the
         // lower number, so the operator sees one message at a time, in a fixed order.
         i.testMode = 1;
         i.operateMode = 1;
         i.openTime = "0";
         i.m1Step = "0";
       },
       0, 19, "“分闸持续时间”范围在1~9900ms之间！\r\r请重新输入！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TParamInputs in = defaults();
    c.edit(in);
    // CheckParamInputs stores into the record it is given, so each row gets a new one and no value
    // leaks from one row to the next.
    TDataTableType rec = DefaultTestRecord();
    const TParamCheck r = CheckParamInputs(in, rec, c.nibble, true);
    EXPECT_EQ(r.step, c.step);
    EXPECT_EQ(r.message, QString::fromUtf8(c.message));
  }
}

// A test read from the instrument may hold 0 in fields it does not run with,
// some in boxes that the instrument's power option locks: such a field is
// not checked, and the check of a field the test runs with stays.
TEST(ParamChecks, OnlyTheFieldsTheTestRunsWithAreChecked) {
  // Zeros written here are below the lower limit of 1, so a delay that is checked by mistake fails
  // at step 20.
  auto allDelays = [](TParamInputs& i, const char* v) {
    for (QString& d : i.delays) d = v;
  };
  // Zero is out of range for all four ramp fields. If the ramp is checked at all, step 21 fails
  // first.
  auto noRamp = [](TParamInputs& i) { i.m1Start = i.m1Stop = i.m1Step = i.m1Interval = "0"; };
  const Case cases[] = {
      {"no voltage with external power",
       [](TParamInputs& i) {
         i.sourceMode = 1;
         i.setVoltage = "0";
       },
       0, 0, ""},
      {"no voltage with external synchronous power",
       [](TParamInputs& i) {
         i.sourceMode = 2;
         i.setVoltage = "0";
       },
       0, 0, ""},
      {"no voltage in a box the power option locks",
       [](TParamInputs& i) {
         // The lock alone is enough to skip the voltage check, even though the power source is
         // still the internal one.
         i.voltagesLocked = true;
         i.setVoltage = "0";
       },
       0, 0, ""},
      {"internal power sets its voltage", [](TParamInputs& i) { i.setVoltage = "0"; }, 0, 17,
       "“内电源电压设置值”范围在15V~260V之间！\r\r请重新输入！"},
      {"an open has no close pulse",
       [](TParamInputs& i) {
         i.operateMode = 1;
         i.closeTime = "0";
       },
       0, 0, ""},
      {"a close has no open pulse", [](TParamInputs& i) { i.openTime = "0"; }, 0, 0, ""},
      {"a close has no delays", [&](TParamInputs& i) { allDelays(i, "0"); }, 0, 0, ""},
      {"a close-open has only its own delay",
       [&](TParamInputs& i) {
         allDelays(i, "0");
         i.operateMode = 2;
         // Set after allDelays, which would overwrite it. Only this delay is valid, so the row
         // passes only if the other delays are ignored.
         i.delays[delayCloseOpen] = "40";
       },
       0, 0, ""},
      {"a close-open opens too",
       [](TParamInputs& i) {
         // A close-open uses both pulses, so an open pulse of 0 fails here although it passes in a
         // plain close.
         i.operateMode = 2;
         i.openTime = "0";
       },
       0, 19, "“分闸持续时间”范围在1~9900ms之间！\r\r请重新输入！"},
      {"a close closes", [](TParamInputs& i) { i.closeTime = "0"; }, 0, 18,
       "“合闸持续时间”范围在1~9900ms之间！\r\r请重新输入！"},
      {"a time test has no ramp", [&](TParamInputs& i) { noRamp(i); }, 0, 0, ""},
      {"a min-trip ramp the power option locks",
       [&](TParamInputs& i) {
         // The lock covers the ramp as well as the set voltage, so a min-trip test with zeros in
         // all four ramp boxes still passes.
         noRamp(i);
         i.testMode = 1;
         i.voltagesLocked = true;
       },
       0, 0, ""},
      {"a min-trip test has its ramp",
       [&](TParamInputs& i) {
         noRamp(i);
         i.testMode = 1;
       },
       0, 21, "“起始电压”范围在15V~220V之间！\r\r请重新输入！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TParamInputs in = defaults();
    c.edit(in);
    TDataTableType rec = DefaultTestRecord();
    const TParamCheck r = CheckParamInputs(in, rec, c.nibble, true);
    EXPECT_EQ(r.step, c.step);
    EXPECT_EQ(r.message, QString::fromUtf8(c.message));
  }

  // A field not checked takes its box's value when it is in range and keeps
  // the record's otherwise.
  TDataTableType rec = DefaultTestRecord();
  // These zeros are out of range but belong to fields that go unchecked here. The locked voltage
  // box shows 0 and the record keeps 0, the open time takes the valid 250 from its box, and "x" is
  // no number, so the start voltage also stays 0.
  rec.iSetVoltage = 0;
  rec.iOpenTime = 0;
  rec.iM1StartVoltage = 0;
  TParamInputs in = LoadParamInputs(rec);
  in.voltagesLocked = true;
  in.openTime = "250";
  in.m1Start = "x";
  ASSERT_TRUE(CheckParamInputs(in, rec, 0, true).ok());
  EXPECT_EQ(rec.iSetVoltage, 0);
  EXPECT_EQ(rec.iOpenTime, 250);
  EXPECT_EQ(rec.iM1StartVoltage, 0);
}

TEST(ParamChecks, EnglishMessagesFollowTheLanguage) {
  // The last argument of CheckParamInputs picks the language, and false gives English. An end of
  // 70 below a start of 80 fails the same step as in the Chinese table.
  TParamInputs in = defaults();
  in.testMode = 1;
  in.m1Start = "80";
  in.m1Stop = "70";
  TDataTableType rec = DefaultTestRecord();
  EXPECT_EQ(CheckParamInputs(in, rec, 0, false).message,
            "end voltage between 15V~220V,and small then start voltage!\r\rPlese re-enter!");
  in = defaults();
  in.day = "40";
  EXPECT_EQ(CheckParamInputs(in, rec, 0, false).message, QString::fromUtf8("Plese re-enter “breaker id”!"));
  in = defaults();
  in.operateMode = -1;  // C-O-C
  in.delays[delayCloseOpenClose2] = "x";
  EXPECT_EQ(CheckParamInputs(in, rec, 0, false).message,
            "Open Last Time between 1~999ms!\r\rPlese re-enter!");
}

// A record with a value other than its default in every field the dialog edits.
TDataTableType unusualRecord() {
  // The values lie at or near the limits where possible, such as 260 V, 9900 ms and 999.9 mm, so
  // the round trip also shows that the limits themselves are accepted.
  TDataTableType r = DefaultTestRecord();
  r.strSetXHGG.setText("ZN63-12");
  r.strSetZZDW.setText(QString::fromUtf8("开关厂"));
  r.strSetCCBH.setText("A-0001");
  r.iSetY = 125;
  r.iSetM = 12;
  r.iSetD = 31;
  r.strSetSYDD.setText(QString::fromUtf8("三号站"));
  r.strSetSYDW.setText("TEST");
  r.strSetSYRY.setText(QString::fromUtf8("王工"));
  r.strSetSYYQ.setText("KV-3");
  r.strSetBZ.setText(QString::fromUtf8("备注一"));
  r.iM3TestTime = 57;
  r.bTimeBase = 0;
  r.iTimeInterval = 2;
  r.iTestMode = 4;
  r.iDuanKouShu = 3;
  r.iResSetUp = 1;
  r.iTestResLength = 1234;
  r.iTestResDistance = 9999;
  // Code 19 is editable speed item 19 - 15 = 4. The store derives iSpeedPage from the choice, so
  // the record must hold the matching page 1 to come back equal.
  r.iOutSddyS = 19 * 16;
  r.iSpeedPage = 1;
  // Definition times are kept in hundredths of a millisecond, so 9990 is shown as 99.9 and 250 as
  // 2.5. Travels and percentages are kept in tenths.
  r.iTT11 = 9990, r.iTT12 = 0, r.iTT2 = 250;
  r.iSS11 = 999, r.iSS12 = 1, r.iSS2 = 60;
  r.iPP11 = 0, r.iPP12 = 999, r.iPP21 = 800, r.iPP22 = 200;
  // The low nibble 3 is the third power button, index 2, and the bit 0x10 is the holding coil.
  r.iSourceMode = 0x13;
  r.iSetVoltage = 260;
  r.iOperateMode = 4;
  r.iCloseTime = 9900, r.iOpenTime = 1;
  r.iCloseOpenDelay = 1, r.iOpenCloseDelay = 999, r.iOpenCloseOpenDelay1 = 2, r.iOpenCloseOpenDelay2 = 3;
  r.iCloseOpenCloseDelay1 = 4, r.iCloseOpenCloseDelay2 = 5;
  r.iM1StartVoltage = 15, r.iM1StopVoltage = 220;
  r.iM1VoltageOffset = 9, r.iM1TimeOffset = 1;
  r.iLowVolTrig = 2;
  r.iTrigModeVoltage = 0, r.iTrigModeCurrent = 1, r.iTrigModeSensor = 0, r.iTrigModeCloseOpen = 1;
  r.iTrigCurrent = 99;
  r.iSwitchTimeDisplay = 0, r.iAllDistanceDisplay = 1, r.iOpenDistanceDisplay = 0, r.iOverDistanceDisplay = 1;
  r.iExcessDistanceDisplay = 0, r.iReboundDistanceDisplay = 1, r.iSpeedDisplay = 0, r.iMaxSpeedDisplay = 1;
  // Comes after iDuanKouShu is set because the channels follow from it. Storing derives them in
  // the same way, and other switches here would make the final comparison fail.
  SwitchChannelsByBreaks(r);
  return r;
}

// The inputs are stored into a default record, so a field that loading or storing forgets keeps
// its default and breaks the comparison with the original.
TEST(ParamChecks, LoadThenStoreGivesBackEveryField) {
  const TDataTableType original = unusualRecord();
  const TParamInputs in = LoadParamInputs(original);
  // The year is stored as an offset from 1900: 125 is shown as 2025, and the default record's 11
  // as 1911.
  EXPECT_EQ(in.year, "2025");
  EXPECT_EQ(in.month, "12");
  EXPECT_EQ(in.testTime, "5.7");
  EXPECT_EQ(in.tt11, "99.9");
  EXPECT_EQ(in.tt2, "2.5");
  EXPECT_EQ(in.resLength, "123.4");
  EXPECT_EQ(in.trigCurrentValue, "9.9");
  EXPECT_EQ(in.speedFixed, -1);
  EXPECT_EQ(in.speedEditable, 4);
  EXPECT_TRUE(in.holdingCoil);
  EXPECT_EQ(in.sourceMode, 2);
  TDataTableType back = DefaultTestRecord();
  // The feature value must not be 0 here, or the coil bit in 0x13 would be dropped and the records
  // would differ.
  const TParamCheck r = CheckParamInputs(in, back, 1, true);
  ASSERT_TRUE(r.ok()) << r.message.toStdString();
  EXPECT_TRUE(back == original);

  // A stored month of 1 is shown with two digits and a default record loads.
  const TParamInputs d = defaults();
  EXPECT_EQ(d.month, "01");
  EXPECT_EQ(d.year, "1911");
}

// The two lists share one code space without overlapping. Fixed items run from 16 to 208 and
// editable ones start at 15 * 16 = 240, so a code belongs to at most one list and the other lookup
// gives -1.
TEST(ParamChecks, SpeedCodesBothWays) {
  for (int i = 0; i < kFixedSpeedItems; ++i) {
    EXPECT_EQ(FixedSpeedItemOf(FixedSpeedCode(i)), i);
    EXPECT_EQ(EditableSpeedItemOf(FixedSpeedCode(i)), -1);
  }
  for (int j = 0; j < kEditableSpeedItems; ++j) {
    EXPECT_EQ(EditableSpeedCode(j), (j + 15) * 16);
    EXPECT_EQ(EditableSpeedItemOf(EditableSpeedCode(j)), j);
    EXPECT_EQ(FixedSpeedItemOf(EditableSpeedCode(j)), -1);
  }
  EXPECT_EQ(FixedSpeedCode(0), 16);
  EXPECT_EQ(FixedSpeedCode(12), 208);
  EXPECT_EQ(EditableSpeedItemOf(14 * 16), -1);  // code 14 is not used

  TDataTableType rec = DefaultTestRecord();
  TParamInputs in = defaults();
  // An index of -1 means that nothing is chosen in that list. Editable item 5 gives (5 + 15) * 16
  // = 320 on page 1, and fixed item 9 gives 10 * 16 = 160 on page 0.
  in.speedFixed = -1;
  in.speedEditable = 5;
  ASSERT_TRUE(CheckParamInputs(in, rec, 0, true).ok());
  EXPECT_EQ(rec.iOutSddyS, 320);
  EXPECT_EQ(rec.iSpeedPage, 1);
  in.speedFixed = 9;
  in.speedEditable = -1;
  ASSERT_TRUE(CheckParamInputs(in, rec, 0, true).ok());
  EXPECT_EQ(rec.iOutSddyS, 160);
  EXPECT_EQ(rec.iSpeedPage, 0);
}

TEST(ParamChecks, DerivedChoicesOnStore) {
  struct Row {
    int breaks;
    std::vector<int> on;  // channels 1..12 switched on
  };
  // One or two breaks switch on the first one or two channels in each group of four. Three breaks
  // switch on all twelve, including the fourth in each group.
  const Row rows[] = {{1, {1, 5, 9}}, {2, {1, 2, 5, 6, 9, 10}}, {3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}};
  for (const Row& row : rows) {
    TDataTableType rec = DefaultTestRecord();
    // All channels start on, so storing has to clear the unwanted ones and not merely set the
    // wanted ones.
    for (auto& t : rec.iTimeDisplay) t = 1;
    TParamInputs in = defaults();
    in.breaks = row.breaks;
    ASSERT_TRUE(CheckParamInputs(in, rec, 0, true).ok());
    for (int c = 1; c <= 12; ++c) {
      const bool want = std::find(row.on.begin(), row.on.end(), c) != row.on.end();
      EXPECT_EQ(rec.iTimeDisplay[c - 1], want ? 1 : 0) << "breaks " << row.breaks << " channel " << c;
    }
  }
  // The end margin follows the stored test length.
  TDataTableType rec = DefaultTestRecord();
  TParamInputs in = defaults();
  // The length is stored in tenths of a second. The margin jumps from 5 to 14 between the stored
  // lengths 5 and 6, so both sides of that step are tried.
  in.testTime = "0.5";
  ASSERT_TRUE(CheckParamInputs(in, rec, 0, true).ok());
  EXPECT_EQ(EndMarginFor(rec), 5);
  in.testTime = "0.6";
  ASSERT_TRUE(CheckParamInputs(in, rec, 0, true).ok());
  EXPECT_EQ(EndMarginFor(rec), 14);

  // Min-trip mode keeps only close and open.
  rec = DefaultTestRecord();
  // A min-trip test can't run a combined operation. Loading turns mode 2 into a close, and storing
  // does the same with a choice of 3.
  rec.iTestMode = 1;
  rec.iOperateMode = 2;
  in = LoadParamInputs(rec);
  EXPECT_EQ(in.operateMode, 0);  // "合分" comes back as "合闸"
  in.operateMode = 3;
  ASSERT_TRUE(CheckParamInputs(in, rec, 0, true).ok());
  EXPECT_EQ(rec.iOperateMode, 0);
  // With another test mode the choice is no longer reduced, and -1 is stored as 5, the C-O-C
  // operation.
  in.operateMode = -1;  // none of the first five: the last
  in.testMode = 2;
  ASSERT_TRUE(CheckParamInputs(in, rec, 0, true).ok());
  EXPECT_EQ(rec.iOperateMode, 5);

  // The coil bit needs the instrument's feature; the power button sets the low nibble.
  rec = DefaultTestRecord();
  in = defaults();
  // Button index 1 is stored as 2 in the low nibble. Feature value 0 leaves the coil out although
  // it is ticked, while feature value 2 adds 0x10 and gives 0x12.
  in.sourceMode = 1;
  in.holdingCoil = true;
  ASSERT_TRUE(CheckParamInputs(in, rec, 0, true).ok());
  EXPECT_EQ(rec.iSourceMode, 2);
  ASSERT_TRUE(CheckParamInputs(in, rec, 2, true).ok());
  EXPECT_EQ(rec.iSourceMode, 0x12);

  // Rounding to the stored unit, halves to even.
  in = defaults();
  // 110.5 goes to the even 110, and 0.25 A is 2.5 tenths, which goes to 2. Rounding halves up
  // would give 111 and 3.
  in.setVoltage = "110.5";
  in.trigCurrentValue = "0.25";
  ASSERT_TRUE(CheckParamInputs(in, rec, 0, true).ok());
  EXPECT_EQ(rec.iSetVoltage, 110);
  EXPECT_EQ(rec.iTrigCurrent, 2);
}

// The dialog has no separate choice for kind 2 and shows it as 1. Storing 1 over a record that
// holds 2 keeps the 2, so the result depends on the old record. Once 0 has been stored, choosing 1
// gives a plain 1, and no choice at all, -1, gives 2.
TEST(ParamChecks, SensorKindTwoStaysUnlessTheChoiceChanges) {
  TDataTableType rec = DefaultTestRecord();
  rec.iResSetUp = 2;
  TParamInputs in = LoadParamInputs(rec);
  EXPECT_EQ(in.resSetUp, 1);
  ASSERT_TRUE(CheckParamInputs(in, rec, 0, true).ok());
  EXPECT_EQ(rec.iResSetUp, 2);
  in.resSetUp = 0;
  ASSERT_TRUE(CheckParamInputs(in, rec, 0, true).ok());
  EXPECT_EQ(rec.iResSetUp, 0);
  in.resSetUp = 1;
  ASSERT_TRUE(CheckParamInputs(in, rec, 0, true).ok());
  EXPECT_EQ(rec.iResSetUp, 1);
  in.resSetUp = -1;
  ASSERT_TRUE(CheckParamInputs(in, rec, 0, true).ok());
  EXPECT_EQ(rec.iResSetUp, 2);
}

TEST(ParamChecks, TitlesAreTrimmedAndNonAsciiIsFound) {
  TDataTableType rec = DefaultTestRecord();
  // The title checks can run without the numeric ones. The blanks around the name are removed
  // before storing, and TitlesHoldNonAscii looks at the stored record, so replacing the one
  // Chinese title with "WANG" turns its answer to false.
  TParamInputs in = defaults();
  in.titles[titleSYRY] = QString::fromUtf8("  王工  ");
  ASSERT_TRUE(CheckTitleInputs(in, rec, true).ok());
  EXPECT_EQ(rec.strSetSYRY.text(), QString::fromUtf8("王工"));
  EXPECT_TRUE(TitlesHoldNonAscii(rec));
  rec.strSetSYRY.setText("WANG");
  EXPECT_FALSE(TitlesHoldNonAscii(rec));
}

}  // namespace
}  // namespace brevik
