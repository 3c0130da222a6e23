/*
 * Runs ParseConfigText over a table of lines with blanks, trailing text, a missing separator, an
 * embedded zero byte, signs and numbers too large for an int.
 */
#include "records/config_text.h"

#include <gtest/gtest.h>

namespace quorvex {
namespace {

TEST(ConfigText, ReadsAsTheCLibraryAndNeverOverflows) {
  struct Case {
    QByteArray text;
    int port, baud;
  };
  const Case cases[] = {
      {"12;115200", 12, 115200},
      {" 3 ; 9600x", 3, 9600},
      {"x;9600", 0, 9600},
      {"12,115200", 7, 8},  // no ';': both kept
      {QByteArray("4;\0" "9600", 7), 4, 0},
      {"99999999999999999999;-99999999999999999999", 2147483647, -2147483647 - 1},
      {"-5;+19200", -5, 19200},
  };
  for (const Case& c : cases) {
    // Starting from 7 and 8 shows whether the line without ';' really leaves both values
    // untouched.
    int port = 7, baud = 8;
    ParseConfigText(c.text, &port, &baud);
    EXPECT_EQ(port, c.port) << c.text.constData();
    EXPECT_EQ(baud, c.baud) << c.text.constData();
  }
}

}  // namespace
}  // namespace quorvex
