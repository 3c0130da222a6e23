/*
 * Translates between the instrument's byte layouts and the test record: the titles and factory
 * date in both directions, the test header inward only. Header and title block share the same
 * title routines, steered by a table of offsets for each layout. The block decoders check the
 * length before the first write, so short input leaves the record as it was. The overloads without
 * a record argument work on gTestRecord.
 */
#include "records/device_header.h"

#include "records/byte_order.h"
#include "records/program_state.h"
#include "records/sample_arrays.h"

#include <array>
#include <cstring>

namespace brevik {
namespace {

// The eight titles of the record in their block order.
template <class R>
auto titles(R& r) {
  // For a const record decltype yields pointers to const, so one list serves both decoding, which
  // writes the titles, and encoding, which reads them.
  return std::array<decltype(&r.strSetXHGG), 8>{&r.strSetXHGG, &r.strSetZZDW, &r.strSetCCBH,
                                                &r.strSetSYDD, &r.strSetSYDW, &r.strSetSYRY,
                                                &r.strSetSYYQ, &r.strSetBZ};
}

// Places of titles 1..8 and of the factory date within a layout.
struct TitleLayout {
  int title[8];
  int factoryDate;
};
// Titles lie 13 bytes apart, except that the three date bytes follow the third: 101 + 13 = 114,
// then 114 + 3 = 117. Each place here is the one in kBlockTitles plus 73.
constexpr TitleLayout kHeaderTitles{{75, 88, 101, 117, 130, 143, 156, 169}, 114};
constexpr TitleLayout kBlockTitles{{2, 15, 28, 44, 57, 70, 83, 96}, 41};

void decodeTitles(const uint8_t* p, const TitleLayout& layout, TDataTableType& r) {
  auto t = titles(r);
  for (int i = 0; i < 8; ++i) *t[i] = DecodeTitleChars(p + layout.title[i]);
  r.iSetY = p[layout.factoryDate];
  r.iSetM = p[layout.factoryDate + 1];
  r.iSetD = p[layout.factoryDate + 2];
}

}  // namespace

TTitleText DecodeTitleChars(const uint8_t* p) {
  TTitleText t;
  for (int i = 0; i < kTitleChars; ++i) {
    // A skipped byte takes no place in the result, so the title comes out shorter than 13
    // characters.
    if (p[i] > 95) continue;
    t.chars[t.len++] = static_cast<uint8_t>(p[i] + 32);
  }
  return t;
}

void EncodeTitleChars(const TTitleText& title, uint8_t* out) {
  // Zeros decode as blanks (0 + 32), so a short title reads back with trailing blanks.
  std::memset(out, 0, kTitleChars);
  const QByteArray b = title.bytes();
  int n = 0;
  for (int i = 0; i < b.size() && n < kTitleChars; ++i) {
    const uint8_t c = static_cast<uint8_t>(b[i]);
    if (c < 32 || c > 127) continue;
    out[n++] = static_cast<uint8_t>(c - 32);
  }
}

bool ParseDeviceHeader(const QByteArray& header, bool usb, TDataTableType& r) {
  // The highest index read below is 187, which this length covers.
  if (header.size() < kDeviceHeaderSize) return false;
  const uint8_t* h = reinterpret_cast<const uint8_t*>(header.constData());
  r.iTestMode = h[5];
  // Over USB a byte of 252 means 3, that is 0.3 s.
  r.iM3TestTime = usb ? static_cast<uint8_t>(255 - h[6]) : h[6];
  r.bTimeBase = h[7];
  r.iDuanKouShu = h[8];
  r.iResSetUp = h[10];
  r.iTestResLength = ReadBE16(h + 11);
  r.iTestResDistance = ReadBE16(h + 13);
  r.iTestResAdd = ReadBE16(h + 15);
  r.iOutSddyS = ReadBE16(h + 17);
  r.iSpeedPage = h[19];
  int32_t* defs[10] = {&r.iTT11, &r.iTT12, &r.iTT2,  &r.iSS11, &r.iSS12,
                       &r.iSS2,  &r.iPP11, &r.iPP12, &r.iPP21, &r.iPP22};
  // Ten words, high byte first, at 20, 22 and so on up to 38.
  for (int i = 0; i < 10; ++i) *defs[i] = ReadBE16(h + 20 + 2 * i);
  r.iSourceMode = h[41];
  r.iSetVoltage = ReadBE16(h + 42);
  r.iOperateMode = h[45];
  int32_t* times[10] = {&r.iOpenTime,           &r.iCloseTime,           &r.iOpenCloseDelay,
                        &r.iCloseOpenDelay,     &r.iOpenCloseOpenDelay1, &r.iOpenCloseOpenDelay2,
                        &r.iCloseOpenCloseDelay1, &r.iCloseOpenCloseDelay2, &r.iM1StartVoltage,
                        &r.iM1StopVoltage};
  for (int i = 0; i < 10; ++i) *times[i] = ReadBE16(h + 46 + 2 * i);
  r.iM1VoltageOffset = h[66];
  r.iM1TimeOffset = h[67];
  r.iLowVolTrig = h[68];
  r.iTrigModeVoltage = h[70];
  r.iTrigModeCurrent = h[71];
  r.iTrigModeSensor = h[72];
  r.iTrigModeCloseOpen = h[73];
  r.iTrigCurrent = h[74];
  // Must follow the store of the number of breaks from h[8].
  SwitchChannelsByBreaks(r);
  decodeTitles(h, kHeaderTitles, r);
  // The test year counts from 2000, whereas iSetY counts from 1900 (see LoadParamInputs).
  r.TestDate.Year = static_cast<uint16_t>(h[182] + 2000);
  r.TestDate.Month = h[183];
  r.TestDate.Day = h[184];
  r.TestDate.Hour = h[185];
  r.TestDate.Minute = h[186];
  r.TestDate.Second = h[187];
  return true;
}

bool ParseDeviceHeader(bool usb) {
  if (!ParseDeviceHeader(gHeader, usb, gTestRecord)) return false;
  gbDecimated = false;
  return true;
}

bool DecodeTitleBlock(const uint8_t* bytes, int length, TDataTableType& r) {
  if (!bytes || length < kTitleBlockSize) return false;
  decodeTitles(bytes, kBlockTitles, r);
  return true;
}

bool DecodeTitleBlock(const uint8_t* bytes, int length) {
  return DecodeTitleBlock(bytes, length, gTestRecord);
}

QByteArray EncodeTitleBlock(const TDataTableType& r) {
  // Built in the reply's layout, then its first two bytes left off.
  uint8_t block[kTitleBlockSize] = {};
  auto t = titles(r);
  for (int i = 0; i < 8; ++i) EncodeTitleChars(*t[i], block + kBlockTitles.title[i]);
  block[kBlockTitles.factoryDate] = r.iSetY;
  block[kBlockTitles.factoryDate + 1] = r.iSetM;
  block[kBlockTitles.factoryDate + 2] = r.iSetD;
  return QByteArray(reinterpret_cast<const char*>(block) + 2, kTitleBlockPayload);
}

}  // namespace brevik
