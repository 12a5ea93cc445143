// Registry lines of the log: values created or changed, and key trees created.

#include "log/core/log_reader_impl.h"
#include "text/log_text.h"

namespace dellwyn {
namespace {

// A root or type number as the log writes it. The text form keeps the sign, as the
// number's decimal text always did.
struct LoggedNumber {
  std::uint32_t value;
  std::string text;
};

LoggedNumber ParseLoggedNumber(const std::string& text) {
  const long number = DecimalPrefix(text);
  return {static_cast<std::uint32_t>(number), std::to_string(number)};
}

}  // namespace

Step LogReader::RegistryValue(const ItemKind&) {
  const InstallNumber n = log_.installCount;
  const std::string recordLine = line_;
  const std::string key = Ansi(ValueAfter("RegDB Key: "));
  NextLine();
  if (!LineIs("RegDB Val: ")) return Step::HandleLine;  // a key without a value records nothing

  RegLogEntry entry;
  entry.valueText = ValueAfter("RegDB Val: ");
  entry.valueLines.push_back(entry.valueText);
  for (NextLine(); LineIs("RegDB Val: "); NextLine()) entry.valueLines.push_back(ValueAfter("RegDB Val: "));

  std::string valueName;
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

  if (!CanonicalKey(key, recordLine) || !NulFree(valueName, recordLine)) {
    while (LineIs("RegDB Old: ")) NextLine();  // the whole group goes
    return Step::HandleLine;
  }

  const std::uint64_t hash = RecordIndex::HashOf(key, valueName, root.text);
  if (!LineIs("RegDB Old: ")) {
    entry.changed = false;
    entry.type = type;
    const auto [record, known] =
        FindOrAdd(log_.regValues, regValueIndex_, hash, SameRegistryValue(key, valueName, root.text),
                  [&] { return RegValueItem{key, valueName, root.text, root.value, false, n}; });
    log_.regValues[record].lastInstall = n;
    entry.item = record;
    log_.regLog.push_back(std::move(entry));
    return Step::HandleLine;
  }

  std::vector<std::string> oldData;
  for (; LineIs("RegDB Old: "); NextLine()) oldData.push_back(ValueAfter("RegDB Old: "));
  entry.changed = true;
  // A value changed again keeps the data and type it had before the first installation.
  const auto [record, known] =
      FindOrAdd(log_.regOldValues, regOldValueIndex_, hash, SameRegistryValue(key, valueName, root.text), [&] {
        RegOldValueItem value;
        value.key = key;
        value.valueName = valueName;
        value.rootText = root.text;
        value.originalData = oldData;
        value.root = root.value;
        value.type = type;
        return value;
      });
  // A rollback puts back what the latest installation found, every string of a list included.
  log_.regOldValues[record].latestOldData = std::move(oldData);
  log_.regOldValues[record].lastInstall = n;
  entry.item = record;
  log_.regLog.push_back(std::move(entry));
  return Step::HandleLine;
}

Step LogReader::RegistryTree(const ItemKind&) {
  const std::string recordLine = line_;
  const std::string key = Ansi(ValueAfter("RegDB Tree: "));
  std::uint32_t root = kClassesRoot;
  Step after = Step::HandleLine;
  NextLine();
  if (LineIs("RegDB Root: ")) {
    root = ParseLoggedNumber(ValueAfter("RegDB Root: ")).value;
    after = Step::ReadNext;
  }
  if (!CanonicalKey(key, recordLine)) return after;
  const auto [record, known] = FindOrAdd(
      log_.regTrees, regTreeIndex_, RecordIndex::HashOf(key, std::to_string(root)),
      [&](const RegTreeItem& tree) { return SameBytesIgnoringCase(tree.key, key) && tree.root == root; },
      [&] { return RegTreeItem{key, root, false, 0}; });
  log_.regTrees[record].lastInstall = log_.installCount;
  return after;
}

}  // namespace dellwyn
