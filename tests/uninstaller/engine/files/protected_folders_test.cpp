// Folders no removal may take, whatever a log calls them: each hostile spelling names, on a
// fake machine, the same folder as a protected one (or one above or below it, or a path
// through a link), and every removal of it is refused, with the canaries beside it intact and
// the refusal in the action log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collected_journal.h"
#include "fake_file_machine.h"
#include "test_file_removal.h"

namespace dellwyn {
namespace {

using testing::CollectedJournal;

// Every folder the fake machine protects or holds below Windows, and a folder of someone's
// data that only a link leads to; each holds a canary file and a canary folder.
const char* const kCanaryFolders[] = {
    "C:\\",
    "C:\\WINDOWS",
    "C:\\WINDOWS\\SYSTEM32",
    "C:\\WINDOWS\\SYSTEM32\\DRIVERS",
    "C:\\WINDOWS\\FONTS",
    "C:\\WINDOWS\\SYSWOW64",
    "C:\\Program Files",
    "C:\\Program Files\\Common Files",
    "C:\\Users",
    "C:\\Users\\Ann",
    "C:\\Users\\Ann\\Desktop",
    "C:\\DATA",
};

class ProtectedFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine.notes = &journal;
    machine.protectedDirectories = {"C:\\Program Files", "C:\\Program Files\\Common Files", "C:\\Users\\Ann",
                                    "C:\\Users\\Ann\\Desktop\\", "C:\\Users"};
    for (const std::string folder : kCanaryFolders) {
      machine.AddDirectory(folder);
      machine.AddFile(Inside(folder, "CANARY.TXT"), "canary");
      machine.AddDirectory(Inside(folder, "CANARY"));
    }
    machine.AddDirectory("C:\\APP");
    machine.AddFile("C:\\APP\\OWN.TXT");
    // What the system makes of other spellings.
    machine.SameAs("C:\\.", "C:\\");
    machine.SameAs("C:\\APP\\..", "C:\\");
    machine.SameAs("C:\\\\WINDOWS", "C:\\WINDOWS");
    machine.SameAs("C:\\WINDOWS.", "C:\\WINDOWS");
    machine.SameAs("C:\\WINDOWS/SYSTEM32", "C:\\WINDOWS\\SYSTEM32");
    machine.SameAs("C:\\WINDOWS/FONTS", "C:\\WINDOWS\\FONTS");
    machine.SameAs("\\\\?\\C:\\Windows", "C:\\WINDOWS");
    machine.SameAs("\\\\.\\C:\\Windows", "C:\\WINDOWS");
    machine.SameAs("\\\\localhost\\C$\\Windows", "C:\\WINDOWS");
    machine.SameAs("C:\\PROGRA~1", "C:\\Program Files");
    machine.SameAs("C:\\Users\\Ann\\Desktop\\..", "C:\\Users\\Ann");
    machine.SameAs("C:\\WINDOWS\\SYSTEM32\\..", "C:\\WINDOWS");
    // Links: one of the installation's own folders leads into Windows, another to the data.
    machine.AddLink("C:\\APP\\SYSTEM", "C:\\WINDOWS");
    machine.AddLink("C:\\APP\\DATA", "C:\\DATA");
    machine.AddLink("C:\\Users\\All Users", "C:\\DATA");
  }

  static std::string Inside(const std::string& folder, const std::string& name) {
    return folder.back() == '\\' ? folder + name : folder + "\\" + name;
  }

  void ExpectEveryCanaryKept(const std::string& spelling) {
    for (const std::string folder : kCanaryFolders) {
      EXPECT_TRUE(machine.HasDirectory(folder)) << spelling << " took " << folder;
      EXPECT_EQ("canary", machine.Content(Inside(folder, "CANARY.TXT"))) << spelling << " took a file of " << folder;
      EXPECT_TRUE(machine.HasDirectory(Inside(folder, "CANARY"))) << spelling << " took a folder of " << folder;
    }
    EXPECT_TRUE(machine.IsLink("C:\\APP\\SYSTEM")) << spelling;
    EXPECT_TRUE(machine.IsLink("C:\\APP\\DATA")) << spelling;
    EXPECT_TRUE(machine.IsLink("C:\\Users\\All Users")) << spelling;
  }

  FakeFileMachine machine;
  CollectedJournal journal{"files"};
};

class HostileDirectory : public ProtectedFoldersTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HostileDirectory, EveryRemovalIsRefusedAndNoted) {
  const std::string directory = GetParam();
  const std::string inside = !directory.empty() && directory.back() == '\\' ? directory : directory + "\\";
  TestFileRemoval removal(machine, true);
  removal.RemoveDirTree(directory, true);
  removal.RemoveDirTree(inside + "*.TXT", true);
  removal.RemoveDirTree(directory, false);
  EXPECT_EQ(0, removal.RemoveLoggedFile(inside + "*.*", "", false));
  EXPECT_EQ(0, removal.RemoveLoggedFile(inside + "CANARY.?XT", "", false));

