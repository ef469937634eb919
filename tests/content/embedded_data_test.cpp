// Every file of the data folder comes back from DataFile byte for byte, however long it is.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/data_files.h"
#include "support/temp_folder.h"

namespace scopeline::content {
namespace {

TEST(EmbeddedDataTest, EveryFileComesBackWhole) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(SCOPELINE_DATA_DIR)) {
    const std::string name = entry.path().filename().string();
    const auto embedded = DataFile(name);
    ASSERT_TRUE(embedded) << name;
    const std::string expected = scopeline::testing::ReadFile(entry.path());
    EXPECT_EQ(embedded->size(), expected.size()) << name;
    EXPECT_TRUE(*embedded == expected) << name;  // not printed: some are hundreds of kilobytes
    ++files;
  }
  EXPECT_GT(files, 0);
}

TEST(EmbeddedDataTest, AnUnknownNameGivesNothing) {
  EXPECT_FALSE(DataFile("no_such_file.json"));
  EXPECT_FALSE(DataFile(""));
}

}  // namespace
}  // namespace scopeline::content
