/*
 * Turns a read install log into logdump's line-based text. DumpInstallLog writes a format line,
 * then DumpHeader's fixed header fields, then walks kRecordKinds. For each kind that has a list
 * name, it writes the record count and then one line per record. Each kind's fields callback
 * reports that record's fields to a RecordLine, which appends each one as " name=value".
 * QuotedText is the one escaping used for every text that is written.
 */
#include "log_dump.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "log/core/record_kinds.h"

namespace dellwyn {
namespace {

std::string Flag(bool value) { return value ? "yes" : "no"; }

std::string Optional(const std::optional<std::string>& text) {
  return text ? QuotedText(*text) : std::string("none");
}

std::string List(const std::vector<std::string>& texts) {
  std::string joined = "[";
  // A blank goes only between items, so {"a","b"} becomes ["a" "b"] and an empty list becomes [].
  for (std::size_t i = 0; i < texts.size(); ++i) joined += (i ? " " : "") + QuotedText(texts[i]);
  return joined + "]";
}

// One record: "name[i]" followed by its fields in the order its kind hands them over.
class RecordLine : public RecordFields {
 public:
  RecordLine(std::ostream& out, const char* list, std::size_t index) : out_(out) {
    out_ << list << '[' << index << ']';
  }
  // The record's line ends only here, so the fields callback must finish before the RecordLine
  // goes out of scope.
  ~RecordLine() override { out_ << '\n'; }
  RecordLine(const RecordLine&) = delete;
  RecordLine& operator=(const RecordLine&) = delete;

  void Text(const char* name, const std::string& value) override { Field(name, QuotedText(value)); }
  void OptionalText(const char* name, const std::optional<std::string>& value) override {
    Field(name, Optional(value));
  }
  void Texts(const char* name, const std::vector<std::string>& values) override { Field(name, List(values)); }
  void Flag(const char* name, bool value) override { Field(name, dellwyn::Flag(value)); }
  void Number(const char* name, std::uint64_t value) override { Field(name, std::to_string(value)); }

 private:
  void Field(const char* name, const std::string& value) { out_ << ' ' << name << '=' << value; }

  std::ostream& out_;
};

void DumpHeader(const InstallLog& log, const std::string& appDir, std::ostream& out) {
  out << "title " << QuotedText(log.title) << '\n';
  out << "installCount " << log.installCount << '\n';
  // Numbering starts at 1, so with three entries only source[1] and source[2] are written.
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

}  // namespace

std::string QuotedText(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // A tab (0x09) becomes \x09, a quote becomes \x22 and byte 0xE9 becomes \xE9. The backslash
    // itself is printable and passes through unchanged.
    if (byte < 0x20 || byte > 0x7E || c == '"') {
      // The buffer holds "\x", two hex digits and the terminator. An unsigned char never needs
      // more than two digits.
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
  for (const RecordKindRow& kind : kRecordKinds) {
    if (kind.listName == nullptr) continue;  // among the header's fields
    const std::size_t count = kind.count(log);
    out << kind.listName << ' ' << count << '\n';
    for (std::size_t i = 0; i < count; ++i) {
      // The RecordLine is scoped to one iteration, so its destructor closes each record's line
      // before the next record begins.
      RecordLine line(out, kind.listName, i);
      kind.fields(log, i, line);
    }
  }
}

}  // namespace dellwyn
