/*
 * Reads the port and baud numbers from one configuration line, cutting the text at the first zero
 * byte and splitting it at the first ';', with both halves going through the same saturating
 * number reader.
 */
#include "records/config_text.h"

#include <cctype>
#include <climits>

namespace quorvex {
namespace {

// atoi without its undefined behaviour on overflow.
int leadingNumber(const QByteArray& text) {
  int i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    n = n * 10 + (text[i] - '0');
    // Holding n at INT_MAX + 1 keeps n * 10 within long long for any digit count, yet still lets a
    // negative number reach INT_MIN.
    if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) n = -n;
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

}  // namespace

void ParseConfigText(const QByteArray& text, int* port, int* baud) {
  QByteArray t = text;
  const int nul = t.indexOf('\0');  // the C library stops there too
  if (nul >= 0) t.truncate(nul);
  const int semi = t.indexOf(';');
  if (semi < 0) return;
  *port = leadingNumber(t.left(semi));
  *baud = leadingNumber(t.mid(semi + 1));
}

}  // namespace quorvex
