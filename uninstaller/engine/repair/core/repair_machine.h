// What the repair asks of the machine beyond what the uninstall asks: the facts and the
// contents of installed files, the installation program's own facts, the temporary lists
// handed to it, the prompt for its path, and shortcuts made again.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/components/core/shortcut_link.h"
#include "engine/repair/core/source_signature.h"
#include "engine/repair/core/stamp_check.h"

namespace dellwyn {

// An installed file, open for reading while this lives: its facts are taken when it is
// opened, and its contents are read through the same opening (opening a file costs about as
// much as reading a small one).
class OpenInstalledFile {
 public:
  explicit OpenInstalledFile(const InstalledFileFacts& facts) : facts_(facts) {}
  virtual ~OpenInstalledFile() = default;
  OpenInstalledFile(const OpenInstalledFile&) = delete;
  OpenInstalledFile& operator=(const OpenInstalledFile&) = delete;

  // The file's last-write time in local time as DOS words, and its size.
  const InstalledFileFacts& Facts() const { return facts_; }
  // Hands the contents to `take` in pieces of at most `pieceSize` bytes, in order, from the
  // beginning; false when the file cannot be read to its end.
  virtual bool ReadInPieces(std::size_t pieceSize,
                            const std::function<void(const char* data, std::size_t length)>& take) = 0;

 private:
  InstalledFileFacts facts_;
};

class RepairMachine {
 public:
  virtual ~RepairMachine() = default;

  // Opens an installed file for the check; nothing when it is missing or cannot be opened.
  // Others may read and write the file meanwhile.
  virtual std::unique_ptr<OpenInstalledFile> OpenInstalled(const std::string& path) = 0;
  // The installation program's last-write date and time in local time and its size; nothing
  // when there is no such file.
  virtual std::optional<SourceSignature> SourceFile(const std::string& path) = 0;
  // Makes a new, empty list file with a unique temporary name beginning with "QRC"; nothing
  // when none can be made.
  virtual std::optional<std::string> NewListFile() = 0;
  // Makes the shortcut at `path` (and the directories on its way) from `link`; failures are
  // passed over.
  virtual void CreateShortcut(const std::string& path, const ShortcutLink& link) = 0;
};

}  // namespace dellwyn
