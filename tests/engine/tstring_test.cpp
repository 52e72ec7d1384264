// The engine's string routines, number conversion and the bounded formatter
// with its conversions and layout quirks.
#include "engine/tstring.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// Formats into a roomy buffer; the result must match both text and length.
#define EXPECT_FORMAT(expected, ...)                          \
  do {                                                        \
    char out_[256];                                           \
    int n_ = tsprintf(out_, sizeof out_, __VA_ARGS__);        \
    EXPECT_STREQ(out_, expected) << #__VA_ARGS__;             \
    EXPECT_EQ(n_, int(std::strlen(expected))) << #__VA_ARGS__; \
  } while (0)

TEST(Tstring, CompareUsesSignedByteDifferences) {
  EXPECT_EQ(tstrcmp("abc", "abc"), 0);
  EXPECT_EQ(tstrcmp("abc", "abd"), -1);
  EXPECT_EQ(tstrcmp("abd", "abc"), 1);
  // The shorter string's terminator takes part: 0 - 'c' is -99.
  EXPECT_EQ(tstrcmp("ab", "abc"), -'c');
  // 0x80 is -128 as a signed byte, so the result is -128 - 1 = -129. Unsigned bytes would give
  // +127 and reverse the order.
  EXPECT_EQ(tstrcmp("\x80", "\x01"), -129);
  EXPECT_EQ(tstrcmp("\xff", "a"), -98);
  EXPECT_EQ(tstrncmp("abcx", "abcy", 3), 0);
  EXPECT_EQ(tstrncmp("abcx", "abcy", 4), -1);
  // The comparison stops at the terminator, even with a count beyond it.
  EXPECT_EQ(tstrncmp("ab", "ab", 9), 0);
  EXPECT_EQ(tstrncmp("\x80x", "\x01y", 1), -129);
}

TEST(Tstring, CopiesAlwaysTerminate) {
  char buf[8];
  std::memset(buf, '#', sizeof buf);
  // The count excludes the terminator, so up to count + 1 bytes are written: here buf[0] to
  // buf[3]. The C strncpy would leave this copy unterminated.
  EXPECT_EQ(tstrncpy(buf, "hello", 3), buf);
  EXPECT_STREQ(buf, "hel");
  EXPECT_EQ(buf[4], '#');
  EXPECT_STREQ(tstrncpy(buf, "hi", 5), "hi");
  EXPECT_STREQ(tstrcpy(buf, "abc"), "abc");
  EXPECT_STREQ(tstrcat(buf, "de"), "abcde");
  EXPECT_EQ(tstrlen(buf), 5);
  EXPECT_EQ(tstrlen(""), 0);
}

TEST(Tstring, ReverseAndMemoryRoutines) {
  char even[] = "abcd", odd[] = "abc", none[] = "";
  EXPECT_STREQ(tstrrev(even), "dcba");
  EXPECT_STREQ(tstrrev(odd), "cba");
  EXPECT_STREQ(tstrrev(none), "");
  char buf[] = "abcdef";
  EXPECT_EQ(tmemset(buf, 'z', 2), buf);
  EXPECT_STREQ(buf, "zzcdef");
  // Forward, byte by byte: an overlapping copy one byte up repeats the first.
  tmemcpy(buf + 1, buf, 4);
  // buf[0] goes to buf[1], which is then the source for buf[2], and so on up to buf[4]. A memmove
  // would give "zzzcdf" instead.
  EXPECT_STREQ(buf, "zzzzzf");
}

TEST(Tstring, NumbersToText) {
  // Base 2 needs the most room: 32 digits and a terminator, plus a sign for negative values.
  char buf[40];
  EXPECT_STREQ(titoa(-255, buf, 16), "-FF");
  EXPECT_STREQ(titoa(255, buf, 2), "11111111");
  EXPECT_STREQ(titoa(0, buf, 10), "0");
  EXPECT_STREQ(titoa(35, buf, 36), "Z");
  // The magnitude 2147483648 doesn't fit in an int, so simply negating the value would overflow.
  EXPECT_STREQ(titoa(INT_MIN, buf, 10), "-2147483648");
  EXPECT_STREQ(titoa(INT_MIN, buf, 16), "-80000000");
  EXPECT_STREQ(tuitoa(0xFFFFFFFFu, buf, 16), "FFFFFFFF");
  EXPECT_STREQ(tuitoa(0xFFFFFFFFu, buf, 2), std::string(32, '1').c_str());
  // Bases outside 2 to 36 give an empty string, not an untouched buffer.
  for (int base : {-2, 0, 1, 37}) EXPECT_STREQ(titoa(5, buf, base), "") << base;
}

