// Expanded memory: pages of 16,384 bytes held by a driver, reached one at a
// time through a page frame. A Linux system has no such driver
// (NoExpandedMemory); the headless twin keeps its pages in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

inline constexpr size_t kEmsPageSize = 16384;

class ExpandedMemory {
 public:
  virtual ~ExpandedMemory() = default;
  virtual bool DriverPresent() = 0;
  // A handle to `pages` pages, or nothing when the driver refuses.
  virtual std::optional<uint16_t> Allocate(uint16_t pages) = 0;
  // The page frame: physical page 0 is its first kEmsPageSize bytes.
  virtual std::optional<std::span<uint8_t>> Frame() = 0;
  // Logical page `page` of the handle into physical page 0 of the frame.
  virtual bool Map(uint16_t handle, uint16_t page) = 0;
  // The frame's mapping saved for the handle, and put back.
  virtual bool SaveMap(uint16_t handle) = 0;
  virtual bool RestoreMap(uint16_t handle) = 0;
  virtual bool Release(uint16_t handle) = 0;
};

// The answer on a system without expanded memory: no driver, every request
// refused.
class NoExpandedMemory : public ExpandedMemory {
 public:
  bool DriverPresent() override { return false; }
  std::optional<uint16_t> Allocate(uint16_t) override { return std::nullopt; }
  std::optional<std::span<uint8_t>> Frame() override { return std::nullopt; }
  bool Map(uint16_t, uint16_t) override { return false; }
  bool SaveMap(uint16_t) override { return false; }
  bool RestoreMap(uint16_t) override { return false; }
  bool Release(uint16_t) override { return false; }
};

}  // namespace platform
