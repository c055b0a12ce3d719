// Everything the viewer asks of the operating system, in one place: the
// Viewer holds one Services&, built in main from the real services
// (platform/system/system_services.h) and in tests from their headless twins
// (HeadlessServices, platform/headless/headless.h). A module that needs a new service
// adds a field here, and its real and headless implementations beside the
// others, instead of a new argument through main, the harness and the
// benchmarks.
#pragma once

#include "platform/disk.h"
#include "platform/expanded_memory.h"
#include "platform/output_files.h"
#include "platform/printer_channel.h"
#include "platform/processes.h"
#include "platform/terminal.h"

namespace platform {

struct Services {
  Terminal& terminal;         // the screen shown and the keys read
  Clock& clock;               // waits
  OutputFiles& output_files;  // text files sent from the book on request
  PrinterChannel& printer;    // the printer the book prints on
  Disk& disk;                 // program lookup and swap file: entries, create, delete
  Processes& processes;       // programs started from links, and the terminal meanwhile
  ExpandedMemory& ems;        // the launcher's expanded memory (none on Linux)
};

}  // namespace platform
