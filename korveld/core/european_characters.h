// The sixty-five accented letters and currency signs the signs show, as the window's character
// picker offers them: a marker "<Uxx>" in the text, one byte (127 + xx) on the wire.
#pragma once

#include <optional>
#include <string>

namespace korveld {

const int kEuropeanCharacterCount = 0x41;

// The character of picker code 0x00..0x40, as UTF-8 ("\xC3\xBC" for code 0x3B, ü).
const char* EuropeanCharacter(int code);

// The marker the picker writes for a code: "<U3B>".
std::string EuropeanMarker(int code);

// A text typed anywhere (a phone's keyboard, a script) in UTF-8, as the window's editor would
// hold it: every character the picker offers becomes its marker, so that it reaches the sign
// as its one byte and counts as the window counts it. Nothing when the text holds a character
// the signs do not have (its position in `badCharacter`, as "\"✓\" (U+2713)").
std::optional<std::string> TextWithMarkers(const std::string& utf8, std::string* badCharacter);

}  // namespace korveld
