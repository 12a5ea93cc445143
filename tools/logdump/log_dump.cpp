#include "log_dump.h"

#include <cstdio>
#include <vector>

namespace dellwyn {
namespace {

std::string Flag(bool value) { return value ? "yes" : "no"; }

std::string Optional(const std::optional<std::string>& text) {
  return text ? QuotedText(*text) : std::string("none");
}

std::string List(const std::vector<std::string>& texts) {
  std::string joined = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) joined += (i ? " " : "") + QuotedText(texts[i]);
  return joined + "]";
}

// One record: "name[i]" followed by its fields in declaration order.
class RecordLine {
 public:
  RecordLine(std::ostream& out, const char* list, std::size_t index) : out_(out) {
    out_ << list << '[' << index << ']';
  }
  ~RecordLine() { out_ << '\n'; }
  RecordLine(const RecordLine&) = delete;
  RecordLine& operator=(const RecordLine&) = delete;
  template <typename Value>
  RecordLine& operator()(const char* field, const Value& value) {
    out_ << ' ' << field << '=' << value;
    return *this;
  }
  RecordLine& Text(const char* field, const std::string& text) { return (*this)(field, QuotedText(text)); }

 private:
  std::ostream& out_;
};

void DumpFiles(std::ostream& out, const char* name, const std::vector<FileItem>& files, bool checkOnly) {
  out << name << ' ' << files.size() << '\n';
  for (std::size_t i = 0; i < files.size(); ++i) {
    const FileItem& f = files[i];
    RecordLine line(out, name, i);
    line.Text("path", f.path);
    if (!checkOnly) line.Text("backupPath", f.backupPath);
    line.Text("stamp", f.stamp)("linkInfo", Optional(f.linkInfo));
    if (checkOnly) {
      line("lastInstall", f.lastInstall);
      continue;
    }
    line("selected", Flag(f.selected))("removeOnly", Flag(f.removeOnly))("selfRegInstall", f.selfRegInstall)(
        "deviceInstall", f.deviceInstall)("lastInstall", f.lastInstall)("backupInstall", f.backupInstall)(
        "stampInstall", f.stampInstall)("countedInstall", f.countedInstall)("sharedCount", f.sharedCount);
  }
}

void DumpHeader(const InstallLog& log, const std::string& appDir, std::ostream& out) {
  out << "title " << QuotedText(log.title) << '\n';
  out << "installCount " << log.installCount << '\n';
  for (std::size_t n = 1; n < log.sources.size(); ++n) {
    out << "source[" << n << "] " << Optional(log.sources[n]) << '\n';
  }
  out << "repairPossible " << Flag(log.repairPossible) << '\n';
  out << "latestInstallOffset " << log.latestInstallOffset << '\n';
  out << "mifName " << QuotedText(log.mifName) << '\n';
  out << "manufacturer " << QuotedText(log.manufacturer) << '\n';
  out << "product " << QuotedText(log.product) << '\n';
  out << "version " << QuotedText(log.version) << '\n';
  out << "serialNumber " << QuotedText(log.serialNumber) << '\n';
  out << "perUserId " << Optional(log.perUserId) << '\n';
  out << "userProfilesPrefix " << QuotedText(log.userProfilesPrefix) << '\n';
  out << "commonProfilePrefix " << QuotedText(log.commonProfilePrefix) << '\n';
  out << "deleteInUse " << Flag(log.deleteInUse) << '\n';
  out << "restorePointWanted " << Flag(log.restorePointWanted) << '\n';
  out << "subsystemName " << Optional(log.subsystemName) << '\n';
  out << "subsystemSelected " << Flag(log.subsystemSelected) << '\n';
  out << "anyBackup " << Flag(log.anyBackup) << '\n';
  out << "appDir " << QuotedText(appDir) << '\n';
}

template <typename Item, typename Fields>
void DumpList(std::ostream& out, const char* name, const std::vector<Item>& items, Fields fields) {
  out << name << ' ' << items.size() << '\n';
  for (std::size_t i = 0; i < items.size(); ++i) {
    RecordLine line(out, name, i);
    fields(line, items[i]);
  }
}

}  // namespace

std::string QuotedText(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E || c == '"') {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

void DumpInstallLog(const InstallLog& log, const std::string& appDir, std::ostream& out) {
  out << "logdump 1\n";
  DumpHeader(log, appDir, out);
  DumpFiles(out, "files", log.files, false);
  DumpFiles(out, "systemFiles", log.systemFiles, false);
  DumpFiles(out, "checkFiles", log.checkFiles, true);
  DumpList(out, "dirs", log.dirs, [](RecordLine& l, const DirItem& d) {
    l.Text("path", d.path)("selected", Flag(d.selected))("treeInstall", d.treeInstall)("madeInstall", d.madeInstall);
  });
  DumpList(out, "edits", log.edits, [](RecordLine& l, const EditItem& e) {
    l.Text("path", e.path).Text("backupPath", e.backupPath)("lastInstall", e.lastInstall);
  });
  DumpList(out, "services", log.services, [](RecordLine& l, const ServiceItem& s) {
    l.Text("name", s.name)("selected", Flag(s.selected))("lastInstall", s.lastInstall);
  });
  DumpList(out, "iniFiles", log.iniFiles, [](RecordLine& l, const IniFileItem& f) {
    l.Text("path", f.path)("selected", Flag(f.selected))("lastInstall", f.lastInstall);
  });
  DumpList(out, "iniEntries", log.iniEntries, [](RecordLine& l, const IniEntryItem& e) {
    l.Text("file", e.file).Text("section", e.section).Text("key", e.key);
    l.Text("originalValue", e.originalValue).Text("latestOldValue", e.latestOldValue);
    l("selected", Flag(e.selected))("lastInstall", e.lastInstall);
  });
  DumpList(out, "icons", log.icons, [](RecordLine& l, const IconItem& i) {
    l.Text("group", i.group).Text("name", i.name).Text("command", i.command);
    l("selected", Flag(i.selected))("firstInstall", i.firstInstall);
  });
  DumpList(out, "executes", log.executes, [](RecordLine& l, const ExecuteItem& e) {
    l.Text("program", e.program).Text("displayName", e.displayName);
    l("selected", Flag(e.selected))("lastInstall", e.lastInstall);
  });
  DumpList(out, "regTrees", log.regTrees, [](RecordLine& l, const RegTreeItem& t) {
    l.Text("key", t.key)("root", t.root)("selected", Flag(t.selected))("lastInstall", t.lastInstall);
  });
  DumpList(out, "regValues", log.regValues, [](RecordLine& l, const RegValueItem& v) {
    l.Text("key", v.key).Text("valueName", v.valueName).Text("rootText", v.rootText);
    l("root", v.root)("selected", Flag(v.selected))("lastInstall", v.lastInstall);
  });
  DumpList(out, "regOldValues", log.regOldValues, [](RecordLine& l, const RegOldValueItem& v) {
    l.Text("key", v.key).Text("valueName", v.valueName).Text("rootText", v.rootText);
    l("originalData", List(v.originalData))("latestOldData", List(v.latestOldData));
    l("root", v.root)("type", v.type)("selected", Flag(v.selected))("lastInstall", v.lastInstall);
  });
  DumpList(out, "regLog", log.regLog, [](RecordLine& l, const RegLogEntry& e) {
    l("changed", Flag(e.changed))("type", e.type)(e.changed ? "regOldValues" : "regValues", e.item);
    l.Text("valueText", e.valueText)("valueLines", List(e.valueLines));
  });
}

}  // namespace dellwyn
