// The key loop, and RunViewer around it. This is the one file of the viewer
// core that calls up into the command modules (search, section menu,
// output, execute links).
#include "viewer/key_loop.h"

#include <algorithm>

#include "launch/links.h"
#include "output/print.h"
#include "output/send_to_file.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/windows.h"
#include "screen/writer.h"
#include "search/find.h"
#include "search/menu.h"
#include "search/menu_layout.h"
#include "viewer/dialog.h"
#include "viewer/page.h"
#include "viewer/startup.h"
#include "viewer/status.h"

namespace viewer {
namespace {

namespace keys = platform::keys;
using platform::Key;

constexpr uint8_t kMaxStepRight = 185;  // Right and steps of 8 only below this

// Distance from the first to the last text line of a page. Text stands on rows 2 to ScreenRows -
// 1, so 25 rows hold 23 lines and the step is 22: TopLine + PageStep is the last line shown.
int PageStep(const Viewer& v) {
  return v.state.ScreenRows - 3;
}

bool HasMenu(const Viewer& v) {
  return manuscript::SectionNameCount(v.book) > 1;
}

// Scrolls what is there and draws just the line that comes in on row 2, the first text row.
// TopLine has to be lowered before it is passed to DrawLine.
void LineUp(Viewer& v) {
  if (v.state.TopLine <= 1) return;
  ScrollRows(v, true);
  --v.state.TopLine;
  DrawLine(v, v.state.TopLine, 2);
}

void StepLeft(Viewer& v) {
  uint8_t& side = v.state.SideScroll;
  // Up to 7 goes straight to 0, as subtracting 8 would wrap the unsigned value; 20 becomes 12.
  side = side <= 7 ? 0 : static_cast<uint8_t>(side - 8);
  RedrawPage(v);
}

void StepRight(Viewer& v) {
  // 185 itself still passes, so the furthest a step reaches is 193, which fits the byte.
  if (v.state.SideScroll > kMaxStepRight) return;
  v.state.SideScroll = static_cast<uint8_t>(v.state.SideScroll + 8);
  RedrawPage(v);
}

void PageDown(Viewer& v) {
  if (v.state.TopLine + PageStep(v) >= v.state.LineCount) return;
  // The old last line becomes the new first: on 25 rows a top of 1 turns into 23. The top is not
  // held to where GoEnd would put it, so a page may reach past LineCount.
  v.state.TopLine = static_cast<uint16_t>(v.state.TopLine + PageStep(v));
  RedrawPage(v);
}

void PageUp(Viewer& v) {
  uint16_t& top = v.state.TopLine;
  if (top <= 1) return;
  // On 25 rows a top below 23 goes to 1, and 23 itself gives 23 - 22 = 1, so the subtraction
  // cannot fall below the first line.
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
  scheme = scheme >= kLastScheme ? 0 : static_cast<uint8_t>(scheme + 1);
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

// Letters arrive upper-cased, so one case serves both forms. Q has none here: KeyLoop tests for it
// after the action.
void PlainKeyAction(Viewer& v, uint8_t key) {
  switch (key) {
    case keys::kTab.code:
      StepRight(v);
      break;
    case ' ':
      LineDown(v);
      break;
    case keys::kEsc.code:
      if (HasMenu(v)) {
        search::SectionMenu(v);
      } else {
        QuitQuestion(v);
      }
      break;
    case 'M':
      if (HasMenu(v)) search::SectionMenu(v);
      break;
    case 'F':
      search::FindText(v);
      break;
    case 'R':
      if (!v.search.SearchText.empty()) search::RepeatSearch(v);
      break;
    case 'I':
      ShowInfoScreen(v);
      break;
    case 'T':
      if (manuscript::AllowsFileOutput(v.book)) output::SendToFile(v);
      break;
    case 'P':
      if (manuscript::AllowsPrinting(v.book)) output::PrintManuscript(v);
      break;
    case 'X':
      launch::ExecuteLinkCommand(v);
      break;
    default:
      break;
  }
}

// The terminal changed its size: the screen takes the new row count and
// everything is drawn again at the same TopLine.
void FollowResize(Viewer& v) {
  SetUpVideo(v);
  if (RunIsOver(v)) return;
  DrawTitleAndStatus(v);
  RedrawPage(v);
}

void FirstScreen(Viewer& v) {
  if (manuscript::SectionNameCount(v.book) >= 2) {
    search::SectionMenu(v);
  } else {
    DrawTitleAndStatus(v);
    RedrawPage(v);
  }
}

}  // namespace

void KeyLoop(Viewer& v) {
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
    } else if (v.search.EnterRepeats) {
      // Enter keeps the flag and becomes R; another key clears it, so Enter after Down does
      // nothing. F10 was turned into M above and leaves the flag as it was.
      v.search.EnterRepeats = key == keys::kEnter;
      if (v.search.EnterRepeats) key = keys::Char('R');
    }
    if (key.extended) {
      ExtendedKeyAction(v, key.code, *read);
    } else {
      PlainKeyAction(v, key.code);
    }
    if (RunIsOver(v)) return;
    ShowPosition(v);
    // The whole Key is compared, not just its code, because extended keys use the same numbers as
    // letters. RunViewer then does the shutting down.
    if (key == keys::Char('Q')) return;
  }
}

void LineDown(Viewer& v) {
  ViewerState& st = v.state;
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
  screen::OpenWindow(s, 8, 6, 72, kInfoWindowBottom, foreground, background, screen::kBoxSingle);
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
  const QuestionScope scope(v);
  const uint8_t key = AskOneKey(v, {.text = "  Quit? (Y/N) Y  ",
                                    .attr = screen::MakeAttr(7, 0),
                                    .back = 3,
                                    .accepted = "\r\x1bNY",
                                    .any_key_kind = true});
  // Esc and N just end the question. With any_key_kind set, an extended key whose code equals an
  // accepted character counts as that character.
  if (key == '\r' || key == 'Y') Shutdown(v);
}

void RunViewer(Viewer& v) {
  // Set before StartUp: the rows needed are those of the taller of the information window and the
  // section menu.
  v.state.RowsNeeded = static_cast<uint8_t>(
      std::max(kInfoWindowBottom, search::MenuRows(manuscript::SectionNameCount(v.book))));
  if (!StartUp(v)) return;
  search::PadSectionNames(v);
  FirstScreen(v);
  if (!RunIsOver(v)) KeyLoop(v);
  // QuitQuestion shuts down by itself, so this call serves the way out by Q.
  if (!RunIsOver(v)) Shutdown(v);
}

}  // namespace viewer
