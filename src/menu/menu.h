// The section menu command, which the key loop and start-up call; its
// arithmetic is in menu_layout.h.
#pragma once

#include "menu/menu_state.h"
#include "viewer/viewer.h"

namespace menu {

// The full-screen section menu; Q in it ends the run (Shutdown).
void SectionMenu(viewer::Viewer& v, MenuState& st);
// Trims the section names and pads them to one width (NameWidth); once at start.
void PadSectionNames(viewer::Viewer& v, MenuState& st);

}  // namespace menu
