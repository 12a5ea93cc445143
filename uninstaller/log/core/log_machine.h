#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace dellwyn {

// Bytes of an open file, read front to back.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `capacity` bytes into `buffer`; 0 at the end of the file.
  virtual std::size_t Read(char* buffer, std::size_t capacity) = 0;
  virtual std::uint64_t Size() const = 0;
};

// Everything the log reader asks of the machine it runs on. The Win32 build answers
// from the real system; tests and the host tools answer from a fake.
class LogMachine {
 public:
  virtual ~LogMachine() = default;

  // The file opened for reading, or nullptr when it cannot be opened.
  virtual std::unique_ptr<ByteSource> OpenForReading(const std::string& path) = 0;
  // True when the file or directory exists.
  virtual bool FileExists(const std::string& path) = 0;
  // The Windows and system directories, without a trailing backslash.
  virtual std::string WindowsDirectory() = 0;
  virtual std::string SystemDirectory() = 0;
  // True when drive "A:" or "B:" (letter 'A' or 'B') is a removable drive.
  virtual bool IsRemovableDrive(char letter) = 0;
  // True when the machine's shared-DLL list has a counter named `path`.
  virtual bool HasSharedDllCounter(const std::string& path) = 0;
  // The current user's "Start Menu" shell folder and the machine's "Common Start Menu";
  // none when the value is missing.
  virtual std::optional<std::string> UserStartMenu() = 0;
  virtual std::optional<std::string> CommonStartMenu() = 0;
  // True when the service control manager opens with read, write and execute access.
  virtual bool CanOpenServiceManager() = 0;
  // A text of the OEM character set in the ANSI character set.
  virtual std::string OemToAnsi(const std::string& text) = 0;
  // The path with each component in its short (8.3) or long form.
  virtual std::string NormalizePath(const std::string& path, bool longForm) = 0;
  // True when `byte` begins a double-byte character in the ANSI code page.
  virtual bool IsLeadByte(unsigned char byte) = 0;
  // What the directory is, however its path is spelled (short names, another drive mapping,
  // a link on the way): equal texts for one directory, different ones for two. None when it
  // cannot be opened.
  virtual std::optional<std::string> DirectoryIdentity(const std::string& path) = 0;
  // The directory's number on its volume, as a text: directories whose numbers differ are
  // different, and only those whose numbers agree need DirectoryIdentity, which can cost
  // much more to learn (the volume). None when it cannot be opened.
  virtual std::optional<std::string> DirectoryNumber(const std::string& path) = 0;
};

// What the reader shows while and after it reads: the loading window and the main window.
class LogReaderUi {
 public:
  virtual ~LogReaderUi() = default;
  // The reading moved on to byte `position` of the `size` bytes of the log: the loading
  // window's bar is redrawn now.
  virtual void ShowLoadingProgress(std::uint64_t position, std::uint64_t size) = 0;
  // The main window's caption becomes the log's title.
  virtual void SetMainCaption(const std::string& title) = 0;
  // Closes the loading window and shows message `textNumber` with caption `captionNumber`
  // in a box with only an OK button, owned by the main window.
  virtual void ShowFailure(int textNumber, int captionNumber) = 0;
  // A record of the log was left out of the model; `line` is its first line as written,
  // `reason` says why. The administrator's action log keeps it.
  virtual void NoteDropped(const std::string& line, const std::string& reason) = 0;
};

}  // namespace dellwyn
