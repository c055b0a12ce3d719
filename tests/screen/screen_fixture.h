// A toolkit started on a headless terminal of 25 rows.
#pragma once

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "screen/screen.h"

namespace screen_test {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { screen::InitToolkit(s); }

  platform::HeadlessTerminal term{25, true};
  screen::Screen s{term};
};

}  // namespace screen_test
