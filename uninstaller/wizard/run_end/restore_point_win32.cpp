/*
 * Begins and ends a system restore point through an entry that the system library exports, looked
 * up at run time. Begin loads the library, finds the entry and keeps the sequence number the
 * system returns. End hands that number back with the end event, then unloads the library whether
 * or not a point was begun. Only a Begin that returned true leaves anything for End to end.
 */
#include "wizard/run_end/restore_point_win32.h"

#include <srrestoreptapi.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "wizard/run_end/core/restore_point_text.h"
#include "engine/system/system_lead_bytes_win32.h"
#include "engine/system/system_library_win32.h"

namespace dellwyn {
namespace {

// The system reads these structures packed to single bytes; the sizes and offsets here are
// the ones its callers have always passed.
static_assert(sizeof(RESTOREPOINTINFOA) == 80, "RESTOREPOINTINFOA is packed");
static_assert(offsetof(RESTOREPOINTINFOA, dwRestorePtType) == 4, "RESTOREPOINTINFOA is packed");
static_assert(offsetof(RESTOREPOINTINFOA, llSequenceNumber) == 8, "RESTOREPOINTINFOA is packed");
static_assert(offsetof(RESTOREPOINTINFOA, szDescription) == 16, "RESTOREPOINTINFOA is packed");
static_assert(sizeof(RESTOREPOINTINFOA::szDescription) == kRestorePointDescriptionCapacity,
              "the description field holds 64 characters");
static_assert(sizeof(STATEMGRSTATUS) == 12, "STATEMGRSTATUS is packed");
static_assert(offsetof(STATEMGRSTATUS, llSequenceNumber) == 4, "STATEMGRSTATUS is packed");

// The end of an operation that was not cancelled passes no restore point type.
constexpr DWORD kNoRestorePointType = 0;

// Calls the system's "SRSetRestorePoint"; its sequence number goes into `sequenceNumber`.
bool SetRestorePoint(FARPROC entry, RESTOREPOINTINFOA& point, std::int64_t& sequenceNumber) {
  using Entry = BOOL(WINAPI*)(RESTOREPOINTINFOA*, STATEMGRSTATUS*);
  STATEMGRSTATUS status{};
  // The entry arrives as FARPROC; casting it through a plain function pointer type gives it the
  // signature the system expects.
  const bool done = reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(entry))(&point, &status) != FALSE;
  // The number is read even when the call failed; Begin keeps it only when the point was begun.
  sequenceNumber = status.llSequenceNumber;
  return done;
}

}  // namespace

// Destruction only unloads the library; ending a begun point is left to End.
RestorePoint::~RestorePoint() { Unload(); }

bool RestorePoint::Begin(const std::string& title) {
  // A library loaded by an earlier Begin is reused rather than loaded again.
  if (!library_) library_ = LoadSystemLibrary("SFC.DLL");
  if (!library_) return false;
  entry_ = GetProcAddress(library_, "SRSetRestorePoint");
  if (!entry_) return false;

  RESTOREPOINTINFOA point{};
  point.dwEventType = BEGIN_SYSTEM_CHANGE;
  point.dwRestorePtType = APPLICATION_INSTALL;
  // Cut to leave room for the terminator, which the zeroed field already holds.
  const std::string description = RestorePointDescription(title, SystemLeadBytes());
  // The description already fits in 63 bytes; the min only keeps the copy inside the field.
  std::memcpy(point.szDescription, description.data(),
              std::min(description.size(), sizeof point.szDescription - 1));
  std::int64_t sequenceNumber = 0;
  begun_ = SetRestorePoint(entry_, point, sequenceNumber);
  if (begun_) sequenceNumber_ = sequenceNumber;
  return begun_;
}

void RestorePoint::End(bool cancelled) {
  if (begun_ && entry_) {
    RESTOREPOINTINFOA point{};
    point.dwEventType = END_SYSTEM_CHANGE;
    point.dwRestorePtType = cancelled ? CANCELLED_OPERATION : kNoRestorePointType;
    point.llSequenceNumber = sequenceNumber_;
    std::int64_t ignored = 0;
    SetRestorePoint(entry_, point, ignored);
  }
  begun_ = false;
  Unload();
}

void RestorePoint::Unload() {
  if (library_) FreeLibrary(library_);
  library_ = nullptr;
  entry_ = nullptr;
}

}  // namespace dellwyn
