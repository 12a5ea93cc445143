// The class library's message dialog: an icon, the text exactly as given, and one button
// "Yes" (not a system message box with OK).
#pragma once

#include <string>

namespace forms {

enum class DialogKind { Error, Information };

// Shows the dialog modally over the active window and returns IDYES (or IDCANCEL when it
// was closed with its close box or Escape).
int MessageDlgYes(const std::string& text, DialogKind kind);

}  // namespace forms
