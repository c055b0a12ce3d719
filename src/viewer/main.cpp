// The viewer program: shows the book it carries inside itself.
#include <memory>
#include <string>
#include <vector>

#include "launch/launcher.h"
#include "manuscript/manuscript.h"
#include "platform/tty/console_text.h"
#include "platform/tty/system_services.h"
#include "screen/screen.h"
#include "viewer/book_block.h"
#include "viewer/key_loop.h"
#include "viewer/startup.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // A bad colour parameter is told before the terminal is taken over, so
  // that the line stays on the terminal after the program has ended.
  if (viewer::ReadColourParameter(args).kind == viewer::ColourChoice::Kind::kInvalid) {
    platform::tty::WriteConsoleText("\n" + viewer::BadColourText() + "\n");
    return 0;
  }
  std::unique_ptr<platform::SystemServices> os = platform::SystemServices::Open();
  if (!os) {
    platform::tty::WriteConsoleText("viewer: needs a terminal to show the book on\n");
    return 1;
  }
  manuscript::Manuscript book = manuscript::Open(viewer::EmbeddedBlock());
  screen::Screen screen(os->services().terminal);
  screen::InitToolkit(screen);
  viewer::Viewer v{book, screen, os->services(), std::move(args)};
  viewer::RunViewer(v);
  // Every command has returned and released what it held; the launcher's
  // swap is given back once more whatever the way out. A quit by signal
  // ends the program only now, with the terminal given back; so does a
  // state that could not be brought back after a program start, with its
  // own status.
  launch::ReleaseSwap(v);
  if (v.launch.FatalExit != 0) {
    os->End(std::nullopt);
    return v.launch.FatalExit;
  }
  return os->End(screen.quit_signal);
}
