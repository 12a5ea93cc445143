/*
 * Predicts file changes without making them, and keeps their effects in an overlay of three
 * collections keyed by KeyOf: made_ holds files written or copied, gone_ holds real paths removed,
 * and normal_ holds paths whose attributes were cleared. Looks ask the overlay first and fall back
 * to the looked machine. Changes check the overlay, then ask probe_ about the real file. They
 * report through the shared failure_ with Fail or Succeed, and they update the overlay only when
 * the change is predicted to succeed. For a read-only file, SetNormalAttributes must come before a
 * deletion or write for that change to be predicted to pass.
 */
#include "preview/files/core/preview_file_machine.h"

#include <functional>

#include "engine/files/core/directory_rules.h"
#include "engine/files/core/file_removal.h"
#include "text/log_text.h"
#include "preview/run/core/preview_text.h"
#include "text/wildcard.h"

namespace dellwyn {
namespace {

// The volume of the files only the overlay has.
constexpr std::uint32_t kOverlayVolume = 0xFFFFFFFF;

}  // namespace

// The path is put in long form, then folded, so different spellings of one file meet under one
// key. Trailing backslashes are trimmed but never below three characters, so "C:\Foo\" becomes the
// folded "C:\Foo" while a root "C:\" keeps its backslash.
std::string PreviewFileMachine::KeyOf(const std::string& path) {
  std::string key = FoldedCopy(looked_.NormalizePath(path, true));
  while (key.size() > 3 && key.back() == '\\') key.pop_back();
  return key;
}

// The empty check skips normalizing the path when the preview has changed nothing yet. A made file
// wins over a removal.
std::optional<bool> PreviewFileMachine::OverlayExists(const std::string& path) {
  if (OverlayEmpty()) return std::nullopt;
  const std::string key = KeyOf(path);
  if (made_.count(key) != 0) return true;
  if (gone_.count(key) != 0) return false;
  return std::nullopt;
}

// The emptiness check avoids normalizing the path when no attributes were cleared.
bool PreviewFileMachine::AttributesCleared(const std::string& path) {
  return !normal_.empty() && normal_.count(KeyOf(path)) != 0;
}

bool PreviewFileMachine::FileExists(const std::string& path) {
  if (const std::optional<bool> known = OverlayExists(path)) return *known;
  return looked_.FileExists(path);
}

// A path the overlay removed has no identity. One it made or rewrote gets the overlay's identity,
// with the volume marker for made files.
std::optional<FileIdentity> PreviewFileMachine::Identify(const std::string& path) {
  const std::optional<bool> known = OverlayExists(path);
  if (known && !*known) return std::nullopt;
  return Overlaid(path, known.has_value(), looked_.Identify(path), kOverlayVolume);
}

std::optional<FileIdentity> PreviewFileMachine::IdentifyWithoutVolume(const std::string& path) {
  const std::optional<bool> known = OverlayExists(path);
  if (known && !*known) return std::nullopt;
  return Overlaid(path, known.has_value(), looked_.IdentifyWithoutVolume(path), 0);
}

// When the real file system still has a plain file at the path, its identity is kept, so a
// rewritten file is still the same file. Otherwise a made-up identity is built from
// `overlayVolume` and a hash of the key. Two overlay files then differ as long as their keys hash
// differently.
std::optional<FileIdentity> PreviewFileMachine::Overlaid(const std::string& path, bool inOverlay,
                                                         std::optional<FileIdentity> identity,
                                                         std::uint32_t overlayVolume) {
  if (!inOverlay) return identity;
  // A file the overlay made or rewrote is a plain file: the real one it replaced, or one
  // the real file system has nothing of, told apart from others by its name.
  if (!identity || identity->directory) {
    identity = FileIdentity{overlayVolume, std::hash<std::string>()(KeyOf(path)), false, false};
  }
  identity->link = false;
  return identity;
}

// The directory of the pattern is looked up in the overlay. For "C:\App\*.dll", it is the key of
// "C:\App". A removed directory lists nothing. Real entries the overlay removed are dropped,
// except "." and "..". Made files directly in that directory that match the name part are then
// added as plain files.
std::vector<DirectoryEntry> PreviewFileMachine::List(const std::string& pattern) {
  if (OverlayEmpty()) return looked_.List(pattern);
  const std::string directory = ParentPart(pattern, leadBytes_);
  const std::string directoryKey = KeyOf(directory);
  if (gone_.count(directoryKey) != 0) return {};
  std::vector<DirectoryEntry> entries;
  std::set<std::string> listed;
  for (DirectoryEntry& entry : looked_.List(pattern)) {
    const std::string key = directoryKey + "\\" + FoldedCopy(entry.name);
    if (entry.name != "." && entry.name != ".." && gone_.count(key) != 0) continue;
    // Keys of real entries are kept so that a made file replacing a real one is not listed twice.
    listed.insert(key);
    entries.push_back(std::move(entry));
  }
  const std::string namePattern = LastPart(pattern, leadBytes_);
  for (const auto& [key, file] : made_) {
    if (ParentPart(key, leadBytes_) != directoryKey || listed.count(key) != 0) continue;
    // The name comes from the made file's own path, so it keeps the spelling it was written with,
    // not the folded key.
    if (MatchesWildcard(LastPart(file.path, leadBytes_), namePattern)) entries.push_back({LastPart(file.path, leadBytes_), false, false});
  }
  return entries;
}

// A copy of a real file reads that source only now, so it sees the source as it is at this moment,
// and gives nothing when the source cannot be read.
std::optional<std::string> PreviewFileMachine::ContentOf(const MadeFile& file) {
  if (file.content) return file.content;
  return looked_.ReadFile(file.realSource);
}

// Order matters: an overlay file answers first, a removal hides the real file, and only then is
// the real file read.
std::optional<std::string> PreviewFileMachine::ReadFile(const std::string& path) {
  if (OverlayEmpty()) return looked_.ReadFile(path);
  const std::string key = KeyOf(path);
  const auto made = made_.find(key);
  if (made != made_.end()) return ContentOf(made->second);
  if (gone_.count(key) != 0) return std::nullopt;
  return looked_.ReadFile(path);
}

void PreviewFileMachine::PreviewWritten(const std::string& path, const std::string& content) {
  Rewrite(KeyOf(path), path, content);
}

// The empty real source marks the content as held in the overlay. The key leaves gone_ because the
// path exists again.
void PreviewFileMachine::Rewrite(const std::string& key, const std::string& path, const std::string& content) {
  made_[key] = MadeFile{path, std::string(), content};
  gone_.erase(key);
}

// Erasure has already set the failure on every other outcome, so only a predicted erasure needs a
// Succeed.
FileErasure PreviewFileMachine::EraseFile(const std::string& path) {
  const FileErasure erasure = Erasure(path);
  if (erasure == FileErasure::kErased) failure_.Succeed();
  return erasure;
}

// A made file can be erased unless a real file still stands under it and is in use. It leaves
// made_, and goes into gone_ only when a real file exists, so the real file stays hidden. With no
// real file, looks fall back to the file system, which has nothing there.
FileErasure PreviewFileMachine::Erasure(const std::string& path) {
  const auto fail = [this](FileErasure erasure, const char* why) {
    failure_.Fail(why);
    return erasure;
  };
  const std::string key = KeyOf(path);
  if (made_.count(key) != 0) {
    // Whatever the overlay wrote there could be deleted as the file it replaced could.
    const ProbedFile real = probe_.Probe(path);
    const bool realFile = real.exists && gone_.count(key) == 0;
    if (realFile && real.deletion == FileHold::kInUse) return fail(FileErasure::kInUse, kReasonInUse);
    made_.erase(key);
    if (real.exists) gone_.insert(key);
    return FileErasure::kErased;
  }
  // A file the preview already removed is missing for a second erasure.
  if (gone_.count(key) != 0) return fail(FileErasure::kMissing, kReasonNoSuchFile);
  // The removal goes by handles from the root and refuses a link on the way.
  if (LinkOnTheWay(looked_, path)) return fail(FileErasure::kRefusedLink, kReasonLinkOnTheWay);
  const ProbedFile real = probe_.Probe(path);
  if (!real.exists) return fail(FileErasure::kMissing, kReasonNoSuchFile);
  if (real.directory) return fail(FileErasure::kIsDirectory, kReasonIsADirectory);
  // A read-only file blocks the erasure unless an earlier SetNormalAttributes cleared it in the
  // overlay.
  if (real.readOnly && normal_.count(key) == 0) return fail(FileErasure::kDenied, kReasonReadOnly);
  if (real.deletion == FileHold::kInUse) return fail(FileErasure::kInUse, kReasonInUse);
  if (real.deletion == FileHold::kDenied) return fail(FileErasure::kDenied, kReasonAccessDenied);
  gone_.insert(key);
  return FileErasure::kErased;
}

// Existence is judged through the overlay, so a preview-removed file fails and a made file
// succeeds. The key is recorded for later read-only checks.
bool PreviewFileMachine::SetNormalAttributes(const std::string& path) {
  if (!FileExists(path)) return failure_.Fail(kReasonNoSuchFile);
  normal_.insert(KeyOf(path));
  return failure_.Succeed();
}

// Emptiness is judged through this machine's own List, so a directory whose files were all
// preview-erased counts as empty, and a file the overlay made inside it keeps it full. A made file
// at the path itself is not a directory.
bool PreviewFileMachine::EraseDirectory(const std::string& path) {
  const std::string key = KeyOf(path);
  if (made_.count(key) != 0) return failure_.Fail(kReasonNotADirectory);
  if (gone_.count(key) != 0) return failure_.Fail(kReasonNoSuchDirectory);
  const ProbedFile real = probe_.Probe(path);
  if (!real.exists) return failure_.Fail(kReasonNoSuchDirectory);
  if (!real.directory) return failure_.Fail(kReasonNotADirectory);
  // A link goes as an entry of its own directory, whatever it points to holds.
  if (!real.link) {
    // The trailing backslash is dropped first so that the pattern does not get a doubled
    // separator.
    for (const DirectoryEntry& entry : List(WithoutTrailingBackslash(path) + "\\*")) {
      if (entry.name != "." && entry.name != "..") return failure_.Fail(kReasonNotEmpty);
    }
  }
  // A read-only directory is reported as access denied rather than read-only.
  if (real.readOnly && normal_.count(key) == 0) return failure_.Fail(kReasonAccessDenied);
  if (real.deletion == FileHold::kInUse) return failure_.Fail(kReasonDirectoryInUse);
  if (real.deletion == FileHold::kDenied) return failure_.Fail(kReasonAccessDenied);
  gone_.insert(key);
  return failure_.Succeed();
}

// A path the overlay made or removed belongs only to the preview and can be written. So can a
// missing file, which the write would create.
bool PreviewFileMachine::Writable(const std::string& key, const std::string& path) {
  if (made_.count(key) != 0 || gone_.count(key) != 0) return true;
  const ProbedFile real = probe_.Probe(path);
  if (!real.exists) return true;
  if (real.directory) return failure_.Fail(kReasonIsADirectory);
  if (real.readOnly && normal_.count(key) == 0) return failure_.Fail(kReasonReadOnly);
  if (real.writing == FileHold::kInUse) return failure_.Fail(kReasonInUse);
  if (real.writing == FileHold::kDenied) return failure_.Fail(kReasonAccessDenied);
  return true;
}

// A path without a backslash has an empty parent, which counts as existing. A bare drive such as
// "C:" gets a backslash so the root is asked for, not the drive's current directory.
bool PreviewFileMachine::ParentExists(const std::string& path) {
  const std::string parent = ParentPart(path, leadBytes_);
  return parent.empty() || FileExists(parent.size() == 2 && parent[1] == ':' ? parent + "\\" : parent);
}

// A source the overlay made skips the real checks. Otherwise it must exist through the overlay and
// not be a directory. The copy takes the source's real source or content, so copying A to B and
// then B to C leaves C reading A lazily.
bool PreviewFileMachine::CopyOver(const std::string& from, const std::string& to) {
  const std::string fromKey = KeyOf(from);
  const auto madeSource = made_.find(fromKey);
  if (madeSource == made_.end()) {
    if (!FileExists(from)) return failure_.Fail(kReasonNoSuchFile);
    if (probe_.Probe(from).directory) return failure_.Fail(kReasonIsADirectory);
  }
  if (!ParentExists(to)) return failure_.Fail(kReasonNoSuchDirectory);
  const std::string toKey = KeyOf(to);
  if (!Writable(toKey, to)) return false;
  // The copy reads the real source when asked, never before: backups can be large.
  MadeFile copy = madeSource == made_.end() ? MadeFile{to, from, std::nullopt} : madeSource->second;
  copy.path = to;
  made_[toKey] = copy;
  gone_.erase(toKey);
  return failure_.Succeed();
}

// The name is judged taken through the overlay, so a preview-removed file no longer blocks the
// copy.
NewFileCopy PreviewFileMachine::CopyToNewFile(const std::string& from, const std::string& to) {
  if (FileExists(to)) {
    failure_.Fail(kReasonFileExists);
    return NewFileCopy::kNameTaken;
  }
  return CopyOver(from, to) ? NewFileCopy::kCopied : NewFileCopy::kFailed;
}

// The new content is the current content, taken from the overlay, then the real file, or empty
// when there is none, followed by the text. This fixes the real content into the overlay at this
// point.
bool PreviewFileMachine::AppendToFile(const std::string& path, const std::string& text) {
  if (!ParentExists(path)) return failure_.Fail(kReasonNoSuchDirectory);
  const std::string key = KeyOf(path);
  if (!Writable(key, path)) return false;
  Rewrite(key, path, ReadFile(path).value_or("") + text);
  return failure_.Succeed();
}

bool PreviewFileMachine::WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                                       const std::string& value) {
  if (!ParentExists(file)) return failure_.Fail(kReasonNoSuchDirectory);
  const std::string fileKey = KeyOf(file);
  if (!Writable(fileKey, file)) return false;
  // Where the entry would go in an existing file is not worked out: what later looks ask of
  // such a file is whether it exists. A new file holds the section and the entry alone.
  if (!FileExists(file)) Rewrite(fileKey, file, "[" + section + "]\r\n" + key + "=" + value + "\r\n");
  return failure_.Succeed();
}

