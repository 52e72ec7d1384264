// Parser of the headless run's input script (format in script.h), and the
// reading of its file.
#include "platform/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace plat {
namespace {

// Splits a line (comment already removed) into blank-separated words.
std::vector<std::string> Words(const std::string& line) {
  // Extraction skips any run of whitespace, so tabs and the carriage return of a CRLF line vanish,
  // and a blank line gives no words.
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// A whole word as a number: optional '-', then decimal digits or 0x and hex
// digits. False when the word is anything else or out of [lo, hi].
bool ParseNumber(const std::string& word, long long lo, long long hi, long long* out) {
  size_t i = 0;
  bool negative = false;
  if (i < word.size() && word[i] == '-') {
    negative = true;
    ++i;
  }
  int base = 10;
  // At least one character must follow the prefix: a bare "0x" stays decimal and is refused at its
  // x. The sign comes first, so "-0x10" is -16.
  if (word.size() - i > 2 && word[i] == '0' && (word[i + 1] == 'x' || word[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // An empty word or a lone "-" has no digits.
  if (i >= word.size()) return false;
  unsigned long long value = 0;
  for (; i < word.size(); ++i) {
    char c = word[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    // Far beyond any field's range; checked before the step so that the
    // value can never wrap.
    constexpr unsigned long long kLimit = 1ull << 62;
    if (value > (kLimit - unsigned(digit)) / unsigned(base)) return false;
    value = value * unsigned(base) + unsigned(digit);
  }
  // The value is at most 2^62 here, so neither the cast nor the negation can overflow.
  long long v = negative ? -(long long)value : (long long)value;
  if (v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Matches the exact lower-case words only; any other word leaves `out` as it was.
bool UpDown(const std::string& word, int* out) {
  if (word == "down") {
    *out = 1;
    return true;
  }
  if (word == "up") {
    *out = 0;
    return true;
  }
  return false;
}

// Parses the words after "at <ms>"; on failure sets `why`.
bool ParseEvent(const std::vector<std::string>& w, ScriptEvent* ev, std::string* why) {
  // The caller must have checked that there are at least three words.
  const std::string& kind = w[2];
  size_t n = w.size();
  long long v = 0;
  // Counts the whole line, "at" and the time included, so "at 50 key 65 down" is 5. It has to pass
  // before w[3] or w[4] is read.
  auto expect = [&](size_t count) {
    if (n != count) {
      *why = n < count ? "missing words after \"" + kind + "\"" : "unexpected words after \"" + kind + "\"";
      return false;
    }
    return true;
  };
  if (kind == "key") {
    ev->op = ScriptOp::Key;
    if (!expect(5)) return false;
    if (!ParseNumber(w[3], 0, 255, &v)) {
      *why = "bad virtual-key code \"" + w[3] + "\"";
      return false;
    }
    ev->a = int(v);
    if (!UpDown(w[4], &ev->b)) {
      *why = "expected down or up, not \"" + w[4] + "\"";
      return false;
    }
    return true;
  }
  if (kind == "mouse") {
    ev->op = ScriptOp::Mouse;
    if (!expect(5)) return false;
    long long x, y;
    if (!ParseNumber(w[3], -32768, 32767, &x) || !ParseNumber(w[4], -32768, 32767, &y)) {
      *why = "bad mouse position";
      return false;
    }
    ev->a = int(x);
    ev->b = int(y);
    return true;
  }
  if (kind == "button") {
    ev->op = ScriptOp::Button;
    if (!expect(5)) return false;
    if (w[3] == "left") {
      ev->a = 0;
    } else if (w[3] == "right") {
      ev->a = 1;
    } else {
      *why = "expected left or right, not \"" + w[3] + "\"";
      return false;
    }
    if (!UpDown(w[4], &ev->b)) {
      *why = "expected down or up, not \"" + w[4] + "\"";
      return false;
    }
    return true;
  }
  if (kind == "joy") {
    // joy <n> axes <v>... buttons <word> pov <v>
    ev->op = ScriptOp::Joy;
    // A joy line varies in length, so expect() cannot guard it; the size test comes first to keep
    // w[3] in bounds.
    if (n < 4 || !ParseNumber(w[3], 0, kScriptJoysticks - 1, &v)) {
      *why = "bad joystick number";
      return false;
    }
    ev->a = int(v);
    size_t i = 4;
    if (i >= n || w[i] != "axes") {
      *why = "expected \"axes\"";
      return false;
    }
    ++i;
    // Stops at "buttons" or at the end of the line. The second case is refused below, where four
    // words must remain.
    while (i < n && w[i] != "buttons") {
      if (!ParseNumber(w[i], INT32_MIN, INT32_MAX, &v)) {
        *why = "bad axis value \"" + w[i] + "\"";
        return false;
      }
      ev->axes.push_back(int32_t(v));
      ++i;
    }
    if (ev->axes.empty() || ev->axes.size() > size_t(kScriptMaxAxes)) {
      *why = "a joystick has 1 to 6 axes";
      return false;
    }
    // In "at 100 joy 0 axes 10 20 buttons 0x3 pov -1" the loop stops at i = 7 and n is 11, so
    // exactly four words are left. The length test goes first because it makes w[i + 1] to w[i +
    // 3] readable.
    if (i + 4 != n || w[i + 2] != "pov") {
      *why = "expected \"buttons <word> pov <value>\" after the axes";
      return false;
    }
    if (!ParseNumber(w[i + 1], 0, UINT32_MAX, &v)) {
      *why = "bad buttons word \"" + w[i + 1] + "\"";
      return false;
    }
    ev->buttons = uint32_t(v);
    // The range is signed, so a centred hat given as -1 is accepted but the same bits written as
    // 0xFFFFFFFF are refused.
    if (!ParseNumber(w[i + 3], INT32_MIN, INT32_MAX, &v)) {
      *why = "bad pov value \"" + w[i + 3] + "\"";
      return false;
    }
    ev->pov = int32_t(v);
    return true;
  }
  if (kind == "command") {
    ev->op = ScriptOp::Command;
    if (!expect(4)) return false;
    if (!ParseNumber(w[3], 0, 65535, &v)) {
      *why = "bad command number \"" + w[3] + "\"";
      return false;
    }
    ev->a = int(v);
    return true;
  }
  if (kind == "focus") {
    ev->op = ScriptOp::Focus;
    if (!expect(4)) return false;
    if (w[3] == "gained") {
      ev->a = 1;
    } else if (w[3] == "lost") {
      ev->a = 0;
    } else {
      *why = "expected lost or gained, not \"" + w[3] + "\"";
      return false;
    }
    return true;
  }
  if (kind == "minimise") {
    ev->op = ScriptOp::Minimise;
    return expect(3);
  }
  if (kind == "restore") {
    ev->op = ScriptOp::Restore;
    return expect(3);
  }
  if (kind == "answer") {
    ev->op = ScriptOp::Answer;
    if (!expect(4)) return false;
    if (!ParseNumber(w[3], 0, 1000, &v)) {
      *why = "bad button index \"" + w[3] + "\"";
      return false;
    }
    ev->a = int(v);
    return true;
  }
  if (kind == "png") {
    ev->op = ScriptOp::Png;
    if (!expect(4)) return false;
    // The name is a single word, so it can hold neither blanks nor a '#', which would already have
    // started a comment.
    ev->file = w[3];
    return true;
  }
  if (kind == "close") {
    ev->op = ScriptOp::Close;
    return expect(3);
  }
  *why = "unknown event \"" + kind + "\"";
  return false;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error) {
  events->clear();
  error->clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  uint64_t lastTime = 0;
  while (std::getline(in, line)) {
    ++number;
    // There is no quoting: the first '#' ends the line wherever it stands.
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::vector<std::string> w = Words(line);
    // Blank and comment lines are skipped after being counted, so reported line numbers match the
    // file.
    if (w.empty()) continue;

    ScriptEvent ev;
    ev.line = number;
    std::string why;
    long long t = 0;
    if (w[0] != "at") {
      why = "expected \"at <ms>\"";
    } else if (w.size() < 2 || !ParseNumber(w[1], 0, (1ll << 53), &t)) {
      why = "bad time";
    } else if (uint64_t(t) < lastTime) {
      why = "time goes backwards";
    } else if (w.size() < 3) {
      why = "missing event";
    } else {
      ev.timeMs = uint64_t(t);
      // The result can be ignored because every failing path in ParseEvent sets a non-empty `why`,
      // which is tested next. A new event kind must do the same, or its bad lines would be
      // accepted.
      ParseEvent(w, &ev, &why);
    }
    if (!why.empty()) {
      *error = "script line " + std::to_string(number) + ": " + why;
      // A failed parse hands back no events, not even those of the good lines before it.
      events->clear();
      return false;
    }
    // Equal times pass the check above, so several events may share one moment and keep their file
    // order.
    lastTime = ev.timeMs;
    events->push_back(std::move(ev));
  }
  return true;
}

bool ReadScriptFile(const std::string& path, std::string* text, std::string* error) {
  text->clear();
  error->clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot read the script " + path + ": " + std::strerror(errno);
    return false;
  }
  // A folder opens, and reads as nothing on some systems: an empty script
  // that would never end the run.
  struct stat st;
  // Asking about the open descriptor rather than the path describes the very file that will be
  // read.
  const bool statted = ::fstat(fd, &st) == 0;
  if (!statted || S_ISDIR(st.st_mode)) {
    *error = "cannot read the script " + path + ": " + (statted ? "it is a folder" : std::strerror(errno));
    ::close(fd);
    return false;
  }
  char buf[4096];
  for (;;) {
    // A read may return fewer bytes than asked for, as a pipe often does, so only 0 means the end.
    // A read interrupted by a signal is simply tried again.
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      text->append(buf, size_t(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      *error = "cannot read the script " + path + ": " + std::strerror(errno);
      // Drops what was read before the error, so a caller never sees half a script.
      text->clear();
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return true;
}

}  // namespace plat
