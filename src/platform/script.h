// The timed-input script of a headless run: one event a line,
//   at <ms> <event> ...
// parsed into a list of events that the headless video plays back as clock
// time passes. Parsing is pure, so the format can be tested on its own.
// Numbers out of a field's range, however long, are refused, never wrapped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class ScriptOp {
  Key,       // a = virtual-key code, b = 1 down / 0 up
  Mouse,     // a = x, b = y (emulated screen pixels)
  Button,    // a = 0 left / 1 right, b = 1 down / 0 up
  Joy,       // a = joystick number; axes, buttons, pov
  Command,   // a = command number
  Focus,     // a = 1 gained / 0 lost
  Minimise,
  Restore,
  Answer,    // a = button index of the next message box
  Png,       // file
  Close,
};

struct ScriptEvent {
  uint64_t timeMs = 0;
  ScriptOp op = ScriptOp::Close;
  int a = 0;
  int b = 0;
  std::vector<int32_t> axes;
  uint32_t buttons = 0;
  int32_t pov = -1;
  std::string file;
  int line = 0;  // line number in the script, from 1
};

// Joystick numbers a script may name (0 .. kScriptJoysticks - 1) and the
// most axes one joy event may carry.
constexpr int kScriptJoysticks = 16;
constexpr int kScriptMaxAxes = 6;

// Parses a whole script. On success fills `events` (in file order, times never
// decreasing) and returns true; otherwise returns false with `error` naming
// the line ("script line 3: ...").
bool ParseScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error);

// Reads the script file `path` (QUELFIRE_SCRIPT) whole into `text`. False,
// with `error` saying why ("cannot read the script PATH: ..."), when it cannot
// be opened or read or is a folder. A pipe is read to its end.
bool ReadScriptFile(const std::string& path, std::string* text, std::string* error);

}  // namespace plat
