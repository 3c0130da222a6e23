/*
 * Derives the texts shown in the grids and result fields from a TSampleData, and maps list
 * positions, test types and status codes. The column order of SampleGridHeader and SampleRowCells
 * is also relied on by the record files and the report, which address columns by number, so a
 * moved column has to be moved in all of them. IndexRowCells gives the short form of the same
 * record.
 */
#include "records/record_rows.h"

#include "platform/c_format.h"

namespace ratoxa {

QString WindingCode(bool highSide, int position) {
  static const char* const kHigh[] = {"D", "Y", "Yn", "Zn", "Z"};
  static const char* const kLow[] = {"d", "y", "yn", "zn", "z"};
  // Whatever lies outside 0 to 3 takes entry 4, which keeps the index inside the arrays; the
  // position -1 for no selection thus also gives "Z" or "z".
  const int i = position >= 0 && position <= 3 ? position : 4;
  return QLatin1String(highSide ? kHigh[i] : kLow[i]);
}

QString WorkTypeText(int testType) {
  switch (testType) {
    case 0: return QString::fromUtf8("单相");
    case 1: return QString::fromUtf8("Z型");
    case 2: return QString::fromUtf8("三相测试");
    default: return QString();
  }
}

QString GroupFieldText(const TSampleData& d) {
  // One winding code alone is not shown: unless both are set, the field falls back to the bare
  // group number.
  if (!d.Rest.Line1.isEmpty() && !d.Rest.Line2.isEmpty())
    return d.Rest.Line1 + "/" + d.Rest.Line2 + " " + d.GroupSerial;
  return d.GroupSerial;
}

QString GroupCellText(const TSampleData& d) {
  if (!d.Rest.Line1.isEmpty() && !d.Rest.Line2.isEmpty())
    return d.Rest.Line1 + "/" + d.Rest.Line2 + "-" + d.GroupSerial;
  return d.GroupSerial;
}

QStringList SampleGridHeader() {
  return {QString::fromUtf8("序号"),     QString::fromUtf8("额定变比"), QString::fromUtf8("组别号"),
          QString::fromUtf8("分接档位"), QString::fromUtf8("试品极性"), "KAB",
          "KBC",                         "KCA",                         "Eab",
          "Ebc",                         "Eca",                         QString::fromUtf8("设备编号"),
          QString::fromUtf8("测试人员"), QString::fromUtf8("测试地点"), QString::fromUtf8("时间"),
          QString::fromUtf8("模式选择"), QString::fromUtf8("高压侧"),   QString::fromUtf8("低压侧"),
          QString::fromUtf8("每级调压"), QString::fromUtf8("总分接点"), QString::fromUtf8("接线方式")};
}

QStringList SampleRowCells(const TSampleData& d, int rowNo) {
  const TRestData& r = d.Rest;
  // The number is padded to two places, so 3 becomes a space and "3"; the file writers trim that
  // space off again. The last cell joins the winding codes without a test, so a single-phase
  // record shows just "/".
  return {platform::cformat("%2d", rowNo),
          d.DefineChange,
          GroupCellText(d),
          d.Step,
          d.Pole,
          d.KAB,
          d.KBC,
          d.KCA,
          d.Eab,
          d.Ebc,
          d.Eca,
          r.DeviceNum,
          r.TestUser,
          r.TestAdd,
          r.TestTime,
          r.WorkType,
          r.HVolt,
          r.LVolt,
          r.AdjustVolt,
          r.PointNum,
          r.Line1 + "/" + r.Line2};
}

QStringList IndexGridHeader() {
  return {QString::fromUtf8("序号"), QString::fromUtf8("测试时间"), QString::fromUtf8("设备编号")};
}

QStringList IndexRowCells(const TSampleData& d, int rowNo) {
  return {platform::cformat("%2d", rowNo), d.Rest.TestTime, d.Rest.DeviceNum};
}

bool IsFaultStatus(quint8 status) {
  switch (status) {
    // 0x31, 0x32 and 0x34 each set one of the three lowest bits on top of 0x30, and 0x37 sets all
    // three.
    case 3: case 4: case 5: case 6: case 0x20: case 0x31: case 0x32: case 0x34: case 0x37:
      return true;
    default:
      return false;
  }
}

}  // namespace ratoxa
