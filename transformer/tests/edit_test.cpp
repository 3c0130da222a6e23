/*
 * Types into the three edit boxes key by key and checks what they accept. A digit beyond a limit
 * set on the number box is dropped without a sound, while a wrong character or a full box beeps,
 * so the tests check the beep count along with the text.
 */
#include "ui/qv_num_edt.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace varnex;

TEST(CQvNumEdt, IntegerAndDecimalLimits) {
  CQvNumEdt e;
  e.SetIntDigits(2);
  e.SetDecDigits(2);
  QTest::keyClicks(&e, "123");
  EXPECT_EQ(e.text(), "12");
  EXPECT_EQ(e.beeps(), 0);  // dropped silently
  QTest::keyClicks(&e, ".456");
  EXPECT_EQ(e.text(), "12.45");
  QTest::keyClick(&e, Qt::Key_Backspace);
  EXPECT_EQ(e.text(), "12.4");

  CQvNumEdt first;
  QTest::keyClicks(&first, ".");
  EXPECT_EQ(first.text(), "");
  EXPECT_EQ(first.beeps(), 1);
  QTest::keyClicks(&first, "1.2.3a");
  EXPECT_EQ(first.text(), "1.23");
  // One beep comes from the leading point typed before.
  EXPECT_EQ(first.beeps(), 3);  // the second "." and the letter
}

TEST(CQvNumEdt, RatioBoxTakes999Point99) {
  CQvNumEdt e;
  e.SetIntDigits(3);
  e.SetDecDigits(2);
  // Six characters are just enough for three digits, the point and two decimals.
  e.SetLimitText(6);
  QTest::keyClicks(&e, "9999");
  EXPECT_EQ(e.text(), "999");
  QTest::keyClicks(&e, ".999");
  EXPECT_EQ(e.text(), "999.99");
  // The program may put in what the operator could not type.
  e.setText("1234567.891");
  EXPECT_EQ(e.text(), "1234567.891");
}

TEST(CQvNumEdt, NoDigitLimitUpToTheBoxLength) {
  CQvNumEdt e;
  e.SetLimitText(8);
  QTest::keyClicks(&e, "0.123456789");
  EXPECT_EQ(e.text(), "0.123456");
  // Eight of the eleven typed characters fit, which leaves three refused.
  EXPECT_EQ(e.beeps(), 3);  // the box is full
}

TEST(CIDEdit, PrintableAsciiAndDelOnly) {
  CIDEdit e;
  // 127 and 8 are Delete and Backspace, which must get through for editing to work.
  for (ushort c : {ushort('A'), ushort('9'), ushort(' '), ushort('-'), ushort(127), ushort(8)})
    EXPECT_TRUE(e.typeChar(c)) << c;
  EXPECT_EQ(e.beeps(), 0);
  for (ushort c : {ushort(9), ushort(0x80), ushort(0x53F7), ushort(13)}) EXPECT_FALSE(e.typeChar(c)) << c;
  EXPECT_EQ(e.beeps(), 4);
}

TEST(CDigitsEdit, DigitsOnlyWithinItsLength) {
  CDigitsEdit e;
  e.SetLimitText(6);
  QTest::keyClicks(&e, "12.34567");
  // The point is dropped without using up a place, and the seventh digit no longer fits.
  EXPECT_EQ(e.text(), "123456");
}
