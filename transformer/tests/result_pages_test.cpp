/*
 * Checks both directions between instrument texts and a page's form: result and record texts
 * become field values and parameter boxes, and box values become setter commands. The field tests
 * go through Fields, which runs parseResult and applies the writes to a map in place of the
 * widgets; box values are read from the parse outcome itself. The marker "old" tells a skipped
 * field from one written empty, and some tests parse twice on one Fields to show which values
 * survive. Ids belong to a page: the same number can hold another quantity on another item's page.
 */
#include "protocol/result_pages.h"

#include "protocol/varnex_types.h"

#include <gtest/gtest.h>

using namespace varnex;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// A page's fields as the widgets hold them, prefilled with a marker so that
// an untouched field shows.
struct Fields {
  // Only the ids in resultFields get the marker. Reading f[] with any other id inserts an empty
  // string, so an expected "" proves a write only for an id of that list.
  explicit Fields(const PageRules& p) : page(p) {
    for (int id : p.resultFields) f[id] = "old";
  }
  // Writes go onto what earlier calls left in f, while last holds the newest outcome only.
  void parse(const char* text, bool record, int phase) {
    last = parseResult(page, u(text), record, phase);
    applyWrites(last, &f);
  }
  // A reference, so the rules must outlive this object.
  const PageRules& page;
  std::map<int, QString> f;
  ParseOutcome last;
};

// Dereferences without a check: use it for 1, 2, 4 and 8 only, since pageRules gives null for
// numbers such as 0 and 3.
const PageRules& page(int item) { return *pageRules(item); }

}  // namespace

TEST(ResultPages, EveryItemHasItsPage) {
  EXPECT_STREQ(pageRules(1)->className, "CDLZKDlg");
  EXPECT_STREQ(pageRules(2)->className, "CRLFXDlg");
  EXPECT_STREQ(pageRules(4)->className, "CKZSHDlg");
  EXPECT_STREQ(pageRules(8)->className, "CFZSHDlg");
  EXPECT_EQ(pageRules(0), nullptr);
  // 3 is 1 | 2, yet it selects nothing: item numbers are not combined as flags.
  EXPECT_EQ(pageRules(3), nullptr);
  EXPECT_EQ(pageRules(1)->resultFields.size(), 23u);
}

TEST(ResultPages, EmptyTextWritesAlwaysFieldsOnlyAndEmptiesBoxesOfARecord) {
  Fields p(page(1));
  p.parse("", true, 1);
  for (int id : {1013, 1019, 1022, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 1036, 1038})
    EXPECT_EQ(p.f[id], "") << id;
  // Phase 1 holds back the first six, the BC and CA cells; 1037 stays because its label is
  // missing.
  for (int id : {1014, 1015, 1020, 1021, 1023, 1024, 1037}) EXPECT_EQ(p.f[id], "old") << id;
  ASSERT_TRUE(p.last.fillBoxes);
  EXPECT_EQ(p.last.boxes.size(), 5u);
  for (auto& [id, text] : p.last.boxes) EXPECT_EQ(text, "") << id;
}

TEST(ResultPages, PlainLabelsReplaceTheFirstRowWhenFound) {
  Fields p(page(1));
  p.parse("UAB=1\r\nU=2\r\nIA=3\r\nPA=4\r\nZAB=5\r\nZ=6\r\nX=7\r\nXAB=8\r\nRAB=9\r\n", false, 1);
  // UAB= supplies 1, then the plain U= replaces it with 2.
  EXPECT_EQ(p.f[1013], "2");
  EXPECT_EQ(p.f[1019], "3");  // no "I=": IA stays
  EXPECT_EQ(p.f[1022], "4");
  EXPECT_EQ(p.f[1028], "6");
  // "X=" is looked up right after "XAB=" and wins whatever the line order.
  EXPECT_EQ(p.f[1031], "7");
  EXPECT_EQ(p.f[1034], "9");
}

