// Whole-file reading and the writer that never leaves a half-written file.
#include "platform/posix/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder and small helpers around the writer. Tests compare complete
// listings of that folder, so a stray file fails them even when the output itself is right.
class FilesTest : public ::testing::Test {
 protected:
  FilesTest() {
    std::random_device random;
    dir_ = fs::temp_directory_path() /
           ("files_test_" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(dir_);
  }
  ~FilesTest() override {
    // The error code keeps remove_all from throwing, which in a destructor would end the whole
    // test run.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The default "." lists the test's folder itself. Names with a leading dot are included, which
  // is what reveals temporaries, and sorting makes up for the unspecified order of the listing.
  std::vector<std::string> Files(const std::string& folder = ".") const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The unnamed stream closes at the end of the statement, so the file is complete before the test
  // goes on.
  static void Put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static platform::WriteResult WriteResult(const std::string& path, const std::string& text,
                                           const platform::WriteOptions& how = {}) {
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    return platform::WriteFileReplacing(path, {data, text.size()}, how);
  }
  // Why the write failed, "" when it is done.
  static std::string Write(const std::string& path, const std::string& text,
                           const platform::WriteOptions& how = {}) {
    const platform::WriteResult result = WriteResult(path, text, how);
    // Each write through this helper also checks that the kind and the error text agree: done
    // exactly when the text is empty.
    EXPECT_EQ(result.kind == platform::WriteResult::Kind::kDone, result.error.empty())
        << result.error;
    return result.error;
  }

  // Looks at the entry itself without following a link, so the mode of a target is never reported
  // in place of the link's.
  static fs::perms Mode(const fs::path& path) {
    return fs::symlink_status(path).permissions() & fs::perms::mask;
  }

  fs::path dir_;
};

// The old text is longer, so a writer that did not cut the file would leave "new and longer".
TEST_F(FilesTest, ReplacingKeepsNoTemporaryAndOverwritesWhole) {
  Put(Path("f"), "old and longer");
  EXPECT_EQ(Write(Path("f"), "new"), "");
  EXPECT_EQ(Text(Path("f")), "new");
  EXPECT_EQ(Files(), std::vector<std::string>{"f"});
}

// One write fails because the target is a folder, the other because its parent is missing. The
// listing and the empty folder show that neither left a temporary behind.
TEST_F(FilesTest, FailedWritesLeaveNothingAndKeepTheOldFile) {
  Put(Path("f"), "old");
  fs::create_directory(dir_ / "folder");
  EXPECT_EQ(Write(Path("folder"), "new"), "Is a directory");
  EXPECT_EQ(Write(Path("none/f"), "new"), "No such file or directory");
  EXPECT_EQ(Files(), (std::vector<std::string>{"f", "folder"}));
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
  EXPECT_EQ(Text(Path("f")), "old");
}

TEST_F(FilesTest, ANewFileGetsTheAskedModeUnderTheUmask) {
  // The umask is shared by the whole process and is put back right after the write. It takes 027
  // out of the asked 0775, which leaves 0750.
  const mode_t old_umask = ::umask(027);
  EXPECT_EQ(Write(Path("program"), "x", {0775}), "");
  ::umask(old_umask);
  EXPECT_EQ(fs::status(dir_ / "program").permissions() & fs::perms::mask, fs::perms(0750));
}

TEST_F(FilesTest, ReadingTellsWhyItCannot) {
  // The explicit length keeps the zero byte in the middle, where a C string would end.
  Put(Path("f"), std::string("a\0b", 3));
  fs::create_directory(dir_ / "folder");
  const platform::FileBytes file = platform::ReadWholeFile(Path("f"));
  EXPECT_EQ(file.error, "");
  EXPECT_EQ(file.bytes, (std::vector<uint8_t>{'a', 0, 'b'}));
  EXPECT_EQ(platform::ReadWholeFile(Path("none")).error, "No such file or directory");
  EXPECT_EQ(platform::ReadWholeFile(Path("folder")).error, "it is a folder");
}

TEST_F(FilesTest, AReaderReadsAsFarAsItIsAsked) {
  Put(Path("f"), "abcdef");
  platform::FileReader reader(Path("f"));
  EXPECT_EQ(reader.file_size(), 6u);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(reader.ReadUpTo(bytes, 2));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "ab");
  EXPECT_FALSE(reader.at_end());
  // The same vector is passed again and what it holds counts: after "ab" the result is "abcdef",
  // not "cdef". Asking for more than the file has is no error, it just reaches the end.
  ASSERT_TRUE(reader.ReadUpTo(bytes, 100));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abcdef");
  EXPECT_TRUE(reader.at_end());
  fs::create_directory(dir_ / "folder");
  // Making a reader for a path that cannot be read does not throw. The failure comes out as a
  // false from ReadUpTo, with the reason in error().
  platform::FileReader folder(Path("folder"));
  EXPECT_FALSE(folder.ReadUpTo(bytes, 100));
  EXPECT_EQ(folder.error(), "it is a folder");
  platform::FileReader none(Path("none"));
  EXPECT_FALSE(none.ReadUpTo(bytes, 100));
  EXPECT_EQ(none.error(), "No such file or directory");
}

// The output paths that a writer which always renames gets wrong, each with
// what must be found afterwards. Every row starts from the same folder: "old"
// (0640, "old"), "protected" (0444), "real/target" behind the link "link",
// the link "dangling" to the missing "real/new", and a folder "folder".
TEST_F(FilesTest, OutputPathsAreTreatedAsUnixToolsTreatThem) {
  // Common Linux file systems allow 255 bytes in a name. The output's name fits, but a temporary
  // named after it in full, with a dot, a process number and ".tmp" added, would not.
  const std::string long_name(250, 'n');
  const struct {
    const char* name;
    std::string path;
    bool force;
    std::string error;
    std::string read_back;  // the file that must hold "new", when written
    platform::WriteResult::Kind kind = platform::WriteResult::Kind::kDone;
  } cases[] = {
      {"a new file", "fresh", false, "", "fresh"},
      {"an existing file", "old", false, "", "old"},
      {"a link: its target is replaced", "link", false, "", "real/target"},
      {"a dangling link: its target is made", "dangling", false, "", "real/new"},
      {"a write-protected file", "protected", false, "it is write-protected", "",
       platform::WriteResult::Kind::kWriteProtected},
      {"a write-protected file, forced", "protected", true, "", "protected"},
      {"a name of 250 characters", long_name, false, "", long_name},
      {"a folder", "folder", false, "Is a directory", "", platform::WriteResult::Kind::kFailed},
      {"a file in a missing folder", "none/f", false, "No such file or directory", "",
       platform::WriteResult::Kind::kFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder is rebuilt for each row, so no row sees what an earlier one replaced or created.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "real");
    fs::create_directory(dir_ / "folder");
    Put(Path("old"), "old");
    fs::permissions(dir_ / "old", fs::perms(0640));
    Put(Path("protected"), "old");
    fs::permissions(dir_ / "protected", fs::perms(0444));
    Put(Path("real/target"), "old");
    // The link targets are relative, so they are resolved from the folder that holds the links.
    fs::create_symlink("real/target", dir_ / "link");
    fs::create_symlink("real/new", dir_ / "dangling");
    // The expected listing is taken before the write, then gains the one name the write should
    // add. That happens for "fresh" and the long name; "old" is there already, and a path with a
    // slash lands in "real", which is checked separately.
    std::vector<std::string> files = Files();
    const bool top_level = c.read_back.find('/') == std::string::npos;
    if (top_level && !c.read_back.empty() && !fs::exists(dir_ / c.read_back)) {
      files.push_back(c.read_back);
    }
    std::sort(files.begin(), files.end());

    // The asked mode 0777 differs from the modes of the existing files, so the mode checks below
    // would notice if it were applied to a replaced file.
    const platform::WriteResult result = WriteResult(Path(c.path), "new", {0777, c.force});
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(Files(), files);  // nothing left beside, links still links
    EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
    // Writing through the dangling link must create "real/new"; in the other rows "real" keeps its
    // single file.
    const bool made = c.path == "dangling";
    const std::vector<std::string> real =
        made ? std::vector<std::string>{"new", "target"} : std::vector<std::string>{"target"};
    EXPECT_EQ(Files("real"), real);
    if (!c.read_back.empty()) {
      EXPECT_EQ(Text(Path(c.read_back)), "new");
    }
    // The protected file changes in the forced row alone. A refused write must leave its text as
    // it was.
    EXPECT_EQ(Text(Path("protected")), c.path == "protected" && c.force ? "new" : "old");
    EXPECT_EQ(Mode(dir_ / "old"), fs::perms(0640));  // kept when replaced
    EXPECT_EQ(Mode(dir_ / "protected"), fs::perms(0444));
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
  }
}

TEST_F(FilesTest, AnEmptyNameIsRefused) {
  EXPECT_EQ(Write("", "new"), "the file name is empty");
  EXPECT_TRUE(Files().empty());
}

// A FIFO, by its name or through a link, and a pipe through its
// /proc/self/fd link (what -o /dev/stdout names in a pipeline).
TEST_F(FilesTest, FifosAndPipesAreWrittenStraightInto) {
  // The cases below open the read ends before anything is written: opening a FIFO for writing
  // normally blocks until it has a reader. O_NONBLOCK lets the read end open although no writer is
  // there yet.
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  fs::create_symlink("fifo", dir_ / "link");
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const struct {
    std::string path;
    int reader;
  } cases[] = {
      {Path("fifo"), ::open(Path("fifo").c_str(), O_RDONLY | O_NONBLOCK)},
      {Path("link"), ::open(Path("fifo").c_str(), O_RDONLY | O_NONBLOCK)},
      {"/proc/self/fd/" + std::to_string(pipe_ends[1]), pipe_ends[0]},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_GE(c.reader, 0);
    EXPECT_EQ(Write(c.path, "through the pipe"), "");
    char buffer[64] = {};
    // "through the pipe" is 16 bytes. The buffer starts zeroed, so the text is terminated for the
    // comparison that follows.
    EXPECT_EQ(::read(c.reader, buffer, sizeof buffer), 16);
    EXPECT_EQ(std::string(buffer), "through the pipe");
    ::close(c.reader);
  }
  ::close(pipe_ends[1]);
  // A writer that renamed a temporary onto the path would have left a regular file here, or in
  // place of the link.
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
  EXPECT_EQ(Files(), (std::vector<std::string>{"fifo", "link"}));
}

TEST_F(FilesTest, ASocketIsWrittenStraightInto) {
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = Path("socket");
  // Strictly less, because copy adds no terminator: the path must leave at least one of the zero
  // bytes of the cleared address after it.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Once the socket listens, a connection can complete and take data before accept is called. That
  // lets one thread write first and accept afterwards.
  ASSERT_EQ(::listen(listener, 1), 0);
  EXPECT_EQ(Write(path, "through the socket"), "");
  const int peer = ::accept(listener, nullptr, nullptr);
  char buffer[64] = {};
  // The 18 bytes of "through the socket" have been waiting in the socket since the write.
  EXPECT_EQ(::read(peer, buffer, sizeof buffer), 18);
  EXPECT_EQ(std::string(buffer), "through the socket");
  ::close(peer);
  ::close(listener);
  EXPECT_TRUE(fs::is_socket(dir_ / "socket"));
}

// The test's own /dev/full (character device 1, 7): a writer that renamed
// would replace the node instead of finding the disk full.
TEST_F(FilesTest, AFullDeviceReportsNoSpace) {
  // Making a device node takes privileges that an ordinary user lacks, so the test is skipped
  // there rather than failed.
  if (::mknod(Path("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
    GTEST_SKIP() << "cannot make a device node here (not root?)";
  }
  EXPECT_EQ(Write(Path("full"), "new"), "No space left on device");
  EXPECT_TRUE(fs::is_character_file(dir_ / "full"));
}

// What "PID.N.tmp" temporaries of ended processes a SIGKILL left behind:
// the next write to the same output removes them, and only them.
TEST_F(FilesTest, StaleTemporariesOfEndedProcessesAreRemoved) {
  // A process number that belongs to nobody is got by starting a child and waiting for it. Without
  // the wait the ended child would stay as a zombie, and its number would still count as in use.
  const pid_t ended = ::fork();
  // _exit skips the exit handlers and buffered output that the child copied from the test program.
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string stale = ".out." + std::to_string(ended) + ".42.tmp";
  const std::string alive = ".out.1.42.tmp";  // process 1 always runs
  // Of these four just the first may go. The others belong to a running process, carry no process
  // number, or are named after another output.
  for (const std::string& name : {stale, alive, std::string(".out.tmp"),
                                  std::string(".other." + std::to_string(ended) + ".42.tmp")}) {
    Put(Path(name), "left over");
  }
  EXPECT_EQ(Write(Path("out"), "new"), "");
  // In sorted order, with the names that start with a dot before "out".
  EXPECT_EQ(Files(), (std::vector<std::string>{".other." + std::to_string(ended) + ".42.tmp", alive,
                                               ".out.tmp", "out"}));
}

// TERM at any moment of a long run of writes: the process ends with the
// signal's status, and the folder holds either nothing or one complete
// output, never a partial one and never a temporary.
TEST_F(FilesTest, TermDuringAWriteLeavesNoPartialFileAndNoTemporary) {
  // 8 << 20 is 8388608 bytes, large enough that a write takes a while and the signal has a chance
  // to land inside one.
  constexpr size_t kSize = 8 << 20;
  int ready[2];
  // The child reports through this pipe when its data is ready, so the delay before the signal is
  // not spent on starting up.
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const std::string bytes(kSize, 'x');
    ::close(ready[0]);
    ::write(ready[1], "go", 2);
    // The loop has no way out, so the child can end only by a signal.
    for (;;) Write(Path("out"), bytes);
  }
  ::close(ready[1]);
  char go[2];
  // Blocks until the child has its bytes built and is about to start writing.
  ASSERT_EQ(::read(ready[0], go, 2), 2);
  ::close(ready[0]);
  ::usleep(30000);
  ::kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The child must have died of the signal itself; an ordinary exit with some status, even after
  // cleaning up, does not pass.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  const std::vector<std::string> files = Files();
  // Nothing is there if the signal came before the first write was finished. After that "out" must
  // be the only name, even when a later write was interrupted.
  EXPECT_TRUE(files.empty() || files == std::vector<std::string>{"out"});
  if (!files.empty()) {
    // Each round writes the same number of bytes, so a complete file has this size whichever round
    // made it.
    EXPECT_EQ(fs::file_size(dir_ / "out"), kSize);
  }
}

}  // namespace
