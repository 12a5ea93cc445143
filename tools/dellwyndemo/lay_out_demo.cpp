// dellwyndemo LOG: lays out on this machine what an installation log records (files,
// directories, shortcuts, registry values, INI entries), so that the uninstaller has a real
// installation to show. Used by "./dev run dellwyn" on the demo log beside this file; the
// log itself is copied into the installation's first directory.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::string After(const std::string& text, const char* prefix) { return text.substr(std::string(prefix).size()); }

std::string Trim(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

// The path of a file line, without its stamp.
std::string PathOf(const std::string& value) { return Trim(value.substr(0, value.find('|'))); }

void CreateDirectories(const std::string& path) {
  for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1)) {
    CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
  }
}

void WriteFile(const std::string& path, const std::string& text) {
  CreateDirectories(path);
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = text.find('|', start);
    fields.push_back(Trim(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
    if (bar == std::string::npos) return fields;
    start = bar + 1;
  }
}

void CreateShortcut(const std::string& path, const std::string& linkInfo) {
  const std::vector<std::string> fields = Fields(linkInfo);
  IShellLinkA* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&link)))) {
    return;
  }
  link->SetPath(fields[0].c_str());
  if (fields.size() > 1) link->SetWorkingDirectory(fields[1].c_str());
  if (fields.size() > 3) link->SetIconLocation(fields[2].c_str(), std::atoi(fields[3].c_str()));
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    CreateDirectories(path);
    wchar_t wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    file->Save(wide, TRUE);
    file->Release();
  }
  link->Release();
}

HKEY RootOf(const std::string& number) {
  const HKEY roots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG};
  const int root = std::atoi(number.c_str());
  return root >= 0 && root < 5 ? roots[root] : HKEY_CLASSES_ROOT;
}

// One "RegDB Key: " group, starting at `at`; returns the index of its last line.
std::size_t WriteRegistryValue(const std::vector<std::string>& lines, std::size_t at) {
  const std::string key = After(lines[at], "RegDB Key: ");
  std::string value, name, type = "0", root = "0";
  for (++at; at < lines.size(); ++at) {
    const std::string& line = lines[at];
    if (StartsWith(line, "RegDB Val: ")) value = After(line, "RegDB Val: ");
    else if (StartsWith(line, "RegDB Name: ")) name = After(line, "RegDB Name: ");
    else if (StartsWith(line, "RegDB Type: ")) type = After(line, "RegDB Type: ");
    else if (StartsWith(line, "RegDB Root: ")) root = After(line, "RegDB Root: ");
    else break;
  }
  HKEY handle;
  if (RegCreateKeyExA(RootOf(root), key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) ==
      ERROR_SUCCESS) {
    if (type == "3") {
      const DWORD number = static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 10));
      RegSetValueExA(handle, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    } else {
      RegSetValueExA(handle, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>(value.size() + 1));
    }
    RegCloseKey(handle);
  }
  return at - 1;
}

std::string GroupValue(const std::vector<std::string>& lines, std::size_t at, const char* prefix) {
  return at < lines.size() && StartsWith(lines[at], prefix) ? After(lines[at], prefix) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dellwyndemo LOG\n");
    return 2;
  }
  const std::vector<std::string> lines = ReadLines(argv[1]);
  CoInitialize(nullptr);
  std::string firstDirectory;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    const std::string& line = lines[at];
    if (StartsWith(line, "Made Dir: ")) {
      const std::string directory = After(line, "Made Dir: ");
      if (firstDirectory.empty()) firstDirectory = directory;
      CreateDirectories(directory);
    } else if (StartsWith(line, "File Copy: ") || StartsWith(line, "File Overwrite: ")) {
      const std::string path = PathOf(line.substr(line.find(": ") + 2));
      WriteFile(path, "Demo Writer: " + path + "\r\n");
      const std::string backup = GroupValue(lines, at + 1, "Backup Copy: ");
      if (!backup.empty()) WriteFile(backup, "Demo Writer's backup of " + path + "\r\n");
    } else if (StartsWith(line, "Shell Link: ")) {
      CreateShortcut(PathOf(After(line, "Shell Link: ")), GroupValue(lines, at + 1, "Link Info: "));
    } else if (StartsWith(line, "RegDB Key: ")) {
      at = WriteRegistryValue(lines, at);
    } else if (StartsWith(line, "INI File: ")) {
      WritePrivateProfileStringA(GroupValue(lines, at + 1, "INI Sect: ").c_str(),
                                 GroupValue(lines, at + 2, "INI Item: ").c_str(),
                                 GroupValue(lines, at + 3, "INI Val: ").c_str(), After(line, "INI File: ").c_str());
    }
  }
  CoUninitialize();
  if (!firstDirectory.empty()) CopyFileA(argv[1], (firstDirectory + "INSTALL.LOG").c_str(), FALSE);
  std::printf("%s\n", firstDirectory.c_str());
  return 0;
}
