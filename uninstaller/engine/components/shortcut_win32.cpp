#include "engine/components/shortcut_win32.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <vector>

#include "engine/system/path_helpers_win32.h"

namespace dellwyn {
namespace {

// A COM interface pointer, released when it goes.
template <typename Interface>
class ComPointer {
 public:
  ComPointer() = default;
  ~ComPointer() {
    if (pointer_) pointer_->Release();
  }
  ComPointer(const ComPointer&) = delete;
  ComPointer& operator=(const ComPointer&) = delete;

  Interface* operator->() const { return pointer_; }
  Interface** Out() { return &pointer_; }
  void** OutVoid() { return reinterpret_cast<void**>(&pointer_); }
  explicit operator bool() const { return pointer_ != nullptr; }

 private:
  Interface* pointer_ = nullptr;
};

// The shortcut's path in wide characters of the ANSI code page; a link path is at most
// MAX_PATH characters.
std::vector<wchar_t> WidePath(const std::string& path) {
  std::vector<wchar_t> wide(MAX_PATH, L'\0');
  const int written = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), MAX_PATH);
  if (written == 0) wide[MAX_PATH - 1] = L'\0';
  return wide;
}

void SaveLink(const std::string& path, const ShortcutLink& link) {
  ComPointer<IShellLinkA> shellLink;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, shellLink.OutVoid()))) {
    return;
  }
  ComPointer<IPersistFile> file;
  if (FAILED(shellLink->QueryInterface(IID_IPersistFile, file.OutVoid()))) return;
  shellLink->SetPath(link.target.c_str());
  shellLink->SetWorkingDirectory(link.workingDirectory.c_str());
  shellLink->SetIconLocation(link.iconFile.c_str(), link.iconIndex);
  shellLink->SetShowCmd(link.showCommand);
  // A hot key without its key (the low byte) would be no hot key at all.
  if ((link.hotKey & 0xFF) != 0) shellLink->SetHotkey(static_cast<WORD>(link.hotKey));
  shellLink->SetArguments(link.arguments.c_str());
  CreateDirectoryChain(path);
  file->Save(WidePath(path).data(), TRUE);
}

}  // namespace

void CreateShortcut(const std::string& path, const ShortcutLink& link) {
  if (FAILED(CoInitialize(nullptr))) return;
  SaveLink(path, link);
  CoUninitialize();
}

}  // namespace dellwyn