// When the bin takes nothing from the directory, every name stays false. Otherwise each name is
// judged on its own and changes the overlay as it goes.
std::vector<bool> PreviewFileMachine::Recycle(const std::string& directory, const std::vector<std::string>& names) {
  std::vector<bool> recycled(names.size(), false);
  if (!looked_.CanRecycle(directory)) return recycled;
  for (std::size_t i = 0; i < names.size(); ++i) recycled[i] = Recyclable(PathInDirectory(directory, names[i]));
  return recycled;
}

// A made file always goes, leaving gone_ to hide any real file beneath it. A real file must be a
// plain, non-link file that nothing holds.
bool PreviewFileMachine::Recyclable(const std::string& path) {
  const std::string key = KeyOf(path);
  if (made_.count(key) != 0) {
    made_.erase(key);
    if (probe_.Probe(path).exists) gone_.insert(key);
    return true;
  }
  if (gone_.count(key) != 0) return false;
  // A move into the bin is held off by what holds off a deletion; read-only is no hindrance.
  const ProbedFile real = probe_.Probe(path);
  if (!real.exists || real.directory || real.link || real.deletion != FileHold::kFree) return false;
  gone_.insert(key);
  return true;
}

// Only the right to schedule is checked; the paths are not looked at.
bool PreviewFileMachine::MoveAtNextStart(const std::string&, const std::string&) {
  // Nothing moves before the next start, so the overlay stays as it is.
  if (!probe_.MayScheduleAtNextStart()) return failure_.Fail(kReasonNoNextStart);
  return failure_.Succeed();
}

}  // namespace dellwyn
