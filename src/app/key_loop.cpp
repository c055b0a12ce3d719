// The key loop, and RunViewer around it: the run on top, which calls into
// every command module (search, section menu, output, execute links).
#include "app/key_loop.h"

#include <algorithm>

#include "app/page_keys.h"
#include "app/swap_image.h"
#include "launch/links.h"
#include "menu/menu.h"
#include "menu/menu_layout.h"
#include "output/print.h"
#include "output/send_to_file.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/windows.h"
#include "screen/writer.h"
#include "search/find.h"
#include "viewer/dialog.h"
#include "viewer/page.h"
#include "viewer/startup.h"
#include "viewer/status.h"

namespace app {

using viewer::Viewer;

namespace {

namespace keys = platform::keys;
using platform::Key;

// The limit is tested before the move, so 185 itself still moves: to 186 by one column, to 193 by
// a step of 8. Both fit the uint8_t SideScroll.
constexpr uint8_t kMaxStepRight = 185;  // Right and steps of 8 only below this

// Text takes rows 2 to ScreenRows - 1, so with 25 rows a page shows 23 lines and this gives 22. A
// page move thus keeps one line in view, and TopLine plus this step is the line on the last text
// row.
int PageStep(const Viewer& v) {
  return v.state.ScreenRows - 3;
}

bool HasMenu(const Viewer& v) {
  return manuscript::SectionNameCount(v.book) > 1;
}

// Only one row is drawn anew: the scroll moves the others, and TopLine is lowered before the draw
// so that row 2 gets the line that has just come into view.
void LineUp(Viewer& v) {
  if (v.state.TopLine <= 1) return;
  ScrollRows(v, true);
  --v.state.TopLine;
  DrawLine(v, v.state.TopLine, 2);
}

void StepLeft(Viewer& v) {
  uint8_t& side = v.state.SideScroll;
  // Clamping at 7 and below keeps the unsigned value from wrapping: 9 goes to 1, 5 goes to 0.
  side = side <= 7 ? 0 : static_cast<uint8_t>(side - 8);
  RedrawPage(v);
}

void StepRight(Viewer& v) {
  if (v.state.SideScroll > kMaxStepRight) return;
  v.state.SideScroll = static_cast<uint8_t>(v.state.SideScroll + 8);
  RedrawPage(v);
}

void PageDown(Viewer& v) {
  if (v.state.TopLine + PageStep(v) >= v.state.LineCount) return;
  v.state.TopLine = static_cast<uint16_t>(v.state.TopLine + PageStep(v));
  RedrawPage(v);
}

void PageUp(Viewer& v) {
  uint16_t& top = v.state.TopLine;
  if (top <= 1) return;
  // With 25 rows, 23 is the first top line that can lose 22 and still be 1 or more; 22 and below
  // go straight to 1.
  top = top < v.state.ScreenRows - 2 ? 1 : static_cast<uint16_t>(top - PageStep(v));
  RedrawPage(v);
}

void GoHome(Viewer& v) {
  v.state.TopLine = 1;
  RedrawPage(v);
}

void GoEnd(Viewer& v) {
  if (v.state.LineCount <= v.state.ScreenRows - 2) return;
  v.state.TopLine = static_cast<uint16_t>(v.state.LineCount - PageStep(v));
  RedrawPage(v);
}

void CycleColours(Viewer& v) {
  if (!screen::IsColourScreen(v.screen)) return;
  // A reference, so the new scheme number is stored through the book and the next call goes on
  // from it. A value above kLastScheme also goes back to 0.
  uint8_t& scheme = manuscript::ColourScheme(v.book);
  scheme = scheme >= viewer::kLastScheme ? 0 : static_cast<uint8_t>(scheme + 1);
  ApplyScheme(v, scheme);
  SetPromptAttr(v);
  DrawTitleAndStatus(v);
  RedrawPage(v);
}

void ColumnLeft(Viewer& v) {
  if (v.state.SideScroll == 0) return;
  --v.state.SideScroll;
  RedrawPage(v);
}

void ColumnRight(Viewer& v) {
  if (v.state.SideScroll > kMaxStepRight) return;
  ++v.state.SideScroll;
  RedrawPage(v);
}

void Act(Run& run, PageAction action) {
  Viewer& v = run.core;
  switch (action) {
    case PageAction::kLineUp:
      return LineUp(v);
    case PageAction::kLineDown:
      return LineDown(v);
    case PageAction::kColumnLeft:
      return ColumnLeft(v);
    case PageAction::kColumnRight:
      return ColumnRight(v);
    case PageAction::kStepLeft:
      return StepLeft(v);
    case PageAction::kStepRight:
      return StepRight(v);
    case PageAction::kPageUp:
      return PageUp(v);
    case PageAction::kPageDown:
      return PageDown(v);
    case PageAction::kHome:
      return GoHome(v);
    case PageAction::kEnd:
      return GoEnd(v);
    case PageAction::kCycleColours:
      return CycleColours(v);
    case PageAction::kMenuOrQuit:
      return HasMenu(v) ? menu::SectionMenu(v, run.menu) : QuitQuestion(v);
    case PageAction::kSectionMenu:
      if (HasMenu(v)) menu::SectionMenu(v, run.menu);
      return;
    case PageAction::kFindText:
      return search::FindText(v, run.search);
    case PageAction::kRepeatSearch:
      // Without an earlier search text there is nothing to repeat, and the key does nothing.
      if (!run.search.SearchText.empty()) search::RepeatSearch(v, run.search);
      return;
    case PageAction::kShowInfo:
      return ShowInfoScreen(v);
    case PageAction::kSendToFile:
      if (manuscript::AllowsFileOutput(v.book)) output::SendToFile(v, run.output);
      return;
    case PageAction::kPrint:
      if (manuscript::AllowsPrinting(v.book)) output::PrintManuscript(v, run.output);
      return;
    case PageAction::kExecuteLink:
      return launch::ExecuteLinkCommand(v, run.launch, StateImageOf(run));
    // Quitting is left to KeyLoop, which returns on this action, and RunViewer then shuts down.
    case PageAction::kQuit:
    case PageAction::kNone:
      return;
  }
}

// What the key read does: its action from the page's keys, except that
// right after a search a plain Enter repeats it. Every key but F10 (which
// acts as M) ends that.
PageAction ActionOf(Run& run, Key read) {
  const PageAction action = PageActionOf(read);
  // F10 returns here with EnterRepeats untouched, so Enter can still repeat the search after it. A
  // typed M is not an extended key and goes on to clear the flag.
  if (!run.search.EnterRepeats || (read.extended && action == PageAction::kSectionMenu))
    return action;
  run.search.EnterRepeats = read == keys::kEnter;
  return run.search.EnterRepeats ? PageAction::kRepeatSearch : action;
}

// What the commands start every run with: no search text, a global search
// from line 1, no file name offered, the first section name highlighted.
void ResetCommandState(Run& run) {
  run.search.GlobalSearch = true;
  run.search.SearchText.clear();
  run.search.SearchKey.clear();
  run.search.ResumeLine = 1;
  run.output.LastFileName.clear();
  run.menu.MenuSelection = 1;
}

void FirstScreen(Run& run) {
  Viewer& v = run.core;
  if (manuscript::SectionNameCount(v.book) >= 2) {
    menu::SectionMenu(v, run.menu);
  } else {
    DrawTitleAndStatus(v);
    RedrawPage(v);
  }
}

}  // namespace

void KeyLoop(Run& run) {
  Viewer& v = run.core;
  screen::Screen& s = v.screen;
  while (!RunIsOver(v)) {
    // No key means that the window was resized: the loop adapts the page and reads again, without
    // passing through ActionOf, so a pending EnterRepeats survives. The run can also end during
    // the wait, hence the test before the result is used.
    const std::optional<Key> read = screen::GetKeyUnlessResized(s);
    if (RunIsOver(v)) return;
    if (!read) {
      viewer::FollowResize(v);
      continue;
    }
    const PageAction action = ActionOf(run, *read);
    Act(run, action);
    // A command may have ended the run itself, as QuitQuestion does, and then no position must be
    // drawn.
    if (RunIsOver(v)) return;
    ShowPosition(v);
    if (action == PageAction::kQuit) return;
  }
}

void LineDown(Viewer& v) {
  viewer::ViewerState& st = v.state;
  if (st.TopLine + PageStep(v) >= st.LineCount) return;
  ScrollRows(v, false);
  ++st.TopLine;
  DrawLine(v, static_cast<uint16_t>(st.TopLine + PageStep(v)), st.ScreenRows - 1);
}

void ShowInfoScreen(Viewer& v) {
  screen::Screen& s = v.screen;
  const bool colour = screen::IsColourScreen(s);
  const uint8_t foreground = colour ? 15 : 7;
  const uint8_t background = colour ? 1 : 0;
  screen::OpenWindow(s, 8, 6, 72, viewer::kInfoWindowBottom, foreground, background,
                     screen::kBoxSingle);
  screen::SetConsoleColour(s, screen::MakeAttr(foreground, background));
  const int lines = manuscript::InfoLineCount(v.book);
  for (int i = 1; i <= lines; ++i) {
    screen::WriteCentred(s, 10, 70, i + 7, foreground, background, manuscript::InfoLine(v.book, i));
  }
  // This key only closes the window; it is dropped and never reaches ActionOf.
  screen::GetKey(s);
  screen::CloseWindow(s);
  RestoreNormalColour(v);
}

void QuitQuestion(Viewer& v) {
  const viewer::QuestionScope scope(v);
  const uint8_t key = AskOneKey(v, {.text = "  Quit? (Y/N) Y  ",
                                    .attr = screen::MakeAttr(7, 0),
                                    .back = 3,
                                    .accepted = "\r\x1bNY",
                                    .any_key_kind = true});
  if (key == '\r' || key == 'Y') Shutdown(v);
}

void RunViewer(Run& run) {
  Viewer& v = run.core;
  // The taller of the information window and the section menu decides the rows needed, and it is
  // set before StartUp runs.
  v.state.RowsNeeded = static_cast<uint8_t>(
      std::max(viewer::kInfoWindowBottom, menu::MenuRows(manuscript::SectionNameCount(v.book))));
  ResetCommandState(run);
  if (!StartUp(v)) return;
  menu::PadSectionNames(v, run.menu);
  FirstScreen(run);
  // The section menu shown by FirstScreen can already end the run. Q leaves KeyLoop with the run
  // still on, so Shutdown is called here; after a confirmed quit question it has been called
  // already and is skipped.
  if (!RunIsOver(v)) KeyLoop(run);
  if (!RunIsOver(v)) Shutdown(v);
}

}  // namespace app
