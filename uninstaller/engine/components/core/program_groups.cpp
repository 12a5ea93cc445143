#include "engine/components/core/program_groups.h"

#include "engine/files/core/directory_rules.h"
#include "text/log_text.h"
#include "engine/components/core/program_group_text.h"
#include "text/message_text.h"

namespace dellwyn {

namespace {

constexpr unsigned kRequestTimeout = 5000;  // milliseconds
constexpr unsigned kCommandTimeout = 1000;

std::string Fetch(DdeClient& dde, const std::string& item) {
  const std::optional<std::string> data = dde.RequestText(item, kRequestTimeout, kDdeReplyCapacity);
  return data ? ReplyText(data->substr(0, kDdeReplyCapacity)) : std::string();
}

// An empty logged command line would match every item without one; such icons are found
// by their group and name only.
bool Matches(const IconItem& icon, const std::string& groupName, const GroupItemLine& line) {
  if (!icon.command.empty() && SameBytesIgnoringCase(line.command, icon.command)) return true;
  return SameBytesIgnoringCase(groupName, icon.group) && SameBytesIgnoringCase(line.name, icon.name);
}

// A name as an argument of a program-manager command: in double quotes, so that a comma or
// parenthesis in it is read as part of the name. Names come from the program manager's own
// quoted fields, so none holds a double quote.
std::string CommandArgument(const std::string& name) { return "\"" + name + "\""; }

void DeleteItem(DdeClient& dde, std::string& groupText, const std::string& groupName,
                const GroupItemLine& line) {
  groupText[line.start] = '*';
  const std::string group = CommandArgument(groupName);
  SendProgmanCommand(dde, FillMessage("[ShowGroup(%s,2)]", {group}));
  SendProgmanCommand(dde, FillMessage("[ShowGroup(%s,1)]", {group}));
  SendProgmanCommand(dde, FillMessage("[DeleteItem(%s)]", {CommandArgument(line.name)}));
  // The startup group stays even when empty: Windows expects to find it.
  if (MarkGroupIfEmpty(groupText) && !SameBytesIgnoringCase(groupName, "STARTUP")) {
    SendProgmanCommand(dde, FillMessage("[DeleteGroup(%s)]", {group}));
  }
}

}  // namespace

void OpenProgramManager(DdeClient& dde, GroupContents& groups) {
  if (!dde.Initialize()) return;
  if (!dde.Connect("PROGMAN", "PROGMAN")) return;
  const std::string list = Fetch(dde, "GROUPS");
  for (const std::string& name : GroupNamesOf(list)) {
    if (groups.size() >= kMostGroups) return;
    std::string text = Fetch(dde, name);
    // An empty text has nothing to delete.
    if (!text.empty()) groups.push_back(std::move(text));
  }
}

void RemoveIcon(DdeClient& dde, GroupContents& groups, const IconItem& icon) {
  for (std::string& groupText : groups) {
    const std::optional<std::string> groupName = GroupNameOf(groupText);
    if (!groupName) continue;
    for (const GroupItemLine& line : ItemLinesOf(groupText)) {
      if (Matches(icon, *groupName, line)) DeleteItem(dde, groupText, *groupName, line);
    }
  }
}

void SendProgmanCommand(DdeClient& dde, const std::string& command) {
  if (dde.Connected()) dde.Execute(command, kCommandTimeout);
}

}  // namespace dellwyn
