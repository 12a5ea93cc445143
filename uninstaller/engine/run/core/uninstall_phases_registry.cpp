// The phases over the registry and the shell: changed and created values, key trees,
// program-manager icons, the per-user application manager and the launcher's key.
#include "engine/registry/core/launcher_key.h"
#include "text/message_ids.h"
#include "engine/registry/core/registry_operations.h"
#include "engine/run/core/uninstall_pass.h"

namespace dellwyn {
namespace {

// The uninstall of everything (not a custom choice, not a rollback that leaves earlier
// installations) also ends what the installation registered about itself as a whole.
bool RemovesWholeInstallation(const UninstallPass& pass) {
  return (pass.automatic && !pass.rollback) || (pass.rollback && pass.log.latestInstallOffset == 0);
}

// The text of a string value up to its terminating zero.
std::string StringData(const RegistryValue& value) {
  const std::size_t end = value.data.find('\0');
  return end == std::string::npos ? value.data : value.data.substr(0, end);
}

// Whether a created value that the phase removes is there.
bool AnyCreatedValueLeft(UninstallPass& pass) {
  for (const RegValueItem& value : pass.log.regValues) {
    if (!pass.TakesPart(value.selected, value.lastInstall)) continue;
    if (pass.machines.registry.ReadValue(value.root, value.key, value.valueName)) return true;
  }
  return false;
}

}  // namespace

PhaseEnd RestoreChangedValues(UninstallPass& pass) {
  pass.ForEach(pass.log.regOldValues, RecordOrder::kLogOrder, kStopsOnCancel, [&](std::size_t i) {
    const RegOldValueItem& value = pass.log.regOldValues[i];
    if (!pass.TakesPart(value.selected, value.lastInstall)) return;
    pass.ShowCutLine(kEditingRegistryKeyText, value.key);
    // Putting the logged old data back deletes nothing, so protected keys take it too.
    const std::vector<std::string>& data = pass.rollback ? value.latestOldData : value.originalData;
    WriteRegValue(pass.machines.registry, value.root, value.type, value.key, value.valueName, data,
                  kExistingKeyOnly);
  });
  return PhaseEnd::kNext;
}

PhaseEnd RemoveCreatedValues(UninstallPass& pass) {
  // A value's key goes when the value leaves it empty. A tree removed later may empty it too,
  // which a whole run leaves alone: a run that takes up one that finished this phase does not
  // run it again over what the later phases left, unless a value it removes is there again
  // (the stop lost the registry's unsaved changes, this phase's and the later ones' alike).
  if (pass.progress.PhaseDone(pass.phaseName) && !AnyCreatedValueLeft(pass)) return PhaseEnd::kNext;
  // The last created first, so that keys made inside keys of the same installation empty
  // from the inside out.
  const bool finished =
      pass.ForEach(pass.log.regValues, RecordOrder::kLastToFirst, kStopsOnCancel, [&](std::size_t i) {
        const RegValueItem& value = pass.log.regValues[i];
        if (!pass.TakesPart(value.selected, value.lastInstall)) return;
        pass.ShowCutLine(kRemovingRegistryKeyText, value.key);
        RemoveCreatedRegValue(pass.machines.registry, value, pass.machines.leadBytes, pass.ownServices);
      });
  // (Not in Custom: a later run may choose more values.)
  if (finished && pass.automatic && !pass.log.regValues.empty()) pass.RecordPhaseDone();
  return PhaseEnd::kNext;
}

PhaseEnd RemoveRegistryTrees(UninstallPass& pass) {
  const bool finished =
      pass.ForEach(pass.log.regTrees, RecordOrder::kLastToFirst, kStopsOnCancel, [&](std::size_t i) {
        const RegTreeItem& tree = pass.log.regTrees[i];
        if (!pass.TakesPart(tree.selected, tree.lastInstall)) return;
        pass.ShowCutLine(kRemovingRegistryTreeText, tree.key);
        DeleteRegTree(pass.machines.registry, tree.key, tree.root, pass.machines.leadBytes, pass.ownServices);
      });
  return finished ? PhaseEnd::kNext : PhaseEnd::kToLauncherKey;
}

PhaseEnd RemoveIcons(UninstallPass& pass) {
  if (pass.Cancelled()) return PhaseEnd::kToLauncherKey;
  DdeClient& dde = pass.machines.dde;
  bool opened = false;
  const bool finished =
      pass.ForEach(pass.log.icons, RecordOrder::kLogOrder, kStopsOnCancel, [&](std::size_t i) {
        const IconItem& icon = pass.log.icons[i];
        // A rollback removes only the icons the latest installation added; otherwise the
        // installation numbers play no part.
        if (!(pass.automatic || icon.selected)) return;
        if (pass.rollback && icon.firstInstall != pass.threshold) return;
        if (!opened) {
          OpenProgramManager(dde, pass.groups);
          opened = true;
        }
        pass.ShowLine(kRemovingIconText, icon.name);
        RemoveIcon(dde, pass.groups, icon);
      });
  if (opened) {
    if (dde.Connected()) dde.Disconnect();
    pass.machines.host.ShowProgressText(std::nullopt);
    dde.Uninitialize();
  }
  return finished ? PhaseEnd::kNext : PhaseEnd::kToLauncherKey;
}

PhaseEnd CallPerUserManager(UninstallPass& pass) {
  if (pass.Cancelled() || !pass.log.perUserId || !RemovesWholeInstallation(pass)) return PhaseEnd::kNext;
  // Started once: the interrupted run may have started it already.
  if (pass.progress.ManagerStarted()) return PhaseEnd::kNext;
  const std::optional<RegistryValue> path =
      pass.machines.registry.ReadValue(kLocalMachine, kPerUserManagerKey, kPerUserManagerValue);
  if (!path) return PhaseEnd::kNext;
  const std::string manager = pass.machines.files.NormalizePath(StringData(*path), false);
  if (const std::optional<std::string> command = PerUserManagerCommand(manager, *pass.log.perUserId)) {
    // Recorded before it starts: it is started, never waited for, and must not be called twice.
    if (!pass.Recorded(pass.progress.RecordManagerStarted(), "call the per-user manager", manager)) {
      return PhaseEnd::kNext;
    }
    pass.machines.processes.StartCommand(*command);
  }
  return PhaseEnd::kNext;
}

PhaseEnd RemoveLauncherKey(UninstallPass& pass) {
  if (!RemovesWholeInstallation(pass)) return PhaseEnd::kNext;
  const std::string key = LauncherKeyPath(pass.machines.files.NormalizePath(pass.logPath, true));
  DeleteRegTree(pass.machines.registry, key, kLocalMachine, pass.machines.leadBytes);
  return PhaseEnd::kNext;
}

}  // namespace dellwyn