TEST(ResultPages, PhaseGatesTheBcAndCaCellsOfTheMeasurementTable) {
  const char* text = "UAB=1\r\nUBC=2\r\nUCA=3\r\nIA=4\r\nIB=5\r\nIC=6\r\nPA=7\r\nPB=8\r\nPC=9\r\n"
                     "ZBC=z2\r\nZCA=z3\r\nXBC=x2\r\nXCA=x3\r\nRBC=r2\r\nRCA=r3\r\n";
  const struct {
    int phase;
    bool bc, ca;
  } cases[] = {{1, false, false}, {2, true, false}, {3, true, true}};
  for (const auto& c : cases) {
    // A fresh Fields for each phase; a shared one would let BC values from phase 2 hide a missing
    // write in phase 3.
    Fields p(page(1));
    p.parse(text, false, c.phase);
    EXPECT_EQ(p.f[1013], "1");
    EXPECT_EQ(p.f[1014], c.bc ? "2" : "old") << c.phase;
    EXPECT_EQ(p.f[1020], c.bc ? "5" : "old") << c.phase;
    EXPECT_EQ(p.f[1023], c.bc ? "8" : "old") << c.phase;
    EXPECT_EQ(p.f[1015], c.ca ? "3" : "old") << c.phase;
    EXPECT_EQ(p.f[1021], c.ca ? "6" : "old") << c.phase;
    EXPECT_EQ(p.f[1024], c.ca ? "9" : "old") << c.phase;
    // The impedance table's BC and CA rows are written by every parse.
    EXPECT_EQ(p.f[1029], "z2");
    EXPECT_EQ(p.f[1030], "z3");
    EXPECT_EQ(p.f[1032], "x2");
    EXPECT_EQ(p.f[1033], "x3");
    EXPECT_EQ(p.f[1035], "r2");
    EXPECT_EQ(p.f[1036], "r3");
  }
}

TEST(ResultPages, ShortCircuitPageOwnFields) {
  Fields p(page(1));
  p.parse("UAB= 10.5V\r\n频    率:50.00Hz\r\n相    位:79.7°\r\n功率因数:0.182\r\n"
          "阻抗电压:uk=4.40%\r\n误    差:1.20%\r\n",
          false, 1);
  EXPECT_EQ(p.f[1013], " 10.5V");  // verbatim
  EXPECT_EQ(p.f[1025], "50.00Hz");
  EXPECT_EQ(p.f[1026], u("79.7°"));
  EXPECT_EQ(p.f[1027], "0.182");
  EXPECT_EQ(p.f[1037], "uk=4.40%");
  EXPECT_EQ(p.f[1038], "1.20%");
  // Without the label the impedance voltage stays.
  p.parse("UAB=1\r\n", false, 1);
  EXPECT_EQ(p.f[1037], "uk=4.40%");
  // Unlike 1037, this field is written even when its label is missing, so the 1.20% of the first
  // parse is gone.
  EXPECT_EQ(p.f[1038], "");
  // The capacity page's label shows with the u in front here.
  p.parse("阻抗电压:u%=4.50\r\n", false, 1);
  EXPECT_EQ(p.f[1037], "u%=4.50");
}

TEST(ResultPages, ALabelWithoutLineEndGivesNothingExceptOnTheCapacityPage) {
  Fields dlzk(page(1));
  dlzk.parse("UAB=1\r\nIA=5", false, 1);
  // The value must end with CR LF. IA=5 at the end of the text has none, so the field is emptied,
  // neither "5" nor "old".
  EXPECT_EQ(dlzk.f[1019], "");
  Fields rlfx(page(2));
  rlfx.parse("IA=5\r\n判定形式:S11", false, 1);
  EXPECT_EQ(rlfx.f[1031], "S11");
}

TEST(ResultPages, CapacityPageOwnFields) {
  Fields p(page(2));
  p.parse("阻抗电压:u%=4.50\r\n负载损耗=6200W\r\n测试容量=628kVA\r\n判定容量=630kVA\r\n"
          "相    位:80\r\n功率因数:0.2\r\n判定形式:S11\r\n",
          false, 1);
  // "u%=" is cut off on this page, while the short-circuit page shows the same line as "u%=4.50".
  EXPECT_EQ(p.f[1035], "4.50");
  EXPECT_EQ(p.f[1028], "6200W");
  EXPECT_EQ(p.f[1029], "628kVA");
  EXPECT_EQ(p.f[1030], "630kVA");
  EXPECT_EQ(p.f[1031], "S11");
  EXPECT_EQ(p.f[1026], "80");  // written although hidden
  EXPECT_EQ(p.f[1027], "0.2");
  // A judgement that runs on into the test time is left empty.
  p.parse("判定形式:S11测试时间:2026\r\n", false, 1);
  EXPECT_EQ(p.f[1031], "");
}

