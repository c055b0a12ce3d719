// State of the output commands; it lives for the whole run.
#pragma once

#include <string>

#include "manuscript/manuscript.h"

namespace output {

struct OutputState {
  // The lines the last output range question or new search worked out.
  manuscript::LineRange OutputRange{0, 0};
  std::string LastFileName;  // offered at "Filename to send to: "
};

}  // namespace output
