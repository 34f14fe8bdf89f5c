// The process around WinMain: its entry and its exit.
#include <cstdlib>
#include <string>
#include <vector>

#include "layer_fixture.h"
#include "platform/wincore/wincore.h"

namespace {

// Checks how wincore starts the program and how ExitProcess ends it. RunWinMain calls the WinMain
// defined here, which stores its arguments in g_entry for the test to compare.
struct EntryArguments {
  HINSTANCE instance;
  HINSTANCE previous;
  std::string commandLine;
  int showCommand;
  int calls = 0;
};
EntryArguments g_entry;

}  // namespace

// wincore's entry calls the program's WinMain; here it is this recorder.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
  g_entry.instance = instance;
  g_entry.previous = previous;
  g_entry.commandLine = commandLine;
  g_entry.showCommand = showCommand;
  ++g_entry.calls;
  // An unusual result, to show that RunWinMain hands back WinMain's own.
  return 42;
}

namespace layertest {
namespace {

TEST(Entry, PassesTheModuleTheCommandLineBehindTheNameAndShowDefault) {
  const struct {
    std::vector<const char*> argv;
    const char* commandLine;
  } cases[] = {
      {{"flagdemo"}, ""},
      {{"flagdemo", "one"}, "one"},
      {{"flagdemo", "-x", "two words", ""}, "-x two words "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commandLine);
    // Cleared for each case, so that a call count of 1 means one call in this run.
    g_entry = EntryArguments{};
    std::vector<char*> argv;
    for (const char* a : c.argv) argv.push_back(const_cast<char*>(a));
    // The name in argv[0] is dropped and the rest joined by single spaces, without quotes: "-x"
    // and "two words" begin the line as -x two words.
    EXPECT_EQ(wincore::RunWinMain(static_cast<int>(argv.size()), argv.data()), 42);
    EXPECT_EQ(g_entry.calls, 1);
    EXPECT_NE(g_entry.instance, nullptr);
    EXPECT_EQ(g_entry.previous, nullptr);
    EXPECT_EQ(g_entry.commandLine, c.commandLine);
    EXPECT_EQ(g_entry.showCommand, SW_SHOWDEFAULT);
  }
}

TEST(ProcessDeathTest, ExitProcessEndsWithItsCode) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  // Each exit happens in a child process, so the second check still runs.
  EXPECT_EXIT(ExitProcess(3), ::testing::ExitedWithCode(3), "");
  EXPECT_EXIT(ExitProcess(1), ::testing::ExitedWithCode(1), "");
}

// After a lost display nothing may reach for it: not wincore's teardown at
// exit, nor any other exit handler, which would turn the code into 9 here.
TEST(ProcessDeathTest, ALostDisplayEndsAtOnceWithCodeTwoAndOneLine) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  auto lose = [] {
    std::atexit([] { std::_Exit(9); });
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.lpszClassName = kClassName;
    RegisterClassA(&windowClass);
    if (!CreateWindowExA(0, kClassName, "t", kPopup, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                         nullptr))
      std::_Exit(8);
    wincore::OnDisplayLost("lost the display :7");
  };
  EXPECT_EXIT(lose(), ::testing::ExitedWithCode(2),
              "^win32 layer: lost the display :7; exit code 2\n$");
}

}  // namespace
}  // namespace layertest
