// The preview's file machine: predictions from the fake file system, an overlay that
// later looks agree with, and a file system left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_file_removal.h"
#include "preview_world.h"

namespace dellwyn::testing {
namespace {

// PreviewWorld supplies files (the fake file system), probe and preview, which the tests use
// directly.
class PreviewFileTest : public ::testing::Test, protected PreviewWorld {
 protected:
  void SetUp() override {
    // FULL holds two free files, LEFT one free file and one in use, and EMPTY holds nothing.
    for (const char* dir : {"C:\\WINDOWS", "C:\\APP", "C:\\APP\\FULL", "C:\\APP\\EMPTY", "C:\\APP\\LEFT"}) files.AddDirectory(dir);
    files.AddFile("C:\\APP\\FREE.DLL", "free");
    files.AddFile("C:\\APP\\BUSY.DLL", "busy", true);
    files.AddFile("C:\\APP\\LOCKED.DLL", "locked");
    files.MakeReadOnly("C:\\APP\\LOCKED.DLL");
    files.AddFile("C:\\APP\\FULL\\A.TXT", "a");
    files.AddFile("C:\\APP\\FULL\\B.TXT", "b");
    files.AddFile("C:\\APP\\LEFT\\GOES.TXT", "goes");
    files.AddFile("C:\\APP\\LEFT\\BUSY.TXT", "stays", true);
    files.AddFile("C:\\APP\\DENIED.DLL", "denied");
    // DENIED.DLL exists, but the probe refuses it, which leads to the access-denied case.
    probe.denied.insert("C:\\APP\\DENIED.DLL");
  }

