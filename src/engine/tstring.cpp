// The engine's string and memory routines and its printf-style formatter.
// The formatter's layout of a number: fill to the width (zeros with "0",
// else spaces) unless left-justified, the sign, zeros up to the precision, the
// digits, then spaces to the width when left-justified; the width counts the
// sign and the digits (the precision's zeros among them).
#include "engine/tstring.h"

namespace {

constexpr char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char ldigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// Conversion flags
enum : uint16_t {
  FMT_ZERO = 0x01,
  FMT_LEFT = 0x02,
  FMT_PLUS = 0x04,
  FMT_ALT = 0x08,  // accepted, no effect
  FMT_LOWER = 0x10,
};

struct Conversion {
  int16_t width;
  int16_t precision;
  uint16_t flags;
};
constexpr Conversion defmodt = {0, 0, 0};

// Writes the digits of `value` in `base` backwards into the end of `buf`
// (at least 32 bytes) and returns the first one.
char* Digits(uint32_t value, unsigned base, const char* table, char* end) {
  char* p = end;
  do {
    *--p = table[value % base];
    value /= base;
  } while (value != 0);
  return p;
}

char* ToText(uint32_t magnitude, bool negative, char* buf, int base) {
  if (base < 2 || base > 36) {
    buf[0] = '\0';
    return buf;
  }
  char tmp[32];
  char* first = Digits(magnitude, unsigned(base), digits, tmp + sizeof tmp);
  char* out = buf;
  if (negative) *out++ = '-';
  while (first < tmp + sizeof tmp) *out++ = *first++;
  *out = '\0';
  return buf;
}

// The output of one tvsprintf call: writes stop at size - 1 characters.
struct Output {
  char* out;
  size_t size;
  size_t length;
  bool Full() const { return length + 1 >= size; }
  void Put(char c) {
    if (!Full()) out[length++] = c;
  }
  void Repeat(char c, int count) {
    for (; count > 0 && !Full(); --count) out[length++] = c;
  }
};

void PutString(Output& o, const Conversion& cv, const char* s) {
  if (s == nullptr) s = "(null)";
  int length = tstrlen(s);
  if (cv.precision > 0 && cv.precision < length) length = cv.precision;
  int fill = cv.width - length;
  if (!(cv.flags & FMT_LEFT)) o.Repeat(' ', fill);
  for (int i = 0; i < length; ++i) o.Put(s[i]);
  if (cv.flags & FMT_LEFT) o.Repeat(' ', fill);
}

void PutNumber(Output& o, const Conversion& cv, uint32_t magnitude, char sign, unsigned base) {
  char tmp[32];
  char* end = tmp + sizeof tmp;
  char* first = Digits(magnitude, base, (cv.flags & FMT_LOWER) ? ldigits : digits, end);
  int count = int(end - first);
  int zeros = cv.precision - count;  // the precision is the least number of digits
  int fill = cv.width - (zeros > 0 ? cv.precision : count) - (sign ? 1 : 0);
  if (!(cv.flags & FMT_LEFT)) o.Repeat((cv.flags & FMT_ZERO) ? '0' : ' ', fill);
  if (sign) o.Put(sign);
  o.Repeat('0', zeros);
  while (first < end) o.Put(*first++);
  if (cv.flags & FMT_LEFT) o.Repeat(' ', fill);
}

// Reads decimal digits into a 16-bit value (wrapping as a 16-bit count does).
const char* ReadCount(const char* f, int16_t* value) {
  uint16_t v = 0;
  while (*f >= '0' && *f <= '9') v = uint16_t(v * 10 + (*f++ - '0'));
  *value = int16_t(v);
  return f;
}

}  // namespace

int tstrcmp(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) ++a, ++b;
  return int(static_cast<signed char>(*a)) - int(static_cast<signed char>(*b));
}

int tstrncmp(const char* a, const char* b, int n) {
  if (n <= 0) return 0;
  while (--n > 0 && *a != '\0' && *a == *b) ++a, ++b;
  return int(static_cast<signed char>(*a)) - int(static_cast<signed char>(*b));
}

