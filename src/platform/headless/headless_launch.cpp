/*
 * Keeps a disk, a process runner and expanded memory in ordinary containers. The disk maps
 * absolute paths to shared nodes, and an open file holds its node directly, so deleting or
 * replacing the name leaves the open file working. The process runner looks programs up on that
 * same disk and notes whether the terminal was released at the time. Expanded memory copies pages
 * into and out of one frame: each change of mapping first writes the old page back, then loads the
 * new one.
 */
#include "platform/headless/headless_launch.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>

#include "platform/headless/headless.h"

namespace platform {
namespace {

// The directory that holds path; the root for a bare name.
std::string ParentOf(const std::string& path) {
  // "/tmp" gives "/", and a bare "a.txt", whose parent is empty, gives "/" too.
  const std::string parent = std::filesystem::path(path).parent_path().string();
  return parent.empty() ? "/" : parent;
}

std::string BaseOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

std::string Absolute(const std::string& current, const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  return current == "/" ? "/" + path : current + "/" + path;
}

// An open file: its node, whatever becomes of its name.
class HeadlessFile : public OpenFile {
 public:
  HeadlessFile(HeadlessDisk& disk, std::shared_ptr<HeadlessDisk::Node> node)
      : disk_(disk), node_(std::move(node)) {}
  bool Rewind() override {
    position_ = 0;
    return true;
  }
  bool Write(std::span<const uint8_t> bytes) override {
    // The hook runs before the flag is read, so it can make this very write fail.
    if (disk_.on_write) disk_.on_write();
    if (disk_.refuse_writes) return false;
    std::vector<uint8_t>& contents = node_->contents;
    // Grows the file only when the write passes its end: 4 bytes at position 8 of a 10-byte file
    // make it 12 long, while a write inside it keeps the tail.
    if (contents.size() < position_ + bytes.size()) contents.resize(position_ + bytes.size());
    std::copy(bytes.begin(), bytes.end(), contents.begin() + static_cast<long>(position_));
    position_ += bytes.size();
    return true;
  }
  size_t Read(std::span<uint8_t> bytes) override {
    const std::vector<uint8_t>& contents = node_->contents;
    // Returning here also keeps the unsigned subtraction below from wrapping.
    if (position_ >= contents.size()) return 0;
    const size_t n = std::min(bytes.size(), contents.size() - position_);
    std::copy_n(contents.begin() + static_cast<long>(position_), n, bytes.begin());
    position_ += n;
    return n;
  }

