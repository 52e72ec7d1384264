// The headless input script: good and bad lines, numbers out of range,
// comments, time order, and Start refusing a script it cannot use.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/platform.h"
#include "platform/script.h"

namespace {

using plat::ParseScript;
using plat::ScriptEvent;
using plat::ScriptOp;

// Feeds script text to ParseScript and checks the events, or the error, that come out, then hands
// scripts to plat::Start as text and as a path. A good script gives one event per command in file
// order, each carrying its time, operation, operands and line number. A refused one gives false
// and an error naming the line. The Start tests need the platform stopped when they begin, and
// leave it stopped.
struct GoodLine {
  const char* text;
  uint64_t time;
  ScriptOp op;
  // What these hold depends on op: a key code and 1 for down, a mouse x and y, a button (0 left, 1
  // right) and 1 for down, or a single number in a with b left at 0. Focus puts 1 in a for gained
  // and 0 for lost.
  int a, b;
};

TEST(Script, ParsesEveryKindOfEvent) {
  const GoodLine cases[] = {
      {"at 2500 key 0x20 down", 2500, ScriptOp::Key, 0x20, 1},
      {"at 2500 key 65 up", 2500, ScriptOp::Key, 65, 0},
      {"at 2500 key 0xFF down", 2500, ScriptOp::Key, 255, 1},
      {"at 2600 mouse 160 120", 2600, ScriptOp::Mouse, 160, 120},
      {"at 2600 mouse -5 0", 2600, ScriptOp::Mouse, -5, 0},
      {"at 2600 button left down", 2600, ScriptOp::Button, 0, 1},
      {"at 2600 button right up", 2600, ScriptOp::Button, 1, 0},
      {"at 4000 command 200", 4000, ScriptOp::Command, 200, 0},
      {"at 4000 focus lost", 4000, ScriptOp::Focus, 0, 0},
      {"at 4000 focus gained", 4000, ScriptOp::Focus, 1, 0},
      {"at 4000 minimise", 4000, ScriptOp::Minimise, 0, 0},
      {"at 4000 restore", 4000, ScriptOp::Restore, 0, 0},
      {"at 5000 answer 1", 5000, ScriptOp::Answer, 1, 0},
      {"at 9000 close", 9000, ScriptOp::Close, 0, 0},
      {"  at 0   close   # the end", 0, ScriptOp::Close, 0, 0},
      {"at 7 close\r", 7, ScriptOp::Close, 0, 0},
  };
  // The last two rows cover spaces with a trailing comment, and the carriage return that a Windows
  // line ending leaves behind.
  for (const GoodLine& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScript(c.text, &events, &error)) << error;
    // Must stop the test on failure, since the checks below index events[0].
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].timeMs, c.time);
    EXPECT_EQ(events[0].op, c.op);
    EXPECT_EQ(events[0].a, c.a);
    EXPECT_EQ(events[0].b, c.b);
    EXPECT_EQ(events[0].line, 1);
  }
}

TEST(Script, ParsesJoystickAndPictureEvents) {
  std::vector<ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(ParseScript("at 3000 joy 0 axes 0 0 buttons 0x1 pov -1\n"
                          "at 3000 joy 15 axes 100 65535 32768 buttons 6 pov 9000\n"
                          "at 6000 png shot.png\n",
                          &events, &error))
      << error;
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].op, ScriptOp::Joy);
  EXPECT_EQ(events[0].a, 0);
  // The axis list has no count in the script; it runs up to the word "buttons", so its length
  // varies from event to event.
  EXPECT_EQ(events[0].axes, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(events[0].buttons, 1u);
  EXPECT_EQ(events[0].pov, -1);
  EXPECT_EQ(events[1].a, 15);
  EXPECT_EQ(events[1].axes, (std::vector<int32_t>{100, 65535, 32768}));
  EXPECT_EQ(events[1].buttons, 6u);
  EXPECT_EQ(events[1].pov, 9000);
  EXPECT_EQ(events[2].op, ScriptOp::Png);
  EXPECT_EQ(events[2].file, "shot.png");
  EXPECT_EQ(events[2].timeMs, 6000u);
}

// Several rows sit just past a value accepted above: key 256 against 0xFF, joystick 16 against 15.
// Others have a word missing or one too many, so a parser that ignored the rest of a line would
// fail here.
TEST(Script, RefusesMalformedLines) {
  const char* cases[] = {
      "at 10 key 256 down",
      "at 10 key 0x20",
      "at 10 key 0x20 pressed",
      "at 10 key 0x20 down now",
      "at 10 key 0xZZ down",
      "at 10 mouse 1",
      "at 10 mouse 1 two",
      "at 10 button middle down",
      "at 10 button left",
      "at 10 joy 0 axes buttons 1 pov 0",
      "at 10 joy 0 axes 1 2 buttons 1",
      "at 10 joy 0 axes 1 buttons 1 pov",
      "at 10 joy 16 axes 0 buttons 0 pov 0",
      "at 10 joy 0 axes 1 2 3 4 5 6 7 buttons 0 pov 0",
      "at 10 joy 0 buttons 0 pov 0",
      "at 10 command 70000",
      "at 10 command",
      "at 10 focus maybe",
      "at 10 minimise now",
      "at 10 answer -1",
      "at 10 png",
      "at 10 close please",
      "at 10 jump",
      "at 10",
      "at ten close",
      "at -5 close",
      "10 close",
      "close",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(ParseScript(text, &events, &error));
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    EXPECT_TRUE(events.empty());
  }
}

