/*
 * Keeps an in-memory file system for removal tests: files, directories, links, alternate
 * spellings, identity numbers and volumes sit in private maps keyed by a resolved upper-case path.
 * Key is the resolver every lookup goes through, so a spelling or link set up before a call
 * changes which entry that call reaches. Setup methods fill the maps; the FileMachine overrides
 * query them and, when they change something, append a line to `changes` with the path as the
 * caller wrote it. Identity numbers are handed out on first use of a key.
 */
#include "fake_file_machine.h"

#include <algorithm>

#include "engine/files/core/directory_rules.h"
#include "text/log_text.h"
#include "text/wildcard.h"

namespace dellwyn {
namespace {

// The path in capitals without trailing backslashes (a drive's root keeps its own).
std::string Folded(const std::string& path) {
  // Example: "c:\app\\" becomes "C:\APP", while "c:\" stays "C:\" because the loop stops at three
  // characters.
  std::string key = FoldedCopy(path);
  while (key.size() > 3 && key.back() == '\\') key.pop_back();
  return key;
}

// The directory that holds the path; a drive's root keeps its backslash.
std::string ParentOf(const std::string& path) {
  // Examples: "C:\A\B" gives "C:\A", "C:\A" gives "C:\", and both "C:\" and a path with no
  // backslash give an empty string, which matches no directory key.
  const std::size_t lastBackslash = path.rfind('\\');
  if (lastBackslash == std::string::npos) return std::string();
  if (lastBackslash == 2 && path[1] == ':') return path.size() > 3 ? path.substr(0, 3) : std::string();
  return path.substr(0, lastBackslash);
}

// With no backslash, rfind gives npos and npos + 1 wraps to 0, so the whole path is the name.
std::string NameOf(const std::string& path) { return path.substr(path.rfind('\\') + 1); }

// `target` with what followed the replaced part of a path, without doubling the backslash
// after a drive's root.
std::string Joined(const std::string& target, const std::string& rest) {
  // Example: the root "C:\" joined with "\A" gives "C:\A".
  if (!target.empty() && target.back() == '\\' && !rest.empty() && rest.front() == '\\') return target + rest.substr(1);
  return target + rest;
}

constexpr std::uint32_t kVolume = 0x1234ABCD;

}  // namespace

std::string FakeFileMachine::Key(const std::string& path) const {
  std::string key = Folded(path);
  // Each replacement starts over; a spelling that leads back to itself stops after a while.
  for (int step = 0; step < 64; ++step) {
    bool replaced = false;
    // Prefixes are tried only where they end at a backslash or at the end of the key, so an entry
    // for "C:\A" never matches inside "C:\AB".
    for (std::size_t end = 1; end <= key.size() && !replaced; ++end) {
      if (end < key.size() && key[end] != '\\') continue;
      const std::string prefix = key.substr(0, end);
      const auto spelling = spellings_.find(prefix);
      // A link is followed only for a proper prefix, so the link's own path keeps its key and
      // stays an entry of its directory. Example: with a link "C:\L" to "D:\T", "c:\l\x" resolves
      // to "D:\T\X" but "C:\L" stays "C:\L".
      const auto link = end < key.size() ? links_.find(prefix) : links_.end();
      // A spelling mapped to itself is skipped so it cannot loop; after any replacement the scan
      // restarts on the new key, resolving targets that lie under other links or spellings.
      if (spelling != spellings_.end() && spelling->second != prefix) {
        key = Joined(spelling->second, key.substr(end));
        replaced = true;
      } else if (link != links_.end() && !link->second.empty()) {
        key = Joined(link->second, key.substr(end));
        replaced = true;
      }
    }
    if (!replaced) break;
  }
  return key;
}

std::uint64_t FakeFileMachine::NumberOf(const std::string& key) {
  const auto found = numbers_.find(key);
  if (found != numbers_.end()) return found->second;
  // Numbers start at 1 and follow first use: the first key numbered gets 1, the next 2.
  const std::uint64_t number = numbers_.size() + 1;
  numbers_[key] = number;
  return number;
}

void FakeFileMachine::AddFile(const std::string& path, const std::string& content, bool inUse) {
  const std::string key = Key(path);
  // Replacing an existing file resets its read-only and denied flags, which the aggregate leaves
  // at their defaults.
  files_[key] = {path, content, inUse};
  NumberOf(key);
}

void FakeFileMachine::MakeReadOnly(const std::string& path) { files_.at(Key(path)).readOnly = true; }

void FakeFileMachine::DenyDeletion(const std::string& path) { files_.at(Key(path)).denied = true; }

void FakeFileMachine::AddDirectory(const std::string& path) {
  const std::string key = Key(path);
  directories_[key] = path;
  NumberOf(key);
}

void FakeFileMachine::PutOnVolume(const std::string& path, std::uint32_t volume, std::uint64_t number) {
  AddDirectory(path);
  volumes_[Key(path)] = volume;
  // Overwrites the number AddDirectory just gave, so two directories can share a number on
  // different volumes.
  numbers_[Key(path)] = number;
}

void FakeFileMachine::AddLink(const std::string& path, const std::string& target) {
  AddDirectory(path);
  // The target is resolved now; an empty target leaves a link that Key never follows.
  links_[Key(path)] = target.empty() ? std::string() : Key(target);
}

void FakeFileMachine::SameAs(const std::string& spelling, const std::string& target) {
  // Only the spelling is folded, not resolved, because Key matches it against raw prefixes.
  spellings_[Folded(spelling)] = Key(target);
}

std::vector<std::string> FakeFileMachine::State() const {
  std::vector<std::string> state;
  for (const auto& [key, file] : files_) {
    state.push_back("file " + file.path + (file.readOnly ? " (read-only)" : "") + ": " + file.content);
  }
  for (const auto& [key, path] : directories_) state.push_back("directory " + path);
  // Sorting makes the result depend only on what exists, with paths as they were added.
  std::sort(state.begin(), state.end());
  return state;
}

bool FakeFileMachine::HasFile(const std::string& path) const { return files_.count(Key(path)) > 0; }

bool FakeFileMachine::HasDirectory(const std::string& path) const { return directories_.count(Key(path)) > 0; }

std::string FakeFileMachine::Content(const std::string& path) const {
  const auto found = files_.find(Key(path));
  return found == files_.end() ? std::string() : found->second.content;
}

bool FakeFileMachine::IsInUse(const std::string& path) const {
  const auto found = files_.find(Key(path));
  return found != files_.end() && found->second.inUse;
}

bool FakeFileMachine::IsReadOnly(const std::string& path) const {
  const auto found = files_.find(Key(path));
  return found != files_.end() && found->second.readOnly;
}

bool FakeFileMachine::IsLink(const std::string& path) const { return links_.count(Key(path)) > 0; }

// An implied directory (one that holds added entries but was never added) does not count here,
// although Identify finds it.
bool FakeFileMachine::FileExists(const std::string& path) { return HasFile(path) || HasDirectory(path); }

bool FakeFileMachine::HoldsSomething(const std::string& key) const {
  for (const auto& entry : files_) {
    if (ParentOf(entry.first) == key) return true;
  }
  for (const auto& entry : directories_) {
    if (entry.first != key && ParentOf(entry.first) == key) return true;
  }
  return false;
}

std::optional<FileIdentity> FakeFileMachine::Identify(const std::string& path) {
  const std::string key = Key(path);
  const auto elsewhere = volumes_.find(key);
  const std::uint32_t volume = elsewhere != volumes_.end() ? elsewhere->second : kVolume;
  // Checked in order: added directory (a link reports as a directory and a link), file, then
  // implied directory, which NumberOf numbers on first identification so later calls agree.
  if (directories_.count(key) != 0) return FileIdentity{volume, NumberOf(key), true, links_.count(key) != 0};
  if (files_.count(key) != 0) return FileIdentity{volume, NumberOf(key), false, false};
  // A directory never added that holds what was added is there all the same.
  if (HoldsSomething(key)) return FileIdentity{volume, NumberOf(key), true, false};
  return std::nullopt;
}

std::optional<FileIdentity> FakeFileMachine::IdentifyWithoutVolume(const std::string& path) {
  std::optional<FileIdentity> identity = Identify(path);
  // Every path reports volume 0, so a directory put on another volume compares by number alone.
  if (identity) identity->volume = 0;
  return identity;
}

std::vector<DirectoryEntry> FakeFileMachine::List(const std::string& pattern) {
  std::vector<DirectoryEntry> entries;
  // The pattern is resolved whole: a link before it is followed, as the system follows it.
  const std::string resolved = Key(pattern);
  const std::string directory = ParentOf(resolved);
  // As on Windows, "*.*" takes names without a dot too.
  const std::string namePattern = NameOf(resolved) == "*.*" ? "*" : NameOf(resolved);
  // Only an added directory can be listed; an implied one gives no entries, not even "." and "..".
  if (directories_.count(directory) == 0) return entries;
  // "." and ".." come only for a match-all pattern, before subdirectories and then files, each in
  // key order.
  if (namePattern == "*") {
    entries.push_back({".", true, false});
    entries.push_back({"..", true, false});
  }
  for (const auto& [key, path] : directories_) {
    if (key != directory && ParentOf(key) == directory && MatchesWildcard(NameOf(path), namePattern)) {
      entries.push_back({NameOf(path), true, links_.count(key) > 0});
    }
  }
  for (const auto& [key, file] : files_) {
    if (ParentOf(key) == directory && MatchesWildcard(NameOf(file.path), namePattern)) {
      entries.push_back({NameOf(file.path), false, false});
    }
  }
  return entries;
}

std::string FakeFileMachine::NormalizePath(const std::string& path, bool longForm) {
  for (const auto& [longPath, shortPath] : shortNames) {
    // Whole paths only, compared without case in either direction; a path not in `shortNames`
    // comes back as given.
    if (!longForm && Folded(path) == Folded(longPath)) return shortPath;
    if (longForm && Folded(path) == Folded(shortPath)) return longPath;
  }
  return path;
}

std::optional<std::string> FakeFileMachine::ReadFile(const std::string& path) {
  if (!HasFile(path)) return std::nullopt;
  return Content(path);
}

bool FakeFileMachine::PassesThroughLink(const std::string& path) const {
  const std::string folded = Folded(path);
  // Each prefix ending before a backslash is resolved through Key, so a link reached through a
  // spelling counts; the path itself is not tested.
  for (std::size_t end = 1; end < folded.size(); ++end) {
    if (folded[end] == '\\' && links_.count(Key(folded.substr(0, end))) != 0) return true;
  }
  return false;
}

FileErasure FakeFileMachine::EraseFile(const std::string& path) {
  // As the system's removal walks by handles: a link on the way stops it.
  if (PassesThroughLink(path)) return FileErasure::kRefusedLink;
  const std::string key = Key(path);
  if (directories_.count(key) != 0) return FileErasure::kIsDirectory;
  const auto found = files_.find(key);
  if (found == files_.end()) return FileErasure::kMissing;
  if (found->second.inUse) return FileErasure::kInUse;
  if (found->second.readOnly || found->second.denied) return FileErasure::kDenied;
  files_.erase(found);
  changes.push_back("delete " + path);
  return FileErasure::kErased;
}

bool FakeFileMachine::SetNormalAttributes(const std::string& path) {
  if (PassesThroughLink(path)) return false;  // as the system's removal, walking by handles
  const auto found = files_.find(Key(path));
  // A file that is not read-only, or a directory, gives true without recording a change; a missing
  // path gives false.
  if (found == files_.end() || !found->second.readOnly) return FileExists(path);
  found->second.readOnly = false;
  changes.push_back("attributes " + path);
  return true;
}

bool FakeFileMachine::EraseDirectory(const std::string& path) {
  if (PassesThroughLink(path)) return false;
  const std::string key = Key(path);
  if (directories_.count(key) == 0) return false;
  // A link is removed as an entry; what it points to is elsewhere.
  if (!links_.count(key)) {
    for (const auto& entry : directories_) {
      if (entry.first != key && ParentOf(entry.first) == key) return false;
    }
    for (const auto& entry : files_) {
      if (ParentOf(entry.first) == key) return false;
    }
  }
  directories_.erase(key);
  // Dropping the link entry too means paths below it no longer redirect to its target.
  links_.erase(key);
  changes.push_back("rmdir " + path);
  return true;
}

bool FakeFileMachine::CopyOver(const std::string& from, const std::string& to) {
  if (PassesThroughLink(from) || PassesThroughLink(to)) return false;
  const auto source = files_.find(Key(from));
  if (source == files_.end() || directories_.count(Key(to)) != 0) return false;
  const auto target = files_.find(Key(to));
  // A read-only or in-use target blocks the copy; a target only denied deletion is overwritten,
  // and AddFile clears its flags.
  if (target != files_.end() && (target->second.inUse || target->second.readOnly)) return false;
  // Copied out before AddFile assigns to the map, whose entry may be the source itself when both
  // paths resolve alike.
  const std::string content = source->second.content;
  AddFile(to, content);
  changes.push_back("copy " + from + " -> " + to);
  return true;
}

NewFileCopy FakeFileMachine::CopyToNewFile(const std::string& from, const std::string& to) {
  // Any existing file or added directory at `to` counts as taken.
  if (FileExists(to)) return NewFileCopy::kNameTaken;
  return CopyOver(from, to) ? NewFileCopy::kCopied : NewFileCopy::kFailed;
}

bool FakeFileMachine::AppendToFile(const std::string& path, const std::string& text) {
  // Any value from `failAppend`, even 0, makes the append fail; it only says how much lands.
  // Example: text "abcdef" with 2 appends "ab", records no change and returns false.
  if (const std::optional<std::size_t> landed = failAppend ? failAppend(path, text) : std::nullopt) {
    const std::string kept = text.substr(0, *landed);
    if (!kept.empty()) {
      const auto found = files_.find(Key(path));
      if (found == files_.end()) {
        AddFile(path, kept);
      } else {
        found->second.content += kept;
      }
    }
    return false;
  }
  const auto found = files_.find(Key(path));
  if (found == files_.end()) {
    AddFile(path, text);
  } else {
    found->second.content += text;
  }
  changes.push_back("append " + path + ": " + text);
  return true;
}

bool FakeFileMachine::WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                                    const std::string& value) {
  // Only recorded: no file content changes, and it always succeeds.
  changes.push_back("profile " + file + " [" + section + "] " + key + "=" + value);
  return true;
}

