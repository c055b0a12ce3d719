// Headless twins of the services that starting a program needs: a disk of
// files held in memory, a process runner that records what it was asked to
// start, and an expanded memory whose every step can be refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/expanded_memory.h"
#include "platform/processes.h"

namespace platform {

class HeadlessTerminal;

// Absolute paths ("/" separated, no trailing "/") to entries.
class HeadlessDisk : public Disk {
 public:
  struct Node {
    bool directory = false;
    bool regular = true;  // false with directory false: a symbolic link
    bool owned = true;
    Date modified{};
    std::vector<uint8_t> contents;
  };

  // A regular file, and every directory above it.
  Node& AddFile(const std::string& path, Date modified = {});
  void AddDirectory(const std::string& path);
  // A symbolic link (its target is not followed by Look or created through).
  void AddLink(const std::string& path);
  bool Exists(const std::string& path) const { return nodes.count(path) != 0; }
  // The file that CreateExclusive made under path last, by that name or not:
  // an open file keeps what it holds after its name is deleted, as on Linux.
  Node& Made(const std::string& path) { return *made.at(path); }

  // Each name and what it leads to; an open file shares its node.
  std::map<std::string, std::shared_ptr<Node>> nodes;
  std::map<std::string, std::shared_ptr<Node>> made;  // see Made
  std::map<std::string, std::string> variables;
  std::string current = "/home/reader";
  std::string temporary = "/tmp";
  Date today{2026, 6, 15};
  std::optional<uint64_t> free_space = uint64_t{1} << 30;
  std::set<std::string> refuse_create;  // paths that cannot be made
  std::set<std::string> refuse_delete;  // paths that cannot be deleted
  bool refuse_writes = false;           // every write to an open file fails
  std::function<void()> on_write;       // runs at the start of every write to an open file
  std::vector<std::string> deleted;     // every path deleted, in order

  std::optional<std::string> Variable(const std::string& name) override;
  std::string CurrentDirectory() override { return current; }
  std::string TemporaryDirectory() override { return temporary; }
  std::vector<DirEntry> Entries(const std::string& directory, const std::string& name) override;
  std::optional<EntryInfo> Look(const std::string& path) override;
  std::unique_ptr<OpenFile> CreateExclusive(const std::string& path) override;
  bool Delete(const std::string& path) override;
  Date Today() override { return today; }
  std::optional<uint64_t> FreeSpace(const std::string&) override { return free_space; }
};

// Runs nothing: records each start and answers as the disk says (a missing
// program is not found, a directory cannot be started); on_run runs in the
// middle of the start, as the program would.
class HeadlessProcesses : public Processes {
 public:
  struct Start {
    std::string program;
    std::vector<std::string> arguments;
    bool terminal_released = false;  // the terminal was handed over
  };
  HeadlessProcesses(HeadlessDisk& disk, HeadlessTerminal& terminal)
      : disk_(disk), terminal_(terminal) {}

  RunOutcome Run(const std::string& program, const std::vector<std::string>& arguments) override;
  void StartScreen(std::string_view text) override { lines.emplace_back(text); }
  std::optional<QuitSignal> PauseForKey(std::string_view text) override;

  std::vector<Start> starts;
  std::vector<std::string> lines;   // the texts of StartScreen, in order
  std::vector<std::string> pauses;  // the texts of PauseForKey
  std::function<void(const Start&)> on_run;
  // Given back by the next Run (instead of started) once, then cleared.
  std::optional<RunOutcome> next_outcome;
  // Given back by PauseForKey (a quit during the pause).
  std::optional<QuitSignal> pause_quit;

 private:
  HeadlessDisk& disk_;
  HeadlessTerminal& terminal_;
};

// Pages in memory, a frame of four physical pages; each step can be refused.
class FakeExpandedMemory : public ExpandedMemory {
 public:
  bool present = false;  // as on Linux: no driver until a test puts one in
  bool refuse_allocate = false;
  bool refuse_frame = false;
  bool refuse_save_map = false;
  bool refuse_restore_map = false;
  bool refuse_release = false;
  // Maps that succeed before every later one is refused (nothing: no limit).
  std::optional<int> maps_allowed;

  bool DriverPresent() override { return present; }
  std::optional<uint16_t> Allocate(uint16_t pages) override;
  std::optional<std::span<uint8_t>> Frame() override;
  bool Map(uint16_t handle, uint16_t page) override;
  bool SaveMap(uint16_t handle) override;
  bool RestoreMap(uint16_t handle) override;
  bool Release(uint16_t handle) override;

  // Pages allocated and not released.
  int PagesHeld() const;
  int maps = 0;  // successful maps so far
  // The bytes of a logical page as they are now (the frame written back).
  std::vector<uint8_t> PageBytes(uint16_t handle, uint16_t page);

 private:
  void WriteBack();
  void Load(std::optional<std::pair<uint16_t, uint16_t>> mapping);
  std::map<uint16_t, std::vector<std::vector<uint8_t>>> handles_;
  uint16_t next_handle_ = 1;
  std::vector<uint8_t> frame_ = std::vector<uint8_t>(4 * kEmsPageSize);
  std::optional<std::pair<uint16_t, uint16_t>> mapped_;  // handle, logical page
  std::map<uint16_t, std::optional<std::pair<uint16_t, uint16_t>>> saved_maps_;
};

}  // namespace platform
