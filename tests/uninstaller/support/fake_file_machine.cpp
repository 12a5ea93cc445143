#include "fake_file_machine.h"

namespace dellwyn {
namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string ParentOf(const std::string& path) {
  const std::size_t lastBackslash = path.rfind('\\');
  return lastBackslash == std::string::npos ? std::string() : path.substr(0, lastBackslash);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('\\') + 1); }

}  // namespace

bool MatchesWildcard(const std::string& name, const std::string& pattern) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*') {
    for (std::size_t skip = 0; skip <= name.size(); ++skip) {
      if (MatchesWildcard(name.substr(skip), pattern.substr(1))) return true;
    }
    return false;
  }
  if (name.empty()) return false;
  if (pattern[0] != '?' && Upper(pattern[0]) != Upper(name[0])) return false;
  return MatchesWildcard(name.substr(1), pattern.substr(1));
}

std::string FakeFileMachine::Key(const std::string& path) {
  std::string key;
  for (const char c : path) key += Upper(c);
  while (key.size() > 3 && key.back() == '\\') key.pop_back();
  return key;
}

void FakeFileMachine::AddFile(const std::string& path, const std::string& content, bool inUse) {
  files_[Key(path)] = {path, content, inUse};
}

void FakeFileMachine::MakeReadOnly(const std::string& path) { files_.at(Key(path)).readOnly = true; }

void FakeFileMachine::AddDirectory(const std::string& path) { directories_[Key(path)] = path; }

void FakeFileMachine::AddLink(const std::string& path) {
  AddDirectory(path);
  links_.insert(Key(path));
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

bool FakeFileMachine::FileExists(const std::string& path) { return HasFile(path) || HasDirectory(path); }

std::vector<DirectoryEntry> FakeFileMachine::List(const std::string& pattern) {
  std::vector<DirectoryEntry> entries;
  const std::string directory = Key(ParentOf(pattern));
  // As on Windows, "*.*" takes names without a dot too.
  const std::string namePattern = NameOf(pattern) == "*.*" ? "*" : NameOf(pattern);
  if (!HasDirectory(directory)) return entries;
  if (namePattern == "*") {
    entries.push_back({".", true, false});
    entries.push_back({"..", true, false});
  }
  for (const auto& [key, path] : directories_) {
    if (ParentOf(key) == directory && MatchesWildcard(NameOf(path), namePattern)) {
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
    if (!longForm && Key(path) == Key(longPath)) return shortPath;
    if (longForm && Key(path) == Key(shortPath)) return longPath;
  }
  return path;
}

std::optional<std::string> FakeFileMachine::ReadFile(const std::string& path) {
  if (!HasFile(path)) return std::nullopt;
  return Content(path);
}

bool FakeFileMachine::EraseFile(const std::string& path) {
  const auto found = files_.find(Key(path));
  if (found == files_.end() || found->second.inUse || found->second.readOnly) return false;
  files_.erase(found);
  changes.push_back("delete " + path);
  return true;
}

bool FakeFileMachine::SetNormalAttributes(const std::string& path) {
  const auto found = files_.find(Key(path));
  if (found == files_.end() || !found->second.readOnly) return FileExists(path);
  found->second.readOnly = false;
  changes.push_back("attributes " + path);
  return true;
}

bool FakeFileMachine::EraseDirectory(const std::string& path) {
  const std::string key = Key(path);
  if (!HasDirectory(key)) return false;
  // A link is removed as an entry; what it points to is elsewhere.
  if (!links_.count(key)) {
    for (const auto& entry : directories_) {
      if (ParentOf(entry.first) == key) return false;
    }
    for (const auto& entry : files_) {
      if (ParentOf(entry.first) == key) return false;
    }
  }
  directories_.erase(key);
  links_.erase(key);
  changes.push_back("rmdir " + path);
  return true;
}

bool FakeFileMachine::CopyOver(const std::string& from, const std::string& to) {
  const auto source = files_.find(Key(from));
  if (source == files_.end()) return false;
  const auto target = files_.find(Key(to));
  if (target != files_.end() && target->second.inUse) return false;
  const std::string content = source->second.content;
  AddFile(to, content);
  changes.push_back("copy " + from + " -> " + to);
  return true;
}

bool FakeFileMachine::AppendToFile(const std::string& path, const std::string& text) {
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
  changes.push_back("profile " + file + " [" + section + "] " + key + "=" + value);
  return true;
}

bool FakeFileMachine::MoveAtNextStart(const std::string& from, const std::string& to) {
  changes.push_back("schedule " + from + " -> " + to);
  return true;
}

void FakeFileMachine::AnnounceDeleted(const std::string& path) { changes.push_back("announce delete " + path); }

void FakeFileMachine::AnnounceRemovedDirectory(const std::string& path) {
  changes.push_back("announce rmdir " + path);
}

}  // namespace dellwyn
