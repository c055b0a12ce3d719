// The X command on the real system: programs started from a book's links,
// the swap file in a real directory. What the command makes must be gone
// when it returns (descriptors, child processes, the swap file); what the
// book says never reaches a shell; the swap file is never made through a
// link, and the stale rule deletes only the user's own regular files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/key_loop.h"
#include "app/run.h"
#include "launch/launcher.h"
#include "launch_books.h"
#include "platform/expanded_memory.h"
#include "platform/headless/headless.h"
#include "platform/posix/system_disk.h"
#include "platform/posix/system_processes.h"
#include "screen/screen.h"
#include "support/screen_text.h"
#include "viewer/viewer.h"

namespace {

namespace fs = std::filesystem;
using launch_test::BookWith;

// The real starts, with the terminal's part (the first row, the pause)
// noted instead of written, as the headless terminal has no screen of its own.
class RealProcesses : public platform::Processes {
 public:
  platform::RunOutcome Run(const std::string& program,
                           const std::vector<std::string>& arguments) override {
    return real_.Run(program, arguments);
  }
  void StartScreen(std::string_view text) override { lines.emplace_back(text); }
  std::optional<platform::QuitSignal> PauseForKey(std::string_view text) override {
    pauses.emplace_back(text);
    return std::nullopt;
  }
  std::vector<std::string> lines;
  std::vector<std::string> pauses;

 private:
  platform::SystemProcesses real_;
};

// A viewer whose disk and processes are the system's, its terminal headless.
struct RealViewer {
  explicit RealViewer(std::vector<uint8_t> image)
      : block(std::move(image)), book(manuscript::Open(block)), screen(headless.terminal) {
    screen::InitToolkit(screen);
  }
  // The first page, X (and the keys then), and the page again.
  void PressX(std::string_view then = "") {
    headless.terminal.PushChar('X');
    headless.terminal.PushString(then);
    try {
      app::RunViewer(run);
    } catch (const platform::ScriptExhausted&) {
    }
  }
  platform::HeadlessServices headless;
  platform::SystemDisk disk;
  RealProcesses processes;
  platform::NoExpandedMemory ems;
  platform::Services services{headless.terminal,
                              headless.clock,
                              headless.output_files,
                              headless.printer,
                              disk,
                              processes,
                              ems};
  std::vector<uint8_t> block;
  manuscript::Manuscript book;
  screen::Screen screen;
  app::Run run{{book, screen, services, {}}};
};

// Each open descriptor of this process and what it leads to.
std::map<int, std::string> OpenDescriptors() {
  std::map<int, std::string> open;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    open[std::stoi(entry.path().filename().string())] = fs::read_symlink(entry.path(), ec);
  }
  return open;
}

// A moment before today that the stale rule calls stale, if there is one.
std::optional<std::time_t> StaleTime() {
  const auto date = [](std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    return platform::Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  };
  const std::time_t now = std::time(nullptr);
  for (int days = 2; days < 400; ++days) {
    const std::time_t then = now - days * 86400;
    if (launch::IsStale(date(then), date(now))) return then;
  }
  return std::nullopt;  // the first two days of January and of February
}

