// The icon removal over arbitrary program-manager replies. Aborts, with a note on stderr,
// when a rule is broken; sanitizers report the rest.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/files/core/directory_rules.h"
#include "text/log_text.h"
#include "engine/components/core/program_group_text.h"
#include "engine/components/core/program_groups.h"
#include "program_groups_fuzz_target.h"

namespace dellwyn {
namespace {

// A program manager that answers the requests in the order they come, from the input.
class ScriptedDdeClient : public DdeClient {
 public:
  // Replies are handed out in the order the requests come, one per request.
  explicit ScriptedDdeClient(std::vector<std::string> replies) : replies_(std::move(replies)) {}

  bool Initialize() override { return true; }
  bool Connect(const std::string&, const std::string&) override { return connected_ = true; }
  bool Connected() const override { return connected_; }
  // The 0x1f marker, or running past the last reply, answers nothing yet still moves on, so the
  // replies after it keep their places; a reply is cut at the capacity asked for.
  std::optional<std::string> RequestText(const std::string&, unsigned, std::size_t capacity) override {
    if (next_ >= replies_.size() || replies_[next_] == "\x1f") {
      ++next_;
      return std::nullopt;
    }
    return replies_[next_++].substr(0, capacity);
  }
  // Commands are only recorded, for the block and mark checks after removal.
  void Execute(const std::string& command, unsigned) override { commands.push_back(command); }
  void Disconnect() override { connected_ = false; }
  void Uninitialize() override {}

  std::vector<std::string> commands;

