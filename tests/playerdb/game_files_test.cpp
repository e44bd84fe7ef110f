#include "playerdb/game_files.h"

#include <gtest/gtest.h>

#include "platform/dos_error.h"
#include "support/game_dir.h"

namespace korvax {
namespace {

using testing::TempGameDir;

struct FileHelpers : ::testing::Test {
  TempGameDir dir;
  std::string Dos(const std::string& name) const { return dir.Path().string() + "\\" + name; }
};

TEST_F(FileHelpers, FileExistsFindsFilesAndDirectoriesInAnyCase) {
  dir.WriteFile("marrage.dat", "3\r\n");
  std::filesystem::create_directory(dir.File("PLAYER.DAT"));
  EXPECT_TRUE(FileExists(Dos("MARRAGE.DAT")));
  EXPECT_TRUE(FileExists(Dos("PLAYER.DAT")));
  EXPECT_FALSE(FileExists(Dos("MARBARD.DAT")));
  EXPECT_FALSE(FileExists(Dos("NODIR\\MARBARD.DAT")));
}

TEST_F(FileHelpers, DeleteFileIfPresentCodes) {
  dir.WriteFile("INFO.3", "x");
  std::filesystem::create_directory(dir.File("DO3.BAT"));
  EXPECT_EQ(DeleteFileIfPresent(Dos("INFO.3")), 0);
  EXPECT_FALSE(dir.Exists("INFO.3"));
  EXPECT_EQ(DeleteFileIfPresent(Dos("INFO.3")), 255);
  EXPECT_EQ(DeleteFileIfPresent(Dos("DO3.BAT")), 1) << "a directory cannot be deleted as a file";
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"DO3.BAT"});
}

TEST_F(FileHelpers, AppendTextLineCreatesAppendsAndTruncates) {
  AppendTextLine("c:\\lord\\", Dos("Korvax.CFG"), false);
  AppendTextLine("second", Dos("Korvax.CFG"), false);
  EXPECT_EQ(dir.ReadFile("Korvax.CFG"), "c:\\lord\\\r\nsecond\r\n");
  AppendTextLine("", Dos("Korvax.CFG"), true);
  EXPECT_EQ(dir.ReadFile("Korvax.CFG"), "\r\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Korvax.CFG"});
  EXPECT_THROW(AppendTextLine("x", Dos("NODIR\\Korvax.CFG"), true), DosError);
}

}  // namespace
}  // namespace korvax
