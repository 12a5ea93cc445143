/*
 * Gives each uninstall method the lowercase name the action log writes for it.
 */
#include "engine/run/core/run_settings.h"

namespace dellwyn {

const char* NameOf(UninstallMethod method) {
  switch (method) {
    case UninstallMethod::kNone: return "none";
    case UninstallMethod::kAutomatic: return "automatic";
    case UninstallMethod::kCustom: return "custom";
    case UninstallMethod::kRepair: return "repair";
  }
  // Only a value outside the four enumerators gets here, and it gets an empty name.
  return "";
}

}  // namespace dellwyn
