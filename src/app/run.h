// The run: the viewer core and the state of every command module, built by
// main for the whole run, and what happens in it from start-up to the end.
#pragma once

#include "launch/launch_state.h"
#include "menu/menu_state.h"
#include "output/output_state.h"
#include "search/search_state.h"
#include "viewer/viewer.h"

namespace app {

struct Run {
  viewer::Viewer core;
  menu::MenuState menu{};
  search::SearchState search{};
  output::OutputState output{};
  launch::LaunchState launch{};
};

}  // namespace app
