#include "launch/launcher.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <optional>
#include <utility>

namespace launch {
namespace {

using platform::RunOutcome;
using viewer::Viewer;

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

StartResult ResultOf(const RunOutcome& outcome) {
  if (outcome.started) return StartResult::kStarted;
  switch (outcome.failure) {
    case RunOutcome::Failure::kNotFound:
      return StartResult::kNotFound;
    case RunOutcome::Failure::kNoMemory:
      return StartResult::kNoMemory;
    default:
      return StartResult::kFailed;
  }
}

// The program run; LaunchError keeps the system's reason of a refused start.
// Memory that runs out on the way to it is too little memory to run it.
StartResult Start(Viewer& v, LaunchState& st, const std::string& name,
                  const std::vector<std::string>& arguments) {
  RunOutcome outcome;
  try {
    outcome = v.os.processes.Run(name, arguments);
  } catch (const std::bad_alloc&) {
    return StartResult::kNoMemory;
  }
  if (outcome.quit) NoteQuit(v, *outcome.quit);
  const StartResult result = ResultOf(outcome);
  st.LaunchError = result == StartResult::kFailed ? std::max(outcome.error, 0) : 0;
  return result;
}

// The state cannot be brought back: the run ends with that status.
void EndWith(Viewer& v, LaunchState& st, int status) {
  st.FatalExit = status;
  v.screen.quit = true;
}

// ReleaseSwap on every way out of a swapped start.
class SwapHeld {
 public:
  SwapHeld(Viewer& v, LaunchState& st) : v_(v), st_(st) {}
  ~SwapHeld() { ReleaseSwap(v_, st_); }
  SwapHeld(const SwapHeld&) = delete;
  SwapHeld& operator=(const SwapHeld&) = delete;

 private:
  Viewer& v_;
  LaunchState& st_;
};

bool PrepareEms(Viewer& v, LaunchState& st) {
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
bool PrepareSwapFile(Viewer& v, LaunchState& st, const std::string& swap_name) {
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
  st.SwapFileInUse = true;  // at once, so that ReleaseSwap closes what was made
  v.os.disk.Delete(path);
  st.SwapFilePath = path;
  return true;
}

// Out in pieces of the page size through physical page 0 of the frame.
bool EmsOut(Viewer& v, LaunchState& st, std::span<const uint8_t> image) {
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

bool EmsIn(Viewer& v, LaunchState& st, std::span<uint8_t> image) {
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

bool FileOut(LaunchState& st, std::span<const uint8_t> image) {
  platform::OpenFile& file = *st.SwapFile;
  if (!file.Rewind()) return false;
  for (size_t at = 0; at < image.size(); at += kSwapFileChunk) {
    if (!file.Write(image.subspan(at, std::min(kSwapFileChunk, image.size() - at)))) return false;
  }
  return true;
}

// The image out to where the swap was prepared; false when it cannot all
// go, memory for it included.
bool SwappedOut(Viewer& v, LaunchState& st, std::span<const uint8_t> image) {
  try {
    return st.EmsInUse ? EmsOut(v, st, image) : st.SwapFileInUse && FileOut(st, image);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool FileIn(LaunchState& st, std::span<uint8_t> image) {
  platform::OpenFile& file = *st.SwapFile;
  if (!file.Rewind()) return false;
  for (size_t at = 0; at < image.size(); at += kSwapFileChunk) {
    const std::span<uint8_t> piece = image.subspan(at, std::min(kSwapFileChunk, image.size() - at));
    if (file.Read(piece) != piece.size()) return false;
  }
  return true;
}

// The state back from where the image of size bytes went: 0, or the status
// that ends the run when it cannot come back (memory to take it in included).
int BroughtBack(Viewer& v, LaunchState& st, const StateImage& state, bool from_ems, size_t size) {
  try {
    std::vector<uint8_t> back(size);
    if (!(from_ems ? EmsIn(v, st, back) : FileIn(st, back))) {
      return from_ems ? kEmsLost : kSwapFileLost;
    }
    return state.restore(back) ? 0 : kImageLost;
  } catch (const std::bad_alloc&) {
    return kImageLost;
  }
}

// ChooseSwapFile always (it clears stale files away); then, unless no_swap,
// the state's image with the swap ready for it. Nothing when there is no
// swap, or when any of it cannot be had, memory included: the program then
// starts unswapped.
std::optional<std::vector<uint8_t>> PreparedImage(Viewer& v, LaunchState& st,
                                                  const StateImage& state, bool no_swap) {
  try {
    const std::string swap_name = ChooseSwapFile(v, st);
    if (no_swap) return std::nullopt;
    std::vector<uint8_t> image = state.save();
    st.SwapSize = static_cast<int64_t>(image.size());
    if (PrepareSwap(v, st, swap_name)) return image;
  } catch (const std::bad_alloc&) {
    ReleaseSwap(v, st);
  }
  return std::nullopt;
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

std::string ChooseSwapFile(Viewer& v, LaunchState& st) {
  platform::Disk& disk = v.os.disk;
  char& digit = st.SwapNameDigit;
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

bool PrepareSwap(Viewer& v, LaunchState& st, const std::string& swap_name) {
  if (st.EmsInUse || st.SwapFileInUse || st.SwapSize <= 0) return false;
  return PrepareEms(v, st) || PrepareSwapFile(v, st, swap_name);
}

StartResult RunSwapped(Viewer& v, LaunchState& st, const StateImage& state, const std::string& name,
                       const std::vector<std::string>& arguments, std::vector<uint8_t> image) {
  const bool to_ems = st.EmsInUse;
  if (!SwappedOut(v, st, image)) return StartResult::kSwapFailed;
  const size_t size = image.size();
  image = std::vector<uint8_t>();
  const StartResult result = Start(v, st, name, arguments);
  if (const int lost = BroughtBack(v, st, state, to_ems, size)) EndWith(v, st, lost);
  return result;
}

StartResult RunPlain(Viewer& v, LaunchState& st, const std::string& name,
                     const std::vector<std::string>& arguments) {
  return Start(v, st, name, arguments);
}

void LaunchProgram(Viewer& v, LaunchState& st, const StateImage& state, const std::string& name,
                   const std::string& arguments, bool no_swap) {
  st.LaunchError = 0;
  const std::vector<std::string> argument_list = SplitArguments(arguments);
  if (std::optional<std::vector<uint8_t>> image = PreparedImage(v, st, state, no_swap)) {
    const SwapHeld held(v, st);
    st.LaunchResult = RunSwapped(v, st, state, name, argument_list, std::move(*image));
    return;
  }
  st.LaunchResult = RunPlain(v, st, name, argument_list);
}

void NoteQuit(Viewer& v, platform::QuitSignal signal) {
  v.screen.quit = true;
  v.screen.quit_signal = signal;
}

void ReleaseSwap(Viewer& v, LaunchState& st) {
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