TEST(Tstring, FormatterConversions) {
  EXPECT_FORMAT("ab  |  7|ff|101", "%-4s|%3d|%x|%b", "ab", 7, 255, 5);
  EXPECT_FORMAT("abc", "abc");
  EXPECT_FORMAT("%", "%%");
  // Only the low byte is used: 0x141 becomes 0x41, 'A'.
  EXPECT_FORMAT("A", "%c", 0x141);
  EXPECT_FORMAT("A", "%5c", 'A');  // no fill
  EXPECT_FORMAT("A|B", "%C|%c", 'A', 'B');
  EXPECT_FORMAT("42 -42", "%i %d", 42, -42);
  EXPECT_FORMAT("-2147483648", "%d", INT_MIN);
  EXPECT_FORMAT("4294967295", "%u", -1);
  EXPECT_FORMAT("beef BEEF", "%x %X", 0xBEEF, 0xBEEF);
  EXPECT_FORMAT("0000BEEF", "%08X", 0xBEEF);
  // Zero still prints one digit, and both letter cases of the binary conversion act alike.
  EXPECT_FORMAT("0 110 110", "%b %B %b", 0, 6, 6);
  EXPECT_FORMAT("ff", "%#x", 255);  // the alternate form changes nothing
}

TEST(Tstring, FormatterWidthPrecisionAndSign) {
  // Width 5 less the three characters of "-12" leaves two zeros, placed ahead of the sign. The C
  // library would print "-0012".
  EXPECT_FORMAT("00-12", "%05d", -12);  // zero fill comes before the sign
  EXPECT_FORMAT("  -12", "%5d", -12);
  EXPECT_FORMAT("-12  |", "%-5d|", -12);
  EXPECT_FORMAT("+5 -5 0", "%+d %+d %+d", 5, -5, 0);
  EXPECT_FORMAT("0007", "%.4d", 7);
  EXPECT_FORMAT("  0007", "%6.4d", 7);
  // Precision pads the digits to 0007, the sign makes five characters, and the width adds one
  // space.
  EXPECT_FORMAT(" -0007", "%6.4d", -7);
  EXPECT_FORMAT("12345", "%3d", 12345);
  EXPECT_FORMAT("ab", "%.2s", "abcdef");
  // A precision of 0 means no limit here, whereas C would print nothing.
  EXPECT_FORMAT("abcdef", "%.0s", "abcdef");
  EXPECT_FORMAT("   ab|", "%5s|", "ab");
  EXPECT_FORMAT("  abc|", "%5.3s|", "abcdef");
}

// Formats the C library would warn about.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
#pragma GCC diagnostic ignored "-Wformat-overflow"
TEST(Tstring, FormatterOddCases) {
  EXPECT_FORMAT("", "%q");
  EXPECT_FORMAT("3", "%q%d", 3);  // the unknown conversion takes no argument
  // A conversion cut off by the end of the format is dropped, and the text before it is kept.
  EXPECT_FORMAT("ab", "ab%");
  EXPECT_FORMAT("ab", "ab%-05.");
  EXPECT_FORMAT("-12  |", "%-05d|", -12);  // left-justified fills with spaces
  EXPECT_FORMAT("   ab", "%05s", "ab");    // strings fill with spaces
  EXPECT_FORMAT("5", "%+u", 5);            // only signed conversions take a sign
  EXPECT_FORMAT("(null)", "%s", static_cast<const char*>(nullptr));
  // The width is a 16-bit count kept signed: 65535 is -1, no fill.
  EXPECT_FORMAT("1", "%65535d", 1);
}
#pragma GCC diagnostic pop

TEST(Tstring, FormatterNeverOverrunsItsBuffer) {
  char buf[12];
  std::memset(buf, '#', sizeof buf);
  // The size includes the terminator, so 8 leaves 7 characters. The result is the length stored,
  // not the length wanted as with snprintf.
  EXPECT_EQ(tsprintf(buf, 8, "%s", "abcdefghij"), 7);
  EXPECT_STREQ(buf, "abcdefg");
  EXPECT_EQ(buf[8], '#');
  // The fill is bounded too: a width of 32767 stops after 7 spaces, before the digit is reached.
  EXPECT_EQ(tsprintf(buf, 8, "%32767d", 1), 7);
  EXPECT_STREQ(buf, "       ");
  // "ab" padded to 6 and the bar use all 7 places, so the number is dropped.
  EXPECT_EQ(tsprintf(buf, 8, "%-6s|%d", "ab", 123), 7);
  EXPECT_STREQ(buf, "ab    |");
  EXPECT_EQ(tsprintf(buf, 1, "abc"), 0);
  EXPECT_STREQ(buf, "");
  buf[0] = '#';
  // With size 0 there is no room even for a terminator, so the buffer stays untouched.
  EXPECT_EQ(tsprintf(buf, 0, "abc"), 0);
  EXPECT_EQ(buf[0], '#');
  std::string big(10000, 'x');
  char small[64];
  EXPECT_EQ(tsprintf(small, sizeof small, "[%s]", big.c_str()), 63);
  EXPECT_EQ(small[0], '[');
  EXPECT_EQ(small[63], '\0');
}

}  // namespace
