/*
 * Reads a file's number on its volume from the native query that ntdll exports, and tells whether
 * a path is a link. The query's address is looked up once and kept. FileNumberOf gives nothing
 * when ntdll lacks the export or the query fails. ShownAsLink checks the attributes of the opened
 * handle first and then the path's own.
 */
#include "file_number_win32.h"

#include "system_library_win32.h"

namespace dellwyn {
namespace {

// From the system's native interface, which the Windows headers of this build do not declare.
struct IoStatusBlock {
  // The status and the pointer share storage, as the native block lays them out.
  union {
    LONG status;
    void* pointer;
  };
  ULONG_PTR information;
};
struct FileInternalInformation {
  LARGE_INTEGER indexNumber;
};
// The information class that fills FileInternalInformation.
constexpr int kFileInternalInformationClass = 6;
using QueryInformationFile = LONG(NTAPI*)(HANDLE, IoStatusBlock*, void*, ULONG, int);

}  // namespace

std::optional<std::uint64_t> FileNumberOf(HANDLE handle) {
  // The entry is resolved on the first call and kept for every later one. GetModuleHandleA does
  // not load ntdll; it only finds it when the process already has it.
  static const auto query = LibraryEntry<QueryInformationFile>(GetModuleHandleA("ntdll.dll"), "NtQueryInformationFile");
  if (!query) return std::nullopt;
  IoStatusBlock status{};
  FileInternalInformation information{};
  // A negative status is a failure in the native interface's convention.
  if (query(handle, &status, &information, sizeof information, kFileInternalInformationClass) < 0) return std::nullopt;
  return static_cast<std::uint64_t>(information.indexNumber.QuadPart);
}

bool ShownAsLink(DWORD openedAttributes, const std::string& path) {
  // A reparse attribute on the opened handle settles it. Otherwise the path's own attributes are
  // read, and a path whose attributes cannot be read counts as no link.
  if (openedAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return true;
  const DWORD pathAttributes = GetFileAttributesA(path.c_str());
  return pathAttributes != INVALID_FILE_ATTRIBUTES && (pathAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace dellwyn