TEST(ResultPages, NoLoadPageCoreFormRule) {
  Fields p(page(4));
  p.parse("空载电流:0.62%\r\n波形畸变:1.3%\r\n铁芯形式:三相三柱\r\n空载损耗:812W\r\n", false, 1);
  EXPECT_EQ(p.f[1031], "0.62%");
  EXPECT_EQ(p.f[1032], "1.3%");
  EXPECT_EQ(p.f[1033], u("三相三柱"));
  EXPECT_EQ(p.f[1034], "812W");
  p.parse("铁芯形式:空载损耗:\r\n", false, 1);
  // The value equals the next label, "空载损耗:", and counts as empty. One character more, as in the
  // next parse, and it is kept whole.
  EXPECT_EQ(p.f[1033], "");
  p.parse("铁芯形式:空载损耗:x\r\n", false, 1);
  EXPECT_EQ(p.f[1033], u("空载损耗:x"));
}

TEST(ResultPages, LoadLossPageOwnFields) {
  Fields p(page(8));
  p.parse("阻抗电压:uk=4.4%\r\n系数法负载损耗=6123W\r\n", false, 1);
  EXPECT_EQ(p.f[1035], "uk=4.4%");
  EXPECT_EQ(p.f[1028], "6123W");
  // 系数法负载损耗= fills 1028 only; 1030 has its own label, 电阻法负载损耗=, and is emptied without it.
  EXPECT_EQ(p.f[1030], "");
  p.parse("电阻法负载损耗=6000W\r\n", false, 1);
  EXPECT_EQ(p.f[1035], "uk=4.4%");  // when found only
  EXPECT_EQ(p.f[1030], "6000W");
}

// A box gets the text between label and unit, so "额定容量:630kVA" gives "630". The box depends on the
// page: 1008 takes the impedance voltage 4.35 for item 1, the voltage ratio 25.00 for item 4 and
// the high-voltage winding resistance 12.5 for item 8.
TEST(ResultPages, RecordFillsTheBoxesByTheirLabelsAndUnits) {
  const char* record =
      "额定电压:10.00kV\r\n额定容量:630kVA\r\n额定温度:75.0℃\r\n当前油温:20.5℃\r\n阻抗电压:4.35％\r\n"
      "电压变比:25.00\r\n电流变比:1.00\r\n低压电压:0.40kV\r\n高压线电阻:12.5mΩ\r\n低压线电阻:980uΩ\r\n";
  const struct {
    int item;
    std::map<int, const char*> boxes;
  } cases[] = {
      {1, {{1004, "10.00"}, {1005, "630"}, {1006, "75.0"}, {1007, "20.5"}, {1008, "4.35"}}},
      {2, {{1004, "10.00"}, {1005, "75.0"}, {1006, "20.5"}, {1007, "4.35"}}},
      {4, {{1004, "10.00"}, {1005, "630"}, {1006, "75.0"}, {1007, "20.5"}, {1008, "25.00"}, {1009, "1.00"},
           {1016, "0.40"}}},
      {8, {{1004, "10.00"}, {1005, "630"}, {1006, "75.0"}, {1007, "20.5"}, {1008, "12.5"}, {1009, "980"},
           {1016, "0.40"}}},
  };
  for (const auto& c : cases) {
    const ParseOutcome o = parseResult(page(c.item), u(record), true, 3);
    // Catches surplus boxes, which the loop over the expected ids would not notice.
    ASSERT_EQ(o.boxes.size(), c.boxes.size()) << c.item;
    for (auto& [id, v] : c.boxes) EXPECT_EQ(o.boxes.at(id), u(v)) << c.item << " box " << id;
  }
  // A live result does not touch the boxes.
  EXPECT_FALSE(parseResult(page(1), u(record), false, 3).fillBoxes);
  // A value without its unit runs on to the next unit and line end.
  const ParseOutcome o = parseResult(page(1), u("额定电压:10\r\n额定容量:1kVA\r\n低压电压:0.4kV\r\n"), true, 1);
  // The "kV" inside "1kVA" does not end the value, because an A follows it and not the line end;
  // the first match is after 0.4.
  EXPECT_EQ(o.boxes.at(1004), u("10\r\n额定容量:1kVA\r\n低压电压:0.4"));
  // A record without "低压电压:" empties the low-voltage box.
  EXPECT_EQ(parseResult(page(4), u("额定电压:1kV\r\n"), true, 1).boxes.at(1016), "");
}

