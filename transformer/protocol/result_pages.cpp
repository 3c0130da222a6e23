/*
 * Describes each test item's page as a constant table and works from that table in both
 * directions: a result or record text becomes an ordered list of field writes, and box texts
 * become setter commands. No state is kept between calls; the caller passes in the page and the
 * test phase. Order matters in the field lists, because applyWrites lets a later write to a field
 * replace an earlier one.
 */
#include "protocol/result_pages.h"

#include "protocol/command_set.h"
#include "protocol/get_mid.h"
#include "protocol/varnex_types.h"

#include "platform/c_format.h"

namespace varnex {
namespace {

using R = FieldRule;

// "UAB=" and "U=" share field 1013, so their order counts. For a text with only "U=400V", the
// first rule writes an empty value and the second then replaces it with "400V". With the two
// swapped, the empty write would win.
std::vector<FieldRules> withCommonBlock(std::vector<FieldRules> own) {
  std::vector<FieldRules> all = {
      {"UAB=", 1013, R::Always},   {"U=", 1013, R::WhenFound}, {"UBC=", 1014, R::Phase2},
      {"UCA=", 1015, R::Phase3},   {"IA=", 1019, R::Always},   {"I=", 1019, R::WhenFound},
      {"IB=", 1020, R::Phase2},    {"IC=", 1021, R::Phase3},   {"PA=", 1022, R::Always},
      {"P=", 1022, R::WhenFound},  {"PB=", 1023, R::Phase2},   {"PC=", 1024, R::Phase3},
      {"频    率:", 1025, R::Always}, {"相    位:", 1026, R::Always}, {"功率因数:", 1027, R::Always},
  };
  all.insert(all.end(), own.begin(), own.end());
  return all;
}

// Both ends are included: range(1013, 1015) gives 1013, 1014 and 1015.
std::vector<int> range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Must stay above the page tables, which copy it while they are being constructed. 1016 is left
// out because two pages use that id for a parameter box.
const std::vector<int> kCommonFields = join(range(1013, 1015), range(1019, 1027));

// Captions carry a full-width colon and record labels an ASCII one, and the impedance value ends
// at a full-width percent sign, so the two sets of strings are not interchangeable. The label of
// 1037 swallows the "u", which the prefix puts back: "阻抗电压:uk=4.1%" gives "uk=4.1%".
const PageRules kShortCircuit{
    kItemShortCircuit, "CDLZKDlg", 147, "短路阻抗", false,
    {
        {1004, "额定电压：", "kV", 8, 2, 0, BoxFilter::Numeric, "#V", false, "额定电压:", "kV\r\n"},
        {1005, "额定容量：", "kVA", 8, 2, 0, BoxFilter::Numeric, "#I", false, "额定容量:", "kVA\r\n"},
        {1006, "额定温度：", "℃", 5, 1, 0, BoxFilter::Numeric, "#T", false, "额定温度:", "℃\r\n"},
        {1007, "当前油温：", "℃", 5, 1, 0, BoxFilter::Numeric, "#O", false, "当前油温:", "℃\r\n"},
        {1008, "阻抗电压：", "%", 5, 2, 2, BoxFilter::Numeric, "#Z", true, "阻抗电压:", "％\r\n"},
    },
    withCommonBlock({
        {"ZAB=", 1028, R::Always},
        {"Z=", 1028, R::WhenFound},
        {"ZBC=", 1029, R::Always},
        {"ZCA=", 1030, R::Always},
        {"XAB=", 1031, R::Always},
        {"X=", 1031, R::WhenFound},
        {"XBC=", 1032, R::Always},
        {"XCA=", 1033, R::Always},
        {"RAB=", 1034, R::Always},
        {"R=", 1034, R::WhenFound},
        {"RBC=", 1035, R::Always},
        {"RCA=", 1036, R::Always},
        {"阻抗电压:u", 1037, R::WhenFound, "u"},
        {"误    差:", 1038, R::Always},
    }),
    join(range(1013, 1015), range(1019, 1038)),
};

// Ids have a meaning only within their page: 1005 is the rated temperature here but the rated
// capacity on the short-circuit page. A 判定形式 line that also holds "测试时间" counts as having no
// value.
const PageRules kCapacity{
    kItemCapacity, "CRLFXDlg", 148, "容量分析", true,
    {
        {1004, "额定电压：", "kV", 8, 2, 0, BoxFilter::Numeric, "#V", false, "额定电压:", "kV\r\n"},
        {1005, "额定温度：", "℃", 5, 1, 0, BoxFilter::Numeric, "#T", false, "额定温度:", "℃\r\n"},
        {1006, "当前油温：", "℃", 5, 1, 0, BoxFilter::Numeric, "#O", false, "当前油温:", "℃\r\n"},
        {1007, "阻抗电压：", "%", 5, 2, 2, BoxFilter::Numeric, "#Z", true, "阻抗电压:", "％\r\n"},
    },
    withCommonBlock({
        {"阻抗电压:u%=", 1035, R::Always},
        {"负载损耗=", 1028, R::Always},
        {"测试容量=", 1029, R::Always},
        {"判定容量=", 1030, R::Always},
        {"判定形式:", 1031, R::Always, nullptr, "测试时间"},
    }),
    join(kCommonFields, {1035, 1028, 1029, 1030, 1031}),
};

// The ratios have no unit, so their record values end at the bare CR LF. A core type that is just
// the label "空载损耗:" is taken as empty.
const PageRules kNoLoad{
    kItemNoLoad, "CKZSHDlg", 149, "空载损耗", false,
    {
        {1004, "额定高压：", "kV", 8, 2, 0, BoxFilter::Numeric, "#V", false, "额定电压:", "kV\r\n"},
        {1005, "额定容量：", "kVA", 8, 2, 0, BoxFilter::Numeric, "#I", false, "额定容量:", "kVA\r\n"},
        {1006, "额定温度：", "℃", 5, 1, 0, BoxFilter::Numeric, "#T", false, "额定温度:", "℃\r\n"},
        {1007, "当前油温：", "℃", 5, 1, 0, BoxFilter::Numeric, "#O", false, "当前油温:", "℃\r\n"},
        {1008, "电压变比：", "", 6, 2, 3, BoxFilter::Numeric, "#p", false, "电压变比:", "\r\n"},
        {1009, "电流变比：", "", 6, 2, 3, BoxFilter::Numeric, "#c", false, "电流变比:", "\r\n"},
        {1016, "  额定低压  （加压侧）：", "kV", 8, 0, 0, BoxFilter::Numeric, "#v", false, "低压电压:", "kV\r\n"},
    },
    withCommonBlock({
        {"空载电流:", 1031, R::Always},
        {"波形畸变:", 1032, R::Always},
        {"铁芯形式:", 1033, R::Always, nullptr, nullptr, "空载损耗:"},
        {"空载损耗:", 1034, R::Always},
    }),
    join(kCommonFields, range(1031, 1034)),
};

// Case tells the commands apart: "#V" and "#R" set the high-voltage side, "#v" and "#r" the
// low-voltage side.
const PageRules kLoadLoss{
    kItemLoadLoss, "CFZSHDlg", 150, "负载损耗", false,
    {
        {1004, "  额定高压  （加压侧）：", "kV", 8, 2, 0, BoxFilter::Numeric, "#V", false, "额定电压:", "kV\r\n"},
        {1005, "额定容量：", "kVA", 8, 2, 0, BoxFilter::Numeric, "#I", false, "额定容量:", "kVA\r\n"},
        {1006, "额定温度：", "℃", 5, 1, 0, BoxFilter::Numeric, "#T", false, "额定温度:", "℃\r\n"},
        {1007, "当前油温：", "℃", 5, 1, 0, BoxFilter::Numeric, "#O", false, "当前油温:", "℃\r\n"},
        {1008, "高压线电阻：", "mΩ", 6, 0, 0, BoxFilter::DigitsOnly, "#R", false, "高压线电阻:", "mΩ\r\n"},
        {1009, "低压线电阻：", "uΩ", 6, 0, 0, BoxFilter::DigitsOnly, "#r", false, "低压线电阻:", "uΩ\r\n"},
        {1016, "额定低压：", "kV", 8, 2, 0, BoxFilter::Numeric, "#v", false, "低压电压:", "kV\r\n"},
    },
    withCommonBlock({
        {"阻抗电压:u", 1035, R::WhenFound, "u"},
        {"系数法负载损耗=", 1028, R::Always},
        {"电阻法负载损耗=", 1030, R::Always},
    }),
    join(kCommonFields, {1035, 1028, 1030}),
};

}  // namespace

const PageRules* pageRules(int item) {
  switch (item) {
    case kItemShortCircuit: return &kShortCircuit;
    case kItemCapacity: return &kCapacity;
    case kItemNoLoad: return &kNoLoad;
    case kItemLoadLoss: return &kLoadLoss;
  }
  // Combined masks such as 3 end here too, so callers must check for null.
  return nullptr;
}

ParseOutcome parseResult(const PageRules& page, const QString& input, bool isRecord, int phase) {
  ParseOutcome out;
  const QString crlf = QStringLiteral("\r\n");
  const QString text = page.appendCrLf ? input + crlf : input;
  if (isRecord) {
    out.fillBoxes = true;
    for (const BoxRules& b : page.boxes)
      out.boxes[b.id] = getMid(text, QString::fromUtf8(b.recordLabel), QString::fromUtf8(b.recordEnd));
  }
  for (const FieldRules& f : page.fields) {
    // A label on a last line without CR LF yields an empty value unless the page appends one.
    QString value = getMid(text, QString::fromUtf8(f.label), crlf);
    switch (f.rule) {
      case FieldRule::Always: break;
      case FieldRule::WhenFound:
        if (value.isEmpty()) continue;
        break;
      case FieldRule::Phase2:
        // Skipping makes no write at all, so the field keeps its earlier content.
        if (phase != 2 && phase != 3) continue;
        break;
      case FieldRule::Phase3:
        if (phase != 3) continue;
        break;
    }
    if (f.emptyIfContains && value.contains(QString::fromUtf8(f.emptyIfContains))) value.clear();
    if (f.emptyIfEquals && value == QString::fromUtf8(f.emptyIfEquals)) value.clear();
    // Runs after the two clearing rules, so an emptied value never shows a lone prefix.
    if (f.prefix && !value.isEmpty()) value.prepend(QString::fromUtf8(f.prefix));
    out.writes.push_back({f.field, value});
  }
  return out;
}

std::vector<ParamCommand> buildParamCommands(const PageRules& page, const std::map<int, QString>& boxTexts) {
  std::vector<ParamCommand> out;
  for (const BoxRules& b : page.boxes) {
    auto it = boxTexts.find(b.id);
    // A box missing from the map counts as empty and still sends its command: "#V" and CR LF, or
    // "#Z0" for hundredths.
    const QString text = it == boxTexts.end() ? QString() : it->second;
    ParamCommand c{b.id, {}};
    if (!isSafeCommandValue(text) || text.size() > b.maxChars) {
      c.refused = true;
    } else if (b.hundredths) {
      // "4.35" goes out as "#Z435".
      c.command = QByteArray(b.command) + platform::cformatBytes("%d", hundredthsFromText(text)) + kCrLf;
    } else {
      c.command = setterCommand(b.command, text);
    }
    // Refused boxes are added too, so the result has one entry per box, in box order.
    out.push_back(c);
  }
  return out;
}

void applyWrites(const ParseOutcome& outcome, std::map<int, QString>* fields) {
  for (const FieldWrite& w : outcome.writes) (*fields)[w.field] = w.text;
}

}  // namespace varnex
