// The key loop, and RunViewer around it: the run on top, which calls into
// every command module (search, section menu, output, execute links).
#include "app/key_loop.h"

#include <algorithm>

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

constexpr uint8_t kMaxStepRight = 185;  // Right and steps of 8 only below this

int PageStep(const Viewer& v) {
  return v.state.ScreenRows - 3;
}

bool HasMenu(const Viewer& v) {
  return manuscript::SectionNameCount(v.book) > 1;
}

void LineUp(Viewer& v) {
  if (v.state.TopLine <= 1) return;
  ScrollRows(v, true);
  --v.state.TopLine;
  DrawLine(v, v.state.TopLine, 2);
}

void StepLeft(Viewer& v) {
  uint8_t& side = v.state.SideScroll;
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
  uint8_t& scheme = manuscript::ColourScheme(v.book);
  scheme = scheme >= viewer::kLastScheme ? 0 : static_cast<uint8_t>(scheme + 1);
  ApplyScheme(v, scheme);
  SetPromptAttr(v);
  DrawTitleAndStatus(v);
  RedrawPage(v);
}

// key: the scan code upper-cased, as every key is compared; raw: the key as
// read (Ctrl+PgDn is told apart by it, since upper-casing makes it 0x56).
void ExtendedKeyAction(Viewer& v, uint8_t key, Key raw) {
  if (raw == keys::kCtrlPgDn) {
    GoEnd(v);
    return;
  }
  switch (key) {
    case keys::kUp.code:
      LineUp(v);
      break;
    case keys::kDown.code:
      LineDown(v);
      break;
    case keys::kLeft.code:
      if (v.state.SideScroll > 0) {
        --v.state.SideScroll;
        RedrawPage(v);
      }
      break;
    case keys::kRight.code:
      if (v.state.SideScroll <= kMaxStepRight) {
        ++v.state.SideScroll;
        RedrawPage(v);
      }
      break;
    case keys::kDel.code:  // also Ctrl+Left, 0x73 upper-cased
    case keys::kShiftTab.code:
      StepLeft(v);
      break;
    case keys::kShiftF1.code:  // also Ctrl+Right, 0x74 upper-cased
      StepRight(v);
      break;
    case keys::kPgDn.code:
      PageDown(v);
      break;
    case keys::kPgUp.code:
      PageUp(v);
      break;
    case keys::kHome.code:
    case keys::kCtrlPgUp.code:
      GoHome(v);
      break;
    case keys::kEnd.code:
      GoEnd(v);
      break;
    case keys::kAltC.code:
      CycleColours(v);
      break;
    default:
      break;
  }
}

// The book's output permission: 1 printing, 2 files, 3 both.
bool MaySendToFile(const Viewer& v) {
  return output::MaySendToFile(v.book);
}
bool MayPrint(const Viewer& v) {
  const uint8_t permission = manuscript::OutputPermission(v.book);
  return permission == 1 || permission == 3;
}

void PlainKeyAction(Run& run, uint8_t key) {
  Viewer& v = run.core;
  switch (key) {
    case keys::kTab.code:
      StepRight(v);
      break;
    case ' ':
      LineDown(v);
      break;
    case keys::kEsc.code:
      if (HasMenu(v)) {
        menu::SectionMenu(v, run.menu);
      } else {
        QuitQuestion(v);
      }
      break;
    case 'M':
      if (HasMenu(v)) menu::SectionMenu(v, run.menu);
      break;
    case 'F':
      search::FindText(v, run.search);
      break;
    case 'R':
      if (!run.search.SearchText.empty()) search::RepeatSearch(v, run.search);
      break;
    case 'I':
      ShowInfoScreen(v);
      break;
    case 'T':
      if (MaySendToFile(v)) output::SendToFile(v, run.output);
      break;
    case 'P':
      if (MayPrint(v)) output::PrintManuscript(v, run.output);
      break;
    case 'X':
      launch::ExecuteLinkCommand(v, run.launch, StateImageOf(run));
      break;
    default:
      break;
  }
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

// The terminal changed its size: the screen takes the new row count and
// everything is drawn again at the same TopLine.
void FollowResize(Viewer& v) {
  SetUpVideo(v);
  if (RunIsOver(v)) return;
  DrawTitleAndStatus(v);
  RedrawPage(v);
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
    const std::optional<Key> read = screen::GetKeyUnlessResized(s);
    if (RunIsOver(v)) return;
    if (!read) {
      FollowResize(v);
      continue;
    }
    Key key = screen::UpperKey(*read);
    if (key == keys::kF10) {
      key = keys::Char('M');
    } else if (run.search.EnterRepeats) {
      run.search.EnterRepeats = key == keys::kEnter;
      if (run.search.EnterRepeats) key = keys::Char('R');
    }
    if (key.extended) {
      ExtendedKeyAction(v, key.code, *read);
    } else {
      PlainKeyAction(run, key.code);
    }
    if (RunIsOver(v)) return;
    ShowPosition(v);
    if (key == keys::Char('Q')) return;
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
  v.state.RowsNeeded = static_cast<uint8_t>(
      std::max(viewer::kInfoWindowBottom, menu::MenuRows(manuscript::SectionNameCount(v.book))));
  ResetCommandState(run);
  if (!StartUp(v)) return;
  menu::PadSectionNames(v, run.menu);
  FirstScreen(run);
  if (!RunIsOver(v)) KeyLoop(run);
  if (!RunIsOver(v)) Shutdown(v);
}

}  // namespace app
