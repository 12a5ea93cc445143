// The one layout of fake installations, on a real (Wine) file system: files laid out with
// the installation's time carry the stamps the repair reads back as intact, and the log
// writes them.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/repair/core/crc32.h"
#include "engine/repair/core/file_stamp.h"
#include "installation_layout_win32.h"
#include "engine/repair/repair_machine_win32.h"
#include "scratch_directory_win32.h"
#include "engine/repair/core/stamp_check.h"

namespace dellwyn::installation {
namespace {

using testing::ScratchDirectory;

// Collects the written paths in order and turns any reported failure into a test failure that
// still lets the test run on.
class NoFailures : public LayoutObserver {
 public:
  void WroteFile(const std::string& path) override { written.push_back(path); }
  void Failed(const std::string& what) override { ADD_FAILURE() << what; }
  std::vector<std::string> written;
};

// The repair's verdict on the file against the stamp its line carries.
StampVerdict RepairVerdict(const FileRecord& file) {
  // A file the repair cannot open counts as damaged, and its stamp is not read.
  Win32RepairMachine machine;
  std::unique_ptr<OpenInstalledFile> open = machine.OpenInstalled(file.path);
  if (!open) return StampVerdict::kDamaged;
  const InstalledFileFacts facts = open->Facts();
  // The checksum is handed over as a callback, so CheckAgainstStamp decides whether the contents
  // are read at all. The file is read in 4096-byte pieces, the CRC's last running value is the
  // whole file's, and a failed read yields no value.
  return CheckAgainstStamp(facts, ParseFileStamp(" " + file.stamp), [&open]() -> std::optional<std::uint32_t> {
    Crc32 crc;
    std::uint32_t value = 0;
    if (!open->ReadInPieces(4096, [&](const char* data, std::size_t length) { value = crc.Update(data, length); })) {
      return std::nullopt;
    }
    return value;
  });
}

TEST(InstallationLayoutTest, StampedFilesAreIntactToTheRepairUntilTheirContentsChange) {
  ScratchDirectory scratch;
  std::vector<Section> sections;
  sections.emplace_back("Stamped", Section::CharacterSet::Ansi)
      .MadeDir(scratch / "App\\")
      .File(scratch / "App\\ONE.DLL")
      .File(scratch / "App\\Sub Folder\\TWO.EXE");
  LayoutOptions options;
  options.folder = scratch.path();
  // Each file's contents end in its own path, so the two files differ in both bytes and size.
  options.contents = [](const FileRecord& file, std::size_t) { return std::string(300, 'x') + file.path; };
  // SYSTEMTIME order is year, month, day of week, day, hour, minute, second, milliseconds: 14
  // March 2024, 09:26:52.
  options.installedAt = SYSTEMTIME{2024, 3, 4, 14, 9, 26, 52, 0};
  NoFailures observer;
  InstallationLayout layout(options, observer);
  layout.LayOut(sections);

  const std::vector<Record>& records = sections[0].records();
  // Record 0 is the directory; the files follow in the order they were added.
  const auto& one = std::get<FileRecord>(records[1]);
  const auto& two = std::get<FileRecord>(records[2]);
  // The directory is not reported as a written file.
  EXPECT_EQ(observer.written, (std::vector<std::string>{one.path, two.path}));
  // Only the date and time at the front are fixed here, month first; the rest of the stamp is not
  // checked.
  EXPECT_EQ(one.stamp.substr(0, 21), "03-14-2024 | 09:26:52") << one.stamp;
  const std::string log = LogText(sections);
  EXPECT_NE(log.find("File Copy: " + two.path + " | " + two.stamp + "\r\n"), std::string::npos) << log;
  EXPECT_EQ(RepairVerdict(one), StampVerdict::kUnchanged) << one.stamp;
  EXPECT_EQ(RepairVerdict(two), StampVerdict::kUnchanged) << two.stamp;

  // The same size and time with other contents: only the checksum tells.
  FILETIME written{};
  HANDLE file = CreateFileA(two.path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The last-write time is kept so it can be put back after the change.
  ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &written));
  DWORD done = 0;
  // One byte at the start turns an 'x' into a 'y', so the size stays the same.
  ASSERT_TRUE(WriteFile(file, "y", 1, &done, nullptr));
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
  CloseHandle(file);
  EXPECT_EQ(RepairVerdict(two), StampVerdict::kDamaged);
  // The untouched file still passes, so each verdict depends only on that file's own stamp.
  EXPECT_EQ(RepairVerdict(one), StampVerdict::kUnchanged);
}

}  // namespace
}  // namespace dellwyn::installation
