// A file machine for a preview: it looks at the real file system and changes nothing. Each
// change returns whether it would succeed if it were done now, and is kept in an overlay
// so that later looks see the file system as the change would leave it: the removal then
// takes the same decisions as a real one would.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "text/character_scan.h"
#include "preview/files/core/deletion_probe.h"
#include "engine/files/core/file_machine.h"
#include "preview/run/core/preview_failure.h"

namespace dellwyn {

class PreviewFileMachine : public FileMachine {
 public:
  // `leadBytes`: of the code page the paths are written in.
  PreviewFileMachine(FileMachine& looked, DeletionProbe& probe, PreviewFailure& failure, const LeadBytes& leadBytes)
      : looked_(looked), probe_(probe), failure_(failure), leadBytes_(leadBytes) {}

  // A file other machines of the preview preview to make or rewrite: from now on it exists
  // with `content` as far as this machine is concerned.
  void PreviewWritten(const std::string& path, const std::string& content);
  // What the overlay knows of the path: true when a preview change made it, false when one
  // took it away, nothing when the real file system answers.
  std::optional<bool> OverlayExists(const std::string& path);
  // True when a preview change cleared the attributes of the path.
  bool AttributesCleared(const std::string& path);

  // Looking, through the overlay.
  bool FileExists(const std::string& path) override;
  std::optional<FileIdentity> Identify(const std::string& path) override;
  std::optional<FileIdentity> IdentifyWithoutVolume(const std::string& path) override;
  std::vector<DirectoryEntry> List(const std::string& pattern) override;
  std::string NormalizePath(const std::string& path, bool longForm) override {
    return looked_.NormalizePath(path, longForm);
  }
  std::string WindowsDirectory() override { return looked_.WindowsDirectory(); }
  std::string SystemDirectory() override { return looked_.SystemDirectory(); }
  std::vector<std::string> ProtectedDirectories() override { return looked_.ProtectedDirectories(); }
  std::optional<std::string> ReadFile(const std::string& path) override;
  bool CanRecycle(const std::string& directory) override { return looked_.CanRecycle(directory); }

  // Changing: predictions only.
  FileErasure EraseFile(const std::string& path) override;
  bool SetNormalAttributes(const std::string& path) override;
  bool EraseDirectory(const std::string& path) override;
  bool EraseDirectoryIfEmpty(const std::string& path) override { return EraseDirectory(path); }
  bool CopyOver(const std::string& from, const std::string& to) override;
  NewFileCopy CopyToNewFile(const std::string& from, const std::string& to) override;
  bool AppendToFile(const std::string& path, const std::string& text) override;
  bool WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& value) override;
  bool MoveAtNextStart(const std::string& from, const std::string& to) override;
  // A file goes to the bin when the bin takes files from its directory and nothing holds it.
  std::vector<bool> Recycle(const std::string& directory, const std::vector<std::string>& names) override;
  // Nothing is gone, so the shell is told nothing.
  void AnnounceChangedDirectory(const std::string&) override {}
  void AnnounceRemovedDirectory(const std::string&) override {}

 private:
  // An identity the real file system gave, as the overlay changes it for a path the overlay
  // made, rewrote or removed (`inOverlay`); `overlayVolume` is the volume of what it made.
  std::optional<FileIdentity> Overlaid(const std::string& path, bool inOverlay, std::optional<FileIdentity> identity,
                                       std::uint32_t overlayVolume);
  // A file the overlay made or rewrote: its content is the real file `realSource` (read
  // only when asked for) or, once changed in the overlay, `content`.
  struct MadeFile {
    std::string path;
    std::string realSource;
    std::optional<std::string> content;
  };

  // The name the overlay keeps a path under: its long form, folded, without a trailing
  // backslash.
  std::string KeyOf(const std::string& path);
  bool OverlayEmpty() const { return made_.empty() && gone_.empty(); }
  std::optional<std::string> ContentOf(const MadeFile& file);
  // Whether the existing file at `path` may be written over or appended to; the failure
  // reason is set when not. A file only the overlay has is always writable.
  bool Writable(const std::string& key, const std::string& path);
  // The directory that would hold a new file at `path` exists.
  bool ParentExists(const std::string& path);
  // The prediction of EraseFile, with its reason left in the shared failure.
  FileErasure Erasure(const std::string& path);
  // Whether the file would go to the Recycle Bin; it is gone from the overlay when it would.
  bool Recyclable(const std::string& path);
  // The file's content from now on is `content`.
  void Rewrite(const std::string& key, const std::string& path, const std::string& content);

  FileMachine& looked_;
  DeletionProbe& probe_;
  PreviewFailure& failure_;
  LeadBytes leadBytes_;
  std::map<std::string, MadeFile> made_;  // by key
  std::set<std::string> gone_;            // keys of real files and directories preview-removed
  std::set<std::string> normal_;          // keys whose attributes were preview-cleared
};

}  // namespace dellwyn
