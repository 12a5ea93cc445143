/*
 * Gives the core self-registration code its access to the running system. That covers the working
 * directory, short path forms, the progress line, reads at fixed offsets of a file, and loading a
 * library to call its exported entries by name. The file wrapper owns its handle and the library
 * wrapper owns its module, which it frees when it goes. The free SelfRegister at the end builds
 * this machine and a process runner around one view and hands both to the core SelfRegister.
 */
#include "engine/components/self_registration_win32.h"

#include <windows.h>

#include <utility>

#include "engine/system/open_by_path_win32.h"
#include "engine/system/path_helpers_win32.h"
#include "engine/programs/process_win32.h"
#include "engine/system/system_lead_bytes_win32.h"
#include "engine/system/system_library_win32.h"

namespace dellwyn {
namespace {

class Win32File : public RandomAccessFile {
 public:
  explicit Win32File(OwnedHandle file) : file_(std::move(file)) {}

  std::optional<std::string> ReadAt(std::uint32_t offset, std::size_t count) override {
    // The high part of the distance is 0, so `offset` acts as an unsigned 32-bit position.
    // INVALID_SET_FILE_POINTER can also be a real position, so only a set error code marks a
    // failure.
    LONG high = 0;
    if (SetFilePointer(file_.get(), static_cast<LONG>(offset), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR) {
      return std::nullopt;
    }
    std::string bytes(count, '\0');
    DWORD read = 0;
    // A short read, such as one that runs past the end of the file, counts as a failure.
    if (!ReadFile(file_.get(), bytes.data(), static_cast<DWORD>(count), &read, nullptr) || read != count) {
      return std::nullopt;
    }
    return bytes;
  }

 private:
  OwnedHandle file_;
};

class Win32Library : public LoadedLibrary {
 public:
  explicit Win32Library(HMODULE module) : module_(module) {}
  ~Win32Library() override { FreeLibrary(module_); }
  Win32Library(const Win32Library&) = delete;
  Win32Library& operator=(const Win32Library&) = delete;

  std::optional<std::int32_t> CallWithNullArgument(const char* name) override {
    // A name the library does not export gives a null entry and so returns nothing.
    const auto entry = Entry<HRESULT(WINAPI*)(void*)>(name);
    if (!entry) return std::nullopt;
    return entry(nullptr);
  }

  std::optional<std::int32_t> Call(const char* name) override {
    const auto entry = Entry<HRESULT(WINAPI*)()>(name);
    if (!entry) return std::nullopt;
    return entry();
  }

  bool CallProcedure(const char* name) override {
    const auto entry = Entry<void(WINAPI*)()>(name);
    if (!entry) return false;
    entry();
    return true;
  }

 private:
  template <typename Function>
  Function Entry(const char* name) const {
    // The result of GetProcAddress is passed through void* to reach the asked-for function type.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }

  HMODULE module_;
};

}  // namespace

// The name is qualified so that it calls the free function of the same name, not this member.
std::string Win32SelfRegistrationMachine::CurrentDirectory() { return dellwyn::CurrentDirectory(); }

void Win32SelfRegistrationMachine::ChangeDirectory(const std::string& directory) {
  SetCurrentDirectoryA(directory.c_str());
}

std::string Win32SelfRegistrationMachine::ShortPath(const std::string& path) {
  return NormalizedPath(path, kShortForm);
}

void Win32SelfRegistrationMachine::ShowProgress(const std::string& text) { view_.ShowFittedLine(text); }

std::unique_ptr<RandomAccessFile> Win32SelfRegistrationMachine::OpenForReading(const std::string& path) {
  OwnedHandle file = OpenFileToRead(path, OthersMay::kReadAndWrite);
  if (!file) return nullptr;
  return std::make_unique<Win32File>(std::move(file));
}

std::unique_ptr<LoadedLibrary> Win32SelfRegistrationMachine::LoadModule(const std::string& path) {
  const bool bareName = path.find_first_of("\\/:") == std::string::npos;
  // Only a bare name or a full path ("C:\..." or "\\server\...") is loaded. A relative path such
  // as "lib\x.dll" or "C:x.dll" returns nothing.
  const bool fullPath = path.size() > 2 && ((path[1] == ':' && path[2] == '\\') || path.compare(0, 2, "\\\\") == 0);
  if (!bareName && !fullPath) return nullptr;
  // Loading a component runs its code, and its registration entry may take a while.
  view_.ShowHeldBackLine();
  // A component's own libraries lie beside it: with the altered search path the loader looks
  // there first, not in the uninstaller's folder.
  const HMODULE module = bareName ? LoadSystemLibrary(path)
                                  : LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return nullptr;
  return std::make_unique<Win32Library>(module);
}

const LeadBytes& Win32SelfRegistrationMachine::PathLeadBytes() { return SystemLeadBytes(); }

void SelfRegister(const std::string& progressText, const std::string& path, bool registerRequest, ProgressView& view) {
  Win32SelfRegistrationMachine machine(view);
  Win32Processes processes(view);
  SelfRegister(machine, processes, progressText, path, registerRequest);
}

}  // namespace dellwyn
