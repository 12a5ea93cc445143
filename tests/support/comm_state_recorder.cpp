/*
 * Records the GetCommState and SetCommState calls this executable makes by pointing its import
 * address table entries for those two kernel32 functions at static hooks. Each hook calls the
 * saved real function, appends a CommStateCall to the active recorder and restores the last error.
 * The constructor finds both slots, refuses a second recorder and redirects them; the destructor
 * puts the saved pointers back. The file-scope `active` pointer is the state the hooks and the
 * recorder share.
 */
#include "comm_state_recorder.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace testing_support {
namespace {

// The hooks are static and have no `this`; they reach the recorder's saved pointers and call list
// through this pointer, which the constructor sets and the destructor clears.
CommStateRecorder* active = nullptr;

using CommStateFunction = BOOL(WINAPI*)(HANDLE, LPDCB);

// The slot in this program's import address table through which it calls `function` of
// kernel32.
void** ImportSlot(const char* function) {
  // GetModuleHandleA(nullptr) gives the executable's own image, so only calls made through the
  // executable's imports are seen, not those made from DLLs it loads.
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); library->Name;
       ++library) {
    if (_stricmp(reinterpret_cast<const char*>(base + library->Name), "kernel32.dll") != 0) continue;
    // OriginalFirstThunk lists the import names in the same order as the FirstThunk slots the
    // loader filled with addresses, so both are walked together and the slot at a name's index is
    // its address.
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      // An import by ordinal has no name to compare and is skipped.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0) {
        return reinterpret_cast<void**>(&slots->u1.Function);
      }
    }
  }
  throw std::runtime_error(std::string("this program does not import ") + function + " from kernel32");
}

// Points an import slot elsewhere and returns what it pointed at.
void* Redirect(void** slot, void* target) {
  DWORD protection = 0;
  // The slot is made writable, written, and then given back its old protection.
  if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection)) {
    throw std::runtime_error("the import table cannot be written");
  }
  void* previous = *slot;
  *slot = target;
  VirtualProtect(slot, sizeof *slot, protection, &protection);
  return previous;
}

// The DCB is zeroed when `line` is null, so a failed Get records zeros. The error is kept only for
// a failed call and is 0 otherwise.
CommStateCall Recorded(CommStateCall::Kind kind, HANDLE port, const DCB* line, BOOL result, DWORD error) {
  CommStateCall call;
  call.kind = kind;
  call.port = port;
  ZeroMemory(&call.line, sizeof call.line);
  if (line) call.line = *line;
  call.succeeded = result != FALSE;
  call.error = result ? 0 : error;
  return call;
}

}  // namespace

CommStateRecorder::CommStateRecorder() : getSlot_(ImportSlot("GetCommState")), setSlot_(ImportSlot("SetCommState")) {
  // A second recorder would save a hook as the "real" function, and that hook would then call
  // itself.
  if (active) throw std::logic_error("one CommStateRecorder at a time");
  realGet_ = Redirect(getSlot_, reinterpret_cast<void*>(&RecordingGet));
  realSet_ = Redirect(setSlot_, reinterpret_cast<void*>(&RecordingSet));
  active = this;
}

CommStateRecorder::~CommStateRecorder() {
  Redirect(getSlot_, realGet_);
  Redirect(setSlot_, realSet_);
  active = nullptr;
}

std::vector<CommStateCall> CommStateRecorder::CallsOn(HANDLE port) const {
  std::vector<CommStateCall> calls;
  for (const CommStateCall& call : calls_) {
    if (call.port == port) calls.push_back(call);
  }
  return calls;
}

BOOL WINAPI CommStateRecorder::RecordingGet(HANDLE port, LPDCB line) {
  // The last error is read right after the real call, because push_back may change it. It is set
  // again before returning, so the caller sees the system's error.
  const BOOL result = reinterpret_cast<CommStateFunction>(active->realGet_)(port, line);
  const DWORD error = GetLastError();
  active->calls_.push_back(Recorded(CommStateCall::Get, port, result ? line : nullptr, result, error));
  SetLastError(error);
  return result;
}

// The DCB is taken before the call: it is what the caller handed over, whatever the system does.
BOOL WINAPI CommStateRecorder::RecordingSet(HANDLE port, LPDCB line) {
  DCB handed;
  ZeroMemory(&handed, sizeof handed);
  if (line) handed = *line;
  const BOOL result = reinterpret_cast<CommStateFunction>(active->realSet_)(port, line);
  const DWORD error = GetLastError();
  active->calls_.push_back(Recorded(CommStateCall::Set, port, &handed, result, error));
  SetLastError(error);
  return result;
}

}  // namespace testing_support
