// Shortening the path line of a progress text so that it fits its control.
#pragma once

#include <functional>
#include <string>

#include "text/character_scan.h"

namespace dellwyn {

// The width of a text as the control would draw it, in pixels.
using TextWidth = std::function<int(const std::string&)>;

// Shortens the path line of `text` in place until it is narrower than `availableWidth`.
// The path line is the text's second line (after the first line's CR or LF and any further
// line breaks), or the whole text when it has a single line. Components after the root are
// replaced by "..." from the left ("C:\...\Some App\file.exe"); when no component long
// enough is left, the end gives way one character per step and ends in "...". A line that
// cannot get any shorter (three characters) is left as it has become. Backslashes are found
// and characters cut as whole characters of the code page `leadBytes` describes.
void FitPathText(std::string& text, int availableWidth, const TextWidth& width,
                 const LeadBytes& leadBytes = LeadBytes());

// One shortening step on a path line; false when it cannot get shorter.
bool ShortenPathLine(std::string& line, const LeadBytes& leadBytes = LeadBytes());

}  // namespace dellwyn
