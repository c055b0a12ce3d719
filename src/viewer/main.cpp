// The viewer program: shows the book it carries inside itself.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "manuscript/manuscript.h"
#include "platform/tty/console_text.h"
#include "platform/tty/system_services.h"
#include "platform/tty/terminal_check.h"
#include "screen/screen.h"
#include "viewer/book_block.h"
#include "viewer/introduction.h"
#include "viewer/key_loop.h"
#include "viewer/startup.h"

namespace {

// --help and --version on standard output; 1 when it could not be written.
int Introduce(viewer::Introduction asked, const std::string& name) {
  std::cout << (asked == viewer::Introduction::kHelp ? viewer::HelpText(name)
                                                     : viewer::VersionText(name));
  return std::cout.flush() ? 0 : 1;
}

// Whether the terminal can show the book; when not, the reason is told and
// false comes back. A redirected output is told on the terminal itself, a
// terminal type that will not do on standard error.
bool TerminalWillDo(const std::string& name) {
  using platform::tty::TerminalTrouble;
  const TerminalTrouble trouble = platform::tty::CheckTerminal();
  if (trouble == TerminalTrouble::kNone) return true;
  const std::string line =
      name + ": " + platform::tty::TermTroubleText(trouble, std::getenv("TERM")) + "\n";
  if (trouble == TerminalTrouble::kNotATerminal) {
    platform::tty::WriteConsoleText(line);
  } else {
    std::cerr << line;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string name = viewer::ProgramName(argc > 0 ? argv[0] : nullptr);
  std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  const viewer::Introduction asked = viewer::AskedToIntroduce(args);
  if (asked != viewer::Introduction::kNone) return Introduce(asked, name);
  // A bad colour parameter is told before the terminal is taken over, so
  // that the line stays on the terminal after the program has ended.
  if (viewer::ReadColourParameter(args).kind == viewer::ColourChoice::Kind::kInvalid) {
    platform::tty::WriteConsoleText("\n" + viewer::BadColourText() + "\n");
    return 0;
  }
  if (!TerminalWillDo(name)) return 1;
  std::unique_ptr<platform::SystemServices> os = platform::SystemServices::Open();
  if (!os) {
    platform::tty::WriteConsoleText(name + ": needs a terminal to show the book on\n");
    return 1;
  }
  manuscript::Manuscript book = manuscript::Open(viewer::EmbeddedBlock());
  screen::Screen screen(os->services().terminal);
  screen::InitToolkit(screen);
  viewer::Viewer v{book, screen, os->services(), std::move(args)};
  viewer::RunViewer(v);
  // Every command has returned and released what it held; a quit by signal
  // ends the program only now, with the terminal given back.
  return os->End(screen.quit_signal);
}
