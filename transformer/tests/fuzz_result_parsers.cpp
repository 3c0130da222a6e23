// Any bytes as a result or record text for every page and phase, and as the
// replies the link decodes: nothing may crash, and a parse writes only the
// page's own fields.
#include "platform/text_codec.h"
#include "protocol/command_set.h"
#include "protocol/get_mid.h"
#include "protocol/result_pages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const QString text = platform::fromGbk(bytes);
  for (int item : {1, 2, 4, 8}) {
    const varnex::PageRules& page = *varnex::pageRules(item);
    for (int phase = 1; phase <= 3; ++phase) {
      const varnex::ParseOutcome o = varnex::parseResult(page, text, phase == 3, phase);
      for (const varnex::FieldWrite& w : o.writes)
        if (std::find(page.resultFields.begin(), page.resultFields.end(), w.field) == page.resultFields.end())
          __builtin_trap();
      std::map<int, QString> boxes(o.boxes.begin(), o.boxes.end());
      for (const varnex::ParamCommand& c : varnex::buildParamCommands(page, boxes)) {
        // A command that goes out is one line: no line end inside it.
        if (!c.refused && c.command.indexOf("\r\n") != c.command.size() - 2) __builtin_trap();
      }
    }
  }
  bool ok;
  (void)varnex::decodeItemMask(bytes, &ok);
  (void)varnex::decodeRecordCount(bytes);
  (void)varnex::hundredthsFromText(text);
  (void)varnex::getMid(text, QStringLiteral("第"), QStringLiteral("条"));
  (void)varnex::deviceNoCommand(text);
  return 0;
}
