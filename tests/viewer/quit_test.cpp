// A signal that asks the run to end (Ctrl+C, SIGTERM, SIGHUP, or any other
// whose default action ends a program, by its number) comes as a
// quit event of the key read, wherever the viewer waits or polls: every loop
// and command returns at once, through the viewer's own quit path, so that
// what a command holds is released on the way out and main ends the program.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "books.h"
#include "search/find.h"
#include "support/book_builder.h"
#include "support/screen_text.h"
#include "support/viewer_harness.h"
#include "viewer/viewer.h"

namespace {

using support::ViewerHarness;

// 400 lines and, with sections, two of them (the menu comes first).
std::vector<uint8_t> QuitBook(bool sections) {
  support::BookBuilder b = viewer_test::NumberedLines(400);
  if (sections) b.Section("First", 1).Section("Second", 200);
  return b.Build();
}

// The keys before the quit lead into the place where the signal comes; the
// quit arrives when the viewer next waits for or polls a key, and a key typed
// after it is never read.
TEST(Quit, ASignalEndsTheRunWhereverTheViewerWaits) {
  struct Case {
    const char* name;
    bool sections;
    std::string keys;
    platform::QuitSignal signal;
    std::string bottom_row;  // a piece of row 25 when the quit came
  };
  const std::vector<Case> cases = {
      {"at the key loop", false, "", platform::QuitSignal::kInterrupt, " L:   23"},
      {"in the find prompt", false, "f", platform::QuitSignal::kInterrupt, " Text to find: "},
      {"in the range question", false, "fnowhere\r", platform::QuitSignal::kTerminate,
       " <G>lobal or <L>ocal search? G"},
      {"during a whole-book search", false, "fnowhere\rg", platform::QuitSignal::kInterrupt,
       " Searching (    ) "},
      {"in the quit question", false, "\x1b", platform::QuitSignal::kHangUp, "  Quit? (Y/N) Y"},
      {"in the information window", false, "i", platform::QuitSignal::kInterrupt, " L:   23"},
      {"in the section menu", true, "", platform::QuitSignal::kInterrupt,
       " Select with arrow keys"},
      {"at the key loop, by SIGQUIT", false, "", platform::QuitBySignal(SIGQUIT), " L:   23"},
      {"during a whole-book search, by SIGUSR1", false, "fnowhere\rg",
       platform::QuitBySignal(SIGUSR1), " Searching (    ) "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(QuitBook(c.sections));
    std::string bottom;
    h.WhenWaiting([&] {
      bottom = support::RowText(h.mem(), 25);
      h.terminal.PushQuit(c.signal);
      h.terminal.PushChar('x');
    });
    h.terminal.PushString(c.keys);
    EXPECT_TRUE(h.Start());
    EXPECT_EQ(h.screen.quit_signal, c.signal);
    EXPECT_NE(bottom.find(c.bottom_row), std::string::npos) << bottom;
    EXPECT_EQ(h.terminal.Pending(), 1u);  // nothing was read after the quit
    // The run ended by the signal, not by Shutdown: the screen was not
    // cleared for the shell, main gives the terminal back instead.
    EXPECT_EQ(support::RowText(h.mem(), 25), bottom);
    EXPECT_EQ(h.clock.Sleeps(), 0);  // no miss was reported
  }
}

// What a command holds while it runs (an output file, a swap file, a child
// program) is held by a guard in the command's frame; a quit during a long
// search inside that command returns through the frame and releases it.
class HeldResource {
 public:
  explicit HeldResource(int& held) : held_(held) { ++held_; }
  ~HeldResource() { --held_; }
  HeldResource(const HeldResource&) = delete;
  HeldResource& operator=(const HeldResource&) = delete;

 private:
  int& held_;
};

TEST(Quit, CtrlCDuringAWholeBookSearchReleasesWhatTheCommandHolds) {
  ViewerHarness h(QuitBook(false));
  ASSERT_FALSE(h.Start());
  int held = 0;
  bool went_on = false;
  auto command = [&](viewer::Viewer& v) {
    const HeldResource resource(held);
    search::FindText(v, h.run.search);
    if (viewer::RunIsOver(v)) return;
    went_on = true;
  };
  h.terminal.PushString("nowhere\rg");
  int held_during_scan = 0;
  h.WhenWaiting([&] {
    held_during_scan = held;
    h.terminal.PushQuit(platform::QuitSignal::kInterrupt);
    h.terminal.PushString("q");
  });
  command(h.v);
  EXPECT_EQ(held_during_scan, 1);
  EXPECT_EQ(held, 0);
  EXPECT_FALSE(went_on);
  EXPECT_TRUE(h.Ended());
  EXPECT_EQ(h.screen.quit_signal, platform::QuitSignal::kInterrupt);
  EXPECT_EQ(h.terminal.Pending(), 1u);
  // The scan stopped at its first look at the keyboard (line 80), before
  // any progress figure was shown.
  EXPECT_EQ(support::RowText(h.mem(), 25, 1, 18), " Searching (    ) ");
  EXPECT_EQ(h.v.state.TopLine, 1);
}

}  // namespace
