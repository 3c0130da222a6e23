/*
 * Checks how readings become display texts and how reply bytes become numbers. Resistances are cut
 * to five characters, voltages and currents to six, sign and point included, unless the integer
 * part alone is longer.
 */
#include "protocol/value_format.h"

#include "qt_print.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace quorvex;

TEST(ValueFormat, ResistanceTexts) {
  const struct { float v; const char* text; } cases[] = {
      {1.5f, "1.500Ω"},        {987.6f, "987.5Ω"},     {0.9996f, "999.5mΩ"},
      {0.0f, "0.000μΩ"},       {98765.4f, "98765Ω"},   {0.0123f, "12.29mΩ"}  /* cut, not rounded */,
      {0.000045f, "45.00μΩ"},  {12.34567f, "12.34Ω"},   {-0.5f, "-0.50Ω"},
      // Never lose integer digits.
      {123456.7f, "123456Ω"},  {9876543.0f, "9876543Ω"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatResistance(c.v), QString::fromUtf8(c.text)) << c.v;
}

// A voltage under 1 V changes to mV, but a current stays in A, so 0.005 shows as 0.0050A.
TEST(ValueFormat, VoltageAndCurrentTexts) {
  EXPECT_EQ(formatVoltage(1.5f), "1.5000V");
  EXPECT_EQ(formatVoltage(0.25f), "250.00mV");
  EXPECT_EQ(formatVoltage(123456.7f), "123456V");
  EXPECT_EQ(formatCurrent(2.5f), "2.5000A");
  EXPECT_EQ(formatCurrent(10.5f), "10.500A");
  EXPECT_EQ(formatCurrent(0.005f), "0.0050A");
}

TEST(ValueFormat, OpenCircuitCurrentLimit) {
  EXPECT_TRUE(isOpenCircuitCurrent(0.005f));
  // The single-precision value nearest 0.01 lies below 0.01.
  EXPECT_TRUE(isOpenCircuitCurrent(0.01f));
  EXPECT_FALSE(isOpenCircuitCurrent(0.0101f));
}

TEST(ValueFormat, FloatAndWordBytesLowFirst) {
  const std::uint8_t ten[4] = {0x00, 0x00, 0x20, 0x41};
  // From the last byte down this is 0x41200000, which is 10.0; the word below is 0x012B = 299.
  EXPECT_EQ(bytesToFloat(ten), 10.0f);
  const std::uint8_t w[2] = {0x2B, 0x01};
  EXPECT_EQ(bytesToWord(w), 299);
  EXPECT_EQ(hundredthsPercentText(299), "2.99%");
  EXPECT_EQ(hundredthsPercentText(0), "0.00%");
}