bool FakeFileMachine::MoveAtNextStart(const std::string& from, const std::string& to) {
  for (const std::string& refused : unschedulable) {
    // Compared by resolved key, so another spelling of a refused path is refused too; `to` is not
    // checked.
    if (Key(refused) == Key(from)) return false;
  }
  changes.push_back("schedule " + from + " -> " + to);
  return true;
}

bool FakeFileMachine::CanRecycle(const std::string& directory) {
  const std::string key = Key(directory);
  for (const std::string& refused : unrecyclable) {
    const std::string below = Key(refused);
    // Example: with "C:\TEMP" refused, "C:\TEMP" and "C:\TEMP\X" are refused but "C:\TEMPX" is
    // allowed.
    if (key == below || key.compare(0, below.size() + 1, below + "\\") == 0) return false;
  }
  return true;
}

std::vector<bool> FakeFileMachine::Recycle(const std::string& directory, const std::vector<std::string>& names) {
  std::vector<bool> recycled(names.size(), false);
  // A refused directory returns all false and leaves no entry in `recycleCalls`.
  if (!CanRecycle(directory) || PassesThroughLink(directory + "\\")) return recycled;
  recycleCalls.push_back(directory);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string path = PathInDirectory(directory, names[i]);
    const auto found = files_.find(Key(path));
    // Read-only files are taken; files in use, denied or missing stay, and each result sits at its
    // name's index.
    if (found == files_.end() || found->second.inUse || found->second.denied) continue;
    files_.erase(found);
    recycleBin.push_back(path);
    changes.push_back("recycle " + path);
    recycled[i] = true;
  }
  return recycled;
}
void FakeFileMachine::AnnounceChangedDirectory(const std::string& path) {
  // Announcements change nothing; they are only recorded.
  changes.push_back("announce changed " + path);
}

void FakeFileMachine::AnnounceRemovedDirectory(const std::string& path) {
  changes.push_back("announce rmdir " + path);
}

}  // namespace dellwyn