TEST(ResultPages, SetterCommandsInBoxOrder) {
  std::map<int, QString> boxes = {{1004, "10.5"}, {1005, "630"}, {1006, "75"}, {1007, "20"}, {1008, "4.35"}};
  auto cmds = buildParamCommands(page(1), boxes);
  std::vector<QByteArray> sent;
  for (auto& c : cmds) sent.push_back(c.command);
  // Values go out as typed except the impedance voltage, which is sent times 100 without a point:
  // 4.35 becomes 435.
  EXPECT_EQ(sent, (std::vector<QByteArray>{"#V10.5\r\n", "#I630\r\n", "#T75\r\n", "#O20\r\n", "#Z435\r\n"}));

  cmds = buildParamCommands(page(2), {{1007, "8.2"}});
  ASSERT_EQ(cmds.size(), 4u);
  // A missing box still yields its command, with no value, so the count and the positions stay
  // fixed.
  EXPECT_EQ(cmds[0].command, QByteArray("#V\r\n"));
  EXPECT_EQ(cmds[1].command, QByteArray("#T\r\n"));
  EXPECT_EQ(cmds[2].command, QByteArray("#O\r\n"));
  EXPECT_EQ(cmds[3].command, QByteArray("#Z820\r\n"));
  // The scaled impedance command differs: a missing box gives 0, not a bare "#Z".
  EXPECT_EQ(buildParamCommands(page(1), {})[4].command, QByteArray("#Z0\r\n"));

  cmds = buildParamCommands(page(4), {{1008, "999.99"}, {1016, "0.4"}});
  ASSERT_EQ(cmds.size(), 7u);
  const char* prefixes4[] = {"#V", "#I", "#T", "#O", "#p", "#c", "#v"};
  // The comparison is case-sensitive, and has to be: #V and #v are different setters, as are #R
  // and #r on the load-loss page.
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(cmds[i].command.startsWith(prefixes4[i])) << i;
  // Box 1008 is a ratio here and goes out unscaled, unlike the impedance voltage in box 1008 of
  // page 1.
  EXPECT_EQ(cmds[4].command, QByteArray("#p999.99\r\n"));
  EXPECT_EQ(cmds[6].command, QByteArray("#v0.4\r\n"));

  cmds = buildParamCommands(page(8), {{1008, "1250"}, {1009, "980"}});
  const char* prefixes8[] = {"#V", "#I", "#T", "#O", "#R", "#r", "#v"};
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(cmds[i].command.startsWith(prefixes8[i])) << i;
  EXPECT_EQ(cmds[4].command, QByteArray("#R1250\r\n"));
  EXPECT_EQ(cmds[5].command, QByteArray("#r980\r\n"));
}

TEST(ResultPages, ValuesThatCouldAddACommandAreRefused) {
  // A record can put anything into a box; none of it may reach the line.
  auto cmds = buildParamCommands(page(1), {{1004, "10\r\n#C"}, {1005, "6#S11"}, {1006, "123456"}, {1007, "20"}});
  // Sent as it stands, this value would end the #V line and put #C on a line of its own.
  EXPECT_TRUE(cmds[0].refused);
  // A "#" is enough for refusal, even without a line end.
  EXPECT_TRUE(cmds[1].refused);
  EXPECT_TRUE(cmds[2].refused);  // longer than the box takes
  // Refusal is per box: the valid 20 keeps its index and is still built.
  EXPECT_FALSE(cmds[3].refused);
  EXPECT_EQ(cmds[3].command, QByteArray("#O20\r\n"));
  for (auto& c : cmds)
    if (c.refused) {
      // No bytes of a refused value remain in the command, so the flag is not the only thing
      // keeping it off the line.
      EXPECT_TRUE(c.command.isEmpty());
    }
}
