/*
 * Moves the test settings between the record and the texts and choices of the input boxes.
 * LoadParamInputs formats a record for display; CheckParamInputs goes the other way, running
 * CheckTitleInputs first and then the numbered steps up to 25, and stops at the first one that
 * fails. The record is both target and fallback: a value is stored as soon as it passes, and a box
 * without a valid choice mostly leaves the stored one. The small converters at the top fix how
 * limits and rounding work for all numeric boxes.
 */
#include "records/param_inputs.h"

#include "platform/text_codec.h"

#include <cmath>
#include <utility>

namespace brevik {
namespace {

// Most lengths, times and percentages are stored as whole tenths: 25 shows as 2.5.
QString tenths(int v) {
  return QString::asprintf("%.1f", v / 10.0);
}
QString hundredths(int v) {
  return QString::asprintf("%.1f", v / 100.0);
}
QString whole(int v) {
  return QString::asprintf("%d", v);
}
// The precision pads with zeros to two digits, so 5 gives 05, while a year such as 2026 comes out
// unchanged.
QString twoDigits(int v) {
  return QString::asprintf("%.2d", v);
}

// A box's text as a single-precision number: the trimmed text converted as a
// whole (C locale); false when it is not a number.
bool toSingle(const QString& text, float* out) {
  bool ok = false;
  const float v = text.trimmed().toFloat(&ok);
  // toFloat also accepts the texts for infinity and NaN. A NaN would slip through the range tests,
  // since it is neither below lo nor above hi.
  if (!ok || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// Rounds to the nearest integer, halves to the even one.
long roundEven(double v) {
  // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  return std::lrint(v);
}

// The number in [lo, hi] (compared as single-precision numbers), or false.
bool numberIn(const QString& text, float lo, float hi, float* out) {
  float v = 0;
  // Both sides are single precision on purpose: the text 999.9 becomes about 999.90002, which
  // equals the limit 999.9f but would exceed a double 999.9.
  if (!toSingle(text, &v) || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// A whole number in [lo, hi] rounded from the box, or false.
bool roundedIn(const QString& text, float lo, float hi, long* out) {
  float v = 0;
  // The range is tested before rounding, so 0.6 fails a lower limit of 1 although it would round
  // to 1, and 260.4 fails an upper limit of 260.
  if (!numberIn(text, lo, hi, &v)) return false;
  *out = roundEven(v);
  return true;
}

// A speed-definition value: 0 and up, at most 99.9 (the value x 10, rounded,
// at most 999); stored times scale.
bool definitionIn(const QString& text, double scale, long* out) {
  float v = 0;
  // The upper limit applies to the rounded tenths: 99.9 gives 999 and passes, 99.96 gives 1000 and
  // fails.
  if (!toSingle(text, &v) || v < 0 || roundEven(double(v) * 10) > 999) return false;
  *out = roundEven(double(v) * scale);
  return true;
}

// Stores a rounded whole number of lo .. hi from the box into the field. False
// only for a field the test uses whose box holds none; a field it does not
// use keeps its value then.
template <class Field>
bool storeRounded(bool used, const QString& text, float lo, float hi, Field& field) {
  long v = 0;
  if (!roundedIn(text, lo, hi, &v)) return !used;
  field = static_cast<Field>(v);
  return true;
}

// Unlike roundedIn this takes no fraction: 12.5 fails, and so does an empty box.
bool wholeIn(const QString& text, int lo, int hi, int* out) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// A number that matches no case ends at strSetBZ, so callers must keep to the box numbers below
// kTitleBoxCount.
TTitleText& titleOf(TDataTableType& r, int box) {
  switch (box) {
    case titleXHGG:
      return r.strSetXHGG;
    case titleZZDW:
      return r.strSetZZDW;
    case titleCCBH:
      return r.strSetCCBH;
    case titleSYDD:
      return r.strSetSYDD;
    case titleSYDW:
      return r.strSetSYDW;
    case titleSYRY:
      return r.strSetSYRY;
    case titleSYYQ:
      return r.strSetSYYQ;
    default:
      return r.strSetBZ;
  }
}
const TTitleText& titleOf(const TDataTableType& r, int box) {
  // The cast only lets both overloads share one switch; the reference goes back as const, so
  // nothing is written through it.
  return titleOf(const_cast<TDataTableType&>(r), box);
}

// As with the titles, an unlisted box number ends at the last field instead of failing.
int32_t& delayOf(TDataTableType& r, int box) {
  switch (box) {
    case delayCloseOpen:
      return r.iCloseOpenDelay;
    case delayOpenClose:
      return r.iOpenCloseDelay;
    case delayOpenCloseOpen1:
      return r.iOpenCloseOpenDelay1;
    case delayOpenCloseOpen2:
      return r.iOpenCloseOpenDelay2;
    case delayCloseOpenClose1:
      return r.iCloseOpenCloseDelay1;
    default:
      return r.iCloseOpenCloseDelay2;
  }
}

// Whether the operation (0 .. 5) runs with the delay of this box.
bool delayUsedBy(int box, int operation) {
  // Operations 2 and 3 use one delay each, 4 and 5 use two, and 0 and 1 use none, so
  // CheckParamInputs demands at most two delay boxes.
  switch (box) {
    case delayCloseOpen:
      return operation == 2;
    case delayOpenClose:
      return operation == 3;
    case delayOpenCloseOpen1:
    case delayOpenCloseOpen2:
      return operation == 4;
    default:
      return operation == 5;
  }
}

// Whether a delay box's label begins "合始延时" (else "分始延时").
bool delayStartsWithClose(int box) {
  return box == delayCloseOpen || box == delayOpenCloseOpen2 || box == delayCloseOpenClose1;
}

// The order here must match the display array of TParamInputs, and LoadParamInputs singles out
// places 4 and 5 by number. The index is not checked and must lie below kDisplaySwitchCount.
uint8_t* displayOf(TDataTableType& r, int i) {
  uint8_t* const fields[kDisplaySwitchCount] = {
      &r.iSwitchTimeDisplay,     &r.iAllDistanceDisplay,     &r.iOpenDistanceDisplay, &r.iOverDistanceDisplay,
      &r.iExcessDistanceDisplay, &r.iReboundDistanceDisplay, &r.iSpeedDisplay,        &r.iMaxSpeedDisplay};
  return fields[i];
}

// One message in both languages, held as UTF-8; failed() picks the language and converts it.
struct TMessage {
  const char* zh;
  const char* en;
};

// The title steps' messages, in box order (steps 1-3 and 6-10).
const TMessage kTitleMessages[kTitleBoxCount] = {
    {"“型号规格”字符数应在13个字符以内\r\r请重新输入！",
     "“Breaker type”should be less than 13 characters!\r\rPlese re-enter!"},
    {"“制造单位”字符数应在13个字符以内\r\r请重新输入！",
     "“manufacturer”should be less than 13 characters!\r\rPlese re-enter!"},
    {"“出厂编号”字符数应在13个字符以内\r\r请重新输入！",
     "“serial number”should be less than 13 characters!\r\rPlese re-enter!"},
    {"“实验地点”字符数应在13个字符以内\r\r请重新输入！",
     "“test location”should be less than 13 characters!\r\rPlese re-enter!"},
    {"“实验单位”字符数应在13个字符以内\r\r请重新输入！",
     "“company name”should be less than 13 characters!\r\rPlese re-enter!"},
    {"“实验人员”字符数应在13个字符以内\r\r请重新输入！",
     "“operator ”should be less than 13 characters!\r\rPlese re-enter!"},
    {"“实验仪器”字符数应在13个字符以内\r\r请重新输入！",
     "“test instrument ”should be less than 13 characters!\r\rPlese re-enter!"},
    {"“备注”字符数应在13个字符以内\r\r请重新输入！",
     "“reference  ”should be less than 13 characters!\r\rPlese re-enter!"},
};
// Steps 4 and 5 are absent because the factory year and the month with the day are checked between
// the third and the fourth title.
const int kTitleSteps[kTitleBoxCount] = {1, 2, 3, 6, 7, 8, 9, 10};

const TMessage kYearMessage = {"请正确输入“出厂日期”范围在1900--2099！\r\r请重新输入！",
                               "“breaker id”between 1900--2099!\r\rPlese re-enter!"};
const TMessage kDateMessage = {"请正确输入“出厂日期”\r\r请重新输入！", "Plese re-enter “breaker id”!"};
// Step 11 uses the two texts that name a sampling rate when featureNibble is not 0, and kTestTime
// otherwise.
const TMessage kTestTime10k = {"10Ksps “测量时间”范围在0.1~20.0S之间！\r\r请重新输入！",
                               "10Ksps “TestLength”between 0.1~20.0S!\r\rPlese re-enter!"};
const TMessage kTestTime100k = {"100Ksps “测量时间”范围在0.1~9.9S之间！\r\r请重新输入！",
                                "100Ksps “TestLength”between 0.1~9.9S!\r\rPlese re-enter!"};
const TMessage kTestTime = {"“测量时间”范围在0.1~9.9S之间！\r\r请重新输入！",
                            "“TestLength”between 0.1~9.9S!\r\rPlese re-enter!"};
const TMessage kResLength = {"“标称长度”范围在0.1~999.9mm之间！\r\r请重新输入！",
                             "Sensor length between 0.1~999.9mm!\r\rPlese re-enter!"};
const TMessage kResDistance = {"“校准行程”范围在0.1~999.9mm之间！\r\r请重新输入！",
                               "Verify length(rotary) between 0.1~999.9mm!\r\rPlese re-enter!"};
const TMessage kDefTime = {"“速度定义时间”范围在0~99.9ms之间！\r\r请重新输入！",
                           "Defined time between 0~99.9ms!\r\rPlese re-enter!"};
const TMessage kDefTravel = {"“速度定义行程”范围在0~99.9mm之间！\r\r请重新输入！",
                             "Defined time between 0~99.9mm!\r\rPlese re-enter!"};
const TMessage kDefPercent = {"“速度定义行程百分比”范围在0%~99.9%之间！\r\r请重新输入！",
                              "Defined Percentage between 0%~99.9%!\r\rPlese re-enter!"};
const TMessage kSetVoltage = {"“内电源电压设置值”范围在15V~260V之间！\r\r请重新输入！",
                              "internal power between 15V~260V!\r\rPlese re-enter!"};
const TMessage kCloseTime = {"“合闸持续时间”范围在1~9900ms之间！\r\r请重新输入！",
                             "Close Last Time between 1~9900ms!\r\rPlese re-enter!"};
const TMessage kOpenTime = {"“分闸持续时间”范围在1~9900ms之间！\r\r请重新输入！",
                            "Open Last Time between 1~9900ms!\r\rPlese re-enter!"};
const TMessage kCloseDelay = {"“合始延时”范围在1~999ms之间！\r\r请重新输入！",
                              "Close Last Time between 1~999ms!\r\rPlese re-enter!"};
const TMessage kOpenDelay = {"“分始延时”范围在1~999ms之间！\r\r请重新输入！",
                             "Open Last Time between 1~999ms!\r\rPlese re-enter!"};
const TMessage kStartVoltage = {"“起始电压”范围在15V~220V之间！\r\r请重新输入！",
                                "start voltage between 15V~220V!\r\rPlese re-enter!"};
const TMessage kStopVoltage = {
    "“终止电压”范围在15V~220V之间，且小于起始电压！\r\r请重新输入！",
    "end voltage between 15V~220V,and small then start voltage!\r\rPlese re-enter!"};
const TMessage kVoltageStep = {"“升压幅度”范围在1~9V之间！\r\r请重新输入！",
                               "pulse step between 1~9V!\r\rPlese re-enter!"};
const TMessage kStepInterval = {"“间隔时间”范围在1~9S之间！\r\r请重新输入！",
                                "pulse interval between 1~9S!\r\rPlese re-enter!"};
const TMessage kTrigCurrent = {"“触发电流”范围在0.1~9.9A之间！\r\r请重新输入！",
                               "coil curent between 0.1~9.9A!\r\rPlese re-enter!"};

TParamCheck failed(int step, const TMessage& m, bool chinese) {
  return TParamCheck{step, QString::fromUtf8(chinese ? m.zh : m.en)};
}

}  // namespace

// Item 0 gives 16 and item 12 gives 208, the highest code FixedSpeedItemOf reads as a fixed one.
int FixedSpeedCode(int item) {
  return (item + 1) * 16;
}
// Item 0 gives 240, so the codes 209 to 239 belong to neither list.
int EditableSpeedCode(int item) {
  return (item + 15) * 16;
}
// The division rounds down, so 16 and 20 both give item 0; a code below 16 gives -1, meaning no
// fixed item.
int FixedSpeedItemOf(int code) {
  if (code > 208) return -1;
  const int item = code / 16 - 1;
  return item >= 0 && item < kFixedSpeedItems ? item : -1;
}
// 240 gives 0, while 224 gives 14 - 15 = -1 and counts as no item.
int EditableSpeedItemOf(int code) {
  if (code <= 208) return -1;
  const int item = code / 16 - 15;
  return item >= 0 && item < kEditableSpeedItems ? item : -1;
}

// A time interval, test mode, number of breaks, speed code or low-voltage trigger outside its
// known values becomes -1 or 0, meaning no choice. CheckParamInputs then leaves that field of the
// record alone, so showing and storing a record does not replace a value the boxes cannot express.
TParamInputs LoadParamInputs(const TDataTableType& r) {
  TParamInputs in;
  for (int b = 0; b < kTitleBoxCount; ++b) in.titles[b] = titleOf(r, b).text();
  // iSetY counts from 1900, so 126 shows as 2026.
  in.year = twoDigits(r.iSetY + 1900);
  in.month = twoDigits(r.iSetM);
  in.day = twoDigits(r.iSetD);

  in.testTime = tenths(r.iM3TestTime);
  in.rate10k = r.bTimeBase != 0;
  in.timeInterval = (r.iTimeInterval == 1 || r.iTimeInterval == 2) ? r.iTimeInterval - 1 : -1;
  in.testMode = (r.iTestMode >= 1 && r.iTestMode <= 4) ? r.iTestMode : 0;
  in.resSetUp = r.iResSetUp != 0 ? 1 : 0;
  in.resLength = tenths(r.iTestResLength);
  in.resDistance = tenths(r.iTestResDistance);

  in.breaks = (r.iDuanKouShu >= 1 && r.iDuanKouShu <= 3) ? r.iDuanKouShu : 0;
  in.speedFixed = FixedSpeedItemOf(r.iOutSddyS);
  in.speedEditable = EditableSpeedItemOf(r.iOutSddyS);
  in.tt11 = hundredths(r.iTT11);
  in.tt12 = hundredths(r.iTT12);
  in.tt2 = hundredths(r.iTT2);
  in.ss11 = tenths(r.iSS11);
  in.ss12 = tenths(r.iSS12);
  in.ss2 = tenths(r.iSS2);
  in.pp11 = tenths(r.iPP11);
  in.pp12 = tenths(r.iPP12);
  in.pp21 = tenths(r.iPP21);
  in.pp22 = tenths(r.iPP22);

  const int nibble = r.iSourceMode & 0x0F;
  // A low nibble other than 1 or 2 shows as the third choice. 12h therefore gives item 1, with the
  // holding coil set by the line below.
  in.sourceMode = nibble == 1 ? 0 : nibble == 2 ? 1 : 2;
  in.holdingCoil = r.iSourceMode > 15;
  in.setVoltage = whole(r.iSetVoltage);

  int op = r.iOperateMode;
  // The same reduction CheckParamInputs makes: mode 1 with a stored operation 4 shows as 0.
  if (r.iTestMode == 1 && op > 1) op = 0;
  in.operateMode = op <= 5 ? op : -1;
  in.closeTime = whole(r.iCloseTime);
  in.openTime = whole(r.iOpenTime);
  // delayOf and displayOf hand out writable references, so they read from a copy of the const
  // record.
  TDataTableType copy = r;
  for (int d = 0; d < kDelayBoxCount; ++d) in.delays[d] = whole(delayOf(copy, d));

  in.m1Start = whole(r.iM1StartVoltage);
  in.m1Stop = whole(r.iM1StopVoltage);
  in.m1Step = whole(r.iM1VoltageOffset);
  in.m1Interval = whole(r.iM1TimeOffset);
  in.lowVolTrig = (r.iLowVolTrig == 1 || r.iLowVolTrig == 2) ? r.iLowVolTrig - 1 : -1;

  in.trigVoltage = r.iTrigModeVoltage != 0;
  in.trigCurrent = r.iTrigModeCurrent != 0;
  in.trigSensor = r.iTrigModeSensor != 0;
  in.trigCloseOpen = r.iTrigModeCloseOpen != 0;
  in.trigCurrentValue = tenths(r.iTrigCurrent);

  for (int i = 0; i < kDisplaySwitchCount; ++i) {
    const uint8_t v = *displayOf(copy, i);
    // The overshoot and rebound switches show checked only for the value 1.
    in.display[i] = (i == 4 || i == 5) ? v == 1 : v != 0;
  }
  return in;
}

// Runs steps 1 to 10 and stores each value as soon as it passes. A failure at step 6 therefore
// leaves the first three titles and the factory date already changed in r.
TParamCheck CheckTitleInputs(const TParamInputs& in, TDataTableType& r, bool chinese) {
  auto title = [&](int box) -> bool {
    const QString t = in.titles[box].trimmed();
    // The limit counts GBK bytes, not characters: six common Chinese characters and one letter
    // take 13 bytes, though the QString holds only 7 units.
    if (platform::toGbk(t).size() > TTitleText::kCapacity) return false;
    titleOf(r, box).setText(t);
    return true;
  };
  // Both title loops step through the enumerators, which must stay consecutive and in the order of
  // kTitleSteps and kTitleMessages.
  for (int box = titleXHGG; box <= titleCCBH; ++box)
    if (!title(box)) return failed(kTitleSteps[box], kTitleMessages[box], chinese);
  int year = 0, month = 0, day = 0;
  if (!wholeIn(in.year, 1900, 2099, &year)) return failed(4, kYearMessage, chinese);
  // 1900 to 2099 becomes 0 to 199, which fits the byte.
  r.iSetY = static_cast<uint8_t>(year - 1900);
  if (!wholeIn(in.month, 1, 12, &month) || !wholeIn(in.day, 1, 31, &day))
    return failed(5, kDateMessage, chinese);
  r.iSetM = static_cast<uint8_t>(month);
  r.iSetD = static_cast<uint8_t>(day);
  for (int box = titleSYDD; box <= titleBZ; ++box)
    if (!title(box)) return failed(kTitleSteps[box], kTitleMessages[box], chinese);
  return {};
}

// r must come in filled, because inputs without a valid choice fall back on its values. A failure
// returns the step's number and message and leaves what earlier steps stored in place, so a caller
// that needs all or nothing has to pass a copy.
TParamCheck CheckParamInputs(const TParamInputs& in, TDataTableType& r, int featureNibble, bool chinese) {
  TParamCheck c = CheckTitleInputs(in, r, chinese);
  if (!c.ok()) return c;
  long v = 0;

  // 11: the test length; up to 20.0 s at 10 kS/s on instruments with the feature.
  const bool longTests = featureNibble != 0 && in.rate10k;
  {
    float s = 0;
    if (!numberIn(in.testTime, 0.1f, longTests ? 20.0f : 9.9f, &s))
      return failed(11, featureNibble == 0 ? kTestTime : in.rate10k ? kTestTime10k : kTestTime100k, chinese);
    // Tenths of a second in one byte: the longest test, 20.0 s, gives 200.
    r.iM3TestTime = static_cast<uint8_t>(roundEven(double(s) * 10));
  }
  r.bTimeBase = in.rate10k ? 1 : 0;
  if (in.timeInterval >= 0) r.iTimeInterval = static_cast<uint8_t>(in.timeInterval + 1);
  // Has to be stored before step 17, because the later steps read r.iTestMode to decide which
  // fields the test uses.
  if (in.testMode >= 1 && in.testMode <= 4) r.iTestMode = static_cast<uint8_t>(in.testMode);
  if (in.breaks >= 1 && in.breaks <= 3) r.iDuanKouShu = static_cast<uint8_t>(in.breaks);
  // Sensor kind 2 shows as the calibrated-stroke button and stays 2 while
  // that button stays chosen.
  if (in.resSetUp == 0)
    r.iResSetUp = 0;
  else if (in.resSetUp == 1)
    r.iResSetUp = r.iResSetUp == 2 ? 2 : 1;
  else
    r.iResSetUp = 2;

  // 12, 13: the travel sensor.
  float mm = 0;
  if (!numberIn(in.resLength, 0.1f, 999.9f, &mm)) return failed(12, kResLength, chinese);
  // Tenths of a millimetre: 50.0 is stored as 500.
  r.iTestResLength = static_cast<int32_t>(roundEven(double(mm) * 10));
  if (!numberIn(in.resDistance, 0.1f, 999.9f, &mm)) return failed(13, kResDistance, chinese);
  r.iTestResDistance = static_cast<int32_t>(roundEven(double(mm) * 10));
  // The editable list wins when both lists hold a choice; with neither, the code and the page stay
  // as they were.
  if (in.speedEditable >= 0 && in.speedEditable < kEditableSpeedItems) {
    r.iOutSddyS = EditableSpeedCode(in.speedEditable);
    r.iSpeedPage = 1;
  } else if (in.speedFixed >= 0 && in.speedFixed < kFixedSpeedItems) {
    r.iOutSddyS = FixedSpeedCode(in.speedFixed);
    r.iSpeedPage = 0;
  }

  // 14 to 16: the editable speed definitions.
  using Box = std::pair<const QString*, int32_t*>;
  const Box times[] = {{&in.tt11, &r.iTT11}, {&in.tt12, &r.iTT12}, {&in.tt2, &r.iTT2}};
  const Box travels[] = {{&in.ss11, &r.iSS11}, {&in.ss12, &r.iSS12}, {&in.ss2, &r.iSS2}};
  const Box percents[] = {
      {&in.pp11, &r.iPP11}, {&in.pp12, &r.iPP12}, {&in.pp21, &r.iPP21}, {&in.pp22, &r.iPP22}};
  for (const Box& b : times) {
    // Times are stored in hundredths and the travels and percentages below in tenths: 12.5 becomes
    // 1250 here and 125 there.
    if (!definitionIn(*b.first, 100, &v)) return failed(14, kDefTime, chinese);
    *b.second = static_cast<int32_t>(v);
  }
  for (const Box& b : travels) {
    if (!definitionIn(*b.first, 10, &v)) return failed(15, kDefTravel, chinese);
    *b.second = static_cast<int32_t>(v);
  }
  for (const Box& b : percents) {
    if (!definitionIn(*b.first, 10, &v)) return failed(16, kDefPercent, chinese);
    *b.second = static_cast<int32_t>(v);
  }
  // Items 0 to 2 become the codes 1 to 3; for another item the record's low nibble is kept.
  const int source = in.sourceMode >= 0 && in.sourceMode <= 2 ? in.sourceMode + 1 : (r.iSourceMode & 0x0F);
  // Item 1 with the holding coil gives 2 | 10h = 12h. With featureNibble 0 the coil bit is cleared
  // whatever the box says.
  r.iSourceMode = static_cast<uint8_t>(source | (featureNibble != 0 && in.holdingCoil ? 0x10 : 0));

  // Steps 17 to 24 check only the fields the test as chosen runs with: the
  // internal power's voltage when the program sets it (internal power, its
  // box not locked by the instrument's power option), the pulse of an
  // operation that closes or opens, the delays of the chosen sequence, and
  // the minimum-trip ramp in the minimum-trip mode (unless locked with the
  // voltage). A test read from the instrument may hold 0 in the others, some
  // of them in locked boxes.
  int op = in.operateMode >= 0 && in.operateMode <= 4 ? in.operateMode : 5;
  if (r.iTestMode == 1 && op > 1) op = 0;  // a min-trip test only closes or opens

  // 17: the internal power.
  if (!storeRounded(source == 1 && !in.voltagesLocked, in.setVoltage, 15, 260, r.iSetVoltage))
    return failed(17, kSetVoltage, chinese);
  r.iOperateMode = static_cast<uint8_t>(op);

  // 18 to 20: the sequence.
  if (!storeRounded(op != 1, in.closeTime, 1, 9900, r.iCloseTime)) return failed(18, kCloseTime, chinese);
  if (!storeRounded(op != 0, in.openTime, 1, 9900, r.iOpenTime)) return failed(19, kOpenTime, chinese);
  // With operation 4, for example, only its two delays can fail; a bad text in another delay box
  // is passed over and the stored value stays.
  for (int d = 0; d < kDelayBoxCount; ++d)
    if (!storeRounded(delayUsedBy(d, op), in.delays[d], 1, 999, delayOf(r, d)))
      return failed(20, delayStartsWithClose(d) ? kCloseDelay : kOpenDelay, chinese);

  // 21 to 24: the minimum-trip ramp.
  const bool ramp = r.iTestMode == 1 && !in.voltagesLocked;
  if (!storeRounded(ramp, in.m1Start, 15, 220, r.iM1StartVoltage)) return failed(21, kStartVoltage, chinese);
  if (roundedIn(in.m1Stop, 15, 220, &v) && v >= r.iM1StartVoltage)
    r.iM1StopVoltage = static_cast<int32_t>(v);
  else if (ramp)
    return failed(22, kStopVoltage, chinese);
  if (!storeRounded(ramp, in.m1Step, 1, 9, r.iM1VoltageOffset)) return failed(23, kVoltageStep, chinese);
  if (!storeRounded(ramp, in.m1Interval, 1, 9, r.iM1TimeOffset)) return failed(24, kStepInterval, chinese);
  if (in.lowVolTrig == 0 || in.lowVolTrig == 1) r.iLowVolTrig = static_cast<uint8_t>(in.lowVolTrig + 1);
  r.iTrigModeVoltage = in.trigVoltage ? 1 : 0;
  r.iTrigModeCurrent = in.trigCurrent ? 1 : 0;
  r.iTrigModeSensor = in.trigSensor ? 1 : 0;
  r.iTrigModeCloseOpen = in.trigCloseOpen ? 1 : 0;

  // 25: the trigger current.
  float amps = 0;
  // Checked in every mode, whatever the four trigger switches say; 2.5 A is stored as 25.
  if (!numberIn(in.trigCurrentValue, 0.1f, 9.9f, &amps)) return failed(25, kTrigCurrent, chinese);
  r.iTrigCurrent = static_cast<int32_t>(roundEven(double(amps) * 10));
  // Writes back only 0 or 1. A stored 2 becomes 1 for most switches but 0 for places 4 and 5,
  // which show as unchecked unless the value is 1.
  for (int i = 0; i < kDisplaySwitchCount; ++i) *displayOf(r, i) = in.display[i] ? 1 : 0;
  // Must come after the number of breaks is stored, since the channels follow from it.
  SwitchChannelsByBreaks(r);
  return {};
}

// Looks for characters outside 32 to 127, the ones EncodeTitleChars leaves out, so true means a
// title would lose characters in the title block. Empty titles give false.
bool TitlesHoldNonAscii(const TDataTableType& r) {
  for (int b = 0; b < kTitleBoxCount; ++b)
    for (const QChar ch : titleOf(r, b).text())
      if (ch.unicode() < 32 || ch.unicode() > 127) return true;
  return false;
}

}  // namespace brevik