void SetTime(const fs::path& path, std::time_t when) {
  const timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

class RealLaunch : public ::testing::Test {
 protected:
  RealLaunch() {
    std::random_device random;
    dir_ = fs::temp_directory_path() /
           ("real_launch_" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "run");
    for (const char* name : {"PATH", "XDG_RUNTIME_DIR", "OUT"}) {
      const char* value = std::getenv(name);
      if (value != nullptr) saved_env_[name] = value;
    }
    setenv("PATH", (Path("bin") + ":/usr/bin:/bin").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", Path("run").c_str(), 1);
    setenv("OUT", Path("out").c_str(), 1);
    saved_cwd_ = fs::current_path();
    fs::current_path(dir_);
  }
  ~RealLaunch() override {
    fs::current_path(saved_cwd_);
    for (const char* name : {"PATH", "XDG_RUNTIME_DIR", "OUT"}) {
      const auto saved = saved_env_.find(name);
      if (saved == saved_env_.end()) {
        unsetenv(name);
      } else {
        setenv(name, saved->second.c_str(), 1);
      }
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // A program on PATH, in lower case.
  void Program(const std::string& name, const std::string& body) const {
    std::ofstream(Path("bin/" + name)) << "#!/bin/sh\n" << body;
    fs::permissions(Path("bin/" + name), fs::perms::owner_all);
  }
  static std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Lines(const std::string& path) const {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::vector<std::string> SwapDirectory() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / "run"))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;

 private:
  std::map<std::string, std::string> saved_env_;
  fs::path saved_cwd_;
};

// The program sees the swap file made for the user alone, open in the viewer
// without a name (so that no end of the viewer can leave it behind), and
// none of the viewer's descriptors; afterwards the viewer holds no
// descriptor, no child and no swap file that it did not hold before.
TEST_F(RealLaunch, NothingOutlivesTheCommandAndTheProgramGetsNoDescriptorOfTheViewer) {
  Program("probe",
          "for f in /proc/$$/fd/*; do readlink \"$f\"; done > \"$OUT.fds\"\n"
          "ls -A \"$XDG_RUNTIME_DIR\" > \"$OUT.names\"\n"
          "for f in /proc/$PPID/fd/*; do case $(readlink \"$f\") in\n"
          "  *qnswap*) stat -L -c '%a %u %F' \"$f\"; readlink \"$f\";;\n"
          "esac; done > \"$OUT.swap\"\n");
  RealViewer r(BookWith({"[X:probe]"}));
  const std::map<int, std::string> before = OpenDescriptors();
  r.PressX();
  ASSERT_FALSE(viewer::RunIsOver(r.run.core));
  EXPECT_EQ(r.run.launch.LaunchResult, launch::StartResult::kStarted);
  EXPECT_EQ(r.processes.lines, std::vector<std::string>{"Executing PROBE"});

  const std::string swap = Path("run/qnswap1.$$$");
  EXPECT_EQ(Lines(Path("out.swap")),
            (std::vector<std::string>{"600 " + std::to_string(geteuid()) + " regular file",
                                      swap + " (deleted)"}));
  EXPECT_TRUE(Lines(Path("out.names")).empty());
  std::vector<std::string> expected_there;
  for (const auto& [fd, target] : before) expected_there.push_back(target);
  expected_there.push_back(Path("out.fds"));
  expected_there.push_back(Path("bin/probe"));  // the shell reading the script
  for (const std::string& target : Lines(Path("out.fds"))) {
    EXPECT_NE(std::find(expected_there.begin(), expected_there.end(), target), expected_there.end())
        << "the program got " << target;
  }

  EXPECT_EQ(OpenDescriptors(), before);
  int status = 0;
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  EXPECT_TRUE(SwapDirectory().empty());
}

// A start that fails, before the swap file (nothing found) or after it (a
// file that cannot be run): the message, and nothing left behind either.
TEST_F(RealLaunch, NothingOutlivesAStartThatFails) {
  std::ofstream(Path("bin/plain")) << "not a program";
  fs::permissions(Path("bin/plain"), fs::perms::owner_read | fs::perms::owner_write);
  struct Case {
    const char* link;
    launch::StartResult result;
    int error;
  };
  for (const Case& c : {Case{"[X:missing]", launch::StartResult::kNotFound, 0},
                        Case{"[X:plain]", launch::StartResult::kFailed, EACCES}}) {
    SCOPED_TRACE(c.link);
    RealViewer r(BookWith({c.link}));
    const std::map<int, std::string> before = OpenDescriptors();
    r.PressX(" ");  // the key the message waits for
    EXPECT_EQ(r.run.launch.LaunchResult, c.result);
    EXPECT_EQ(r.run.launch.LaunchError, c.error);
    EXPECT_TRUE(r.processes.pauses.empty());
    EXPECT_EQ(OpenDescriptors(), before);
    int status = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_TRUE(SwapDirectory().empty());
  }
}

// Whatever a shell would make of the words, they arrive as written, split
// at blanks and grouped by double quotes.
TEST_F(RealLaunch, ShellCharactersInALinkReachTheProgramAsWritten) {
  Program("show", "printf '[%s]' \"$@\" > \"$OUT\"\n");
  RealViewer r(
      BookWith({"[X:show $(touch made) `touch made` ;touch made |cat >made &&x $HOME 'a' * ? "
                "\"two  words\" <in >out 2>&1]"}));
  r.PressX();
  EXPECT_EQ(r.run.launch.LaunchResult, launch::StartResult::kStarted);
  EXPECT_EQ(Text(Path("out")),
            "[$(touch][made)][`touch][made`][;touch][made][|cat][>made][&&x][$HOME]['a'][*][?]"
            "[two  words][<in][>out][2>&1]");
  EXPECT_FALSE(fs::exists(Path("made")));
  EXPECT_FALSE(fs::exists(Path("in")));
}

// The book's code page 437 reaches the program as UTF-8: its name, looked
// up along PATH, and its arguments.
TEST_F(RealLaunch, NamesAndArgumentsBeyondAsciiReachTheProgramInUtf8) {
  Program("caf\u00E9", "printf '[%s]' \"$@\" > \"$OUT\"\n");
  RealViewer r(BookWith({"\x01[X:caf\x82 na\x8Bve \x8E\x99\x9A.txt]"}));
  r.PressX();
  EXPECT_EQ(r.run.launch.LaunchResult, launch::StartResult::kStarted);
  EXPECT_EQ(r.processes.lines, std::vector<std::string>{"Executing CAF\x82"});
  EXPECT_EQ(Text(Path("out")), "[na\u00EFve][\u00C4\u00D6\u00DC.txt]");
}

// "*", "?" and "[" in a link's program name are characters of a file name,
// never a pattern: a link starts the one program it names or none, as written
// in the current directory and along PATH alike.
TEST_F(RealLaunch, ALinkStartsOnlyTheProgramItNames) {
  const auto script = [&](const std::string& path) {
    std::ofstream(path) << "#!/bin/sh\necho \"$0\" > \"$OUT\"\n";
    fs::permissions(path, fs::perms::owner_all);
  };
  script(Path("showme"));
  script(Path("sh[o"));  // a "]" would end the link's program text
  script(Path("bin/runner"));
  script(Path("bin/run?"));
  using launch::StartResult;
  struct Case {
    const char* link;
    StartResult result;
    const char* ran;  // what the program wrote, empty when none ran
  };
  const std::vector<Case> cases = {
      {"[X:show*]", StartResult::kNotFound, ""},   // not showme in the current directory
      {"[X:sho?me]", StartResult::kNotFound, ""},  // nor there
      {"[X:run*]", StartResult::kNotFound, ""},    // not the swap file's directory, nor bin/runner
      {"[X:runne?]", StartResult::kNotFound, ""},  // not bin/runner
      {"[X:s[ho]", StartResult::kNotFound, ""},    // no class of characters
      {"[X:sh[o]", StartResult::kStarted, "sh[o\n"},  // the file of that name
      {"[X:run?]", StartResult::kStarted, "run?\n"},  // found along PATH
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    fs::remove(Path("out"));
    RealViewer r(BookWith({c.link}));
    r.PressX(c.result == StartResult::kStarted ? "" : " ");  // a failure's message waits for a key
    EXPECT_EQ(r.run.launch.LaunchResult, c.result);
    const std::string ran = Text(Path("out"));
    EXPECT_EQ(ran.substr(ran.find_last_of('/') + 1), c.ran);
  }
}

// A symbolic link under every name the swap file may take, to a file and to
// nowhere: neither is written through, and the program starts all the same,
// without swapping.
TEST_F(RealLaunch, TheSwapFileIsNeverMadeThroughASymbolicLink) {
  Program("mark", "echo ran > \"$OUT\"\n");
  std::ofstream(Path("target")) << "keep";
  for (char digit = '1'; digit <= '9'; ++digit) {
    const fs::path link = dir_ / "run" / (std::string("qnswap") + digit + ".$$$");
    fs::create_symlink(digit == '9' ? dir_ / "nowhere" : dir_ / "target", link);
  }
  RealViewer r(BookWith({"[X:mark]"}));
  r.PressX();
  EXPECT_EQ(r.run.launch.LaunchResult, launch::StartResult::kStarted);
  EXPECT_EQ(Text(Path("out")), "ran\n");
  EXPECT_EQ(Text(Path("target")), "keep");
  EXPECT_FALSE(fs::exists(Path("nowhere")));
  EXPECT_EQ(SwapDirectory().size(), 9u);
}

// Every name taken by a file of today: the last name is taken without
// looking, but the file there is not emptied; the program starts unswapped.
TEST_F(RealLaunch, TheSwapFileIsMadeOnlyAnewNeverOverAFileThatIsThere) {
  Program("mark", "echo ran > \"$OUT\"\n");
  for (char digit = '1'; digit <= '9'; ++digit)
    std::ofstream(dir_ / "run" / (std::string("qnswap") + digit + ".$$$")) << "keep " << digit;
  RealViewer r(BookWith({"[X:mark]"}));
  r.PressX();
  EXPECT_EQ(r.run.launch.LaunchResult, launch::StartResult::kStarted);
  EXPECT_EQ(r.run.launch.SwapNameDigit, '9');
  EXPECT_EQ(Text(Path("out")), "ran\n");
  EXPECT_EQ(Text(Path("run/qnswap9.$$$")), "keep 9");
  EXPECT_EQ(SwapDirectory().size(), 9u);
}

// Stale entries under the first digits: a symbolic link, a directory and
// another user's file stay; the first stale regular file of the user's own
// is deleted and its name used.
TEST_F(RealLaunch, TheStaleRuleDeletesOnlyTheUsersOwnRegularFiles) {
  const std::optional<std::time_t> stale = StaleTime();
  if (!stale) GTEST_SKIP() << "no date is stale on the first two days of January or February";
  if (geteuid() != 0) GTEST_SKIP() << "another user's file needs root to make";
  const auto swap = [&](char digit) {
    return dir_ / "run" / (std::string("qnswap") + digit + ".$$$");
  };
  std::ofstream(Path("target")) << "keep";
  fs::create_symlink(dir_ / "target", swap('1'));
  fs::create_directory(swap('2'));
  std::ofstream(swap('3')) << "theirs";
  ASSERT_EQ(chown(swap('3').c_str(), 65534, 65534), 0);
  std::ofstream(swap('4')) << "old";
  for (char digit = '1'; digit <= '4'; ++digit) SetTime(swap(digit), *stale);
  Program("show", "ls \"$XDG_RUNTIME_DIR\" > \"$OUT\"\n");

  RealViewer r(BookWith({"[X:show]"}));
  r.PressX();
  EXPECT_EQ(r.run.launch.LaunchResult, launch::StartResult::kStarted);
  EXPECT_EQ(r.run.launch.SwapNameDigit, '4');
  // 4 made anew, its name gone as soon as it was open.
  EXPECT_EQ(Text(Path("out")), "qnswap1.$$$\nqnswap2.$$$\nqnswap3.$$$\n");
  EXPECT_EQ(SwapDirectory(),
            (std::vector<std::string>{"qnswap1.$$$", "qnswap2.$$$", "qnswap3.$$$"}));
  EXPECT_TRUE(fs::is_symlink(swap('1')));
  EXPECT_EQ(Text(Path("target")), "keep");
  EXPECT_TRUE(fs::is_directory(swap('2')));
  EXPECT_EQ(Text(swap('3').string()), "theirs");
}

// A program that crashes, is killed or fails is still a program that was
// started: the pause, and the reader back on the same page.
TEST_F(RealLaunch, AProgramThatCrashesOrIsKilledIsAStartLikeAnyOther) {
  struct Case {
    const char* name;
    const char* body;
  };
  const std::vector<Case> cases = {
      {"a crash", "kill -SEGV $$\n"},
      {"killed", "kill -KILL $$\n"},
      {"an abort", "kill -ABRT $$\n"},
      {"a failure", "exit 3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program("end", c.body);
    RealViewer r(BookWith({"text 2", "[X:end]Press X"}));
    r.headless.terminal.PushKey(platform::keys::kDown);
    r.PressX();
    EXPECT_FALSE(viewer::RunIsOver(r.run.core));
    EXPECT_EQ(r.run.launch.LaunchResult, launch::StartResult::kStarted);
    EXPECT_EQ(r.processes.pauses.size(), 1u);
    EXPECT_EQ(r.run.core.state.TopLine, 2);
    EXPECT_FALSE(r.headless.terminal.Released());
    EXPECT_EQ(support::RowTextTrimmed(r.screen.mem, 3), "Press X");
    EXPECT_TRUE(SwapDirectory().empty());
    int status = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
  }
}

}  // namespace
