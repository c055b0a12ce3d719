// The real file service of the viewer's file output: files created or cut
// to nothing and written in place, through a 1024-byte buffer.
#pragma once

#include <memory>
#include <string>

#include "platform/output_files.h"

namespace platform {

class SystemOutputFiles : public OutputFiles {
 public:
  bool Exists(const std::string& path) override;
  std::unique_ptr<OutputFile> Create(const std::string& path) override;
  bool Delete(const std::string& path) override;
};

}  // namespace platform
