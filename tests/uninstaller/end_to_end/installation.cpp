/*
 * Holds the description of an end-to-end installation and answers questions about it. Sections are
 * added and handed back by reference so records can be chained onto them. Facts beside the log
 * (unlogged files, shared counts, the launcher and per-user keys, places to keep free of canaries)
 * are only stored here until LayOut uses them. LaidOut reads back what the layout noted.
 * ProgramManagerReplies turns the icon records of all sections into the texts a program manager
 * gives, merged by group and item.
 */
#include "installation.h"

namespace dellwyn::testing {
namespace {

constexpr char kEnd[] = "\r\n";

}  // namespace

State Text(const std::string& text) { return State{0, text}; }

Section& Installation::NewSection(const std::string& title, Section::CharacterSet characterSet) {
  // The reference stays valid only until the next NewSection, since growing the vector may move
  // the sections.
  sections_.emplace_back(title, characterSet);
  return sections_.back();
}

void Installation::UnloggedFile(const std::string& path) { unloggedFiles_.insert(path); }
void Installation::NothingElseIn(const Item& directoryOrKey) { nothingElseIn_.insert(directoryOrKey); }
void Installation::SharedCount(const std::string& filePath, const RegData& count) {
  sharedCounts_.emplace_back(filePath, count);
}
void Installation::LauncherKey() { launcherKey_ = true; }
void Installation::PerUserManager(const std::string& program) { perUserManager_ = program; }

std::string Installation::LauncherKeyPath() const { return installation::LauncherKeyPath(logPath_); }

// Gives nullopt for an item never noted, and for one whose last note had no state, because Note
// erases it then.
std::optional<State> Installation::LaidOut(const Item& item) const {
  const auto found = laidOut_.find(item);
  return found == laidOut_.end() ? std::nullopt : std::optional<State>(found->second);
}

std::map<std::string, std::string> Installation::ProgramManagerReplies() const {
  struct Group {
    std::string name;
    std::vector<IconRecord> icons;
  };
  // Groups keep the order in which their first icon appears and the spelling first seen, since
  // later matches by SameText reuse the existing group.
  std::vector<Group> groups;
  for (const Section& section : sections_) {
    for (const Record& record : section.records()) {
      const IconRecord* icon = std::get_if<IconRecord>(&record);
      if (!icon) continue;
      Group* group = nullptr;
      for (Group& g : groups) {
        if (SameText(g.name, icon->group)) group = &g;
      }
      if (!group) group = &groups.emplace_back(Group{icon->group, {}});
      // A later line for the same item changes its command, as reinstalling it would.
      IconRecord* same = nullptr;
      for (IconRecord& i : group->icons) {
        if (SameText(i.name, icon->name)) same = &i;
      }
      if (same) {
        same->command = icon->command;
      } else {
        group->icons.push_back(*icon);
      }
    }
  }
  std::map<std::string, std::string> replies;
  std::string list;
  for (const Group& group : groups) {
    list += group.name + kEnd;
    // A group's text is a header line, one line per item, then the canary item, and the whole ends
    // with a NUL.
    std::string text = "\"" + group.name + "\",C:\\WINDOWS\\GROUP.GRP,7,0" + kEnd;
    for (const IconRecord& icon : group.icons) {
      text += "\"" + icon.name + "\",\"" + icon.command + "\",C:\\,,0,0,0" + kEnd;
    }
    text += std::string("\"") + kCanaryName + "\",\"NOTEPAD.EXE NOT-LOGGED.TXT\",C:\\,,0,0,0" + kEnd;
    replies[group.name] = text + '\0';
  }
  // GROUPS lists every group name one per line, e.g. "DW\r\nTools\r\n" and then a NUL.
  replies["GROUPS"] = list + '\0';
  return replies;
}

}  // namespace dellwyn::testing
