// Whole-file reading and the writer that never leaves a half-written file.
#include "platform/files/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own, so a listing of it shows exactly what the test and
// the writer left there.
class FilesTest : public ::testing::Test {
 protected:
  FilesTest() {
    std::random_device random;
    dir_ = fs::temp_directory_path() /
           ("files_test_" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(dir_);
  }
  ~FilesTest() override {
    // With an error code remove_all reports a failed removal instead of throwing, which in a
    // destructor would end the whole test run.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Sorted because a directory is listed in no fixed order. Names with a leading dot are included,
  // so a forgotten temporary shows up.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The unnamed stream is closed at the end of the statement, so the text is in the file when this
  // returns.
  static void Put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Write(const std::string& path, const std::string& text,
                           const platform::WriteOptions& how = {}) {
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    return platform::WriteFileReplacing(path, {data, text.size()}, how);
  }

  fs::path dir_;
};

// The new text is shorter on purpose: writing over the old bytes without cutting the file would
// leave "new and longer".
TEST_F(FilesTest, ReplacingKeepsNoTemporaryAndOverwritesWhole) {
  Put(Path("f"), "old and longer");
  EXPECT_EQ(Write(Path("f"), "new"), "");
  EXPECT_EQ(Text(Path("f")), "new");
  EXPECT_EQ(Files(), std::vector<std::string>{"f"});
}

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
  // The umask belongs to the whole process, so it is put back right after the write. It clears
  // bits from the asked mode: 0775 without 027 is 0750.
  const mode_t old_umask = ::umask(027);
  EXPECT_EQ(Write(Path("program"), "x", {0775}), "");
  ::umask(old_umask);
  EXPECT_EQ(fs::status(dir_ / "program").permissions() & fs::perms::mask, fs::perms(0750));
}

TEST_F(FilesTest, ReadingTellsWhyItCannot) {
  // The length is given because a plain C string would end at the zero byte and store just "a".
  Put(Path("f"), std::string("a\0b", 3));
  fs::create_directory(dir_ / "folder");
  const platform::FileBytes file = platform::ReadWholeFile(Path("f"));
  EXPECT_EQ(file.error, "");
  EXPECT_EQ(file.bytes, (std::vector<uint8_t>{'a', 0, 'b'}));
  EXPECT_EQ(platform::ReadWholeFile(Path("none")).error, "No such file or directory");
  EXPECT_EQ(platform::ReadWholeFile(Path("folder")).error, "it is a folder");
}

}  // namespace
