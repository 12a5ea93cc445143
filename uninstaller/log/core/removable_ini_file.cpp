#include "log/core/removable_ini_file.h"

#include "text/log_text.h"

namespace dellwyn {

const char* IniFileRemovalFault(const std::string& path, const LeadBytes& leadBytes) {
  const std::size_t last = FindLastCharacter(path, '\\', leadBytes);
  const std::string name = last == std::string::npos ? path : path.substr(last + 1);
  // Bytewise is enough: neither "." nor a letter begins a double-byte character, and "."
  // cannot be the second byte of one, so ".INI" at the end is always four characters.
  if (name.size() <= 4 || !EndsWithBytesIgnoringCase(name, ".INI")) return "not an INI file";
  for (const char* system : {"WIN.INI", "SYSTEM.INI", "CONTROL.INI", "PROGMAN.INI", "PROTOCOL.INI"}) {
    if (SameBytesIgnoringCase(name, system)) return "an INI file of the system's own";
  }
  return nullptr;
}

}  // namespace dellwyn
