/*
 * Serves the repair engine's machine from the maps a test fills in. Opening an installed file
 * gives a FakeOpenFile: it reads the contents in pieces and notes each piece's length in `pieces`,
 * and it counts itself in `openNow` while it exists. Signatures come from `programs`. List files
 * are added empty to the fake file machine, and they and shortcuts are noted in `journal`.
 */
#include "fake_repair_machine.h"

#include <algorithm>

namespace dellwyn {

namespace {

class FakeOpenFile : public OpenInstalledFile {
 public:
  FakeOpenFile(const FakeInstalledFile& file, FakeRepairMachine& machine)
      : OpenInstalledFile(file.facts), file_(file), machine_(machine) {
    // Raised here and lowered in the destructor, so openNow counts the FakeOpenFile objects alive
    // at any moment.
    ++machine_.openNow;
  }
  ~FakeOpenFile() override { --machine_.openNow; }

  bool ReadInPieces(std::size_t pieceSize,
                    const std::function<void(const char* data, std::size_t length)>& take) override {
    if (!file_.readable) return false;
    const std::string& contents = file_.contents;
    // Ten bytes read with pieceSize 4 come out as pieces 4, 4 and 2; empty contents give no piece
    // and still return true.
    for (std::size_t offset = 0; offset < contents.size(); offset += pieceSize) {
      const std::size_t length = std::min(pieceSize, contents.size() - offset);
      machine_.pieces.push_back(length);
      take(contents.data() + offset, length);
    }
    return true;
  }

 private:
  // Refers to the entry in `installed`, which must stay in the map while the file is open.
  const FakeInstalledFile& file_;
  FakeRepairMachine& machine_;
};

}  // namespace

std::unique_ptr<OpenInstalledFile> FakeRepairMachine::OpenInstalled(const std::string& path) {
  const auto found = installed.find(path);
  if (found == installed.end()) return nullptr;
  // Only paths that are found are counted.
  ++openings[path];
  return std::make_unique<FakeOpenFile>(found->second, *this);
}

std::optional<SourceSignature> FakeRepairMachine::SourceFile(const std::string& path) {
  const auto found = programs.find(path);
  if (found == programs.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> FakeRepairMachine::NewListFile() {
  // listsMade is raised first, so the first list is C:\TEMP\QRC1.TMP.
  const std::string name = "C:\\TEMP\\QRC" + std::to_string(++listsMade) + ".TMP";
  files_.AddFile(name, "");
  journal.push_back("list " + name);
  return name;
}

void FakeRepairMachine::CreateShortcut(const std::string& path, const ShortcutLink& link) {
  journal.push_back("shortcut " + path);
  shortcuts[path] = link;
}

}  // namespace dellwyn
