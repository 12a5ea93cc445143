// File and registry helpers that the Wine benchmarks share for their scratch areas: a file
// written in one piece, a folder emptied, a key deleted with everything below it.
#pragma once

#include <windows.h>

#include <string>

namespace uninstall_bench {

bool WriteWholeFile(const std::string& path, const std::string& bytes);
bool PathExists(const std::string& path);
// Deletes everything inside `directory` (read-only files too); the directory itself stays.
void RemoveContents(const std::string& directory);
void DeleteKeyTree(HKEY root, const std::string& key);

}  // namespace uninstall_bench
