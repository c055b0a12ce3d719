#include "launch/links.h"

#include <new>
#include <optional>

#include "launch/launcher.h"
#include "launch/lookup.h"
#include "manuscript/line_decoding.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/windows.h"
#include "screen/writer.h"
#include "viewer/dialog.h"
#include "viewer/page.h"
#include "viewer/startup.h"
#include "viewer/status.h"

namespace launch {
namespace {

namespace keys = platform::keys;
using viewer::Viewer;

constexpr size_t kOptionSlots = 2;

int LastLineOnScreen(const Viewer& v) {
  return v.state.TopLine + v.state.ScreenRows - 3;
}

int RowOf(const Viewer& v, int n) {
  return n - v.state.TopLine + 2;
}

bool LinkAt(const Viewer& v, int n) {
  return n >= 1 && n <= 0xFFFF && IsLinkLine(v, static_cast<uint16_t>(n));
}

// The terminal belongs to the started program from construction until
// Reclaim, or the end of the scope. Once the run is over it stays handed
// over, as the shell's: main gives it back as it was found.
class TerminalHandedOver {
 public:
  explicit TerminalHandedOver(Viewer& v) : v_(v) { v_.os.terminal.Release(); }
  ~TerminalHandedOver() {
    if (!viewer::RunIsOver(v_)) Reclaim();
  }
  TerminalHandedOver(const TerminalHandedOver&) = delete;
  TerminalHandedOver& operator=(const TerminalHandedOver&) = delete;
  void Reclaim() {
    if (released_) v_.os.terminal.Reclaim();
    released_ = false;
  }

