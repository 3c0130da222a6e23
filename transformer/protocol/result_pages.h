// The four result pages without their widgets: which parameter boxes each
// page has and which setter command each box sends, which label of a result
// or record text fills which field, and by which rule. The pages' widgets
// apply what these functions work out; tests drive them directly.
#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

namespace varnex {

// How a result field is written by a parse.
enum class FieldRule {
  Always,     // set to the value, also when it is empty
  WhenFound,  // set only when the value is not empty
  Phase2,     // set (as Always) only when the test phase is 2 or 3
  Phase3,     // set (as Always) only when the test phase is 3
};

struct FieldRules {
  const char* label;                    // UTF-8; the end marker is CR LF
  int field;                            // control id of the field
  FieldRule rule;
  const char* prefix = nullptr;         // put in front of a found value ("u")
  const char* emptyIfContains = nullptr;
  const char* emptyIfEquals = nullptr;
};

enum class BoxFilter { Numeric, DigitsOnly };

struct BoxRules {
  int id;
  const char* caption;      // as the page shows it, with its "："
  const char* unit;         // shown behind the box; may be empty
  int maxChars;             // the most characters the operator can type
  int decDigits;            // CQvNumEdt limits, 0: none
  int intDigits;
  BoxFilter filter;
  const char* command;      // "#V", ...
  bool hundredths;          // sent as whole hundredths ("#Z")
  const char* recordLabel;  // where a record holds the value...
  const char* recordEnd;    // ...and what ends it
};

struct PageRules {
  int item;
  const char* className;
  int dialogId;
  const char* tableTitle;
  bool appendCrLf;                 // the capacity page ends the text with CR LF first
  std::vector<BoxRules> boxes;      // in send order
  std::vector<FieldRules> fields;   // common block, then the page's own, in parse order
  std::vector<int> resultFields;   // what ClearResults empties
};

// The page of a test item (1, 2, 4, 8); nullptr for anything else.
const PageRules* pageRules(int item);

struct FieldWrite {
  int field;
  QString text;
};

struct ParseOutcome {
  bool fillBoxes = false;
  std::map<int, QString> boxes;     // box id -> text, when fillBoxes
  std::vector<FieldWrite> writes;   // in the order they are applied
};

// Works out what a parse of text writes, for the test phase at that moment.
ParseOutcome parseResult(const PageRules& page, const QString& text, bool isRecord, int phase);

// One box's command, or why it is not sent.
struct ParamCommand {
  int box;
  QByteArray command;  // empty when refused
  bool refused = false;
};

// The setter commands of a page from its box texts (box id -> text), in box
// order. A box whose text holds a character that could end or add a command,
// or is longer than the box takes, is refused instead of sent.
std::vector<ParamCommand> buildParamCommands(const PageRules& page, const std::map<int, QString>& boxTexts);

// Applies writes to a field store, as the page's fields take them.
void applyWrites(const ParseOutcome& outcome, std::map<int, QString>* fields);

}  // namespace varnex