 private:
  std::vector<std::string> replies_;
  std::size_t next_ = 0;
  bool connected_ = false;
};

// Set at the start of each run so that Require can print the whole input.
const std::string* input = nullptr;

void Require(bool rule, const char* what) {
  if (rule) return;
  std::fprintf(stderr, "icon removal rule broken: %s\ninput (%zu bytes): %s\n", what, input->size(), input->c_str());
  std::abort();
}

std::vector<std::string> Split(const std::string& bytes) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Example: "a\x1eb" gives "a" and "b", and the resize below makes that "a", "b", "", "", so
  // parts 0 to 3 always exist.
  for (std::size_t end; (end = bytes.find('\x1e', start)) != std::string::npos; start = end + 1) {
    parts.push_back(bytes.substr(start, end - start));
  }
  parts.push_back(bytes.substr(start));
  parts.resize(parts.size() < 4 ? 4 : parts.size());
  return parts;
}

void CheckHeldTexts(const GroupContents& groups) {
  Require(groups.size() <= kMostGroups, "at most 127 groups are held");
  for (const std::string& text : groups) {
    Require(!text.empty() && text.size() <= kDdeReplyCapacity, "a held text is not empty and within 16 KB");
    Require(text.find('\0') == std::string::npos, "a held text ends at the reply's zero");
  }
}

// True when `argument` is a name in double quotes with none inside, as the program manager
// reads a name that may hold commas and parentheses.
bool QuotedName(const std::string& argument) {
  // "\"G\"" passes and so does "\"\"", whose second quote is also its last, while "\"a\"b\"" fails
  // on the inner quote.
  return argument.size() >= 2 && argument.front() == '"' && argument.back() == '"' &&
         argument.find('"', 1) == argument.size() - 1;
}

// The commands come in blocks: show the group twice, delete the item, perhaps delete the
// group, which is never the startup group; every name in double quotes. Returns the items
// and groups deleted.
std::pair<std::size_t, std::size_t> CheckCommandBlocks(const std::vector<std::string>& commands) {
  std::size_t items = 0, groups = 0;
  for (std::size_t i = 0; i < commands.size();) {
    Require(i + 3 <= commands.size(), "a deletion sends at least three commands");
    const std::string& show = commands[i];
    // 15 is the 11 bytes of "[ShowGroup(" plus the 4 of ",2)]", so the substr below takes what
    // lies between, as "\"G\"" from "[ShowGroup(\"G\",2)]".
    Require(show.rfind("[ShowGroup(", 0) == 0 && show.size() >= 15 && show.compare(show.size() - 4, 4, ",2)]") == 0,
            "a deletion begins by showing the group");
    const std::string group = show.substr(11, show.size() - 15);
    Require(QuotedName(group), "the group's name is quoted");
    Require(commands[i + 1] == "[ShowGroup(" + group + ",1)]", "the group is then activated");
    const std::string& deleteItem = commands[i + 2];
    // 14 is the 12 bytes of "[DeleteItem(" plus the 2 of ")]".
    Require(deleteItem.rfind("[DeleteItem(", 0) == 0 && deleteItem.size() >= 14 &&
                deleteItem.compare(deleteItem.size() - 2, 2, ")]") == 0 &&
                QuotedName(deleteItem.substr(12, deleteItem.size() - 14)),
            "then the item is deleted, its name quoted");
    ++items;
    i += 3;
    // A group deletion is optional and only ever follows an item deletion, in the same block.
    if (i < commands.size() && commands[i].rfind("[DeleteGroup(", 0) == 0) {
      Require(commands[i] == "[DeleteGroup(" + group + ")]", "the group deleted is the item's");
      // The quotes are stripped first, so "\"StartUp\"" is caught as well.
      Require(!SameBytesIgnoringCase(group.substr(1, group.size() - 2), "STARTUP"),
              "the startup group is never deleted");
      ++groups;
      ++i;
    }
  }
  return {items, groups};
}

// Marks only overwrite a line's opening quote with "*".
std::pair<std::size_t, std::size_t> CountMarks(const GroupContents& before, const GroupContents& after) {
  Require(before.size() == after.size(), "removal keeps the groups held");
  std::size_t items = 0, groups = 0;
  for (std::size_t g = 0; g < after.size(); ++g) {
    Require(before[g].size() == after[g].size(), "marks keep a text's length");
    for (std::size_t i = 0; i < after[g].size(); ++i) {
      if (before[g][i] == after[g][i]) continue;
      // Any byte that changed must have been a quote that is now a star; no other edit is allowed.
      Require(before[g][i] == '"' && after[g][i] == '*', "a mark turns a quote into a star");
      // A change at index 0 marks the group, and one further in marks an item line.
      if (i == 0) {
        ++groups;
        std::string copy = after[g];
        // MarkGroupIfEmpty runs on a copy, so the check leaves the held text unchanged.
        Require(MarkGroupIfEmpty(copy), "a group is marked deleted only when it has no item left");
      } else {
        ++items;
      }
    }
  }
  return {items, groups};
}

}  // namespace
}  // namespace dellwyn

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dellwyn;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  input = &bytes;
  const std::vector<std::string> parts = Split(bytes);
  // The first three parts fill the icon record; the replies are every part from the fourth on.
  const IconItem icon{parts[1], parts[2], parts[0], true, 1};
  ScriptedDdeClient dde(std::vector<std::string>(parts.begin() + 3, parts.end()));
  GroupContents groups;
  OpenProgramManager(dde, groups);
  CheckHeldTexts(groups);

  // A copy taken before removal, so the marks can be counted as differences afterwards.
  const GroupContents fetched = groups;
  RemoveIcon(dde, groups, icon);
  const auto [itemsDeleted, groupsDeleted] = CheckCommandBlocks(dde.commands);
  const auto [itemsMarked, groupsMarked] = CountMarks(fetched, groups);
  // Items deleted and items marked must match exactly, while a marked group need not have been
  // deleted.
  Require(itemsDeleted == itemsMarked, "every item deleted is marked, and only those");
  Require(groupsDeleted <= groupsMarked, "every group deleted is marked");

  const std::size_t sent = dde.commands.size();
  // The same icon removed again finds its item already marked, so no command may be sent.
  RemoveIcon(dde, groups, icon);
  Require(dde.commands.size() == sent, "a second record for the same icon sends nothing");
  return 0;
}
