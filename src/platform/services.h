// Everything the viewer asks of the operating system, in one place: the
// Viewer holds one Services&, built in main from the real services
// (platform/tty/system_services.h) and in tests from their headless twins
// (HeadlessServices, platform/headless.h). A module that needs a new service
// adds a field here, and its real and headless implementations beside the
// others, instead of a new argument through main, the harness and the
// benchmarks.
#pragma once

#include "platform/output_files.h"
#include "platform/printer_channel.h"
#include "platform/terminal.h"

namespace platform {

struct Services {
  Terminal& terminal;         // the screen shown and the keys read
  Clock& clock;               // waits
  OutputFiles& output_files;  // text files sent from the book on request
  PrinterChannel& printer;    // the printer the book prints on
  // Still to come, each with its headless twin:
  //   files      - create exclusively, delete, free space: what the
  //                launcher needs;
  //   processes  - start a program with arguments and environment, wait
  //                for it, say why it could not start.
};

}  // namespace platform
