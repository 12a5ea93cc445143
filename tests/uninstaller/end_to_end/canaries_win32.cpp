/*
 * Lays out canaries and notes each one's state as read at that moment; Hit reads every noted item
 * again and names those that are gone or that differ. Only what this object created itself is
 * recorded in madeFiles_, madeDirectories_ and madeKeys_, because a directory or key that already
 * existed is not recorded. The destructor removes those files first, then the directories, then
 * the keys, so a canary left over by a failed test does not outlive the test.
 */
#include "canaries_win32.h"

#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <fstream>

#include "installation_layout_win32.h"

namespace dellwyn::testing {

// Every canary key gets a value of this name, noted as a canary of its own.
constexpr char kKeptValue[] = "Kept";

Canaries::~Canaries() {
  for (const std::string& path : madeFiles_) {
    // A read-only attribute would make DeleteFileA fail.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
  }
  // Walked innermost first, because RemoveDirectoryA fails on a directory that still holds one
  // made inside it.
  for (auto made = madeDirectories_.rbegin(); made != madeDirectories_.rend(); ++made) {
    RemoveDirectoryA(made->c_str());
  }
  for (auto made = madeKeys_.rbegin(); made != madeKeys_.rend(); ++made) {
    SHDeleteKeyA(installation::RootKeyOf(made->first), made->second.c_str());
  }
}

// ReadState gives no state for an item that is absent, so AsItIs can test for presence here.
void Canaries::Note(const Item& item) { canaries_.emplace_back(item, ReadState(item)); }

void Canaries::MakeDirectories(const std::string& path) {
  // The search starts past a drive root such as "C:\": for "C:\A\B" it makes "C:\A", then the
  // whole path when at is npos; CreateDirectoryA fails on ones that exist, so they are not
  // recorded.
  for (std::size_t at = path.find('\\', 3);; at = path.find('\\', at + 1)) {
    const std::string directory = path.substr(0, at);
    if (CreateDirectoryA(directory.c_str(), nullptr)) madeDirectories_.push_back(directory);
    if (at == std::string::npos) break;
  }
}

void Canaries::File(const std::string& path) {
  MakeDirectories(path.substr(0, path.rfind('\\')));
  {
    // The block closes the file before Note reads it, so the noted state includes what was
    // written.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << "canary: " << path << "\r\n";
    EXPECT_TRUE(file.good()) << "cannot write the canary " << path;
  }
  madeFiles_.push_back(path);
  Note(TheFile(path));
}

void Canaries::Directory(const std::string& path) {
  MakeDirectories(path);
  Note(TheDirectory(path));
}

void Canaries::Key(std::uint32_t root, const std::string& key) {
  // The same walk as MakeDirectories, over a key path with no drive part: "A\B" gives "A", then
  // "A\B".
  for (std::size_t at = key.find('\\');; at = key.find('\\', at + 1)) {
    const std::string path = key.substr(0, at);
    HKEY open;
    DWORD disposition = 0;
    // On failure ASSERT_EQ returns from Key, so the key is never noted.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(installation::RootKeyOf(root), path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &open, &disposition))
        << "cannot make the canary key " << path;
    // RegCreateKeyExA also opens an existing key; only a new one is removed later.
    if (disposition == REG_CREATED_NEW_KEY) madeKeys_.emplace_back(root, path);
    if (at == std::string::npos) {
      const std::string data = "canary: " + key;
      EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(open, kKeptValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                              static_cast<DWORD>(data.size() + 1)));
    }
    RegCloseKey(open);
    if (at == std::string::npos) break;
  }
  Note(TheKey(root, key));
  // Noting the value as well catches a removal of the value that leaves the key.
  Note(TheValue(root, key, kKeptValue));
}

void Canaries::AsItIs(const Item& item) {
  Note(item);
  EXPECT_TRUE(canaries_.back().second) << Describe(item) << " is not there to be a canary";
}

std::vector<std::string> Canaries::Hit() const {
  std::vector<std::string> hit;
  for (const auto& [item, laidOut] : canaries_) {
    const std::optional<State> now = ReadState(item);
    if (!now) {
      hit.push_back(Describe(item) + ": gone");
    } else if (laidOut && *now != *laidOut) {
      hit.push_back(Describe(item) + ": now " + Describe(item, now) + ", was " + Describe(item, laidOut));
    }
  }
  return hit;
}

}  // namespace dellwyn::testing
