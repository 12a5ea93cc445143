// What the repair asks of the machine beyond what the uninstall asks: the facts and the
// contents of installed files, the installation program's own facts, the temporary lists
// handed to it, the prompt for its path, and shortcuts made again.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "shortcut_link.h"
#include "source_signature.h"
#include "stamp_check.h"

namespace dellwyn {

class RepairMachine {
 public:
  virtual ~RepairMachine() = default;

  // The file's last-write time in local time as DOS words, and its size; nothing when the
  // file is missing or cannot be opened.
  virtual std::optional<InstalledFileFacts> InstalledFile(const std::string& path) = 0;
  // Hands the file's contents to `take` in pieces of at most `pieceSize` bytes, in order;
  // false when the file cannot be read to its end.
  virtual bool ReadInPieces(const std::string& path, std::size_t pieceSize,
                            const std::function<void(const char* data, std::size_t length)>& take) = 0;
  // The installation program's last-write date and time in local time and its size; nothing
  // when there is no such file.
  virtual std::optional<SourceSignature> SourceFile(const std::string& path) = 0;
  // Makes a new, empty list file with a unique temporary name beginning with "QRC"; nothing
  // when none can be made.
  virtual std::optional<std::string> NewListFile() = 0;
  // Asks for the installation program's path, showing `signature` and offering `path`; the
  // edited path, or nothing when the user cancels.
  virtual std::optional<std::string> AskInstallationPath(const std::string& signature, const std::string& path) = 0;
  // Makes the shortcut at `path` (and the directories on its way) from `link`; failures are
  // passed over.
  virtual void CreateShortcut(const std::string& path, const ShortcutLink& link) = 0;
};

}  // namespace dellwyn
