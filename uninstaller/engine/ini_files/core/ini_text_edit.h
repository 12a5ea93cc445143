// What the system's private-profile write does to an INI file, done on the file's text: the
// INI restore composes the new file itself and writes it with writes it can check, as the
// system's profile functions report success for a write the disk had no room for (seen under
// Wine: the file left cut at the size it had, its last entries gone).
#pragma once

#include <string>
#include <vector>

#include "text/character_scan.h"
#include "engine/ini_files/core/ini_entries.h"

namespace dellwyn {

// `text` with the entry written, as the profile write leaves it, every other byte as it was:
// - sections ("[name]", blanks around the name ignored) and keys (the text before the first
//   "=", blanks around it ignored) are compared without regard to letter case; the first
//   section of the name and the first entry of the key in it are the ones meant; lines whose
//   first character is ";" are comments, never entries;
// - a value replaces the entry's line by "key=value" (the key spelled as the file spells it),
//   or, where the section has no such entry, goes on a new line after the section's last
//   line that is not blank; where the file has no such section, the section and its entry
//   are added at the end of the file;
// - without a value the entry's line (with its line end) goes; nothing else does, an empty
//   section included;
// - new lines end as the file's first line does (CR LF when it has none); a UTF-8 byte order
//   mark before the first line stays where it is.
std::string WithIniWrite(const std::string& text, const IniWrite& write, const LeadBytes& leadBytes);

// The same for writes in order.
std::string WithIniWrites(std::string text, const std::vector<IniWrite>& writes, const LeadBytes& leadBytes);

}  // namespace dellwyn
