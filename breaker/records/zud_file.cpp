/*
 * Converts a test between the global program state and the .zud format, a 4000-byte head followed
 * by zero, two or three sample arrays. Saving gathers the globals into a ZudContents, builds all
 * bytes in memory and hands them to an atomic write. Loading goes the other way: the head is read
 * and checked, the arrays it calls for are read, and the globals change after everything has
 * succeeded. Mode, length and time base decide which arrays exist and how long they are, so both
 * directions use the same helpers for this. The builder and the reader must be changed together,
 * as they share the offsets.
 */
#include "records/zud_file.h"

#include "platform/atomic_file.h"
#include "platform/c_format.h"
#include "platform/message_box.h"
#include "records/byte_order.h"
#include "records/program_state.h"
#include "records/sample_arrays.h"
#include "records/settings.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <utility>

namespace brevik {
namespace {

// Places of the fields in the head.
constexpr int kTitlePlaces[8] = {71, 84, 97, 113, 126, 139, 152, 165};
// Year, month and day at 110 to 112, in the gap between the third title block, which ends at 109,
// and the fourth at 113.
constexpr int kFactoryDate = 110;
// Six bytes, 178 to 183, from the year down to the second.
constexpr int kTestDate = 178;
constexpr int kMinTrip = 184;
constexpr int kSampleRate = 185;
constexpr int kInterPower = 186;
// This flag and the resolution take the last two bytes of the head, far from the other fields.
constexpr int kLittleEndian = 3998;
constexpr int kResolution = 3999;

// Pointers to the titles, in the order of kTitlePlaces; a change of order here moves titles within
// the file. R may be const, which makes the pointers const too, so one list serves the builder and
// the reader. They point into r and are good as long as it lives.
template <class R>
std::array<decltype(&std::declval<R&>().strSetXHGG), 8> titlesOf(R& r) {
  return {&r.strSetXHGG, &r.strSetZZDW, &r.strSetCCBH, &r.strSetSYDD,
          &r.strSetSYDW, &r.strSetSYRY, &r.strSetSYYQ, &r.strSetBZ};
}

// The order is the file order: entry i is stored at 16 + 2 * i. The entries share one pointer
// type, so a field of another width would not compile here.
template <class R>
std::array<decltype(&std::declval<R&>().iTT11), 10> definitionsOf(R& r) {
  return {&r.iTT11, &r.iTT12, &r.iTT2, &r.iSS11, &r.iSS12,
          &r.iSS2,  &r.iPP11, &r.iPP12, &r.iPP21, &r.iPP22};
}

// Stored at 42 + 2 * i, so the two voltages at the end land at 58 and 60.
template <class R>
std::array<decltype(&std::declval<R&>().iOpenTime), 10> timesOf(R& r) {
  return {&r.iOpenTime,           &r.iCloseTime,           &r.iOpenCloseDelay,
          &r.iCloseOpenDelay,     &r.iOpenCloseOpenDelay1, &r.iOpenCloseOpenDelay2,
          &r.iCloseOpenCloseDelay1, &r.iCloseOpenCloseDelay2, &r.iM1StartVoltage,
          &r.iM1StopVoltage};
}

QString text2(const char* chinese, const char* english) { return LangText(chinese, english); }

ZudLoadResult fail(ZudError e, const QString& detail) { return ZudLoadResult{e, detail}; }

// Reads exactly n bytes; false on a short read or an error.
bool readExactly(QIODevice& f, char* to, qint64 n) {
  // A device may hand over less than was asked for, so the loop goes on until n bytes are there. A
  // result of 0 or below ends it, and what was read by then stays in the buffer.
  qint64 done = 0;
  while (done < n) {
    const qint64 got = f.read(to + done, n - done);
    if (got <= 0) return false;
    done += got;
  }
  return true;
}

}  // namespace

// Stored bytes of one array, without the overhead it has in memory. Length 3 gives 6000 with the
// time base set and 60000 without. A length byte of 255 still gives just 5100000, well within an
// int.
int ZudArrayBytes(const TDataTableType& r) { return r.iM3TestTime * (r.bTimeBase ? 2000 : 20000); }

// Mode 1 stores no arrays, mode 2 current and contacts, modes 3 and 4 travel as well. Other modes
// give false throughout, so their array count is 0.
bool ZudStoresCurrent(uint8_t mode) { return mode >= 2 && mode <= 4; }
bool ZudStoresTravel(uint8_t mode) { return mode == 3 || mode == 4; }
bool ZudStoresContacts(uint8_t mode) { return mode >= 2 && mode <= 4; }
int ZudArrayCount(uint8_t mode) {
  return int(ZudStoresCurrent(mode)) + int(ZudStoresTravel(mode)) + int(ZudStoresContacts(mode));
}

// Caps an array at 200 * 2000 = 400000 bytes or 99 * 20000 = 1980000 bytes.
int MaxTestLength(bool tenthMs) { return tenthMs ? 200 : 99; }

QByteArray BuildZudHead(const TDataTableType& r, uint8_t minTripVoltage, bool littleEndian,
                        uint8_t resolution) {
  // Starting from zeros gives the bytes that are not set below, such as 5, 36, 40 and 187 to 3997,
  // a fixed value.
  QByteArray head(kZudHeadSize, '\0');
  uint8_t* h = reinterpret_cast<uint8_t*>(head.data());
  h[1] = r.iTestMode;
  h[2] = r.iM3TestTime;
  h[3] = r.bTimeBase;
  h[4] = r.iDuanKouShu;
  h[6] = r.iResSetUp;
  // Two-byte values go high byte first: 750 becomes 2, 238.
  WriteBE16(h + 7, r.iTestResLength);
  WriteBE16(h + 9, r.iTestResDistance);
  WriteBE16(h + 11, r.iTestResAdd);
  WriteBE16(h + 13, r.iOutSddyS);
  h[15] = r.iSpeedPage;
  const auto defs = definitionsOf(r);
  for (int i = 0; i < 10; ++i) WriteBE16(h + 16 + 2 * i, *defs[i]);
  h[37] = r.iSourceMode;
  WriteBE16(h + 38, r.iSetVoltage);
  h[41] = r.iOperateMode;
  const auto times = timesOf(r);
  for (int i = 0; i < 10; ++i) WriteBE16(h + 42 + 2 * i, *times[i]);
  h[62] = r.iM1VoltageOffset;
  h[63] = r.iM1TimeOffset;
  h[64] = r.iLowVolTrig;
  // A fixed 1 that the reader skips.
  h[65] = 1;
  h[66] = r.iTrigModeVoltage;
  h[67] = r.iTrigModeCurrent;
  h[68] = r.iTrigModeSensor;
  h[69] = r.iTrigModeCloseOpen;
  // One byte in the file, so just the low eight bits are kept.
  h[70] = static_cast<uint8_t>(r.iTrigCurrent & 0xFF);
  const auto titles = titlesOf(r);
  for (int i = 0; i < 8; ++i) {
    uint8_t* t = h + kTitlePlaces[i];
    // The length may be 13 while 12 characters are copied. The reader copes with this by leaving
    // the thirteenth at zero. Characters beyond the length are written as well.
    t[0] = std::min<uint8_t>(titles[i]->len, TTitleText::kCapacity);
    std::memcpy(t + 1, titles[i]->chars, kZudTitleBytes - 1);
  }
  h[kFactoryDate] = r.iSetY;
  h[kFactoryDate + 1] = r.iSetM;
  h[kFactoryDate + 2] = r.iSetD;
  // A year outside 2000..2255 (a test never dated) is stored as 0.
  const int year = r.TestDate.Year;
  // 2026 is stored as 26. A stored 0 reads back as the year 2000.
  h[kTestDate] = (year >= 2000 && year <= 2255) ? static_cast<uint8_t>(year - 2000) : 0;
  h[kTestDate + 1] = static_cast<uint8_t>(r.TestDate.Month);
  h[kTestDate + 2] = static_cast<uint8_t>(r.TestDate.Day);
  h[kTestDate + 3] = static_cast<uint8_t>(r.TestDate.Hour);
  h[kTestDate + 4] = static_cast<uint8_t>(r.TestDate.Minute);
  h[kTestDate + 5] = static_cast<uint8_t>(r.TestDate.Second);
  h[kMinTrip] = minTripVoltage;
  h[kSampleRate] = r.SampleRate;
  h[kInterPower] = r.InterPowerMode;
  h[kLittleEndian] = littleEndian ? 1 : 0;
  h[kResolution] = resolution;
  return head;
}

QByteArray BuildZudFile(const ZudContents& c) {
  const uint8_t mode = c.record.iTestMode;
  const int n = ZudArrayBytes(c.record);
  QByteArray file = BuildZudHead(c.record, c.minTripVoltage, c.littleEndian, c.resolution);
  const int arrays = ZudArrayCount(mode);
  file.reserve(kZudHeadSize + arrays * n);
  // Appends one array. One that is empty or no longer than its head part becomes n zeros, a longer
  // one is cut at n.
  auto put = [&](const QByteArray& a) {
    // Exactly n bytes from byte 6 on, so no array shifts the next.
    const int have = std::max(0, std::min<int>(n, a.size() - kArrayHead));
    if (have > 0) file.append(a.constData() + kArrayHead, have);
    if (have < n) file.append(QByteArray(n - have, '\0'));
  };
  // The file has no markers between arrays, so this order must match the one in ReadZud.
  if (ZudStoresCurrent(mode)) put(c.current);
  if (ZudStoresTravel(mode)) put(c.travel);
  if (ZudStoresContacts(mode)) put(c.contacts);
  return file;
}

// Gives an empty string when the values are usable. The mode is checked first, so the cast to
// uint8_t below sees 1 to 4. The length matters only where arrays are stored: mode 1 passes with
// length 0. The message shows tenths, so 100 at time base 0 is reported as 10.0.
QString TestRangeProblem(int mode, int length, int timeBase) {
  if (mode < 1 || mode > 4) return text2("试验类型 %1 无效。", "Invalid test mode %1.").arg(mode);
  if (timeBase < 0 || timeBase > 1)
    return text2("采样率标志 %1 无效。", "Invalid sampling flag %1.").arg(timeBase);
  if (ZudArrayCount(static_cast<uint8_t>(mode)) > 0 && (length < 1 || length > MaxTestLength(timeBase != 0)))
    return text2("测量时间 %1 无效。", "Invalid test length %1.").arg(length / 10.0, 0, 'f', 1);
  return QString();
}

// Expects the device at its start, because the size checks count from there. Work is done on a
// local ZudContents that moves to out at the very end, so an error leaves out untouched. Fields
// that the file does not supply, such as SampleRate, come from base.
ZudLoadResult ReadZud(QIODevice& f, const TDataTableType& base, ZudContents* out) {
  const qint64 size = f.size();
  QByteArray headBytes(kZudHeadSize, '\0');
  if (size < kZudHeadSize || !readExactly(f, headBytes.data(), kZudHeadSize)) {
    // A file that is long enough but could not be read is a read error; a shorter one is damaged,
    // and the message gives both sizes.
    if (size >= kZudHeadSize) return fail(ZudError::ReadError, QString());
    return fail(ZudError::Damaged,
                text2("文件不完整（%1 字节，应至少 %2 字节）。",
                      "The file is incomplete (%1 bytes, at least %2 expected).")
                    .arg(size).arg(kZudHeadSize));
  }
  const uint8_t* h = reinterpret_cast<const uint8_t*>(headBytes.constData());

  // Check what sizes the arrays before anything is allocated.
  const uint8_t mode = h[1], length = h[2], timeBase = h[3];
  const QString problem = TestRangeProblem(mode, length, timeBase);
  if (!problem.isEmpty()) return fail(ZudError::Damaged, problem);
  const int arrays = ZudArrayCount(mode);

  ZudContents c;
  TDataTableType& r = c.record;
  // Must come before the fields are read, or it would overwrite them.
  r = base;
  r.iTestMode = mode;
  r.iM3TestTime = length;
  r.bTimeBase = timeBase;
  r.iDuanKouShu = h[4];
  r.iResSetUp = h[6];
  r.iTestResLength = ReadBE16(h + 7);
  r.iTestResDistance = ReadBE16(h + 9);
  r.iTestResAdd = ReadBE16(h + 11);
  r.iOutSddyS = ReadBE16(h + 13);
  r.iSpeedPage = h[15];
  const auto defs = definitionsOf(r);
  for (int i = 0; i < 10; ++i) *defs[i] = ReadBE16(h + 16 + 2 * i);
  r.iSourceMode = h[37];
  r.iSetVoltage = ReadBE16(h + 38);
  r.iOperateMode = h[41];
  const auto times = timesOf(r);
  for (int i = 0; i < 10; ++i) *times[i] = ReadBE16(h + 42 + 2 * i);
  r.iM1VoltageOffset = h[62];
  r.iM1TimeOffset = h[63];
  r.iLowVolTrig = h[64];
  r.iTrigModeVoltage = h[66];
  r.iTrigModeCurrent = h[67];
  r.iTrigModeSensor = h[68];
  r.iTrigModeCloseOpen = h[69];
  r.iTrigCurrent = h[70];
  const auto titles = titlesOf(r);
  for (int i = 0; i < 8; ++i) {
    const uint8_t* t = h + kTitlePlaces[i];
    TTitleText& title = *titles[i];
    // Clears all the characters first, because the copy below fills 12 of the 13 and base may have
    // held a longer title.
    std::memset(title.chars, 0, sizeof title.chars);
    std::memcpy(title.chars, t + 1, kZudTitleBytes - 1);
    // A length above the capacity is clamped; the file keeps 12 characters,
    // so a thirteenth stays empty rather than keeping another test's byte.
    title.len = std::min<uint8_t>(t[0], TTitleText::kCapacity);
  }
  r.iSetY = h[kFactoryDate];
  r.iSetM = h[kFactoryDate + 1];
  r.iSetD = h[kFactoryDate + 2];
  r.TestDate.Year = static_cast<uint16_t>(h[kTestDate] + 2000);
  r.TestDate.Month = h[kTestDate + 1];
  r.TestDate.Day = h[kTestDate + 2];
  r.TestDate.Hour = h[kTestDate + 3];
  r.TestDate.Minute = h[kTestDate + 4];
  r.TestDate.Second = h[kTestDate + 5];
  c.minTripVoltage = h[kMinTrip];
  r.InterPowerMode = h[kInterPower];
  // The channel flags are not in the file. They follow from iDuanKouShu, which must have been read
  // by now.
  SwitchChannelsByBreaks(r);
  c.littleEndian = h[kLittleEndian] != 0;
  // 0 and 1 mean 1, anything higher means 2, so the interval set next is 1 or 2 for any byte.
  c.resolution = h[kResolution] < 2 ? 1 : 2;
  r.iTimeInterval = c.resolution;

  const int n = ZudArrayBytes(r);
  // For mode 3, length 2 and time base 1 this is 4000 + 3 * 4000 = 16000. Files may be longer, as
  // the comparison below refuses shorter ones only. It comes before the arrays are allocated, so a
  // cut file costs no large buffers.
  const qint64 needed = kZudHeadSize + static_cast<qint64>(arrays) * n;
  if (size < needed)
    return fail(ZudError::Damaged,
                text2("文件不完整（%1 字节，应至少 %2 字节）。",
                      "The file is incomplete (%1 bytes, at least %2 expected).")
                    .arg(size).arg(needed));
  // Puts the n bytes behind kArrayHead, where put in BuildZudFile takes them from, and leaves the
  // bytes around them zero. A failed allocation becomes a result, so the caller can tell the user.
  auto readArray = [&](QByteArray& a) -> ZudLoadResult {
    try {
      a = QByteArray(n + kArrayOverhead, '\0');
    } catch (const std::bad_alloc&) {
      return fail(ZudError::OutOfMemory, QString());
    }
    if (!readExactly(f, a.data() + kArrayHead, n)) return fail(ZudError::ReadError, QString());
    return ZudLoadResult{};
  };
  ZudLoadResult res;
  // Reading is sequential, so the order is that of the file. An array the mode does not store
  // stays empty in c.
  if (ZudStoresCurrent(mode) && !(res = readArray(c.current)).ok()) return res;
  if (ZudStoresTravel(mode) && !(res = readArray(c.travel)).ok()) return res;
  if (ZudStoresContacts(mode) && !(res = readArray(c.contacts)).ok()) return res;
  // With a null out the file is checked in full and the contents are dropped.
  if (out) *out = std::move(c);
  return ZudLoadResult{};
}

ZudLoadResult ReadZudFile(const QString& path, const TDataTableType& base, ZudContents* out) {
  QFile f(path);
  // Told apart from other failures because LoadTestFile shows no message for it. A folder or a
  // pipe does exist, so it goes on to the next check.
  if (!f.exists()) return fail(ZudError::Missing, QString());
  // A named pipe or a device is refused at once instead of waiting on it.
  QString why;
  if (!platform::openForReading(f, &why)) return fail(ZudError::ReadError, why);
  return ReadZud(f, base, out);
}

ZudLoadResult ParseZudBytes(const QByteArray& bytes, const TDataTableType& base, ZudContents* out) {
  // QBuffer wants a pointer to a non-const array, hence the copy, which has to outlive the buffer.
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  return ReadZud(buffer, base, out);
}

// The record is copied and stays unchanged; the year is reduced to one byte in the head alone.
// When the write fails, the reason is passed on through error.
bool SaveTestFile(const QString& fileName, QString* error) {
  ZudContents c;
  c.record = gTestRecord;
  c.minTripVoltage = giMinTripVoltage;
  c.littleEndian = gbLittleEndian;
  c.resolution = giResolution;
  // The raw arrays hold the test as it was taken; the working arrays may be
  // a reduced view of them.
  c.current = gRawCurrent.isEmpty() ? gCurrentData : gRawCurrent;
  // The choice is made for each array by itself, so a test without raw travel still saves its
  // working travel.
  c.travel = gRawTravel.isEmpty() ? gTravelData : gRawTravel;
  c.contacts = gRawContacts.isEmpty() ? gContactData : gRawContacts;
  return platform::writeFileAtomically(fileName, BuildZudFile(c), error);
}

bool LoadTestFile(const QString& fileName) {
  ZudContents c;
  // The current record serves as the base, so what the file does not supply carries over from it.
  const ZudLoadResult res = ReadZudFile(fileName, gTestRecord, &c);
  switch (res.error) {
    case ZudError::None:
      break;
    case ZudError::Missing:
      // No box here; the caller reports it in its own words.
      return false;
    case ZudError::OutOfMemory:
      platform::messageBox(nullptr, text2("系统可用内存不够！", "System memory is not enough!"),
                           ProductTitle(), platform::MsgIcon::Error, platform::MbOk);
      return false;
    case ZudError::ReadError:
    case ZudError::Damaged: {
      QString text = text2("读数据文件出错！", "Failed to read file!");
      // The detail goes on a line of its own below the general text, and is left out when the
      // reader had none.
      if (!res.detail.isEmpty()) text += QStringLiteral("\r\n") + res.detail;
      platform::messageBox(nullptr, text, ProductTitle(), platform::MsgIcon::Information, platform::MbOk);
      return false;
    }
  }
  // From here on nothing can be refused, so the globals change together and a failed load leaves
  // the previous test whole.
  gTestRecord = c.record;
  giMinTripVoltage = c.minTripVoltage;
  gbLittleEndian = c.littleEndian;
  giResolution = c.resolution;
  // The arrays of the test before go, those the mode does not store too.
  gCurrentData = gRawCurrent = c.current;
  gTravelData = gRawTravel = c.travel;
  gContactData = gRawContacts = c.contacts;
  // Filtered curves and marks belong to the previous test and would not fit the new arrays.
  gFilteredCurrent.clear();
  gFilteredTravel.clear();
  std::fill(std::begin(gCurveMarks), std::end(gCurveMarks), 0);
  // The working arrays now equal the raw ones, so no reduced view is in place.
  gbDecimated = false;
  return true;
}

}  // namespace brevik
