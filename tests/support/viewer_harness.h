// ViewerHarness: the whole viewer run headless, keys in, cells out.
//
//   support::ViewerHarness h(support::BookBuilder().Lines(100, "text").Build());
//   h.Start();                       // start-up and the first screen
//   h.Press(platform::keys::kEnd);   // queued keys, then the key loop runs
//   EXPECT_EQ(h.v.state.TopLine, 78);       // h.v: the viewer core of h.run
//   EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "text");
//
// Start runs RunViewer until it waits for a key that the script does not
// hold (platform::ScriptExhausted ends the run there) or until the run ends.
// Press and Type queue keys and run the key loop on them in the same way,
// as often as a test likes; when the loop ends by Q the harness ends the run
// with Shutdown, as RunViewer does. The grid, the cursor and every part of
// the run's state (h.run.search, h.run.output, ...) can be looked at in
// between.
//
// A run that finds the script empty in the middle of a command (a prompt, a
// question, a window) is cut off there; to look at the screen while the
// command waits, and answer it, use WhenWaiting:
//
//   h.WhenWaiting([&] { EXPECT_EQ(..., "  Quit? (Y/N) Y  "); h.terminal.PushChar('n'); });
//   h.Press(27);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/run.h"
#include "launch/launcher.h"
#include "manuscript/manuscript.h"
#include "platform/headless/headless.h"
#include "platform/screen_memory.h"
#include "screen/screen.h"

namespace support {

struct ViewerSetup {
  int rows = 25;
  bool colour = true;
  std::vector<std::string> args{};  // command-line parameters
  int columns = 80;                 // the terminal's width
  // Real output services in place of the headless twins (a test of the
  // system's file service or printer channel under the whole viewer).
  platform::OutputFiles* output_files = nullptr;
  platform::PrinterChannel* printer = nullptr;
};

class ViewerHarness {
 public:
  explicit ViewerHarness(std::vector<uint8_t> block, ViewerSetup setup = {});
  ViewerHarness(const ViewerHarness&) = delete;
  ViewerHarness& operator=(const ViewerHarness&) = delete;

  // RunViewer with the keys queued so far. true when the run ended (Shutdown
  // ran or the command line was rejected), false when the keys ran out.
  bool Start();
  // Queue one key (extended: a scan code), or plain keys one per byte, and
  // run the key loop on them; the same result as Start.
  bool Press(uint8_t code, bool extended = false);
  bool Press(platform::Key key);
  bool Type(std::string_view keys);
  // Runs the key loop on whatever the script holds.
  bool RunKeys();
  bool Ended() const { return viewer::RunIsOver(v); }
  // Runs `then` once, the next time the viewer waits for a key that the
  // script does not hold; it may look at the screen and push more keys.
  void WhenWaiting(std::function<void()> then);

  const platform::ScreenMemory& mem() const { return screen.mem; }

  std::vector<uint8_t> block;
  platform::HeadlessServices os;
  platform::HeadlessTerminal& terminal;
  platform::FakeClock& clock;
  platform::Services services;  // the twins', or the real output services given
  manuscript::Manuscript book;
  screen::Screen screen;
  app::Run run;
  viewer::Viewer& v;
  // The run's state as the launcher swaps it (app::StateImageOf).
  launch::StateImage state_image;

 private:
  std::function<void()> waiting_;
};

}  // namespace support