TEST(Script, RefusesNumbersBeyond64BitsInsteadOfWrappingThem) {
  // 2^64 = 18446744073709551616: each of these wraps to a valid value (4 ms,
  // key 0x20, command 200, 5 ms) if the digits are allowed to overflow.
  const char* cases[] = {
      "at 18446744073709551620 close",
      "at 10 key 18446744073709551648 down",
      "at 10 command 18446744073709551816",
      "at 0x10000000000000005 close",
      "at 10 mouse 18446744073709551716 0",
      "at 10 joy 0 axes 18446744073709551616 buttons 0 pov 0",
      "at 99999999999999999999999999999999999999 close",
  };
  // The mouse row would wrap to x 100 and the axis row to 0, both acceptable values, so a range
  // check made after the overflow would miss them.
  for (const char* bad : cases) {
    SCOPED_TRACE(bad);
    std::vector<ScriptEvent> events;
    std::string error;
    // A good line comes first, so the empty list below shows that events parsed before the error
    // are not handed back.
    EXPECT_FALSE(ParseScript(std::string("at 1 key 1 down\n") + bad + "\n", &events, &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_TRUE(events.empty());
  }
  // The largest time there is still parses.
  std::vector<ScriptEvent> events;
  std::string error;
  // This is 2^53, whose low 32 bits are all zero, so a time narrowed to 32 bits would come out as
  // 0.
  ASSERT_TRUE(ParseScript("at 9007199254740992 close\n", &events, &error)) << error;
  EXPECT_EQ(events[0].timeMs, 9007199254740992u);
}

TEST(Script, SkipsCommentsAndBlankLinesAndNamesTheBadLine) {
  std::vector<ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(ParseScript("# a run\n\n   \nat 5 close # bye\n", &events, &error)) << error;
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].line, 4);

  EXPECT_FALSE(ParseScript("# a run\nat 5 key 32 down\nat 6 kee 32 up\nat 7 close\n", &events, &error));
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

TEST(Script, TimesMayRepeatButNotGoBack) {
  std::vector<ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(ParseScript("at 10 key 1 down\nat 10 key 2 down\nat 10 key 3 down\nat 11 close\n", &events, &error));
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].a, 1);  // file order within one time
  EXPECT_EQ(events[1].a, 2);
  EXPECT_EQ(events[2].a, 3);

  // Each line is valid alone; the error belongs to the second, where the time drops from 20 to 10.
  EXPECT_FALSE(ParseScript("at 20 close\nat 10 close\n", &events, &error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

TEST(Script, StartFailsOnABadOrMissingScript) {
  plat::Options options;
  options.scriptText = "at 10 key 0x20 sideways\n";
  EXPECT_FALSE(plat::Start(options));
  // A failed Start must leave nothing running, which is why no Stop follows.
  EXPECT_FALSE(plat::IsStarted());

  // With the bad text still set, the next failure could come from it and would prove nothing about
  // the path.
  options.scriptText.clear();
  options.scriptPath = "/nonexistent/quelfire/script.txt";
  EXPECT_FALSE(plat::Start(options));
  EXPECT_FALSE(plat::IsStarted());
}

TEST(Script, AScriptPathNamingAFolderIsRefusedAndAFileIsRead) {
  // A writable array, because mkdtemp replaces the X's in place with the name it made.
  char pattern[] = "/tmp/qf-script-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  plat::Options options;
  options.scriptPath = folder;  // read as it stands, it would be an empty script that never ends
  // Capture has to begin before Start, which reports the refusal on stderr; the message must name
  // the path.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(plat::Start(options));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(plat::IsStarted());
  EXPECT_NE(said.find(folder), std::string::npos) << said;

  // A script file beside it is read and played: Start takes it.
  options.scriptPath = folder + "/script.txt";
  // The temporary stream closes at the end of this statement, so the text is on disk before Start
  // reads it.
  std::ofstream(options.scriptPath) << "at 10 close\n";
  EXPECT_TRUE(plat::Start(options));
  // The checks since the folder was made are EXPECTs, so a failure still reaches this Stop and the
  // removal of the folder.
  plat::Stop();
  std::filesystem::remove_all(folder);
}

}  // namespace
