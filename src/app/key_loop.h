// The key loop and all movement through the text.
#pragma once

#include "app/run.h"
#include "viewer/viewer.h"

namespace app {

// The whole run: start-up, the first screen (the section menu of a book
// with two or more sections, else the first page), the key loop, Shutdown.
void RunViewer(Run& run);
// Reads and acts on keys until Q (or until the run is over).
void KeyLoop(Run& run);
// One line forward, unless the last line is on the last text row already.
void LineDown(viewer::Viewer& v);
// The information window over the page, until a key is pressed.
void ShowInfoScreen(viewer::Viewer& v);
// "  Quit? (Y/N) Y  " on the status row: Enter or Y ends the run (Shutdown),
// N or Esc go back to the page.
void QuitQuestion(viewer::Viewer& v);

}  // namespace app
