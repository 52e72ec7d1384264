// The engine's own string and memory routines, number-to-text conversion and
// a bounded printf-style formatter with the engine's conversions.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// Differences are of the first differing characters taken as signed bytes.
int tstrcmp(const char* a, const char* b);
int tstrncmp(const char* a, const char* b, int n);
char* tstrcpy(char* dst, const char* src);
// Copies at most n characters and always terminates (writes up to n + 1 bytes).
char* tstrncpy(char* dst, const char* src, int n);
char* tstrcat(char* dst, const char* src);
int tstrlen(const char* s);
char* tstrrev(char* s);
void* tmemset(void* dst, int byte, size_t n);
// Copies forward, one byte at a time.
void tmemcpy(void* dst, const void* src, size_t n);

// Numbers in base 2 to 36, upper-case digits, "-" first when negative; `buf`
// must hold 34 bytes for base 2. A base outside 2..36 writes an empty string.
char* titoa(int32_t value, char* buf, int base);
char* tuitoa(uint32_t value, char* buf, int base);

// Formats into `out`, which holds `size` bytes: the output is cut to size - 1
// characters and always terminated (when size > 0). Returns the length written.
// Conversions: %% c s d i u x X b (flags # + - 0, width, .precision).
int tsprintf(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int tvsprintf(char* out, size_t size, const char* format, va_list args);
