// Shortcuts made through the shell link object.
#pragma once

#include <string>

#include "engine/components/core/shortcut_link.h"

namespace dellwyn {

// Makes the shortcut file `path` from `link`, creating the directories on its way. Every
// failure (COM, the link object, saving) is passed over.
void CreateShortcut(const std::string& path, const ShortcutLink& link);

}  // namespace dellwyn
