/*
 * Runs the whole viewer against headless services and scripted keys. Start runs it from the
 * beginning; Press and Type queue keys and re-enter the key loop, and all of them return whether
 * the viewer has ended. Running out of script is the normal way back to the test, which can then
 * inspect the screen and send more keys.
 */
#include "support/viewer_harness.h"

#include <utility>

#include "app/key_loop.h"
#include "app/swap_image.h"
#include "viewer/startup.h"

namespace support {

ViewerHarness::ViewerHarness(std::vector<uint8_t> image, ViewerSetup setup)
    : block(std::move(image)),
      os(setup.rows, setup.colour),
      terminal(os.terminal),
      clock(os.clock),
      services{terminal,
               clock,
               setup.output_files ? *setup.output_files : os.output_files,
               setup.printer ? *setup.printer : os.printer,
               os.disk,
               os.processes,
               os.ems},
      book(manuscript::Open(block)),
      screen(terminal),
      run{{book, screen, services, std::move(setup.args)}},
      v(run.core),
      state_image(app::StateImageOf(run)) {
  terminal.SetColumns(setup.columns);
  screen::InitToolkit(screen);
  terminal.on_empty = [this](platform::HeadlessTerminal&) {
    if (!waiting_) return;
    // Cleared before the call so that it runs once, and so that the callback can itself arm
    // another with WhenWaiting.
    const std::function<void()> then = std::move(waiting_);
    waiting_ = nullptr;
    then();
  };
}

void ViewerHarness::WhenWaiting(std::function<void()> then) {
  waiting_ = std::move(then);
}

bool ViewerHarness::Start() {
  try {
    app::RunViewer(run);
  } catch (const platform::ScriptExhausted&) {
  }
  return Ended();
}

bool ViewerHarness::Press(uint8_t code, bool extended) {
  return Press(platform::Key{extended, code});
}

bool ViewerHarness::Press(platform::Key key) {
  terminal.PushKey(key);
  return RunKeys();
}

bool ViewerHarness::Type(std::string_view keys) {
  terminal.PushString(keys);
  return RunKeys();
}

bool ViewerHarness::RunKeys() {
  if (Ended()) return true;
  try {
    app::KeyLoop(run);
    // The loop returned by itself, not through the exception, so the shutdown is done here unless
    // the viewer has already ended.
    if (!Ended()) viewer::Shutdown(v);
  } catch (const platform::ScriptExhausted&) {
  }
  return Ended();
}

}  // namespace support
