#include "text/canonical_path.h"

#include <cstddef>
#include <vector>

namespace dellwyn {
namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// One component: where it begins and ends in the path.
struct Span {
  std::size_t begin;
  std::size_t end;
};

// The components after `from`, split at backslashes found by whole characters. A text that
// ends in a backslash gives an empty last component.
std::vector<Span> SplitComponents(const std::string& path, std::size_t from, const LeadBytes& leadBytes) {
  std::vector<Span> components;
  components.reserve(16);
  std::size_t begin = from;
  for (std::size_t at; (at = FindCharacter(path, '\\', leadBytes, begin)) != std::string::npos; begin = at + 1) {
    components.push_back({begin, at});
  }
  components.push_back({begin, path.size()});
  return components;
}

// The rules every component keeps, wherever it stands. `wildcardsAllowed` only for the last
// component of a pattern.
// The rules of a component's end: "." and ".." name other directories, and a name's closing
// dot or blank is dropped by the system. `lastSingle`: the component's last character when it
// is a single byte (none for a double-byte one, which ends in no dot or blank).
const char* EndFault(const std::string& path, Span span, std::size_t lastSingle) {
  const std::size_t length = span.end - span.begin;
  if ((length == 1 || length == 2) && path.compare(span.begin, length, "..", length) == 0) {
    return "a \".\" or \"..\" component";
  }
  if (lastSingle != std::string::npos) {
    if (path[lastSingle] == '.') return "a component ending in a dot";
    if (path[lastSingle] == ' ') return "a component ending in a blank";
  }
  return nullptr;
}

// The bytes a component may not hold (or, "*" and "?", only in a pattern's last component),
// or that need a closer look in a double-byte code page.
struct SpecialBytes {
  bool special[256] = {};
  constexpr SpecialBytes() {
    for (int byte = 0; byte < 0x20; ++byte) special[byte] = true;
    for (const char c : {'\x7F', '/', ':', '"', '<', '>', '|', '*', '?'}) special[static_cast<unsigned char>(c)] = true;
  }
};
constexpr SpecialBytes kSpecial;

// Whether the component holds only plain single-byte characters: most do, and the loop
// below need not look at them one character at a time.
bool PlainComponent(const std::string& path, Span span, const LeadBytes& leadBytes) {
  if (leadBytes.Any()) return false;
  for (std::size_t at = span.begin; at < span.end; ++at) {
    if (kSpecial.special[static_cast<unsigned char>(path[at])]) return false;
  }
  return true;
}

const char* ComponentFault(const std::string& path, Span span, bool wildcardsAllowed, const LeadBytes& leadBytes) {
  if (span.begin == span.end) return "an empty component";
  if (PlainComponent(path, span, leadBytes)) return EndFault(path, span, span.end - 1);
  // The last character, when it is a single byte (a double-byte one ends in no dot or blank).
  std::size_t lastSingle = std::string::npos;
  for (std::size_t at = span.begin, next; at < span.end; at = next) {
    next = NextCharacter(path, at, leadBytes);
    lastSingle = std::string::npos;
    // A lead byte that stands alone at the end has no character to make with the next one.
    if (next == at + 1 && leadBytes(path[at])) return "a broken double-byte character";
    if (next > at + 1) continue;  // a double-byte character: its second byte is no separator
    lastSingle = at;
    const char c = path[at];
    if (IsControl(c)) return "a control character";
    if (c == '/') return "a \"/\"";
    if (c == ':') return "a \":\" after the drive's";
    if (c == '"' || c == '<' || c == '>' || c == '|') return "a character no name can hold";
    if ((c == '*' || c == '?') && !wildcardsAllowed) return "a wildcard outside the last component";
  }
  return EndFault(path, span, lastSingle);
}

}  // namespace

const char* PathFormFault(const std::string& path, PathKind kind, const LeadBytes& leadBytes) {
  if (path.find('\0') != std::string::npos) return "a NUL byte";
  std::size_t from = 0;
  std::size_t rootComponents = 0;  // the server and share of a network path
  if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == ':' && path[2] == '\\') {
    from = 3;
  } else if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
    if (path.compare(0, 4, "\\\\?\\") == 0 || path.compare(0, 4, "\\\\.\\") == 0) return "a device prefix";
    from = 2;
    rootComponents = 2;
  } else {
    return "not an absolute drive or network path";
  }

  std::vector<Span> components = SplitComponents(path, from, leadBytes);
  // A directory may end in one backslash; a drive root is "X:\" with nothing after it.
  const bool trailingBackslash = components.size() > 1 && components.back().begin == components.back().end;
  const bool driveRoot = rootComponents == 0 && path.size() == 3;
  const bool directory = kind == PathKind::kDirectory || kind == PathKind::kSubdirectory;
  if (driveRoot || trailingBackslash) {
    if (!directory) return driveRoot ? "a root names no file" : "a trailing backslash";
    components.pop_back();
  }
  if (components.size() < rootComponents) return "a network path without a share";
  if (kind != PathKind::kDirectory && components.size() == rootComponents) {
    return directory ? "a root is no directory an installation made" : "a root names no file";
  }
  for (std::size_t i = 0; i < components.size(); ++i) {
    const bool wildcards = kind == PathKind::kFilePattern && i + 1 == components.size() && i >= rootComponents;
    if (const char* fault = ComponentFault(path, components[i], wildcards, leadBytes)) return fault;
  }
  return nullptr;
}

const char* RegistryKeyFault(const std::string& key, const LeadBytes& leadBytes) {
  if (key.find('\0') != std::string::npos) return "a NUL byte";
  if (key.empty()) return "an empty key";
  for (const Span& component : SplitComponents(key, 0, leadBytes)) {
    if (component.begin == component.end) return "an empty component";
  }
  return nullptr;
}

bool HoldsNul(const std::string& name) { return name.find('\0') != std::string::npos; }

std::string FolderOfFile(const std::string& path, const LeadBytes& leadBytes) {
  const std::size_t last = FindLastCharacter(path, '\\', leadBytes);
  if (last == std::string::npos) return std::string();
  // "C:" alone is the drive's current directory, not its root.
  if (last == 2 && path[1] == ':') return path.substr(0, 3);
  return path.substr(0, last);
}

}  // namespace dellwyn
