// The parts of the system's native file interface that the Windows headers of this build do
// not declare: opening relative to a folder's handle, listing through a handle, asking a handle
// about its file (and its name) and deleting through it. Found in ntdll.dll at run time;
// Windows 9x has none.
#pragma once

#include <windows.h>

#include "engine/system/system_library_win32.h"

namespace dellwyn::native {

struct IoStatusBlock {
  union {
    LONG status;
    void* pointer;
  };
  ULONG_PTR information;
};
struct UnicodeText {
  USHORT length;
  USHORT maximumLength;
  wchar_t* buffer;
};
struct ObjectAttributes {
  ULONG length;
  HANDLE rootDirectory;
  UnicodeText* objectName;
  ULONG attributes;
  void* securityDescriptor;
  void* securityQualityOfService;
};
struct BasicInformation {
  LARGE_INTEGER creationTime, lastAccessTime, lastWriteTime, changeTime;
  ULONG fileAttributes;
};
struct StandardInformation {
  LARGE_INTEGER allocationSize, endOfFile;
  ULONG numberOfLinks;
  BOOLEAN deletePending, directory;
};
// Followed by the rest of the name.
struct RenameInformation {
  BOOLEAN replaceIfExists;
  HANDLE rootDirectory;
  ULONG fileNameLength;
  wchar_t fileName[1];
};
struct IdBothDirectoryEntry {
  ULONG nextEntryOffset;
  ULONG fileIndex;
  LARGE_INTEGER creationTime, lastAccessTime, lastWriteTime, changeTime, endOfFile, allocationSize;
  ULONG fileAttributes;
  ULONG fileNameLength;
  ULONG eaSize;
  CCHAR shortNameLength;
  wchar_t shortName[12];
  LARGE_INTEGER fileId;
  wchar_t fileName[1];
};

using NtCreateFileCall = LONG(NTAPI*)(HANDLE*, ACCESS_MASK, ObjectAttributes*, IoStatusBlock*, LARGE_INTEGER*, ULONG,
                                      ULONG, ULONG, ULONG, void*, ULONG);
using NtQueryDirectoryFileCall = LONG(NTAPI*)(HANDLE, HANDLE, void*, void*, IoStatusBlock*, void*, ULONG, int, BOOLEAN,
                                              UnicodeText*, BOOLEAN);
using NtQueryInformationFileCall = LONG(NTAPI*)(HANDLE, IoStatusBlock*, void*, ULONG, int);
using NtSetInformationFileCall = LONG(NTAPI*)(HANDLE, IoStatusBlock*, void*, ULONG, int);
using NtQueryAttributesFileCall = LONG(NTAPI*)(ObjectAttributes*, BasicInformation*);
using NtQueryObjectCall = LONG(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);
using StatusToErrorCall = ULONG(NTAPI*)(LONG);

constexpr ULONG kCaseInsensitive = 0x40;  // OBJ_CASE_INSENSITIVE
constexpr ULONG kOpenExisting = 1;        // FILE_OPEN
constexpr ULONG kCreateNew = 2;           // FILE_CREATE
constexpr ULONG kDirectoryFile = 0x1;
constexpr ULONG kSynchronousIo = 0x20;  // FILE_SYNCHRONOUS_IO_NONALERT
constexpr ULONG kNonDirectoryFile = 0x40;
constexpr ULONG kOpenForBackup = 0x4000;
constexpr ULONG kOpenReparsePoint = 0x200000;
constexpr int kIdBothDirectoryInformation = 37;
constexpr int kBasicInformation = 4;
constexpr int kStandardInformation = 5;
constexpr int kRenameInformation = 10;
constexpr int kInternalInformation = 6;
constexpr int kDispositionInformation = 13;
constexpr int kObjectNameInformation = 1;  // for NtQueryObject: a UNICODE_STRING and the name after it

constexpr LONG kObjectNameNotFound = static_cast<LONG>(0xC0000034);
constexpr LONG kObjectPathNotFound = static_cast<LONG>(0xC000003A);
constexpr LONG kNoSuchFile = static_cast<LONG>(0xC000000F);
constexpr LONG kNoMoreFiles = static_cast<LONG>(0x80000006);
constexpr LONG kSharingViolation = static_cast<LONG>(0xC0000043);
constexpr LONG kFileLockConflict = static_cast<LONG>(0xC0000054);
constexpr LONG kAccessDenied = static_cast<LONG>(0xC0000022);
constexpr LONG kCannotDelete = static_cast<LONG>(0xC0000121);
constexpr LONG kFileIsADirectory = static_cast<LONG>(0xC00000BA);
constexpr LONG kDeletePending = static_cast<LONG>(0xC0000056);
constexpr LONG kNameCollision = static_cast<LONG>(0xC0000035);
// What a query whose answer does not fit its buffer may say.
constexpr LONG kBufferOverflow = static_cast<LONG>(0x80000005);
constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);
constexpr LONG kBufferTooSmall = static_cast<LONG>(0xC0000023);

struct NativeCalls {
  NtCreateFileCall create = nullptr;
  NtQueryDirectoryFileCall list = nullptr;
  NtQueryInformationFileCall query = nullptr;
  NtSetInformationFileCall set = nullptr;
  NtQueryAttributesFileCall attributes = nullptr;
  NtQueryObjectCall queryObject = nullptr;
  StatusToErrorCall toError = nullptr;
  // Whether an open goes on to what a link to a file leads to, whatever it is asked, while
  // neither listings nor attributes mark that link: so under Wine, whose ntdll says its version.
  bool opensThroughFileLinks = false;

  bool available() const { return create && list && query && set && attributes && queryObject && toError; }
};

inline const NativeCalls& Native() {
  static const NativeCalls calls = [] {
    NativeCalls found;
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (!ntdll) return found;
    found.create = LibraryEntry<NtCreateFileCall>(ntdll, "NtCreateFile");
    found.list = LibraryEntry<NtQueryDirectoryFileCall>(ntdll, "NtQueryDirectoryFile");
    found.query = LibraryEntry<NtQueryInformationFileCall>(ntdll, "NtQueryInformationFile");
    found.set = LibraryEntry<NtSetInformationFileCall>(ntdll, "NtSetInformationFile");
    found.attributes = LibraryEntry<NtQueryAttributesFileCall>(ntdll, "NtQueryAttributesFile");
    found.queryObject = LibraryEntry<NtQueryObjectCall>(ntdll, "NtQueryObject");
    found.toError = LibraryEntry<StatusToErrorCall>(ntdll, "RtlNtStatusToDosError");
    found.opensThroughFileLinks = GetProcAddress(ntdll, "wine_get_version") != nullptr;
    return found;
  }();
  return calls;
}

}  // namespace dellwyn::native
