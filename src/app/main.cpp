// The viewer program: shows the book it carries inside itself.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/book_block.h"
#include "app/key_loop.h"
#include "app/run.h"
#include "launch/launcher.h"
#include "manuscript/manuscript.h"
#include "output/send_to_file.h"
#include "platform/posix/system_output_files.h"
#include "platform/system/system_services.h"
#include "platform/tty/console_text.h"
#include "platform/tty/terminal_check.h"
#include "screen/screen.h"
#include "viewer/command_line.h"
#include "viewer/startup.h"

namespace {

// --help and --version on standard output; 1 when it could not be written.
// C's streams, not iostreams: their set-up at every start would cost the
// resident memory of the C++ locale machinery.
int Introduce(viewer::Introduction asked, const std::string& name) {
  const std::string text =
      asked == viewer::Introduction::kHelp ? viewer::HelpText(name) : viewer::VersionText(name);
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

// With standard output no terminal (`book > file`, `book | grep`), the
// book's text as T writes the whole book into a file, on standard output: 0
// once it is all written. A book that does not allow sending its text to a
// file writes nothing and says so. A write error (a full disk) is told with
// the system's reason and ends with 1; a reader gone away (`book | head -1`)
// ends the program by SIGPIPE, as it ends `cat`.
int WriteBookText(const std::string& name) {
  const manuscript::Manuscript book = manuscript::Open(app::EmbeddedBlock());
  if (!manuscript::AllowsFileOutput(book)) {
    std::fprintf(stderr, "%s: this book does not allow its text to be sent to a file\n",
                 name.c_str());
    return 1;
  }
  const std::unique_ptr<platform::OutputFile> out = platform::StandardOutputFile();
  errno = 0;
  if (output::WriteWholeBook(book, *out)) return 0;
  // errno still holds the failed write's or close's reason: nothing since
  // has made a system call that could fail.
  const int error = errno;
  std::fprintf(stderr, "%s: cannot write the book's text: %s\n", name.c_str(),
               error != 0 ? std::strerror(error) : "the output took no more");
  return 1;
}

// Whether the terminal type can show the book; when not, the reason is told
// on standard error and false comes back.
bool TerminalWillDo(const std::string& name) {
  using platform::tty::TerminalTrouble;
  const TerminalTrouble trouble = platform::tty::CheckTerminal();
  if (trouble == TerminalTrouble::kNone) return true;
  const std::string line =
      name + ": " + platform::tty::TermTroubleText(trouble, std::getenv("TERM")) + "\n";
  std::fputs(line.c_str(), stderr);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string name = viewer::ProgramName(argc > 0 ? argv[0] : nullptr);
  std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  if (const std::optional<std::string> refused = viewer::RefusedCommandLine(args, name)) {
    std::fputs(refused->c_str(), stderr);
    return viewer::kExitBadUsage;
  }
  const viewer::Introduction asked = viewer::AskedToIntroduce(args);
  if (asked != viewer::Introduction::kNone) return Introduce(asked, name);
  // A bad colour parameter is told before the terminal is taken over, so
  // that the line stays on the terminal after the program has ended.
  if (viewer::ReadColourParameter(args).kind == viewer::ColourChoice::Kind::kInvalid) {
    platform::tty::WriteConsoleText("\n" + viewer::BadColourText() + "\n");
    return 0;
  }
  if (!platform::tty::OutputIsTerminal()) return WriteBookText(name);
  if (!TerminalWillDo(name)) return 1;
  std::unique_ptr<platform::SystemServices> os = platform::SystemServices::Open();
  if (!os) {
    platform::tty::WriteConsoleText(name + ": needs a terminal to show the book on\n");
    return 1;
  }
  manuscript::Manuscript book = manuscript::Open(app::EmbeddedBlock());
  screen::Screen screen(os->services().terminal);
  screen::InitToolkit(screen);
  app::Run run{{book, screen, os->services(), std::move(args)}};
  app::RunViewer(run);
  // Every command has returned and released what it held; the launcher's
  // swap is given back once more whatever the way out. A quit by signal
  // ends the program only now, with the terminal given back; so does a
  // state that could not be brought back after a program start, with its
  // own status.
  launch::ReleaseSwap(run.core, run.launch);
  if (run.launch.FatalExit != 0) {
    os->End(std::nullopt);
    return run.launch.FatalExit;
  }
  return os->End(screen.quit_signal);
}