char* tstrcpy(char* dst, const char* src) {
  char* d = dst;
  while ((*d++ = *src++) != '\0') {
  }
  return dst;
}

char* tstrncpy(char* dst, const char* src, int n) {
  int i = 0;
  for (; i < n && src[i] != '\0'; ++i) dst[i] = src[i];
  dst[i] = '\0';
  return dst;
}

char* tstrcat(char* dst, const char* src) {
  tstrcpy(dst + tstrlen(dst), src);
  return dst;
}

int tstrlen(const char* s) {
  int n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

char* tstrrev(char* s) {
  int i = 0;
  int j = tstrlen(s) - 1;
  for (; i < j; ++i, --j) {
    char c = s[i];
    s[i] = s[j];
    s[j] = c;
  }
  return s;
}

void* tmemset(void* dst, int byte, size_t n) {
  auto* d = static_cast<unsigned char*>(dst);
  for (size_t i = 0; i < n; ++i) d[i] = static_cast<unsigned char>(byte);
  return dst;
}

void tmemcpy(void* dst, const void* src, size_t n) {
  auto* d = static_cast<unsigned char*>(dst);
  auto* s = static_cast<const unsigned char*>(src);
  for (size_t i = 0; i < n; ++i) d[i] = s[i];
}

char* titoa(int32_t value, char* buf, int base) {
  // The magnitude is taken unsigned, so the most negative value keeps its digits.
  uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
  return ToText(magnitude, value < 0, buf, base);
}

char* tuitoa(uint32_t value, char* buf, int base) { return ToText(value, false, buf, base); }

int tsprintf(char* out, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = tvsprintf(out, size, format, args);
  va_end(args);
  return n;
}

int tvsprintf(char* out, size_t size, const char* format, va_list args) {
  if (out == nullptr || size == 0) return 0;
  Output o{out, size, 0};
  const char* f = format;
  while (*f != '\0') {
    if (*f != '%') {
      o.Put(*f++);
      continue;
    }
    ++f;
    Conversion cv = defmodt;
    for (;; ++f) {
      if (*f == '#') cv.flags |= FMT_ALT;
      else if (*f == '+') cv.flags |= FMT_PLUS;
      else if (*f == '-') cv.flags |= FMT_LEFT;
      else if (*f == '0') cv.flags |= FMT_ZERO;
      else break;
    }
    f = ReadCount(f, &cv.width);
    if (*f == '.') f = ReadCount(f + 1, &cv.precision);
    char c = *f;
    if (c == '\0') break;  // a lone "%" at the end
    ++f;
    switch (c) {
      case '%':
        o.Put('%');
        break;
      case 'c':
      case 'C':
        o.Put(char(va_arg(args, int)));
        break;
      case 's':
      case 'S':
        PutString(o, cv, va_arg(args, const char*));
        break;
      case 'd':
      case 'i': {
        int32_t v = va_arg(args, int32_t);
        char sign = v < 0 ? '-' : (v > 0 && (cv.flags & FMT_PLUS)) ? '+' : '\0';
        PutNumber(o, cv, v < 0 ? 0u - uint32_t(v) : uint32_t(v), sign, 10);
        break;
      }
      case 'u':
        PutNumber(o, cv, va_arg(args, uint32_t), '\0', 10);
        break;
      case 'x':
        cv.flags |= FMT_LOWER;
        PutNumber(o, cv, va_arg(args, uint32_t), '\0', 16);
        break;
      case 'X':
        PutNumber(o, cv, va_arg(args, uint32_t), '\0', 16);
        break;
      case 'b':
      case 'B':
        PutNumber(o, cv, va_arg(args, uint32_t), '\0', 2);
        break;
      default:  // unknown: nothing written, no argument taken
        break;
    }
  }
  out[o.length] = '\0';
  return int(o.length);
}
