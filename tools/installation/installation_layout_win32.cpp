/*
 * Lays out on a Windows machine what an installation's sections record: files with their backups
 * and stamps, directories, shortcuts, registry values and key trees, INI files and entries. Each
 * step and failure is reported to a LayoutObserver. LayOut walks the sections and their records in
 * order, numbering sections from one, and dispatches each record by its variant type to helpers
 * that create parent directories or keys first. Directories are made only beneath the options'
 * folder, and one set of made directories is shared by all records of a layout. LayOutWithLog runs
 * a layout, writes the log text from the same sections (which now carry their stamps) and returns
 * the first failure. The remaining free functions read, test and clear files and registry trees.
 */
#include "installation_layout_win32.h"

#include <objbase.h>
#include <shlobj.h>

#include <cstdio>

#include "engine/repair/core/crc32.h"
#include "text/log_text.h"

namespace dellwyn::installation {
namespace {

// Returns everything before the last backslash, or empty when there is none: "C:\Demo\A.TXT" gives
// "C:\Demo". MakeDirectories ignores an empty parent.
std::string Parent(const std::string& path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// True only when inner lies strictly beneath outer, compared case-folded: "c:\Demo" is under "C:",
// but "C:\Program Files" is not under "C:\Pro", because the next character must be a backslash. An
// empty outer never matches.
bool Under(const std::string& outer, const std::string& inner) {
  return !outer.empty() && inner.size() > outer.size() && inner[outer.size()] == '\\' &&
         FoldedCopy(inner.substr(0, outer.size())) == FoldedCopy(outer);
}

// Keeps the first failure and nothing else.
class FirstFailure : public LayoutObserver {
 public:
  void Failed(const std::string& failure) override {
    if (what.empty()) what = failure;
  }
  std::string what;
};

// Tells whether the value exists at all, whatever its type or data; a missing key also counts as
// absent.
bool ValueThere(std::uint32_t root, const std::string& key, const std::string& name) {
  HKEY open;
  if (RegOpenKeyExA(RootKeyOf(root), key.c_str(), 0, KEY_QUERY_VALUE, &open) != ERROR_SUCCESS) return false;
  const bool there = RegQueryValueExA(open, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(open);
  return there;
}

bool IniEntryThere(const std::string& file, const std::string& section, const std::string& key) {
  // GetPrivateProfileStringA copies this default when the entry is missing, so getting it back
  // means the entry is absent.
  const char kAbsent[] = "<no such entry>";
  char value[32] = "";
  GetPrivateProfileStringA(section.c_str(), key.c_str(), kAbsent, value, sizeof value, file.c_str());
  return std::string(value) != kAbsent;
}

// Used whenever the options give no contents function; the section number is the 1-based one that
// LayOut passes.
std::string DefaultContents(const FileRecord& record, std::size_t sectionNumber) {
  return record.path + ", installed by section " + std::to_string(sectionNumber) + "\r\n";
}

template <typename... Args>
std::string Format(const char* format, Args... args) {
  // snprintf cuts longer results to 255 characters and always terminates the buffer.
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

}  // namespace

// Maps root numbers 0 to 4 onto the predefined keys, so 1 gives HKEY_CURRENT_USER; any larger
// number falls back to HKEY_CLASSES_ROOT.
HKEY RootKeyOf(std::uint32_t root) {
  const HKEY roots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG};
  return root < 5 ? roots[root] : HKEY_CLASSES_ROOT;
}

InstallationLayout::InstallationLayout(LayoutOptions options, LayoutObserver& observer)
    : options_(std::move(options)), observer_(observer) {
  // Installing the default here lets every later use of options_.contents skip a check.
  if (!options_.contents) options_.contents = DefaultContents;
}

void InstallationLayout::LayOut(std::vector<Section>& sections) {
  for (std::size_t n = 0; n < sections.size(); ++n) {
    // Records are laid out strictly in order, with sections numbered from one, because later
    // records can depend on earlier ones: a file's backup reads what an earlier section wrote.
    for (Record& record : sections[n].records()) LayOut(record, n + 1);
  }
}

void InstallationLayout::LayOut(Record& record, std::size_t sectionNumber) {
  // The observer sees every record before it is acted on, including kinds this method leaves
  // alone.
  observer_.LayingOut(record, sectionNumber);
  if (auto* file = std::get_if<FileRecord>(&record)) {
    LayOutFile(*file, sectionNumber);
  } else if (const auto* dir = std::get_if<MadeDirRecord>(&record)) {
    // Without stripping the trailing backslash, the same directory would enter madeDirectories_
    // twice, once with the backslash and once without.
    MakeDirectories(dir->path.back() == '\\' ? dir->path.substr(0, dir->path.size() - 1) : dir->path);
  } else if (const auto* fileTree = std::get_if<FileTreeRecord>(&record)) {
    // A tree holds files that no line names.
    for (const char* name : {"\\Clip One.wmf", "\\More\\Clip Two.wmf"}) {
      // One of the two files lies in a subdirectory, so WriteFile's MakeDirectories creates that
      // subdirectory as well.
      const std::string path = fileTree->path + name;
      WriteFile(path, path + ", installed by section " + std::to_string(sectionNumber) + "\r\n");
    }
  } else if (const auto* created = std::get_if<CreatedValueRecord>(&record)) {
    SetValue(created->root, created->key, created->name, created->data.stored);
  } else if (const auto* changed = std::get_if<ChangedValueRecord>(&record)) {
    // The value held its old data before the installation changed it.
    if (!ValueThere(changed->root, changed->key, changed->name)) {
      // The old data is written first only when the value is absent, so a value already on the
      // machine stands as what the new data replaced.
      SetValue(changed->root, changed->key, changed->name, changed->old.stored);
    }
    SetValue(changed->root, changed->key, changed->name, changed->data.stored);
  } else if (const auto* tree = std::get_if<TreeRecord>(&record)) {
    // A tree holds keys and values of its own that no record names.
    SetValue(tree->root, tree->key, "Version", Sz("1.0").stored);
    SetValue(tree->root, tree->key + "\\Options", "Window", Sz("Maximized").stored);
    SetValue(tree->root, tree->key + "\\Recent\\Files", "File1", Sz("C:\\Letter.doc").stored);
  } else if (const auto* iniFile = std::get_if<IniFileRecord>(&record)) {
    WriteFile(iniFile->path, "[Created]\r\nBy=" + iniFile->path + "\r\n");
  } else if (const auto* entry = std::get_if<IniEntryRecord>(&record)) {
    // The INI file's folder is made first so that the file can be created in it.
    MakeDirectories(Parent(entry->file));
    // As with changed values, the old value is written only when there is one and the entry does
    // not exist yet.
    if (entry->old && !IniEntryThere(entry->file, entry->section, entry->key)) {
      WritePrivateProfileStringA(entry->section.c_str(), entry->key.c_str(), entry->old->c_str(), entry->file.c_str());
    }
    WriteIniEntry(entry->file, entry->section, entry->key, entry->value);
  } else if (const auto* link = std::get_if<ShellLinkRecord>(&record)) {
    MakeDirectories(Parent(link->path));
    IShellLinkA* shortcut = nullptr;
    IPersistFile* file = nullptr;
    wchar_t wide[MAX_PATH * 2] = L"";
    // IPersistFile::Save takes a wide path, so the ANSI path is converted with the system code
    // page.
    MultiByteToWideChar(CP_ACP, 0, link->path.c_str(), -1, wide, MAX_PATH * 2);
    // The calls short-circuit: the first failing step ends the chain, and only the interfaces
    // obtained so far are released below. CoCreateInstance needs COM initialised on the calling
    // thread.
    const bool saved = SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                                  reinterpret_cast<void**>(&shortcut))) &&
                       SUCCEEDED(shortcut->SetPath(link->target.c_str())) &&
                       SUCCEEDED(shortcut->SetWorkingDirectory(link->workingDirectory.c_str())) &&
                       SUCCEEDED(shortcut->SetIconLocation(link->target.c_str(), 0)) &&
                       SUCCEEDED(shortcut->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
                       SUCCEEDED(file->Save(wide, TRUE));
    if (file) file->Release();
    if (shortcut) shortcut->Release();
    if (saved) {
      observer_.WroteFile(link->path);
    } else {
      observer_.Failed("cannot make the shortcut " + link->path);
    }
  }
  // Services, programs to run, icons and plain lines are the caller's (LayingOut).
}

void InstallationLayout::LayOutFile(FileRecord& record, std::size_t sectionNumber) {
  MakeDirectories(Parent(record.path));
  if (!record.backup.empty()) {
    // The backup holds what was there before this section: an earlier section's file, or the
    // machine's own file from before the installation.
    const std::optional<std::string> before = ReadWholeFile(record.path);
    WriteFile(record.backup, before ? *before : record.path + ", as it was before the installation\r\n");
  }
  if (!record.image.empty()) {
    // A real program image is copied as is; it gets no contents call and no stamp.
    CopyProgram(record.image, record.path);
    return;
  }
  const std::string contents = options_.contents(record, sectionNumber);
  // The stamp is tried only when the write succeeded and the options carry an installation time; a
  // failed write has already been reported by WriteFile.
  if (WriteFile(record.path, contents) && options_.installedAt && !Stamp(record, contents)) {
    observer_.Failed("cannot give " + record.path + " its time");
  }
}

// The file gets the installation's time; the stamp tells its date and time as the repair
// will read them back (local time, in the two-second steps of DOS times).
bool InstallationLayout::Stamp(FileRecord& record, const std::string& contents) {
  FILETIME local{}, utc{};
  // installedAt is local time; it is turned into UTC because SetFileTime takes UTC file times.
  if (!SystemTimeToFileTime(&*options_.installedAt, &local) || !LocalFileTimeToFileTime(&local, &utc)) return false;
  const HANDLE file = CreateFileA(record.path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const BOOL set = SetFileTime(file, nullptr, nullptr, &utc);
  CloseHandle(file);
  WIN32_FILE_ATTRIBUTE_DATA attributes;
  WORD date = 0, time = 0;
  // The time is read back from the file rather than taken from installedAt, so the stamp matches
  // what is stored; the DOS conversion works in two-second steps.
  if (!set || !GetFileAttributesExA(record.path.c_str(), GetFileExInfoStandard, &attributes) ||
      !FileTimeToLocalFileTime(&attributes.ftLastWriteTime, &local) || !FileTimeToDosDateTime(&local, &date, &time)) {
    return false;
  }
  Crc32 crc;
  // DOS date bits hold the day in 0-4, the month in 5-8 and years since 1980 in 9-15. Time bits
  // hold seconds/2 in 0-4, minutes in 5-10 and hours in 11-15. For 10:00:00 the time word is 10 <<
  // 11 = 20480. Size and CRC-32 are taken over the contents as written.
  record.stamp = Format("%02u-%02u-%04u | %02u:%02u:%02u | 1 | %u | %08x", (date >> 5) & 15u, date & 31u,
                        (date >> 9) + 1980u, time >> 11, (time >> 5) & 63u, (time & 31u) * 2,
                        static_cast<unsigned>(contents.size()),
                        static_cast<unsigned>(crc.Update(contents.data(), contents.size())));
  return true;
}

void InstallationLayout::MakeDirectories(const std::string& path) {
  if (!Under(options_.folder, path)) return;
  // Starts at the first backslash past the folder, so the folder itself is never created. For
  // folder "C:" and the path "C:\Program Files\Demo Writer", the steps are "C:\Program Files" and
  // then the whole path.
  for (std::size_t at = path.find('\\', options_.folder.size() + 1);; at = path.find('\\', at + 1)) {
    const std::string directory = at == std::string::npos ? path : path.substr(0, at);
    // madeDirectories_ holds case-folded names, so each directory is tried and reported once per
    // layout however its case is written. A directory that already exists is not a failure.
    if (madeDirectories_.insert(FoldedCopy(directory)).second) {
      if (!CreateDirectoryA(directory.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        observer_.Failed("cannot create " + directory);
      }
      observer_.MadeDirectory(directory);
    }
    if (at == std::string::npos) break;
  }
}

void InstallationLayout::MakeKeys(std::uint32_t root, const std::string& key) {
  // Beneath keyFolder, each level is created and reported in turn; otherwise only the whole key is
  // created, in one call. Nothing is cached, so every SetValue reports its keys again.
  std::size_t at = Under(options_.keyFolder, key) ? key.find('\\', options_.keyFolder.size() + 1) : std::string::npos;
  for (;; at = key.find('\\', at + 1)) {
    const std::string path = at == std::string::npos ? key : key.substr(0, at);
    HKEY open;
    if (RegCreateKeyExA(RootKeyOf(root), path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &open, nullptr) ==
        ERROR_SUCCESS) {
      RegCloseKey(open);
      observer_.MadeKey(root, path);
    } else {
      observer_.Failed("cannot create the key " + path);
    }
    if (at == std::string::npos) break;
  }
}

bool InstallationLayout::WriteFile(const std::string& path, const std::string& contents) {
  MakeDirectories(Parent(path));
  // CREATE_ALWAYS replaces an existing file; a write shorter than the contents counts as a
  // failure.
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  const bool wrote = file != INVALID_HANDLE_VALUE &&
                     ::WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr) &&
                     written == contents.size();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!wrote) {
    observer_.Failed("cannot write " + path);
    return false;
  }
  observer_.WroteFile(path);
  return true;
}

bool InstallationLayout::CopyProgram(const std::string& from, const std::string& to) {
  MakeDirectories(Parent(to));
  // FALSE lets the copy overwrite an existing file at the destination.
  if (!CopyFileA(from.c_str(), to.c_str(), FALSE)) {
    observer_.Failed(from + " -> " + to + ": error " + std::to_string(GetLastError()));
    return false;
  }
  observer_.WroteFile(to);
  return true;
}

void InstallationLayout::SetValue(std::uint32_t root, const std::string& key, const std::string& name,
                                  const State& state) {
  // The keys are made first because RegOpenKeyExA only opens existing keys.
  MakeKeys(root, key);
  HKEY open;
  const bool set =
      RegOpenKeyExA(RootKeyOf(root), key.c_str(), 0, KEY_SET_VALUE, &open) == ERROR_SUCCESS &&
      RegSetValueExA(open, name.c_str(), 0, state.type, reinterpret_cast<const BYTE*>(state.bytes.data()),
                     static_cast<DWORD>(state.bytes.size())) == ERROR_SUCCESS;
  if (set) RegCloseKey(open);
  if (set) {
    observer_.SetValue(root, key, name, state);
  } else {
    observer_.Failed("cannot set " + key + " [" + name + "]");
  }
}

void InstallationLayout::WriteIniEntry(const std::string& file, const std::string& section, const std::string& key,
                                       const std::string& value) {
  if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str())) {
    observer_.Failed("cannot write [" + section + "] " + key + " in " + file);
    return;
  }
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());  // onto the disk now
  observer_.WroteIniEntry(file, section, key, value);
}

