// Registry lines of the log: values created or changed, and key trees created.

#include "log_reader_impl.h"
#include "log_text.h"

namespace dellwyn {
namespace {

// A root or type number as the log writes it. The text form keeps the sign, as the
// number's decimal text always did.
struct LoggedNumber {
  // The parsed number taken as 32 bits, so a negative logged number wraps: "-1" gives 0xFFFFFFFF.
  std::uint32_t value;
  // Built from the parsed number, not copied from the line, so value and text always describe the
  // same number. Value records are matched by this text.
  std::string text;
};

LoggedNumber ParseLoggedNumber(const std::string& text) {
  const long number = DecimalPrefix(text);
  return {static_cast<std::uint32_t>(number), std::to_string(number)};
}

}  // namespace

Step LogReader::RegistryValue() {
  // Reads one value block: the current key line, one or more Val lines, then Name, Type and Root,
  // each read only when present and only in that order, then any Old lines. A block without Old
  // lines goes to regValues and one with them to regOldValues. Either kind appends a regLog entry
  // that points at its record. The block always ends with HandleLine, so the caller still handles
  // the line that ended it.
  const InstallNumber n = log_.installCount;
  const std::string key = Ansi(ValueAfter("RegDB Key: "));
  NextLine();
  // The line that ended the block stays current and is left to the caller.
  if (!LineIs("RegDB Val: ")) return Step::HandleLine;  // a key without a value records nothing

  RegLogEntry entry;
  entry.valueText = ValueAfter("RegDB Val: ");
  // valueText keeps the first Val line alone, and valueLines keeps every Val line in order.
  entry.valueLines.push_back(entry.valueText);
  for (NextLine(); LineIs("RegDB Val: "); NextLine()) entry.valueLines.push_back(ValueAfter("RegDB Val: "));

  std::string valueName;
  // These are the defaults when the Type or Root line is missing; the default root's text is "0".
  std::uint32_t type = kRegString;
  if (LineIs("RegDB Name: ")) {
    valueName = Ansi(ValueAfter("RegDB Name: "));
    NextLine();
  }
  if (LineIs("RegDB Type: ")) {
    type = ParseLoggedNumber(ValueAfter("RegDB Type: ")).value;
    NextLine();
  }
  LoggedNumber root{kClassesRoot, "0"};
  if (LineIs("RegDB Root: ")) {
    root = ParseLoggedNumber(ValueAfter("RegDB Root: "));
    NextLine();
  }
  // A per-user installation's own registry data is the user's business.
  if (root.value == kCurrentUser && log_.perUserId) return Step::HandleLine;

  // Without Old lines the value counts as created by the install, not changed.
  if (!LineIs("RegDB Old: ")) {
    entry.changed = false;
    entry.type = type;
    // A block that repeats a logged key, name and root only restamps the existing record, so each
    // triple has one record however many installs log it.
    if (const std::optional<std::size_t> found = FindRegistryValue(log_.regValues, regValueIndex_, key, valueName, root.text)) {
      log_.regValues[*found].lastInstall = n;
      entry.item = *found;
    } else {
      log_.regValues.push_back({key, valueName, root.text, root.value, false, n});
      entry.item = log_.regValues.size() - 1;
      // The index entry uses the same three texts as the lookup and the record's position in the
      // list, so later blocks find it.
      regValueIndex_.Add(RecordIndex::HashOf(key, valueName, root.text), entry.item);
    }
    log_.regLog.push_back(std::move(entry));
    return Step::HandleLine;
  }

  std::vector<std::string> oldData;
  // There is at least one Old line here, so front() below always has an element.
  for (; LineIs("RegDB Old: "); NextLine()) oldData.push_back(ValueAfter("RegDB Old: "));
  entry.changed = true;
  if (const std::optional<std::size_t> found = FindRegistryValue(log_.regOldValues, regOldValueIndex_, key, valueName, root.text)) {
    RegOldValueItem& value = log_.regOldValues[*found];
    // Only the latest old data changes, and originalData keeps the Old lines of the first install
    // that changed the value.
    value.latestOldData = oldData.front();
    value.lastInstall = n;
    entry.item = *found;
  } else {
    RegOldValueItem value;
    value.key = key;
    value.valueName = valueName;
    value.rootText = root.text;
    value.latestOldData = oldData.front();
    value.originalData = std::move(oldData);
    value.root = root.value;
    value.type = type;
    value.lastInstall = n;
    log_.regOldValues.push_back(std::move(value));
    entry.item = log_.regOldValues.size() - 1;
    regOldValueIndex_.Add(RecordIndex::HashOf(key, valueName, root.text), entry.item);
  }
  log_.regLog.push_back(std::move(entry));
  return Step::HandleLine;
}

// Reads a key-tree line and an optional Root line. With a Root line that line is still current, so
// ReadNext tells the caller to step past it. Without one the current line belongs to something
// else and gets HandleLine.
Step LogReader::RegistryTree() {
  const std::string key = Ansi(ValueAfter("RegDB Tree: "));
  std::uint32_t root = kClassesRoot;
  Step after = Step::HandleLine;
  NextLine();
  if (LineIs("RegDB Root: ")) {
    // Only the number is kept. The hash uses the unsigned text, so a logged "-1" hashes as
    // "4294967295".
    root = ParseLoggedNumber(ValueAfter("RegDB Root: ")).value;
    after = Step::ReadNext;
  }
  // A tree matches on a case-insensitive key and an equal root, and a new tree starts with
  // lastInstall 0.
  const auto [record, known] = FindOrAdd(
      log_.regTrees, regTreeIndex_, RecordIndex::HashOf(key, std::to_string(root)),
      [&](const RegTreeItem& tree) { return EqualsNoCase(tree.key, key) && tree.root == root; },
      [&] { return RegTreeItem{key, root, false, 0}; });
  // Both found and new trees get the current install number.
  log_.regTrees[record].lastInstall = log_.installCount;
  return after;
}

}  // namespace dellwyn
