// Memory that runs out on the way to starting a program: the program starts
// unswapped when the swap cannot be prepared, "Cannot execute" when the
// state cannot go out, the memory message when the start or the lookup
// cannot be had, and the end of the run (255) when the state cannot come
// back; never an abort. The failures are injected through this test
// program's own operator new.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "launch/links.h"
#include "launch_books.h"
#include "manuscript/layout.h"
#include "screen/writer.h"
#include "support/screen_text.h"
#include "support/viewer_harness.h"

namespace {

// The allocations that fail: the next `count` of at least `size` bytes. The
// allocator is global by nature, so this is too.
struct FailingAllocations {
  size_t size = 0;
  int count = 0;
};
FailingAllocations failing;

// From now on, until the object ends.
class FailAllocations {
 public:
  FailAllocations(size_t size, int count) { failing = {size, count}; }
  ~FailAllocations() { failing = {}; }
  FailAllocations(const FailAllocations&) = delete;
  FailAllocations& operator=(const FailAllocations&) = delete;
};

}  // namespace

// The operator new below allocates with malloc, so free is its match; GCC
// cannot see that through the replacement.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  if (failing.count > 0 && size >= failing.size) {
    --failing.count;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return ::operator new(size, tag);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace {

using launch_test::AddPrograms;
using launch_test::BookWith;
using support::ViewerHarness;

constexpr const char* kSwapPath = "/run/user/1000/qnswap1.$$$";
constexpr int kEvery = INT_MAX;

std::string Centred(const std::string& text) {
  return std::string(static_cast<size_t>(screen::CentredColumn(1, 80, text.size()) - 1), ' ') +
         text;
}

TEST(OutOfMemory, NothingOnTheWayToAStartAbortsTheViewer) {
  // When the memory runs out: the allocations of at least size bytes fail
  // from then on (the next count of them); at the start the program's start
  // itself fails for want of memory.
  using launch::StartResult;
  enum class When { kBeforeX, kAtTheFirstWrite, kAtTheStart, kWhileTheProgramRuns };
  struct Failure {
    When when;
    size_t size = 0;
    int count = 0;
  };
  struct Outcome {
    size_t starts;
    bool swapped;  // the state was out in the swap file while the program ran
    launch::StartResult result;
    std::vector<std::string> rows;  // rows 10 to 13 of the message, trimmed; none when none
    int fatal_exit;
  };
  struct Case {
    const char* name;
    std::string link;
    Failure failure;
    Outcome outcome;
  };
  const std::vector<std::string> no_memory = {
      Centred("Not enough memory to run program."),
      Centred("Consider increasing the availability of"),
      Centred("either EMS memory or disk space on current drive."), Centred("Press any key.")};
  const std::vector<std::string> cannot = {Centred("Cannot execute ONE   Press any key."), "", "",
                                           ""};
  const size_t image = manuscript::layout::kBlockSize;  // the image holds the whole book
  const std::vector<Case> cases = {
      {"the image cannot be made: the program starts unswapped",
       "[X:one]",
       {When::kBeforeX, image, kEvery},
       {1, false, StartResult::kStarted, {}, 0}},
      {"the swap file cannot grow as the image goes out",
       "[X:one]",
       {When::kAtTheFirstWrite, 1, 1},
       {0, false, StartResult::kSwapFailed, cannot, 0}},
      {"the start itself",
       "[X:one]",
       {When::kAtTheStart},
       {1, true, StartResult::kNoMemory, no_memory, 0}},
      {"the lookup",
       "[X:elsewhere]",
       {When::kBeforeX, image, kEvery},
       {0, false, StartResult::kNoMemory, no_memory, 0}},
      {"no memory to read the state back",
       "[X:one]",
       {When::kWhileTheProgramRuns, image, kEvery},
       {1, true, StartResult::kStarted, {}, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Failure& failure = c.failure;
    const Outcome& expected = c.outcome;
    ViewerHarness h(BookWith({c.link}));
    AddPrograms(h);
    h.os.disk.AddDirectory("/run/user/1000");
    h.os.disk.variables["XDG_RUNTIME_DIR"] = "/run/user/1000";
    // Long enough that the lookup's copy of it needs as much as the image.
    h.os.disk.variables["PATH"] = "/usr/bin:" + std::string(2 * image, 'p');
    h.Start();
    std::optional<FailAllocations> fail;
    const auto run_out = [&](When when) {
      if (failure.when == when && !fail) fail.emplace(failure.size, failure.count);
    };
    h.os.disk.on_write = [&] { run_out(When::kAtTheFirstWrite); };
    bool swapped = false;
    h.os.processes.on_run = [&](const auto&) {
      swapped = h.run.launch.SwapFileInUse;
      if (swapped) h.v.state.TopLine = 7;  // the memory was the program's: the state must come back
      if (failure.when == When::kAtTheStart) throw std::bad_alloc();
      run_out(When::kWhileTheProgramRuns);
    };
    std::vector<std::string> rows;
    if (!expected.rows.empty()) {
      h.WhenWaiting([&] {  // the message waits for a key
        for (int row = 10; row <= 13; ++row) rows.push_back(support::RowTextTrimmed(h.mem(), row));
        h.terminal.PushChar('q');  // used up: it does not quit
      });
    }
    run_out(When::kBeforeX);
    h.Press(platform::keys::Char('X'));
    fail.reset();
    EXPECT_EQ(h.os.processes.starts.size(), expected.starts);
    EXPECT_EQ(swapped, expected.swapped);
    EXPECT_EQ(h.run.launch.LaunchResult, expected.result);
    EXPECT_EQ(rows, expected.rows);
    EXPECT_EQ(h.run.launch.FatalExit, expected.fatal_exit);
    const bool ended = expected.fatal_exit != 0;
    EXPECT_EQ(h.Ended(), ended);
    EXPECT_EQ(h.terminal.Released(), ended);  // main gives it back after a fatal end
    EXPECT_EQ(h.os.processes.pauses.size(),
              expected.result == StartResult::kStarted && !ended ? 1u : 0u);
    EXPECT_FALSE(h.os.disk.Exists(kSwapPath));
    EXPECT_FALSE(h.run.launch.SwapFileInUse);
    if (!ended) {
      EXPECT_EQ(support::RowTextTrimmed(h.mem(), 4), "text 3");  // the page is back
    }
  }
}

}  // namespace
