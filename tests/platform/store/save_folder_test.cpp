// Where the game's save lives when no folder is given.

#include "platform/store/save_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace scopeline {
namespace {

// Sets (or unsets) an environment variable for the test and puts it back afterwards.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvVar() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SaveFolderTest, FollowsTheDesktopDataFolder) {
  struct Case {
    std::optional<std::string> dataHome;
    std::optional<std::string> home;
    std::string folder;
  };
  const Case cases[] = {
      {"/data/alice", "/home/alice", "/data/alice/scopeline"},
      {std::nullopt, "/home/alice", "/home/alice/.local/share/scopeline"},
      {"", "/home/alice", "/home/alice/.local/share/scopeline"},
      {"relative/dir", "/home/alice", "/home/alice/.local/share/scopeline"},
      {std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    EnvVar data("XDG_DATA_HOME", c.dataHome);
    EnvVar home("HOME", c.home);
    EXPECT_EQ(DefaultSaveFolder(), std::filesystem::path(c.folder)) << c.folder;
  }
}

}  // namespace
}  // namespace scopeline
