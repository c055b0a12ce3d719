// Waiting for a message in the headless runs of the output commands, which
// look at the keyboard between lines before any question waits.
#pragma once

#include <functional>
#include <string>

#include "support/screen_text.h"
#include "support/viewer_harness.h"

namespace output_test {

// Runs then once the bottom row starts with text, at a wait or a look at
// the keyboard that finds no key.
inline void WhenShown(support::ViewerHarness& h, const std::string& text,
                      std::function<void()> then) {
  h.WhenWaiting([&h, text, then] {
    if (support::RowText(h.mem(), 25, 1, static_cast<int>(text.size())) == text) {
      then();
    } else {
      WhenShown(h, text, then);
    }
  });
}

}  // namespace output_test