std::string LayOutWithLog(std::vector<Section>& sections, const LayoutOptions& options, const std::string& logPath) {
  FirstFailure failure;
  InstallationLayout layout(options, failure);
  // Order matters: LayOut fills in the files' stamps, which LogText then writes into the log. A
  // failure writing the log is returned only if nothing failed earlier, since FirstFailure keeps
  // the first.
  layout.LayOut(sections);
  layout.WriteFile(logPath, LogText(sections));
  return failure.what;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // nullopt means the file could not be opened; an empty file gives an empty string, not nullopt.
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char piece[16384];
  DWORD read = 0;
  while (::ReadFile(file, piece, sizeof piece, &read, nullptr) && read > 0) bytes.append(piece, read);
  CloseHandle(file);
  return bytes;
}

bool PathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void RemoveContents(const std::string& directory) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((directory + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    const std::string path = directory + "\\" + name;
    // Attributes are reset first, since read-only entries cannot be deleted.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // Each subdirectory is emptied before it is removed; the given directory itself is left in
      // place.
      RemoveContents(path);
      RemoveDirectoryA(path.c_str());
    } else {
      DeleteFileA(path.c_str());
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

void DeleteKeyTree(HKEY root, const std::string& key) {
  HKEY handle;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return;
  // Child names are collected and the handle closed before anything is deleted, since deleting
  // while enumerating would shift the indices.
  std::vector<std::string> children;
  char name[256];
  for (DWORD index = 0;; ++index) {
    DWORD length = sizeof name;
    if (RegEnumKeyExA(handle, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.push_back(name);
  }
  RegCloseKey(handle);
  for (const std::string& child : children) DeleteKeyTree(root, key + "\\" + child);
  // The key is deleted last, after its children, because RegDeleteKeyA cannot remove a key that
  // still has subkeys. Failures anywhere are ignored.
  RegDeleteKeyA(root, key.c_str());
}

}  // namespace dellwyn::installation
