// The preview on the running system: the probe's answers for files in use, free, read-only
// and missing (asking changes nothing), and a whole uninstall over the Win32 preview machines
// that leaves a scratch installation, file by file and key by key, as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "../engine/run/uninstall_fixture.h"
#include "scratch_directory_win32.h"
#include "engine/system/owned_handle_win32.h"
#include "preview/run/preview_machines_win32.h"
#include "preview/files/preview_probe_win32.h"
#include "preview/registry/preview_registry_lister_win32.h"
#include "scratch_registry_win32.h"
#include "test_run_settings.h"
#include "engine/run/core/uninstall_driver.h"

namespace dellwyn {

// Holds read as words in failures.
void PrintTo(FileHold hold, std::ostream* out) {
  *out << (hold == FileHold::kFree ? "free" : hold == FileHold::kInUse ? "in use" : "denied");
}

namespace testing {
namespace {

// A handle of our own, closed when the object goes.
class Held {
 public:
  // Opens an existing path with the given access and sharing; FILE_FLAG_BACKUP_SEMANTICS lets
  // CreateFileA open a directory too, as "held dir" needs. While the handle lives, others can only
  // do what `sharing` allows: leaving out FILE_SHARE_DELETE makes a deletion fail, and leaving out
  // FILE_SHARE_WRITE makes an open for writing fail.
  Held(const std::string& path, DWORD access, DWORD sharing)
      : handle_(CreateFileA(path.c_str(), access, sharing, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                            nullptr)) {
    // A failed open is reported with its path and Win32 error code, and the test goes on.
    EXPECT_TRUE(handle_) << path << ": error " << GetLastError();
  }

 private:
  // Closed when the Held goes out of scope, which is what ends its hold on the file.
  OwnedHandle handle_;
};

// CREATE_ALWAYS replaces any content already there; the ASSERT leaves only this helper on failure,
// and the result of the write is not checked.
void WriteWholeFile(const std::string& path, const std::string& content) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(file);
}

// Opens with every sharing mode so that files the test holds open can still be read. A file that
// cannot be opened gives the text "(unreadable)", so the failure shows up in a snapshot
// comparison.
std::string ReadWholeFile(const std::string& path) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(unreadable)";
  std::string content;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) content.append(buffer, read);
  CloseHandle(file);
  return content;
}

