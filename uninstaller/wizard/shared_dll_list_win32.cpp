#include "shared_dll_list_win32.h"

#include <vector>

#include "log_text.h"

namespace dellwyn {
namespace {

bool IsPlain(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0 || byte >= 0x80) return false;
  }
  return true;
}

}  // namespace

SharedDllList::~SharedDllList() {
  if (key_) RegCloseKey(key_);
}

bool SharedDllList::Open() {
  if (!tried_) {
    tried_ = true;
    if (RegOpenKeyExA(root_, keyPath_.c_str(), 0, KEY_QUERY_VALUE, &key_) != ERROR_SUCCESS) key_ = nullptr;
    if (key_ && RegQueryInfoKeyW(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values_, nullptr,
                                 nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      values_ = MAXDWORD;  // never read whole: every question is a query
    }
  }
  return key_ != nullptr;
}

// Read in wide characters: the ANSI names of values would turn characters the code page lacks
// into '?', a plain character.
void SharedDllList::ReadNames() {
  std::unordered_set<std::string> names;
  std::vector<wchar_t> name(512);
  DWORD index = 0;
  for (;;) {
    DWORD length = static_cast<DWORD>(name.size());
    const LONG result = RegEnumValueW(key_, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result == ERROR_MORE_DATA && name.size() < 32768) {
      name.resize(32768);  // past the longest name a value may have
      continue;
    }
    if (result != ERROR_SUCCESS) {
      values_ = MAXDWORD;  // not read whole after all: every question stays a query
      return;
    }
    bool plain = true;
    for (DWORD i = 0; i < length && plain; ++i) plain = name[i] != 0 && name[i] < 0x80;
    if (plain) {
      names.insert(FoldedCopy(std::string(name.begin(), name.begin() + length)));
    } else {
      anyOtherName_ = true;
    }
    ++index;
  }
  plainNames_ = std::move(names);
  read_ = true;
}

bool SharedDllList::Names(const std::string& path) {
  if (!Open()) return false;
  if (!read_ && values_ != MAXDWORD && ++asked_ > values_) ReadNames();
  if (read_ && IsPlain(path)) {
    if (plainNames_.count(FoldedCopy(path)) > 0) return true;
    if (!anyOtherName_) return false;
  }
  return RegQueryValueExA(key_, path.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

}  // namespace dellwyn
