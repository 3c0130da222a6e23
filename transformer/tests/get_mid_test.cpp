#include "protocol/get_mid.h"

#include <gtest/gtest.h>

using varnex::getMid;

namespace {

struct Case {
  const char* source;
  const char* start;
  const char* end;
  const char* expected;
};

}  // namespace

TEST(GetMid, TableOfCases) {
  const Case cases[] = {
      {"A:1\r\nB:2\r\n", "B:", "\r\n", "2"},
      {"A:1\r\nB:2", "B:", "\r\n", ""},            // no end marker behind the start
      {"A:1\r\nB:\r\n", "B:", "\r\n", ""},         // end marker right behind the start
      {"A:1\r\n", "C:", "\r\n", ""},               // no start marker
      {"xUAB= 10.5V\r\n", "UAB=", "\r\n", " 10.5V"},  // verbatim, not only at a line start
      {"额定电压:10\r\n其它\r\n11kV\r\n", "额定电压:", "kV\r\n", "10\r\n其它\r\n11"},  // spans lines
      {"B:1\r\nB:2\r\n", "B:", "\r\n", "1"},       // the first occurrence wins
      {"\r\nB:2\r\n", "B:", "\r\n", "2"},          // the end is looked for behind the start only
      {"", "B:", "\r\n", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(getMid(QString::fromUtf8(c.source), QString::fromUtf8(c.start), QString::fromUtf8(c.end)),
              QString::fromUtf8(c.expected))
        << c.source << " / " << c.start;
}