// Every entry below `directory`: its attributes, last-write time, size and content.
void TakeFileSnapshot(const std::string& directory, const std::string& relative,
                      std::map<std::string, std::string>& snapshot) {
  WIN32_FIND_DATAA entry;
  const HANDLE search = FindFirstFileA((directory + "\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = entry.cFileName;
    // "." and ".." are skipped, or the recursion would walk the same directory or its parent
    // again.
    if (name == "." || name == "..") continue;
    const std::string path = directory + "\\" + name;
    const bool isDirectory = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    std::string facts = "attributes " + std::to_string(entry.dwFileAttributes);
    // Only files get a write time, size and content; a directory is checked through the recursive
    // walk over its own entries.
    if (!isDirectory) {
      // Only the low 32 bits of the size are recorded, which covers these small scratch files.
      facts += " written " + std::to_string(entry.ftLastWriteTime.dwHighDateTime) + ":" +
               std::to_string(entry.ftLastWriteTime.dwLowDateTime) + " size " + std::to_string(entry.nFileSizeLow) +
               " content " + ReadWholeFile(path);
    }
    // Keys are relative to the starting directory, so a file at scratch\App\Data\SAVED.DAT is
    // recorded as "App\Data\SAVED.DAT", and two snapshots of the same tree compare key by key.
    snapshot[relative + name] = facts;
    if (isDirectory) TakeFileSnapshot(path, relative + name + "\\", snapshot);
  } while (FindNextFileA(search, &entry));
  FindClose(search);
}

// std::map keeps entries sorted by path, so EXPECT_EQ compares two snapshots entry by entry and
// prints any that differ.
std::map<std::string, std::string> FileSnapshot(const std::string& directory) {
  std::map<std::string, std::string> snapshot;
  TakeFileSnapshot(directory, "", snapshot);
  return snapshot;
}

// Every key below `key` and every value with its type and bytes.
void TakeRegistrySnapshot(HKEY root, const std::string& key, std::map<std::string, std::string>& snapshot) {
  HKEY open = nullptr;
  // A key that cannot be opened adds nothing, so a key missing before and after gives two equal,
  // empty snapshots.
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &open) != ERROR_SUCCESS) return;
  // The key itself is recorded, so an empty key that disappears still shows as a change.
  snapshot[key] = "key";
  char name[16384];
  std::string data(65536, '\0');
  for (DWORD index = 0;; ++index) {
    // Both lengths are reset on each pass because RegEnumValueA overwrites them with the sizes it
    // wrote.
    DWORD nameLength = sizeof name;
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(data.size());
    // The loop ends at the first error, which at the end of the values is ERROR_NO_MORE_ITEMS.
    if (RegEnumValueA(open, index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
        ERROR_SUCCESS) {
      break;
    }
    // For the value "Version" in key "...\Demo" holding REG_SZ "2.0\0", the entry is "...\Demo :
    // Version" mapped to "1 2.0\0": the type number (REG_SZ is 1), then the raw bytes including
    // the terminating null.
    snapshot[key + " : " + std::string(name, nameLength)] = std::to_string(type) + " " + data.substr(0, size);
  }
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = sizeof name;
    if (RegEnumKeyExA(open, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // Subkeys are recorded by their full path from the root, so the recursion opens them again
    // from `root`.
    TakeRegistrySnapshot(root, key + "\\" + std::string(name, nameLength), snapshot);
  }
  RegCloseKey(open);
}

std::map<std::string, std::string> RegistrySnapshot(HKEY root, const std::string& key) {
  std::map<std::string, std::string> snapshot;
  TakeRegistrySnapshot(root, key, snapshot);
  return snapshot;
}

// The moves and deletions waiting for the next start, as the registry holds them.
std::string PendingRenames() {
  // Windows keeps the moves and deletions scheduled for the next start in this value; comparing it
  // before and after shows whether the preview scheduled any.
  const RegistryValue value = ReadRealValue(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager",
                                            "PendingFileRenameOperations");
  return std::to_string(value.type) + " " + value.data;
}

// Each file is held open in a different way, and each hold must map to the expected deletion and
// writing answers; probing must change nothing on disk.
TEST(PreviewProbeTest, FilesInUseFreeReadOnlyAndMissingAreToldApartWithoutChange) {
  ScratchDirectory scratch;
  // Each file holds its own name as content.
  for (const char* name : {"free.txt", "held.txt", "shared.txt", "written.txt", "readonly.txt"}) {
    WriteWholeFile(scratch / name, name);
  }
  MakeDirectory(scratch / "empty dir");
  MakeDirectory(scratch / "held dir");
  ASSERT_TRUE(SetFileAttributesA((scratch / "readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  // Open elsewhere: without delete sharing, with every sharing, and without write sharing.
  const Held held(scratch / "held.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  // Every sharing mode is allowed, so deleting and writing both stay possible while this handle is
  // open.
  const Held shared(scratch / "shared.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  // Delete sharing is allowed but write sharing is not: the file can be deleted but not opened for
  // writing.
  const Held written(scratch / "written.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE);
  // The directory is held without delete sharing, so removing it fails while the handle is open.
  const Held heldDirectory(scratch / "held dir", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  // The snapshot is taken after the handles are open, so any difference later comes from the probe
  // or the deletions.
  const std::map<std::string, std::string> before = FileSnapshot(scratch.path());

  struct Case {
    const char* name;
    bool exists;
    bool directory;
    bool readOnly;
    FileHold deletion;
    FileHold writing;
  };
  // held.txt, for one, is in use for deletion because FILE_SHARE_DELETE was left out, but free for
  // writing because FILE_SHARE_WRITE was given; missing.txt does not exist and reports both as
  // free.
  const Case cases[] = {
      {"free.txt", true, false, false, FileHold::kFree, FileHold::kFree},
      {"held.txt", true, false, false, FileHold::kInUse, FileHold::kFree},
      {"shared.txt", true, false, false, FileHold::kFree, FileHold::kFree},
      {"written.txt", true, false, false, FileHold::kFree, FileHold::kInUse},
      {"readonly.txt", true, false, true, FileHold::kFree, FileHold::kFree},
      {"missing.txt", false, false, false, FileHold::kFree, FileHold::kFree},
      {"empty dir", true, true, false, FileHold::kFree, FileHold::kFree},
      {"held dir", true, true, false, FileHold::kInUse, FileHold::kFree},
  };
  Win32DeletionProbe probe;
  for (const Case& c : cases) {
    const ProbedFile file = probe.Probe(scratch / c.name);
    EXPECT_EQ(file.exists, c.exists) << c.name;
    EXPECT_EQ(file.directory, c.directory) << c.name;
    // Nothing in the scratch directory is a link.
    EXPECT_FALSE(file.link) << c.name;
    EXPECT_EQ(file.readOnly, c.readOnly) << c.name;
    EXPECT_EQ(file.deletion, c.deletion) << c.name;
    EXPECT_EQ(file.writing, c.writing) << c.name;
  }
  // The answers are true: what the probe calls free can be deleted, what it calls in use cannot.
  EXPECT_FALSE(DeleteFileA((scratch / "held.txt").c_str()));
  // After every probe and a refused deletion, every attribute, write time and content must still
  // match.
  EXPECT_EQ(FileSnapshot(scratch.path()), before);
  // Deleting shared.txt succeeds while its handle is still open, because that handle shares
  // deletion.
  EXPECT_TRUE(DeleteFileA((scratch / "shared.txt").c_str()));
  // Read-only is cleared at the end, as DeleteFileA refuses read-only files.
  SetFileAttributesA((scratch / "readonly.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Value names come back in the order the registry enumerates them; a missing key gives
// std::nullopt rather than an empty list, and cannot be changed.
TEST(PreviewProbeTest, TheRegistryListerNamesWhatAKeyHoldsInTheRegistrysOrder) {
  ScratchKey scratch;
  // REG_SZ data is written with its terminating null, hence the length of 2.
  MakeRealValue(HKEY_CURRENT_USER, scratch / "Lister", "first", REG_SZ, std::string("1\0", 2));
  MakeRealValue(HKEY_CURRENT_USER, scratch / "Lister", "second", REG_SZ, std::string("2\0", 2));
  MakeRealValue(HKEY_CURRENT_USER, scratch / "Lister\\Sub", "v", REG_SZ, std::string("x\0", 2));
  Win32RegistryLister lister;

  EXPECT_EQ(lister.ValueNames(kCurrentUser, scratch / "Lister"), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(lister.SubKeyNames(kCurrentUser, scratch / "Lister"), std::vector<std::string>{"Sub"});
  EXPECT_EQ(lister.SubKeyNames(kCurrentUser, scratch / "Missing"), std::nullopt);
  EXPECT_TRUE(lister.MayChange(kCurrentUser, scratch / "Lister", KeyChange::kDeletion));
  EXPECT_FALSE(lister.MayChange(kCurrentUser, scratch / "Missing", KeyChange::kValues));
}

// A scratch installation with logged files, directories, an INI entry, values and a tree, plus
// canaries the log does not name; after a preview run every file, key and pending rename must be
// as before, while the preview's own view shows the removals.
TEST(PreviewUninstallWin32Test, APreviewOfAWholeUninstallChangesNoFileAndNoKey) {
  ScratchDirectory scratch;
  ScratchKey key;

  const std::string app = scratch / "App";
  MakeDirectory(app);
  MakeDirectory(app + "\\Data");
  MakeDirectory(app + "\\Data\\Deep");
  MakeDirectory(app + "\\Empty");
  MakeDirectory(app + "\\Keep");
  const std::string logPath = app + "\\INSTALL.LOG";
  WriteWholeFile(logPath, "*** Installation Started 01/02/2026 10:00 ***\r\nTitle: Preview\r\n");
  // CANARY.TXT and Keep\CANARY.TXT are not named in the log and must survive; HELD.DLL is held
  // open below; LOCKED.DLL is made read-only.
  for (const char* name : {"DEMO.EXE", "HELPER.DLL", "HELD.DLL", "LOCKED.DLL", "CANARY.TXT", "Data\\SAVED.DAT",
                           "Data\\Deep\\MORE.DAT", "Keep\\CANARY.TXT"}) {
    WriteWholeFile(app + "\\" + name, std::string("content of ") + name);
  }
  ASSERT_TRUE(SetFileAttributesA((app + "\\LOCKED.DLL").c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string ini = app + "\\DEMO.INI";
  // The INI file holds a logged entry beside a canary entry that the log does not name.
  WriteWholeFile(ini, "[Main]\r\nDemo=1\r\nCanary=2\r\n");
  MakeRealValue(HKEY_CURRENT_USER, key / "Demo", "Version", REG_SZ, std::string("2.0\0", 4));
  MakeRealValue(HKEY_CURRENT_USER, key / "Demo", "Canary", REG_SZ, std::string("stays\0", 6));
  // An empty value name is the key's default value.
  MakeRealValue(HKEY_CURRENT_USER, key / "Demo\\Sub", "", REG_SZ, std::string("x\0", 2));
  MakeRealValue(HKEY_CURRENT_USER, key / "Tree\\Deep\\Deeper", "v", REG_SZ, std::string("x\0", 2));
  // "Tree Canary" begins with the same text as the logged "Tree", so it checks that a key is
  // matched as a whole name and not by prefix.
  MakeRealValue(HKEY_CURRENT_USER, key / "Tree Canary", "v", REG_SZ, std::string("x\0", 2));

  InstallLog log;
  log.title = "Preview";
  log.installCount = 1;
  log.files = {NewFile(app + "\\DEMO.EXE", 1), NewFile(app + "\\HELPER.DLL", 1), NewFile(app + "\\HELD.DLL", 1),
               NewFile(app + "\\LOCKED.DLL", 1)};
  // Keep is logged as a made directory but holds an unlogged canary, so it must remain.
  log.dirs = {MadeDirectory(app + "\\Data\\", 1, 1), MadeDirectory(app + "\\Empty\\", 1),
              MadeDirectory(app + "\\Keep\\", 1)};
  log.iniEntries = {IniEntry(ini, "Demo", "", "", 1)};
  log.regValues = {CreatedValue(key / "Demo", "Version", 1), CreatedValue(key / "Demo\\Sub", "", 1)};
  log.regTrees = {CreatedTree(key / "Tree", 1)};

  // Only read sharing is given, so this file can be neither deleted nor written while held, and
  // the preview must leave it.
  const Held held(app + "\\HELD.DLL", GENERIC_READ, FILE_SHARE_READ);
  const std::map<std::string, std::string> filesBefore = FileSnapshot(scratch.path());
  const std::map<std::string, std::string> keysBefore = RegistrySnapshot(HKEY_CURRENT_USER, key.path());
  const std::string pendingBefore = PendingRenames();

  Win32PreviewMachines preview;
  UninstallMachines machines = preview.Machines();
  RunUninstall(log, logPath, machines, UncancelledRun(RunChoices{UninstallMethod::kAutomatic, false, false}));

  // The preview run must not have touched the real files, keys or scheduled renames.
  EXPECT_EQ(FileSnapshot(scratch.path()), filesBefore);
  EXPECT_EQ(RegistrySnapshot(HKEY_CURRENT_USER, key.path()), keysBefore);
  EXPECT_EQ(PendingRenames(), pendingBefore);

  // The preview's own view: what a real uninstall would have removed is gone there, the
  // canaries and what is in use are left.
  FileMachine& files = preview.Preview().files;
  // Data is gone along with Data\Deep and its files, and the preview removes the install log
  // itself too.
  for (const char* gone : {"DEMO.EXE", "HELPER.DLL", "LOCKED.DLL", "Data", "Empty", "INSTALL.LOG"}) {
    EXPECT_FALSE(files.FileExists(app + "\\" + gone)) << gone;
  }
  // Keep stays because its canary is still in it.
  for (const char* left : {"HELD.DLL", "CANARY.TXT", "Keep\\CANARY.TXT", "Keep", "DEMO.INI"}) {
    EXPECT_TRUE(files.FileExists(app + "\\" + left)) << left;
  }
  RegistryMachine& registry = preview.Preview().registry;
  EXPECT_FALSE(registry.ReadValue(kCurrentUser, key / "Demo", "Version"));
  EXPECT_FALSE(registry.KeyExists(kCurrentUser, key / "Demo\\Sub"));
  EXPECT_FALSE(registry.KeyExists(kCurrentUser, key / "Tree"));
  EXPECT_TRUE(registry.ReadValue(kCurrentUser, key / "Demo", "Canary"));
  EXPECT_TRUE(registry.KeyExists(kCurrentUser, key / "Tree Canary"));

  // Read-only is cleared so that LOCKED.DLL can be deleted with the rest of the scratch tree.
  SetFileAttributesA((app + "\\LOCKED.DLL").c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace testing
}  // namespace dellwyn
