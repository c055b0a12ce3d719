/*
 * Takes the viewer from the command line to a cleared screen with its colours chosen, and gives
 * the screen back at the end. StartUp fixes the video state first, then the colours, then the
 * position in the book; SetUpVideo can also be run alone when the terminal changes size. Ending
 * the run never exits from here: screen.quit is set and the callers return, so after SetUpVideo
 * they have to test RunIsOver before drawing.
 */
#include "viewer/startup.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "manuscript/colour_schemes.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/windows.h"
#include "screen/writer.h"
#include "viewer/size_notice.h"

namespace viewer {
namespace {

constexpr size_t kParameterDigits = 6;

// ApplyScheme sets all five attributes, so a scheme from the command line fully replaces the
// book's, even on a screen without colour, where the book's own scheme gives way to 0.
void ChooseColours(Viewer& v, const ColourChoice& choice) {
  screen::Screen& s = v.screen;
  ApplyScheme(v, screen::IsColourScreen(s) ? manuscript::ColourScheme(v.book) : 0);
  if (choice.kind == ColourChoice::Kind::kScheme) ApplyScheme(v, choice.scheme);
}

// The prompt colour on a colour screen follows the book's scheme, not one chosen on the command
// line.
void ChoosePromptColours(Viewer& v) {
  if (screen::IsColourScreen(v.screen)) {
    v.state.HighlightAttr = screen::MakeAttr(0, 3);
    SetPromptAttr(v);
  } else {
    v.state.HighlightAttr = screen::MakeAttr(0, 7);
    v.state.PromptAttr = screen::MakeAttr(15, 0);
  }
}

// The console of the screen gets the message, as the PC's did; main has
// already written it on the terminal before taking the terminal over.
void RejectColourParameter(Viewer& v) {
  screen::ConsoleLineEnd(v.screen);
  screen::ConsoleWrite(v.screen, BadColourText());
  screen::ConsoleLineEnd(v.screen);
  screen::Present(v.screen);
  // Set directly, because Shutdown would clear the screen and the message with it.
  v.screen.quit = true;
}

}  // namespace

ColourChoice ReadColourParameter(const std::vector<std::string>& args) {
  if (args.size() != 1) return {};
  // The cut comes before the reading, so "0000185" is read as "000018" and gives scheme 18.
  const std::string_view text = std::string_view(args.front()).substr(0, kParameterDigits);
  std::string_view digits = text;
  // from_chars takes a leading minus but no plus, so the plus is removed here; "-1" is read as a
  // number and fails the range test.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The number must reach the end of the text: "7x" stops at the x and is invalid, as is an empty
  // parameter.
  const bool number =
      !digits.empty() && error == std::errc() && end == digits.data() + digits.size();
  if (!number || value < 0 || value > kLastScheme) return {ColourChoice::Kind::kInvalid, 0};
  return {ColourChoice::Kind::kScheme, static_cast<uint8_t>(value)};
}

std::string BadColourText() {
  return "Valid colours 0.." + std::to_string(kLastScheme);
}

void SetUpVideo(Viewer& v) {
  screen::Screen& s = v.screen;
  WaitForRoom(v);
  if (RunIsOver(v)) return;
  if (screen::GetVideoMode(s) > 7) screen::SwitchTextMode(s, 3);
  // The upper bound keeps the row count within the 8 bits of ScreenRows: a terminal of 300 rows is
  // used as 255.
  const int rows = std::clamp(screen::TerminalRows(s), kMinScreenRows, kMaxScreenRows);
  v.state.ScreenRows = static_cast<uint8_t>(rows);
  screen::ResizeScreen(s, rows);
  s.resize_pending = false;  // the terminal's size is taken now
  // Every colour terminal counts as EGA or better.
  v.state.DisplayClass = screen::IsColourScreen(s) ? screen::kDisplayEga : screen::kDisplayMono;
  screen::SetBrightBackground(s, v.state.DisplayClass);
  screen::CursorOff(s);
}

void ApplyScheme(Viewer& v, uint8_t n) {
  const manuscript::SchemeAttrs& scheme = manuscript::kColourSchemes[std::min(n, kLastScheme)];
  ViewerState& st = v.state;
  st.NormalAttr = scheme.normal;
  st.BoldAttr = scheme.bold;
  st.ItalicAttr = scheme.italic;
  st.UnderlineAttr = scheme.underline;
  st.BarAttr = scheme.bar;
  if (n == 0 && !screen::IsColourScreen(v.screen)) {
    st.ItalicAttr = scheme.bold;
    st.UnderlineAttr = scheme.bold;
  }
}

void SetPromptAttr(Viewer& v) {
  const uint8_t scheme = manuscript::ColourScheme(v.book);
  v.state.PromptAttr =
      scheme == 4 || scheme == 7 ? screen::MakeAttr(15, 0) : screen::MakeAttr(15, 1);
}

void RestoreNormalColour(Viewer& v) {
  screen::SetConsoleColour(v.screen, v.state.NormalAttr);
}

bool StartUp(Viewer& v) {
  screen::Screen& s = v.screen;
  ViewerState& st = v.state;
  // Needed before SetUpVideo: Q at the size notice runs Shutdown, which restores this colour.
  st.SavedAttr = screen::ConsoleColour(s);
  SetUpVideo(v);
  if (RunIsOver(v)) return false;
  st.SideScroll = 0;
  const ColourChoice choice = ReadColourParameter(v.args);
  if (choice.kind == ColourChoice::Kind::kInvalid) {
    RejectColourParameter(v);
    return false;
  }
  ChooseColours(v, choice);
  // Has to stay ahead of RestoreNormalColour, which replaces the console colour with NormalAttr.
  st.SavedAttr = screen::ConsoleColour(s);
  st.LineCount = manuscript::LineCount(v.book);
  RestoreNormalColour(v);
  ChoosePromptColours(v);
  screen::FillArea(s, 1, 1, platform::kColumns, st.ScreenRows, 7, 0, ' ');
  screen::CursorOff(s);
  st.TopLine = 1;
  st.MarginText = manuscript::MarginTextOf(v.book);
  return true;
}

void RestoreScreen(Viewer& v) {
  screen::Screen& s = v.screen;
  screen::SetBlinking(s, v.state.DisplayClass);
  screen::CursorOn(s);
  screen::ResetConsoleWindow(s);
  // The colour is set before the clearing so that the screen is cleared in it.
  screen::SetConsoleColour(s, v.state.SavedAttr);
  screen::ClearScreen(s);
  screen::PresentBeforeHandOver(s);
}

void Shutdown(Viewer& v) {
  RestoreScreen(v);
  v.screen.quit = true;
}

}  // namespace viewer
