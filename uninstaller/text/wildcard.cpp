#include "text/wildcard.h"

#include <vector>

#include "text/log_text.h"

namespace dellwyn {

bool MatchesWildcard(const std::string& name, const std::string& pattern) {
  if (pattern == "*.*") return true;
  const std::string text = FoldedCopy(name);
  const std::string wanted = FoldedCopy(pattern);
  // matches[j]: the first i characters of the name match the first j of the pattern; one
  // row per name length, so that a run of stars costs no backtracking.
  std::vector<bool> matches(wanted.size() + 1, false);
  matches[0] = true;
  for (std::size_t j = 1; j <= wanted.size() && wanted[j - 1] == '*'; ++j) matches[j] = true;
  for (const char c : text) {
    std::vector<bool> next(wanted.size() + 1, false);
    for (std::size_t j = 1; j <= wanted.size(); ++j) {
      const char p = wanted[j - 1];
      if (p == '*') {
        next[j] = next[j - 1] || matches[j];
      } else if (p == '?' || p == c) {
        next[j] = matches[j - 1];
      }
    }
    matches.swap(next);
  }
  return matches[wanted.size()];
}

}  // namespace dellwyn
