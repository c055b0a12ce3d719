// The viewer core: the book, the screen, the services and the command line
// in one Viewer, and the core's own state (position in the book, screen
// size, display attributes of the colour scheme in force). The command
// modules keep their own state beside it (app::Run holds them all).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "manuscript/manuscript.h"
#include "platform/services.h"
#include "screen/screen.h"

namespace viewer {

// The smallest and largest screens the viewer works with: a title line, a
// status line and at least two text rows; ScreenRows is 8 bits wide.
inline constexpr int kMinScreenRows = 4;
inline constexpr int kMaxScreenRows = 255;
// The information window stands on rows 6 to 20.
inline constexpr int kInfoWindowBottom = 20;

struct ViewerState {
  uint8_t ScreenRows = 25;   // row 1 title, rows 2..ScreenRows-1 text, row ScreenRows status
  uint8_t DisplayClass = 3;  // 1 monochrome, 2 colour below EGA, 3 EGA or VGA
  uint8_t SavedAttr = 0x07;  // console colour found at start, restored at the end
  uint8_t NormalAttr = 0x07;
  uint8_t BoldAttr = 0x0E;
  uint8_t ItalicAttr = 0x0A;
  uint8_t UnderlineAttr = 0x0F;
  uint8_t BarAttr = 0x70;
  uint8_t PromptAttr = 0x0F;     // bottom-line prompts and messages
  uint8_t HighlightAttr = 0x70;  // text found by the search
  uint16_t LineCount = 0;        // working copy of the book's line count
  uint16_t TopLine = 1;          // the line on screen row 2
  uint8_t SideScroll = 0;        // columns the text is shifted to the left
  std::string MarginText;        // LeftMargin spaces before every text line
  // The fewest terminal rows on which every screen of the book stands whole
  // (the information window, the section menu); a smaller terminal gets the
  // size notice instead.
  uint8_t RowsNeeded = kInfoWindowBottom;
  // The lines the last output range question or new search worked out; the
  // search and the output commands share it.
  manuscript::LineRange OutputRange{0, 0};
  friend bool operator==(const ViewerState&, const ViewerState&) = default;
};

// Every field, in the order of the run's swap image, handed to io (its
// writer or its reader). The binding names each field, so a field added to
// the struct and not here does not compile.
template <class Io>
void Transfer(Io& io, ViewerState& st) {
  auto& [rows, display_class, saved, normal, bold, italic, underline, bar, prompt, highlight,
         line_count, top_line, side_scroll, margin, rows_needed, range] = st;
  for (uint8_t* b : {&rows, &display_class, &saved, &normal, &bold, &italic, &underline, &bar,
                     &prompt, &highlight, &side_scroll, &rows_needed})
    io.Byte(*b);
  for (uint16_t* w : {&line_count, &top_line, &range.first, &range.last}) io.Word(*w);
  io.Text(margin);
}

struct Viewer {
  manuscript::Manuscript& book;
  screen::Screen& screen;
  // Every service of the operating system (terminal, clock, and those the
  // commands add); a command reaches them as v.os.clock and so on.
  platform::Services& os;
  // The command-line parameters, without the program name.
  std::vector<std::string> args;
  ViewerState state{};
};

// The viewer's quit flag: the run is over once Shutdown has run or a signal
// asked for it (a quit event of the key read, which the screen notes in
// screen.quit). Every loop and command then returns at once, releasing what
// it holds through its guards, and main ends the program, restoring the
// terminal, itself.
inline bool RunIsOver(const Viewer& v) {
  return v.screen.quit;
}

}  // namespace viewer
