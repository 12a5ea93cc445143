// dellwyndemo: lays out on this machine the demo installation "Demo Writer" (files, a backup of
// a file it replaced, a shortcut, registry values and a key tree, an INI entry) with its
// INSTALL.LOG in its first directory, so that the uninstaller has a real installation to show.
// Used by "./dev run dellwyn"; prints the installation's directory.
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <string>
#include <vector>

#include "installation_layout_win32.h"

namespace {

namespace installation = dellwyn::installation;

const char kDirectory[] = "C:\\Program Files\\Demo Writer\\";
constexpr std::uint32_t kCurrentUser = 1;

std::vector<installation::Section> DemoWriter() {
  const std::string dir = kDirectory;
  std::vector<installation::Section> sections;
  installation::Section& setup =
      sections.emplace_back("Demo Writer Installation", installation::Section::CharacterSet::Ansi, "12/13/2026 09:30");
  setup.Line("Source: C:\\Demo Writer Setup\\SETUP.EXE|12-01-2026 | 10:00:00 | 1048576")
      .MadeDir(dir)
      .MadeDir(dir + "Samples\\")
      .File(dir + "DEMOWRIT.EXE")
      .File(dir + "DEMOWRIT.HLP")
      .File(dir + "README.TXT")
      .File(dir + "Samples\\LETTER.DWD")
      .ShellLink(dir + "Demo Writer.lnk", dir + "DEMOWRIT.EXE", dir.substr(0, dir.size() - 1))
      .OverwrittenFile("C:\\windows\\DEMOWRIT.INI", dir + "Backup\\DEMOWRIT.INI")
      .CreatedValue(kCurrentUser, "Software\\Demo Writer\\Settings", "Samples", installation::Sz(dir + "Samples"),
                    installation::RegLines{false, true})
      .CreatedValue(kCurrentUser, "Software\\Demo Writer\\Settings", "Recent Files", installation::Dword(4))
      .Tree(kCurrentUser, "Software\\Demo Writer")
      .IniEntry("C:\\windows\\win.ini", "Demo Writer", "Samples", dir + "Samples", std::string());
  return sections;
}

}  // namespace

int main() {
  CoInitialize(nullptr);
  installation::LayoutOptions options;
  options.folder = "C:";
  options.contents = [](const installation::FileRecord& file, std::size_t) {
    return "Demo Writer: " + file.path + "\r\n";
  };
  options.installedAt = SYSTEMTIME{2026, 12, 2, 1, 10, 0, 0, 0};
  std::vector<installation::Section> sections = DemoWriter();
  const std::string failure = installation::LayOutWithLog(sections, options, std::string(kDirectory) + "INSTALL.LOG");
  CoUninitialize();
  if (!failure.empty()) {
    std::fprintf(stderr, "dellwyndemo: %s\n", failure.c_str());
    return 1;
  }
  std::printf("%s\n", kDirectory);
  return 0;
}