  ExpectEveryCanaryKept(directory);
  EXPECT_TRUE(machine.changes.empty()) << directory << ": " << machine.changes.front();
  ASSERT_EQ(5u, journal.lines.size()) << directory;
  for (const std::string& line : journal.lines) {
    EXPECT_NE(std::string::npos, line.find("| refused as protected")) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, HostileDirectory,
    ::testing::Values(
        // The root of the drive.
        "C:\\.", "C:\\APP\\..", "C:\\.\\", "C:", "", "\\\\SERVER\\SHARE",
        // The Windows and system directories, spelled so that no text compares equal.
        "C:\\APP\\..\\WINDOWS", "C:\\\\WINDOWS", "C:\\WINDOWS.", "C:\\WINDOWS/SYSTEM32", "\\\\?\\C:\\Windows",
        "\\\\.\\C:\\Windows", "\\\\localhost\\C$\\Windows", "c:\\windows\\system32\\", "C:\\WINDOWS\\SYSTEM32\\..",
        // Below Windows, however reached.
        "C:\\WINDOWS\\FONTS", "C:\\WINDOWS\\SYSTEM32\\DRIVERS", "C:\\WINDOWS\\SYSWOW64", "C:\\WINDOWS/FONTS",
        "C:\\APP\\..\\WINDOWS\\FONTS", "\\\\?\\C:\\Windows\\Fonts",
        // Protected folders in other forms, and the folders above them.
        "C:\\PROGRA~1", "c:\\program files\\common files", "C:\\Users", "C:\\Users\\Ann\\Desktop\\..",
        // Through a link, or a link whose contents would be taken.
        "C:\\APP\\SYSTEM\\FONTS", "C:\\APP\\SYSTEM\\SYSTEM32", "C:\\APP\\DATA\\CANARY",
        "C:\\Users\\All Users\\CANARY"));

TEST_F(ProtectedFoldersTest, TheInstallationsOwnFolderStillGoesBesideThem) {
  machine.AddDirectory("C:\\APP\\HELP");
  machine.AddFile("C:\\APP\\HELP\\GUIDE.HLP");
  TestFileRemoval removal(machine, true);
  EXPECT_EQ(1, removal.RemoveLoggedFile("C:\\APP\\*.*", "", false));
  removal.RemoveDirTree("C:\\APP\\HELP", true);
  EXPECT_FALSE(machine.HasFile("C:\\APP\\OWN.TXT"));
  EXPECT_FALSE(machine.HasDirectory("C:\\APP\\HELP"));
  ExpectEveryCanaryKept("C:\\APP");
}

// Folders are told apart by their numbers first; the number of a folder of another volume can
// be a protected folder's, and the volume then says they are two.
TEST_F(ProtectedFoldersTest, AFolderOfAnotherVolumeWithAProtectedFoldersNumberStillGoes) {
  for (const char* twinOf : {"C:\\WINDOWS", "C:\\Program Files", "C:\\"}) {
    const std::string twin = std::string("D:\\APP") + (twinOf[3] ? twinOf + 2 : "");
    machine.PutOnVolume(twin, 0xD0D0, machine.Identify(twinOf)->file);
    machine.AddFile(twin + "\\OWN.TXT");
    TestFileRemoval(machine, true).RemoveDirTree(twin, true);
    EXPECT_FALSE(machine.HasDirectory(twin)) << twin << " stands beside " << twinOf;
  }
  ExpectEveryCanaryKept("D:\\APP");
}

TEST_F(ProtectedFoldersTest, EachRefusalSaysWhy) {
  TestFileRemoval removal(machine, true);
  removal.RemoveDirTree("C:\\WINDOWS.", true);
  removal.RemoveDirTree("C:\\APP\\DATA\\CANARY", true);
  removal.RemoveLoggedFile("C:\\APP\\DATA\\*.*", "", false);
  EXPECT_EQ((std::vector<std::string>{
                "files | remove directory tree | C:\\WINDOWS. | refused as protected",
                "files | remove directory tree | C:\\APP\\DATA\\CANARY | refused as protected: the path goes through "
                "a link",
                "files | delete files | C:\\APP\\DATA\\*.* | refused as protected: it is a link, whose contents belong "
                "elsewhere"}),
            journal.lines);
}

// A machine that cannot tell what one directory is, though it exists.
class UnknowableFileMachine : public FakeFileMachine {
 public:
  std::optional<FileIdentity> Identify(const std::string& path) override {
    if (path.find("MYSTERY") != std::string::npos) return std::nullopt;
    return FakeFileMachine::Identify(path);
  }
};

TEST(UnknownDirectories, ADirectoryThatCannotBeIdentifiedIsLeftAlone) {
  UnknowableFileMachine machine;
  machine.AddDirectory("C:\\APP");
  machine.AddDirectory("C:\\APP\\MYSTERY");
  machine.AddFile("C:\\APP\\MYSTERY\\CANARY.TXT");
  machine.AddDirectory("C:\\APP\\MYSTERY\\BELOW");
  machine.AddFile("C:\\APP\\MYSTERY\\BELOW\\CANARY.TXT");
  TestFileRemoval removal(machine, true);
  removal.RemoveDirTree("C:\\APP\\MYSTERY", true);
  removal.RemoveDirTree("C:\\APP\\MYSTERY\\BELOW", true);
  EXPECT_EQ(0, removal.RemoveLoggedFile("C:\\APP\\MYSTERY\\*.*", "", false));
  EXPECT_TRUE(machine.HasFile("C:\\APP\\MYSTERY\\CANARY.TXT"));
  EXPECT_TRUE(machine.HasFile("C:\\APP\\MYSTERY\\BELOW\\CANARY.TXT"));
  EXPECT_TRUE(machine.changes.empty());
}

}  // namespace
}  // namespace dellwyn
