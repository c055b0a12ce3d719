// State of the output commands; it lives for the whole run.
#pragma once

#include <string>

namespace output {

struct OutputState {
  std::string LastFileName;  // offered at "Filename to send to: "
};

}  // namespace output
