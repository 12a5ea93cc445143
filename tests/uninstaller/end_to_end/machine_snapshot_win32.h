// Everything an uninstall of a story could touch, taken whole so that two moments can be
// compared byte for byte and key for key: every file and directory below the scratch area
// with its bytes, every key and value below the scratch keys (in both roots) and the launcher
// key, the SharedDLLs counts, the delayed moves of the next start, and the services.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dellwyn::testing {

// What was found, by a description of each thing ("file C:\...", "value HKLM\...\Key [Name]").
using MachineSnapshot = std::map<std::string, std::string>;

MachineSnapshot TakeSnapshot(const std::string& directory, const std::vector<std::string>& machineKeys,
                             const std::vector<std::string>& userKeys);

// The differences, one line each ("changed: ...", "gone: ...", "new: ..."); empty when equal.
std::vector<std::string> SnapshotDifferences(const MachineSnapshot& before, const MachineSnapshot& after);

// A snapshot kept in a file, for a helper program whose caller compares moments taken by
// different processes: one thing a line, its description, a tab, what it holds in hexadecimal.
bool SaveSnapshot(const MachineSnapshot& snapshot, const std::string& path);
// None when the file cannot be read or is not such a file.
std::optional<MachineSnapshot> LoadSnapshot(const std::string& path);

}  // namespace dellwyn::testing
