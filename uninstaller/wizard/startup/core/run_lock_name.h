// The name of the lock that lets one run of an installation go on at a time.
//
// Two runs of one log at once (a deployment tool that retries, a double click, a script on top
// of a scheduled task) would each run the removal programs and lower each shared count, and the
// second would take the first one's progress record, still being written, for the record of an
// interrupted run. So a run holds a lock named after the installation from before it reads the
// log to its end, and a run that finds it held changes nothing.
//
// The installation is named by what its log is, not by how its path is spelled: by the folder
// that holds the log, as the file system numbers it (through a handle, so "C:\PROGRA~1\APP",
// "c:\program files\app\." and a path through a link to it are one folder), and by the log's
// name in that folder, folded. Not by the log file's own number: a run stopped after it
// deleted the log leaves only its progress record, and the same command, run again, finishes
// from that record. That run must conflict with the run that deleted the log and may still be
// going on (it deletes the record after the log), and only the folder and the name are left to
// share with it: they are also exactly what the progress record's place is made of.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "text/character_scan.h"

namespace dellwyn {

// A folder as the file system numbers it: its volume's serial number and its file number.
struct FolderNumber {
  std::uint32_t volume = 0;
  std::uint64_t file = 0;
};

// What names a run's lock.
struct LockedInstallation {
  // The log's folder, through a handle; none where the folder cannot be opened (Windows 9x
  // cannot open folders at all).
  std::optional<FolderNumber> folder;
  // The folder's full path in long form: names the lock only when `folder` is none.
  std::string folderPath;
  // The log's name in its folder: as the folder lists it when the log is there, as given
  // otherwise (a log deleted by an earlier run).
  std::string logName;
};

// A full path cut at its last backslash into the folder and the name. The folder keeps its
// backslash only when it is a drive's or a share's root ("C:\", "\\server\share\"), which
// cannot be opened without it.
// Nothing when there is no backslash or no name after it.
struct LogPlace {
  std::string folder;
  std::string name;
};
std::optional<LogPlace> PlaceOfLog(const std::string& fullPath, const LeadBytes& leadBytes);

// The name with ASCII letters in upper case, whole characters at a time: the second byte of a
// double-byte character is never changed.
std::string FoldedName(const std::string& name, const LeadBytes& leadBytes);

// The lock's name, without a namespace: "Dellwyn.Installation.", the folder's volume and file
// number in hexadecimal (or "P" and a digest of its folded path), a dot and a digest of the
// log's folded name. No backslash (which would name a namespace) and never longer than 64
// characters, whatever the paths.
std::string RunLockName(const LockedInstallation& installation, const LeadBytes& leadBytes);

}  // namespace dellwyn