 private:
  Viewer& v_;
  bool released_ = true;
};

// The choice among the link lines on screen moves to the next one in the
// direction, round within the screen; the whole row of the new one is
// highlighted.
void MoveChoice(Viewer& v, int& current, bool forward) {
  const int top = v.state.TopLine;
  const int last = LastLineOnScreen(v);
  if (current >= top && current <= last)
    viewer::DrawLine(v, static_cast<uint16_t>(current), RowOf(v, current));
  do {
    if (forward) {
      current = current >= last ? top : current + 1;
    } else {
      current = current <= top ? last : current - 1;
    }
  } while (!LinkAt(v, current));
  const uint8_t attr =
      screen::IsColourScreen(v.screen) ? screen::MakeAttr(0, 3) : screen::MakeAttr(0, 7);
  screen::SetAttrRun(v.screen, 1, RowOf(v, current), attr, platform::kColumns);
}

// Arrow keys move, a plain Enter or X chooses; Esc, and an extended key of
// one of those codes, leave with nothing chosen.
std::optional<int> ChooseLink(Viewer& v) {
  const uint8_t attr =
      screen::IsColourScreen(v.screen) ? screen::MakeAttr(14, 4) : screen::MakeAttr(0, 7);
  screen::WriteAt(v.screen, 1, v.state.ScreenRows, attr, kSelectPrompt);
  int current = v.state.TopLine - 1;
  MoveChoice(v, current, true);
  for (;;) {
    const platform::Key key = screen::UpperKey(screen::GetKey(v.screen));
    if (viewer::RunIsOver(v)) return std::nullopt;
    if (key.extended && (key == keys::kUp || key == keys::kLeft)) MoveChoice(v, current, false);
    if (key.extended && (key == keys::kDown || key == keys::kRight)) MoveChoice(v, current, true);
    if (key == keys::kEnter || key == keys::Char('X')) return current;
    if (key.code == keys::kEnter.code || key.code == keys::kEsc.code || key.code == 'X')
      return std::nullopt;
  }
}

std::string_view WithoutLeadingBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// The viewer's screen back after a start that failed, with the message, and
// one key.
void TellFailure(Viewer& v, const LaunchState& st, const std::string& name) {
  screen::Screen& s = v.screen;
  screen::FillArea(s, 1, 1, platform::kColumns, v.state.ScreenRows, 7, 0, ' ');
  const auto line = [&](int row, std::string_view text) {
    screen::WriteCentred(s, 1, platform::kColumns, row, 14, 0, text);
  };
  switch (st.LaunchResult) {
    case StartResult::kNotFound:
      line(10, viewer::AroundName("", name, " not found.  Press any key."));
      break;
    case StartResult::kNoMemory:
      line(10, "Not enough memory to run program.");
      line(11, "Consider increasing the availability of");
      line(12, "either EMS memory or disk space on current drive.");
      line(13, "Press any key.");
      break;
    default:
      line(10, viewer::AroundName("Cannot execute ", name, "   Press any key."));
      break;
  }
  screen::GetKey(s);
}

// The program the link names, looked up and started in the system's
// spelling of the book's text (the messages keep the name as the book holds
// it); LaunchResult tells how it went. Memory that runs out on the way is
// too little memory to run the program.
void StartLinkedProgram(Viewer& v, LaunchState& st, const StateImage& state, const ExecLink& link) {
  st.LaunchError = 0;
  try {
    v.os.processes.StartScreen("Executing " + link.name);
    const std::string name = platform::SystemText(link.name);
    const std::optional<std::string> found = ResolveProgram(v.os.disk, name);
    st.LaunchResult = found ? StartResult::kStarted : StartResult::kNotFound;
    if (!name.empty()) {
      LaunchProgram(v, st, state, found.value_or(name), platform::SystemText(link.arguments),
                    st.NoSwap);
    }
  } catch (const std::bad_alloc&) {
    st.LaunchResult = StartResult::kNoMemory;
  }
}

}  // namespace

bool IsLinkLine(const Viewer& v, uint16_t n) {
  if (manuscript::IsDrawing(manuscript::KindOfLine(v.book, n))) return false;
  return manuscript::LineText(v.book, n, true).starts_with("[X");
}

ExecLink ParseExecLink(std::string_view line) {
  ExecLink link;
  size_t position = 2;  // after "[X"
  for (size_t slot = 0; slot < kOptionSlots; ++slot) {
    while (position < line.size() && line[position] == ' ') ++position;
    if (position >= line.size() || line[position] != '-') continue;
    ++position;
    if (position >= line.size()) break;
    const uint8_t letter = screen::UpperChar(static_cast<uint8_t>(line[position++]));
    if (letter == 'P') link.no_pause = true;
    if (letter == 'S') link.no_swap = true;
  }
  const size_t colon = line.find(':', position);
  if (colon == std::string_view::npos || colon + 1 >= line.size()) return link;
  const size_t start = colon + 1;
  const size_t close = line.find(']', start + 1);
  if (close == std::string_view::npos) return link;
  const std::string_view text = line.substr(start, close - start);
  const size_t blank = text.find(' ');
  link.name = screen::UpperString(text.substr(0, blank));
  if (blank != std::string_view::npos) link.arguments = WithoutLeadingBlanks(text.substr(blank));
  return link;
}

void ExecuteLinkCommand(Viewer& v, LaunchState& st, const StateImage& state) {
  int links = 0;
  int first = 0;
  for (int n = v.state.TopLine; n <= LastLineOnScreen(v); ++n) {
    if (!LinkAt(v, n)) continue;
    if (links++ == 0) first = n;
  }
  std::optional<int> chosen;
  if (links == 1) chosen = first;
  if (links >= 2) chosen = ChooseLink(v);
  if (chosen) {
    RunExecLink(v, st, state, manuscript::LineText(v.book, static_cast<uint16_t>(*chosen), true));
  }
  if (viewer::RunIsOver(v)) return;
  viewer::DrawTitleAndStatus(v);
  viewer::RedrawPage(v);
}

void RunExecLink(Viewer& v, LaunchState& st, const StateImage& state, std::string_view line) {
  const ExecLink link = ParseExecLink(line);
  st.NoPause = link.no_pause;
  st.NoSwap = link.no_swap;
  viewer::RestoreScreen(v);
  {
    TerminalHandedOver handed_over(v);
    StartLinkedProgram(v, st, state, link);
    if (viewer::RunIsOver(v)) return;
    if (st.LaunchResult == StartResult::kStarted && !st.NoPause) {
      const std::optional<platform::QuitSignal> quit = v.os.processes.PauseForKey(kPauseText);
      if (quit) {
        NoteQuit(v, *quit);
        return;
      }
    }
    handed_over.Reclaim();
  }
  viewer::SetUpVideo(v);
  if (st.LaunchResult != StartResult::kStarted) {
    TellFailure(v, st, link.name);
  } else {
    viewer::DrawTitleAndStatus(v);
  }
}

}  // namespace launch
