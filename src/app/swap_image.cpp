/*
 * Packs the run's state into bytes and back by one shared walk: Transfer visits the parts of a
 * Swapped copy in a fixed order, and the Io type decides whether each value is written or read.
 * The image carries no tags, so both directions depend on that same order. Reading fills the copy
 * first, and the run is assigned only once the whole image has proved good.
 */
#include "app/swap_image.h"

#include <algorithm>
#include <string>

namespace app {
namespace {

class ImageWriter {
 public:
  explicit ImageWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Byte(uint8_t& b) { out_.push_back(b); }
  // Low byte first: 0x1234 goes out as 0x34, 0x12. The reference is not const so that one Transfer
  // can serve writer and reader.
  void Word(uint16_t& w) {
    out_.push_back(static_cast<uint8_t>(w));
    out_.push_back(static_cast<uint8_t>(w >> 8));
  }
  void Flag(bool& f) { out_.push_back(f ? 1 : 0); }
  void Text(std::string& text) {
    // The length prefix is one word, so text past 65535 bytes is cut; "abc" becomes 3, 0, then its
    // three bytes.
    uint16_t size = static_cast<uint16_t>(std::min<size_t>(text.size(), 0xFFFF));
    Word(size);
    out_.insert(out_.end(), text.begin(), text.begin() + size);
  }
  void Block(std::span<const uint8_t> block) {
    out_.insert(out_.end(), block.begin(), block.end());
  }

 private:
  std::vector<uint8_t>& out_;
};

class ImageReader {
 public:
  explicit ImageReader(std::span<const uint8_t> in) : in_(in) {}
  bool Good() const { return good_; }
  bool AtEnd() const { return at_ == in_.size(); }
  void Byte(uint8_t& b) {
    if (Need(1)) b = in_[at_++];
  }
  void Word(uint16_t& w) {
    if (!Need(2)) return;
    w = static_cast<uint16_t>(in_[at_] | in_[at_ + 1] << 8);
    at_ += 2;
  }
  void Flag(bool& f) {
    uint8_t b = 0;
    Byte(b);
    // A byte other than 0 or 1 marks the image bad.
    good_ = good_ && b <= 1;
    f = b == 1;
  }
  void Text(std::string& text) {
    uint16_t size = 0;
    Word(size);
    if (!Need(size)) return;
    text.assign(in_.begin() + static_cast<long>(at_), in_.begin() + static_cast<long>(at_ + size));
    at_ += size;
  }
  // The next bytes equal the block.
  void Block(std::span<const uint8_t> expected) {
    if (Need(expected.size()))
      good_ = std::equal(expected.begin(), expected.end(), in_.begin() + static_cast<long>(at_));
    at_ += good_ ? expected.size() : 0;
  }

 private:
  // Failure sticks: after one short read good_ stays false and later reads take nothing. The
  // subtraction cannot wrap, since at_ never passes the end.
  bool Need(size_t n) {
    good_ = good_ && in_.size() - at_ >= n;
    return good_;
  }
  std::span<const uint8_t> in_;
  size_t at_ = 0;
  bool good_ = true;
};

// Every part of the run that an image holds, in its order, written or read.
struct Swapped {
  manuscript::Manuscript book;
  viewer::ViewerState view;
  menu::MenuState menu;
  search::SearchState search;
  output::OutputState output;
};

template <class Io>
void Transfer(Io& io, Swapped& s) {
  Transfer(io, s.book);
  Transfer(io, s.view);
  Transfer(io, s.menu);
  Transfer(io, s.search);
  Transfer(io, s.output);
}

// The launch state stays out, as it holds the open swap file the image is read back through.
Swapped SwappedOf(const Run& run) {
  return {run.core.book, run.core.state, run.menu, run.search, run.output};
}

}  // namespace

std::vector<uint8_t> SaveImage(const Run& run) {
  std::vector<uint8_t> image;
  Swapped state = SwappedOf(run);
  ImageWriter writer(image);
  Transfer(writer, state);
  return image;
}

bool RestoreImage(Run& run, std::span<const uint8_t> image) {
  ImageReader reader(image);
  Swapped state = SwappedOf(run);
  Transfer(reader, state);
  // Bytes left over fail the image just as missing ones do.
  if (!reader.Good() || !reader.AtEnd()) return false;
  run.core.book = state.book;
  run.core.state = state.view;
  run.menu = state.menu;
  run.search = state.search;
  run.output = state.output;
  return true;
}

// Both functions hold run by reference, so it must outlive them.
launch::StateImage StateImageOf(Run& run) {
  return {[&run] { return SaveImage(run); },
          [&run](std::span<const uint8_t> image) { return RestoreImage(run, image); }};
}

}  // namespace app