 private:
  HeadlessDisk& disk_;
  std::shared_ptr<HeadlessDisk::Node> node_;
  size_t position_ = 0;
};

}  // namespace

HeadlessDisk::Node& HeadlessDisk::AddFile(const std::string& path, Date modified) {
  AddDirectory(ParentOf(path));
  std::shared_ptr<Node>& node = nodes[path];
  // A fresh node even when the path exists: a file opened earlier keeps the old node and its
  // contents.
  node = std::make_shared<Node>();
  node->modified = modified;
  return *node;
}

void HeadlessDisk::AddDirectory(const std::string& path) {
  // Walks upwards, so "/home/reader" makes itself and then "/home". The root ends the loop and
  // gets no node.
  for (std::string dir = path; dir != "/"; dir = ParentOf(dir)) {
    std::shared_ptr<Node>& node = nodes[dir];
    if (!node) node = std::make_shared<Node>();
    node->directory = true;
    node->regular = false;
  }
}

void HeadlessDisk::AddLink(const std::string& path) {
  AddFile(path).regular = false;
}

std::optional<std::string> HeadlessDisk::Variable(const std::string& name) {
  const auto found = variables.find(name);
  if (found == variables.end()) return std::nullopt;
  return found->second;
}

std::vector<DirEntry> HeadlessDisk::Entries(const std::string& directory, const std::string& name) {
  std::vector<DirEntry> entries;
  for (const auto& [path, node] : nodes) {
    if (path == "/" || ParentOf(path) != directory) continue;
    // The name is reported as the disk spells it, not as the caller asked for it; several entries
    // may match.
    if (SameName(name, BaseOf(path))) entries.push_back({BaseOf(path), node->directory});
  }
  return entries;  // the map keeps them sorted
}

std::optional<EntryInfo> HeadlessDisk::Look(const std::string& path) {
  const auto found = nodes.find(path);
  if (found == nodes.end()) return std::nullopt;
  const Node& node = *found->second;
  return EntryInfo{node.regular && !node.directory, node.directory, node.owned, node.modified};
}

std::unique_ptr<OpenFile> HeadlessDisk::CreateExclusive(const std::string& path) {
  // As with O_EXCL, an existing entry of whatever kind refuses the creation, and the parent must
  // exist already although AddFile could make it.
  if (Exists(path) || refuse_create.count(path) != 0 || !Exists(ParentOf(path))) return nullptr;
  AddFile(path, today);
  // Shares the node, so a test can still read the contents through Made after the name is deleted.
  made[path] = nodes.at(path);
  return std::make_unique<HeadlessFile>(*this, nodes.at(path));
}

bool HeadlessDisk::Delete(const std::string& path) {
  if (refuse_delete.count(path) != 0 || nodes.erase(path) == 0) return false;
  deleted.push_back(path);
  return true;
}

RunOutcome HeadlessProcesses::Run(const std::string& program,
                                  const std::vector<std::string>& arguments) {
  // Recorded before the outcome is decided, so failed starts are listed too.
  starts.push_back({program, arguments, terminal_.Released()});
  // A prepared outcome bypasses both the disk and on_run.
  if (next_outcome) return *std::exchange(next_outcome, std::nullopt);
  const std::optional<EntryInfo> file = disk_.Look(Absolute(disk_.current, program));
  if (!file) return {false, RunOutcome::Failure::kNotFound, ENOENT, std::nullopt};
  if (file->directory) return {false, RunOutcome::Failure::kOther, EACCES, std::nullopt};
  if (on_run) on_run(starts.back());
  return {true, RunOutcome::Failure::kNone, 0, std::nullopt};
}

std::optional<QuitSignal> HeadlessProcesses::PauseForKey(std::string_view text) {
  pauses.emplace_back(text);
  return pause_quit;
}

std::optional<uint16_t> FakeExpandedMemory::Allocate(uint16_t pages) {
  if (refuse_allocate) return std::nullopt;
  const uint16_t handle = next_handle_++;
  // Every page starts as kEmsPageSize zero bytes.
  handles_[handle].assign(pages, std::vector<uint8_t>(kEmsPageSize));
  return handle;
}

std::optional<std::span<uint8_t>> FakeExpandedMemory::Frame() {
  if (refuse_frame) return std::nullopt;
  return std::span<uint8_t>(frame_);
}

bool FakeExpandedMemory::Map(uint16_t handle, uint16_t page) {
  const auto found = handles_.find(handle);
  if (found == handles_.end() || page >= found->second.size()) return false;
  // With maps_allowed at 2 the third valid map is refused. Requests for an unknown handle or page
  // do not count.
  if (maps_allowed && maps >= *maps_allowed) return false;
  ++maps;
  Load(std::pair(handle, page));
  return true;
}

bool FakeExpandedMemory::SaveMap(uint16_t handle) {
  if (refuse_save_map || handles_.count(handle) == 0) return false;
  // Saves which page is mapped, not the frame's bytes; with nothing mapped, that too is saved as
  // an empty value.
  saved_maps_[handle] = mapped_;
  return true;
}

bool FakeExpandedMemory::RestoreMap(uint16_t handle) {
  const auto found = saved_maps_.find(handle);
  if (refuse_restore_map || found == saved_maps_.end()) return false;
  Load(found->second);
  // Each save can be restored once; a second RestoreMap needs a new SaveMap.
  saved_maps_.erase(found);
  return true;
}

bool FakeExpandedMemory::Release(uint16_t handle) {
  if (refuse_release || handles_.count(handle) == 0) return false;
  // The mapping must go before the pages do, or the next WriteBack would look up a handle that is
  // no longer there and throw.
  if (mapped_ && mapped_->first == handle) mapped_.reset();
  handles_.erase(handle);
  saved_maps_.erase(handle);
  return true;
}

int FakeExpandedMemory::PagesHeld() const {
  size_t pages = 0;
  for (const auto& [handle, held] : handles_) pages += held.size();
  return static_cast<int>(pages);
}

std::vector<uint8_t> FakeExpandedMemory::PageBytes(uint16_t handle, uint16_t page) {
  // Changes made through the frame reach the page only when written back, so this comes before the
  // copy.
  WriteBack();
  return handles_.at(handle).at(page);
}

// What the frame holds goes back to the page mapped there.
void FakeExpandedMemory::WriteBack() {
  if (!mapped_) return;
  std::vector<uint8_t>& page = handles_.at(mapped_->first).at(mapped_->second);
  // Only physical page 0 is ever mapped, so the other three quarters of the frame are left out.
  std::copy_n(frame_.begin(), kEmsPageSize, page.begin());
}

void FakeExpandedMemory::Load(std::optional<std::pair<uint16_t, uint16_t>> mapping) {
  // Must run while mapped_ still names the old page; afterwards the frame's bytes would land in
  // the new one.
  WriteBack();
  mapped_ = mapping;
  // A saved mapping may name another handle that has been released since the save. The frame then
  // counts as unmapped and keeps its old bytes.
  if (!mapped_ || handles_.count(mapped_->first) == 0) {
    mapped_.reset();
    return;
  }
  const std::vector<uint8_t>& page = handles_.at(mapped_->first).at(mapped_->second);
  std::copy_n(page.begin(), kEmsPageSize, frame_.begin());
}

}  // namespace platform
