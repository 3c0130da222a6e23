/*
 * Checks the texts that a measurement turns into for display: winding codes and mode names first,
 * then the group text built from them, then whole grid and index rows with their headers. The last
 * test goes through the status bytes that count as faults.
 */
#include "records/record_rows.h"

#include <gtest/gtest.h>

using namespace ratoxa;

TEST(RecordRows, WindingCodesAndModes) {
  const char* high[] = {"D", "Y", "Yn", "Zn", "Z", "Z", "Z"};
  const char* low[] = {"d", "y", "yn", "zn", "z", "z", "z"};
  // 0 to 3 have codes of their own. 4 is Z, and values outside the list, here 5 and -1, give Z as
  // well.
  const int pos[] = {0, 1, 2, 3, 4, 5, -1};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(WindingCode(true, pos[i]), high[i]);
    EXPECT_EQ(WindingCode(false, pos[i]), low[i]);
  }
  EXPECT_EQ(WorkTypeText(0), QString::fromUtf8("单相"));
  EXPECT_EQ(WorkTypeText(1), QString::fromUtf8("Z型"));
  EXPECT_EQ(WorkTypeText(2), QString::fromUtf8("三相测试"));
}

TEST(RecordRows, GroupTextWithAndWithoutWindings) {
  TSampleData d;
  d.GroupSerial = "11";
  EXPECT_EQ(GroupFieldText(d), "11");
  EXPECT_EQ(GroupCellText(d), "11");
  d.Rest.Line1 = "Y";
  EXPECT_EQ(GroupFieldText(d), "11");  // both codes are needed
  d.Rest.Line2 = "d";
  // The field puts a blank before the group number, the grid cell a hyphen.
  EXPECT_EQ(GroupFieldText(d), "Y/d 11");
  EXPECT_EQ(GroupCellText(d), "Y/d-11");
}

TEST(RecordRows, GridRows) {
  TSampleData d;
  d.DefineChange = "25.0000";
  d.GroupSerial = "11";
  d.Step = "3";
  d.Pole = QString::fromUtf8("减极性");
  d.KAB = "1";
  d.KBC = "2";
  d.KCA = "3";
  d.Eab = "4";
  d.Ebc = "5";
  d.Eca = "6";
  // Filled by position with texts only, so swapped members would still compile. Tester, site and
  // device come in that order here, while the row shows the device first, in cells 11 to 13.
  d.Rest = {QString::fromUtf8("三相测试"), "D", "yn", "35.00", "10.50", "2.5", "5", "Li", "Sub", "T-1",
            "26-03-01 08:15:00"};
  const QStringList row = SampleRowCells(d, 1);
  ASSERT_EQ(row.size(), 21);
  ASSERT_EQ(SampleGridHeader().size(), 21);
  EXPECT_EQ(row[0], " 1");
  EXPECT_EQ(row[2], "D/yn-11");
  EXPECT_EQ(row[4], QString::fromUtf8("减极性"));
  EXPECT_EQ(row[10], "6");
  EXPECT_EQ(row[11], "T-1");
  EXPECT_EQ(row[12], "Li");
  EXPECT_EQ(row[13], "Sub");
  EXPECT_EQ(row[14], "26-03-01 08:15:00");
  EXPECT_EQ(row[15], QString::fromUtf8("三相测试"));
  EXPECT_EQ(row[19], "5");
  EXPECT_EQ(row[20], "D/yn");
  EXPECT_EQ(SampleRowCells(d, 12)[0], "12");
  EXPECT_EQ(SampleGridHeader()[20], QString::fromUtf8("接线方式"));
  EXPECT_EQ(IndexRowCells(d, 2), QStringList({" 2", "26-03-01 08:15:00", "T-1"}));
  EXPECT_EQ(IndexGridHeader(), QStringList({QString::fromUtf8("序号"), QString::fromUtf8("测试时间"),
                                            QString::fromUtf8("设备编号")}));
}

TEST(RecordRows, FaultStatusCodes) {
  // Covers all values of a byte, so a code added to or lost from the set is noticed.
  for (int s = 0; s < 256; ++s) {
    const bool fault = s == 3 || s == 4 || s == 5 || s == 6 || s == 32 || s == 49 || s == 50 || s == 52 || s == 55;
    EXPECT_EQ(IsFaultStatus(static_cast<quint8>(s)), fault) << s;
  }
}
