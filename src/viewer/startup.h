// Start-up, colour schemes and shutdown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "manuscript/colour_schemes.h"
#include "viewer/viewer.h"

namespace viewer {

inline constexpr uint8_t kLastScheme = manuscript::kLastColourScheme;

// What the command line asks for: nothing (no parameter; main refuses more
// than one before, see RefusedCommandLine), a colour scheme 0..18, or
// something else, which ends the program.
struct ColourChoice {
  enum class Kind { kNone, kScheme, kInvalid } kind = Kind::kNone;
  uint8_t scheme = 0;
  friend bool operator==(const ColourChoice&, const ColourChoice&) = default;
};
// Only a single parameter counts; its first six characters are read as a
// whole number (optional sign, decimal digits).
ColourChoice ReadColourParameter(const std::vector<std::string>& args);
// The line that rejects a bad colour parameter: "Valid colours 0..18".
std::string BadColourText();

// Start-up up to the first screen (the first part of RunViewer). false when
// the command line was rejected (the message is on the console) or the
// reader quit at the size notice: the run is over (RunIsOver).
bool StartUp(Viewer& v);

// Row count (kept to 4..255), display class, bright backgrounds, cursor off;
// the grid takes the new row count, which answers a pending resize. On too
// small a terminal the size notice waits first (WaitForRoom); when the reader
// quits there, nothing more is done and the run is over.
void SetUpVideo(Viewer& v);
// The five display attributes of scheme n; above 18 counts as 18. Scheme 0
// on a screen without colour gives bold attributes for italics and underline.
void ApplyScheme(Viewer& v, uint8_t n);
// PromptAttr from the book's (in-memory) colour scheme: white on black for 4
// and 7, else white on blue.
void SetPromptAttr(Viewer& v);
// The console colour becomes NormalAttr.
void RestoreNormalColour(Viewer& v);
// The screen as the viewer found it: blinking back, cursor on, the screen
// cleared in SavedAttr, cursor top left. Also what the execute-link command
// does before it hands the terminal to another program.
void RestoreScreen(Viewer& v);
// RestoreScreen, then the run is over (RunIsOver): every loop and command
// returns at once and main ends the program.
void Shutdown(Viewer& v);

}  // namespace viewer
