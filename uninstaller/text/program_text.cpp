/*
 * Decides whether a log's command text may be run. It first rejects control characters. It then
 * looks for a prefix of the text that names a canonical file path, trying the cuts that
 * ProgramTextCuts lists, longest first.
 */
#include "text/program_text.h"

#include "text/canonical_path.h"

namespace dellwyn {

std::vector<std::size_t> ProgramTextCuts(const std::string& text) {
  std::vector<std::size_t> cuts{text.size()};
  // The loop stops before index 0: for "C:\A B\X.EXE /q" the cuts are the text's end, then the
  // blank before "/q", then the blank inside "A B".
  for (std::size_t cut = text.size(); cut-- > 1;) {
    if (text[cut] == ' ') cuts.push_back(cut);
  }
  return cuts;
}

bool CanBeProgram(const std::string& text, std::size_t cut, const LeadBytes& leadBytes) {
  return IsCanonicalPath(text.substr(0, cut), PathKind::kFile, leadBytes);
}

const char* ProgramTextFault(const std::string& text, const LeadBytes& leadBytes) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return "a control character in the command";
  }
  // Only a text with a backslash must prove that it holds a program path.
  if (FindCharacter(text, '\\', leadBytes) == std::string::npos) return nullptr;
  for (const std::size_t cut : ProgramTextCuts(text)) {
    // The first canonical cut is enough; which cut is the real program is left to the run.
    if (CanBeProgram(text, cut, leadBytes)) return nullptr;
  }
  return "no part of the command is a program path in canonical form";
}

}  // namespace dellwyn
