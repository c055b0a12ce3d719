#include "launch/launcher.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "launch/swap_image.h"

namespace launch {
namespace {

using platform::RunOutcome;
using viewer::Viewer;

constexpr uint16_t kSwapFailed = 1;
constexpr uint16_t kNotFound = 2;
constexpr uint16_t kNoMemory = 8;
constexpr int kMaxNameSearch = 32;  // deletions and digits tried for one name

std::string SwapName(const std::string& directory, char digit) {
  const std::string name = std::string("qnswap") + digit + ".$$$";
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

std::string SwapDirectory(platform::Disk& disk) {
  const std::optional<std::string> runtime = disk.Variable("XDG_RUNTIME_DIR");
  if (runtime && !runtime->empty() && runtime->front() == '/') return *runtime;
  return disk.TemporaryDirectory();
}

// The result of a start as LaunchResult tells it. A system error number that
// reads as one of the launcher's own answers (2, 8) counts as "cannot
// execute", so that, for instance, a file of an unknown format is not told
// as missing memory.
uint16_t ResultOf(const RunOutcome& outcome) {
  if (outcome.started) return 0;
  switch (outcome.failure) {
    case RunOutcome::Failure::kNotFound:
      return kNotFound;
    case RunOutcome::Failure::kNoMemory:
      return kNoMemory;
    default:
      break;
  }
  const int error = outcome.error;
  if (error <= 0 || error > 0xFFFF || error == kNotFound || error == kNoMemory) return kSwapFailed;
  return static_cast<uint16_t>(error);
}

uint16_t Start(Viewer& v, const std::string& name, const std::vector<std::string>& arguments) {
  const RunOutcome outcome = v.os.processes.Run(name, arguments);
  if (outcome.quit) NoteQuit(v, *outcome.quit);
  return ResultOf(outcome);
}

// The state cannot be brought back: the run ends with that status.
void EndWith(Viewer& v, int status) {
  v.launch.FatalExit = status;
  v.screen.quit = true;
}

// ReleaseSwap on every way out of a swapped start.
class SwapHeld {
 public:
  explicit SwapHeld(Viewer& v) : v_(v) {}
  ~SwapHeld() { ReleaseSwap(v_); }
  SwapHeld(const SwapHeld&) = delete;
  SwapHeld& operator=(const SwapHeld&) = delete;

 private:
  Viewer& v_;
};

bool PrepareEms(Viewer& v) {
  LaunchState& st = v.launch;
  platform::ExpandedMemory& ems = v.os.ems;
  if (!st.UseEms || !ems.DriverPresent()) return false;
  const int64_t pages = (st.SwapSize + platform::kEmsPageSize - 1) / platform::kEmsPageSize;
  if (pages > 0xFFFF) return false;
  const std::optional<uint16_t> handle = ems.Allocate(static_cast<uint16_t>(pages));
  if (!handle) return false;
  st.EmsInUse = true;
  st.EmsHandle = *handle;
  const std::optional<std::span<uint8_t>> frame = ems.Frame();
  if (frame && frame->size() >= platform::kEmsPageSize) {
    st.EmsFrame = *frame;
    return true;
  }
  ems.Release(*handle);
  st.EmsInUse = false;
  return false;
}

// The swap file is made under the chosen name, or the next digit's when that
// name cannot be made (up to "9"). Its name goes as soon as it is open: the
// state is written and read back through the open file alone, and no end of
// the viewer, however sudden, leaves a copy of it on the disk.
bool PrepareSwapFile(Viewer& v, const std::string& swap_name) {
  LaunchState& st = v.launch;
  if (swap_name.empty()) return false;
  const std::string directory = std::filesystem::path(swap_name).parent_path().string();
  const std::optional<uint64_t> free = v.os.disk.FreeSpace(directory);
  if (!free || *free <= static_cast<uint64_t>(st.SwapSize)) return false;
  std::string path = swap_name;
  for (;;) {
    st.SwapFile = v.os.disk.CreateExclusive(path);
    if (st.SwapFile) break;
    if (st.SwapNameDigit >= '9') return false;
    path = SwapName(directory, ++st.SwapNameDigit);
  }
  v.os.disk.Delete(path);
  st.SwapFilePath = path;
  st.SwapFileInUse = true;
  return true;
}

// Out in pieces of the page size through physical page 0 of the frame.
bool EmsOut(Viewer& v, std::span<const uint8_t> image) {
  LaunchState& st = v.launch;
  platform::ExpandedMemory& ems = v.os.ems;
  ems.SaveMap(st.EmsHandle);
  for (size_t k = 0; k * platform::kEmsPageSize < image.size(); ++k) {
    if (!ems.Map(st.EmsHandle, static_cast<uint16_t>(k))) return false;
    const auto piece =
        image.subspan(k * platform::kEmsPageSize)
            .first(std::min(platform::kEmsPageSize, image.size() - k * platform::kEmsPageSize));
    std::copy(piece.begin(), piece.end(), st.EmsFrame.begin());
  }
  ems.RestoreMap(st.EmsHandle);
  return true;
}

bool EmsIn(Viewer& v, std::span<uint8_t> image) {
  LaunchState& st = v.launch;
  platform::ExpandedMemory& ems = v.os.ems;
  ems.SaveMap(st.EmsHandle);
  for (size_t k = 0; k * platform::kEmsPageSize < image.size(); ++k) {
    if (!ems.Map(st.EmsHandle, static_cast<uint16_t>(k))) return false;
    const size_t n = std::min(platform::kEmsPageSize, image.size() - k * platform::kEmsPageSize);
    std::copy_n(st.EmsFrame.begin(), n,
                image.begin() + static_cast<long>(k * platform::kEmsPageSize));
  }
  ems.RestoreMap(st.EmsHandle);
  return true;
}

bool FileOut(Viewer& v, std::span<const uint8_t> image) {
  platform::OpenFile& file = *v.launch.SwapFile;
  if (!file.Rewind()) return false;
  for (size_t at = 0; at < image.size(); at += kSwapFileChunk) {
    if (!file.Write(image.subspan(at, std::min(kSwapFileChunk, image.size() - at)))) return false;
  }
  return true;
}

bool FileIn(Viewer& v, std::span<uint8_t> image) {
  platform::OpenFile& file = *v.launch.SwapFile;
  if (!file.Rewind()) return false;
  for (size_t at = 0; at < image.size(); at += kSwapFileChunk) {
    const std::span<uint8_t> piece = image.subspan(at, std::min(kSwapFileChunk, image.size() - at));
    if (file.Read(piece) != piece.size()) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<std::string> arguments;
  std::string current;
  bool in_argument = false;
  bool quoted = false;
  for (const char c : text) {
    if (c == ' ' && !quoted) {
      if (in_argument) arguments.push_back(std::move(current));
      current.clear();
      in_argument = false;
      continue;
    }
    in_argument = true;
    if (c == '"') {
      quoted = !quoted;
    } else {
      current += c;
    }
  }
  if (in_argument) arguments.push_back(std::move(current));
  return arguments;
}

bool IsStale(platform::Date file, platform::Date today) {
  return file.day < today.day - 1 || file.month < today.month - 1;
}

std::string ChooseSwapFile(Viewer& v) {
  platform::Disk& disk = v.os.disk;
  char& digit = v.launch.SwapNameDigit;
  const std::string directory = SwapDirectory(disk);
  const platform::Date today = disk.Today();
  bool found = false;
  int tries = 0;
  do {
    const std::string path = SwapName(directory, digit);
    const std::optional<platform::EntryInfo> entry = disk.Look(path);
    found = entry.has_value();
    const bool ours = found && entry->regular && entry->owned;
    const bool gone = ours && IsStale(entry->modified, today) && disk.Delete(path);
    if (found && !gone && digit < '9') ++digit;
  } while (found && digit != '9' && ++tries < kMaxNameSearch);
  return SwapName(directory, digit);
}

bool PrepareSwap(Viewer& v, const std::string& swap_name) {
  LaunchState& st = v.launch;
  if (st.EmsInUse || st.SwapFileInUse || st.SwapSize <= 0) return false;
  return PrepareEms(v) || PrepareSwapFile(v, swap_name);
}

uint16_t RunSwapped(Viewer& v, const std::string& name, const std::vector<std::string>& arguments,
                    std::vector<uint8_t> image) {
  LaunchState& st = v.launch;
  const bool to_ems = st.EmsInUse;
  if (!(to_ems ? EmsOut(v, image) : st.SwapFileInUse && FileOut(v, image))) return kSwapFailed;
  const size_t size = image.size();
  image = std::vector<uint8_t>();
  const uint16_t status = Start(v, name, arguments);
  std::vector<uint8_t> back(size);
  if (!(to_ems ? EmsIn(v, back) : FileIn(v, back))) {
    EndWith(v, to_ems ? kEmsLost : kSwapFileLost);
  } else if (!RestoreImage(v, back)) {
    EndWith(v, kImageLost);
  }
  return status;
}

uint16_t RunPlain(Viewer& v, const std::string& name, const std::vector<std::string>& arguments) {
  return Start(v, name, arguments);
}

void LaunchProgram(Viewer& v, const std::string& name, const std::string& arguments, bool no_swap) {
  LaunchState& st = v.launch;
  const std::string swap_name = ChooseSwapFile(v);
  const std::vector<std::string> argument_list = SplitArguments(arguments);
  if (!no_swap) {
    std::vector<uint8_t> image = SaveImage(v);
    st.SwapSize = static_cast<int64_t>(image.size());
    if (PrepareSwap(v, swap_name)) {
      const SwapHeld held(v);
      st.LaunchResult = RunSwapped(v, name, argument_list, std::move(image));
      return;
    }
  }
  st.LaunchResult = RunPlain(v, name, argument_list);
}

void NoteQuit(Viewer& v, platform::QuitSignal signal) {
  v.screen.quit = true;
  v.screen.quit_signal = signal;
}

void ReleaseSwap(Viewer& v) {
  LaunchState& st = v.launch;
  if (st.EmsInUse) {
    v.os.ems.Release(st.EmsHandle);
    st.EmsInUse = false;
    st.EmsFrame = {};
  } else if (st.SwapFileInUse) {
    st.SwapFile.reset();  // the file goes with its last descriptor
    st.SwapFileInUse = false;
  }
}

}  // namespace launch
