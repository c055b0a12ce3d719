// The search and section menu commands that the key loop and start-up call.
#pragma once

#include "viewer/viewer.h"

namespace search {

// F: asks for the text and the range, then searches.
void FindText(viewer::Viewer& v);
// R (and Enter right after a search): searches on from ResumeLine.
void RepeatSearch(viewer::Viewer& v);
// The full-screen section menu; Q in it ends the run (Shutdown).
void SectionMenu(viewer::Viewer& v);
// Trims the section names and pads them to one width (NameWidth); once at start.
void PadSectionNames(viewer::Viewer& v);

}  // namespace search