  // The listing is sorted so the order in which the overlay returns entries does not matter; "."
  // and ".." are kept as listed.
  std::vector<std::string> Names(const std::string& pattern) {
    std::vector<std::string> names;
    for (const DirectoryEntry& entry : preview.files.List(pattern)) names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(PreviewFileTest, EachChangeIsPredictedFromTheFileSystemAsItIs) {
  struct Case {
    const char* change;
    const char* path;
    bool succeeds;
    const char* reason;
  };
  // Lower-case paths and a trailing backslash on rmdir are expected to succeed like their plain
  // forms.
  const Case cases[] = {
      {"delete", "C:\\APP\\FREE.DLL", true, ""},
      {"delete", "c:\\app\\free.dll", true, ""},
      {"delete", "C:\\APP\\BUSY.DLL", false, kReasonInUse},
      {"delete", "C:\\APP\\LOCKED.DLL", false, kReasonReadOnly},
      {"delete", "C:\\APP\\DENIED.DLL", false, kReasonAccessDenied},
      {"delete", "C:\\APP\\MISSING.DLL", false, kReasonNoSuchFile},
      {"delete", "C:\\APP\\EMPTY", false, kReasonIsADirectory},
      {"rmdir", "C:\\APP\\EMPTY", true, ""},
      {"rmdir", "C:\\APP\\EMPTY\\", true, ""},
      {"rmdir", "C:\\APP\\FULL", false, kReasonNotEmpty},
      {"rmdir", "C:\\APP\\MISSING", false, kReasonNoSuchDirectory},
      {"rmdir", "C:\\APP\\FREE.DLL", false, kReasonNotADirectory},
      {"attributes", "C:\\APP\\LOCKED.DLL", true, ""},
      {"attributes", "C:\\APP\\MISSING.DLL", false, kReasonNoSuchFile},
      {"copy over", "C:\\APP\\FREE.DLL", true, ""},
      {"copy over", "C:\\APP\\BUSY.DLL", false, kReasonInUse},
      {"copy over", "C:\\APP\\LOCKED.DLL", false, kReasonReadOnly},
      {"copy over", "C:\\NOWHERE\\NEW.DLL", false, kReasonNoSuchDirectory},
      {"append", "C:\\APP\\NEW.TXT", true, ""},
      {"append", "C:\\APP\\BUSY.DLL", false, kReasonInUse},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh world copied from the fixture, so a change predicted in one case,
    // such as deleting FREE.DLL, cannot affect the next.
    PreviewWorld fresh;
    fresh.files = files;
    fresh.probe.denied = probe.denied;
    // The reason is preset to "left over", so a success must clear it to "" and a failure must
    // overwrite it.
    fresh.preview.failure.reason = "left over";
    const std::string change = c.change;
    bool result = false;
    if (change == "delete") result = fresh.preview.files.EraseFile(c.path) == FileErasure::kErased;
    if (change == "rmdir") result = fresh.preview.files.EraseDirectory(c.path);
    if (change == "attributes") result = fresh.preview.files.SetNormalAttributes(c.path);
    // Every copy takes A.TXT as its source, so only the target decides the outcome.
    if (change == "copy over") result = fresh.preview.files.CopyOver("C:\\APP\\FULL\\A.TXT", c.path);
    if (change == "append") result = fresh.preview.files.AppendToFile(c.path, "more");
    EXPECT_EQ(result, c.succeeds) << c.change << " " << c.path;
    EXPECT_EQ(fresh.preview.failure.reason, c.reason) << c.change << " " << c.path;
    // Whatever the outcome, the fake file system is left unchanged.
    fresh.ExpectNothingChanged();
  }
}

TEST_F(PreviewFileTest, ADeletedFileIsGoneForEveryLaterLookButStaysOnDisk) {
  ASSERT_EQ(preview.files.EraseFile("C:\\APP\\FULL\\A.TXT"), FileErasure::kErased);

  EXPECT_FALSE(preview.files.FileExists("C:\\APP\\FULL\\A.TXT"));
  // The lookup is case-insensitive, so the lower-case form also finds the file gone.
  EXPECT_FALSE(preview.files.ReadFile("C:\\app\\full\\a.txt"));
  EXPECT_EQ(Names("C:\\APP\\FULL\\*.*"), (std::vector<std::string>{".", "..", "B.TXT"}));
  // A second erase reports the file missing and sets the no-such-file reason.
  EXPECT_EQ(preview.files.EraseFile("C:\\APP\\FULL\\A.TXT"), FileErasure::kMissing);
  EXPECT_EQ(preview.failure.reason, kReasonNoSuchFile);
  EXPECT_TRUE(files.HasFile("C:\\APP\\FULL\\A.TXT"));
  EXPECT_EQ(preview.files.ReadFile("C:\\APP\\FULL\\B.TXT"), std::optional<std::string>("b"));
  ExpectNothingChanged();
}

TEST_F(PreviewFileTest, ADirectoryWhoseEntriesAllWentCanBeRemovedOneWithEntriesLeftCannot) {
  // RemoveDirTree works only through the preview machine, so all its removals stay in the overlay.
  TestFileRemoval removal(preview.files, false);
  removal.RemoveDirTree("C:\\APP\\FULL", true);
  removal.RemoveDirTree("C:\\APP\\LEFT", true);

  EXPECT_FALSE(preview.files.FileExists("C:\\APP\\FULL"));
  // FULL disappears from the listing; LEFT stays because its file in use could not go.
  EXPECT_EQ(Names("C:\\APP\\*"), (std::vector<std::string>{".", "..", "BUSY.DLL", "DENIED.DLL", "EMPTY", "FREE.DLL",
                                                           "LEFT", "LOCKED.DLL"}));
  EXPECT_EQ(Names("C:\\APP\\LEFT\\*"), (std::vector<std::string>{".", "..", "BUSY.TXT"}));
  EXPECT_FALSE(preview.files.EraseDirectory("C:\\APP\\LEFT"));
  EXPECT_EQ(preview.failure.reason, kReasonNotEmpty);
  EXPECT_TRUE(files.HasDirectory("C:\\APP\\FULL"));
  EXPECT_TRUE(files.HasFile("C:\\APP\\LEFT\\GOES.TXT"));
  ExpectNothingChanged();
}

TEST_F(PreviewFileTest, AReadOnlyFileGoesOnceItsAttributesArePreviewCleared) {
  // Before its attributes are cleared, the read-only file is refused.
  EXPECT_EQ(preview.files.EraseFile("C:\\APP\\LOCKED.DLL"), FileErasure::kDenied);
  ASSERT_TRUE(preview.files.SetNormalAttributes("C:\\APP\\LOCKED.DLL"));
  EXPECT_EQ(preview.files.EraseFile("C:\\APP\\LOCKED.DLL"), FileErasure::kErased);
  // A success clears the reason left by the earlier refusal.
  EXPECT_EQ(preview.failure.reason, "");

  // The clearing happened only in the overlay; on disk the file is still read-only.
  EXPECT_TRUE(files.IsReadOnly("C:\\APP\\LOCKED.DLL"));
  ExpectNothingChanged();
}

TEST_F(PreviewFileTest, ACopyMakesItsTargetWithTheSourcesContentAndAnAppendAddsToIt) {
  ASSERT_TRUE(preview.files.CopyOver("C:\\APP\\FULL\\A.TXT", "C:\\APP\\EMPTY\\COPY.TXT"));
  ASSERT_TRUE(preview.files.AppendToFile("C:\\APP\\EMPTY\\COPY.TXT", "+more"));
  // A copy onto an existing file replaces its content in the overlay.
  ASSERT_TRUE(preview.files.CopyOver("C:\\APP\\FULL\\B.TXT", "C:\\APP\\FREE.DLL"));

  EXPECT_TRUE(preview.files.FileExists("C:\\APP\\EMPTY\\COPY.TXT"));
  EXPECT_EQ(preview.files.ReadFile("C:\\APP\\EMPTY\\COPY.TXT"), std::optional<std::string>("a+more"));
  EXPECT_EQ(preview.files.ReadFile("C:\\APP\\FREE.DLL"), std::optional<std::string>("b"));
  EXPECT_EQ(Names("C:\\APP\\EMPTY\\*.TXT"), (std::vector<std::string>{"COPY.TXT"}));
  // The pattern filters files that exist only in the overlay too.
  EXPECT_EQ(Names("C:\\APP\\EMPTY\\*.DLL"), std::vector<std::string>());
  // The directory holds the copy now.
  EXPECT_FALSE(preview.files.EraseDirectory("C:\\APP\\EMPTY"));
  EXPECT_EQ(preview.files.EraseFile("C:\\APP\\EMPTY\\COPY.TXT"), FileErasure::kErased);
  EXPECT_TRUE(preview.files.EraseDirectory("C:\\APP\\EMPTY"));

  // Neither the copy nor the overwrite reached the fake file system.
  EXPECT_FALSE(files.HasFile("C:\\APP\\EMPTY\\COPY.TXT"));
  EXPECT_EQ(files.Content("C:\\APP\\FREE.DLL"), "free");
  ExpectNothingChanged();
}

TEST_F(PreviewFileTest, SchedulingAtTheNextStartDependsOnTheRightToDoSo) {
  // An empty target schedules a deletion; the file stays visible until the next start.
  EXPECT_TRUE(preview.files.MoveAtNextStart("C:\\APP\\BUSY.DLL", ""));
  EXPECT_TRUE(preview.files.FileExists("C:\\APP\\BUSY.DLL"));  // it goes only at the next start
  // Whether scheduling is allowed comes from the probe.
  probe.schedulingAllowed = false;
  EXPECT_FALSE(preview.files.MoveAtNextStart("C:\\APP\\BUSY.DLL", ""));
  EXPECT_EQ(preview.failure.reason, kReasonNoNextStart);
  ExpectNothingChanged();
}

TEST_F(PreviewFileTest, AFileInUseIsScheduledAsTheRemovalWouldAndTheWininitLinesGoToTheOverlay) {
  // DeleteOrSchedule is expected to return 1 for a file it scheduled and 0 for one it deleted at
  // once.
  TestFileRemoval removal(preview.files, true, OtherWindowsFacts());
  EXPECT_EQ(removal.DeleteOrSchedule("C:\\APP\\BUSY.DLL"), 1);
  EXPECT_EQ(removal.DeleteOrSchedule("C:\\APP\\FREE.DLL"), 0);

  // The scheduled deletion appears as a NUL rename line in WININIT.INI within the overlay, while
  // the file is never created on disk.
  EXPECT_EQ(preview.files.ReadFile("C:\\WINDOWS\\WININIT.INI"),
            std::optional<std::string>("[rename]\r\nNUL=C:\\APP\\BUSY.DLL\r\n"));
  EXPECT_FALSE(files.HasFile("C:\\WINDOWS\\WININIT.INI"));
  ExpectNothingChanged();
}

}  // namespace
}  // namespace dellwyn::testing
