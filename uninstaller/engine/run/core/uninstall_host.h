// What the uninstall and the repair ask of the program around them beyond the machines: the
// progress page, waits, and the log file itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace dellwyn {

// What the uninstall asks of the program around it beyond the machines: the progress page,
// waits, the programs it starts, and the log file itself.
class UninstallHost {
 public:
  virtual ~UninstallHost() = default;

  // Looking.
  // The text of message `number` as the settings file may have translated it.
  virtual std::string MessageText(int number) = 0;
  // At most `count` bytes of the file from `offset`; none when it cannot be read.
  virtual std::optional<std::string> ReadFileAt(const std::string& path, std::uint64_t offset,
                                                std::size_t count) = 0;

  // Changing: the log file, and the progress page and the windows' messages.
  // Cuts the file to its first `size` bytes; false when that was not done.
  virtual bool CutFile(const std::string& path, std::uint64_t size) = 0;
  // Turns the wizard's final page into the progress page headed by message `headingMessage`
  // filled with the log's title (nothing without a wizard). False when the page was up
  // already (a second run in one process): nothing changes then.
  virtual bool ShowProgressPage(int headingMessage) = 0;
  // The bar starts over and goes through `total` steps.
  virtual void StartProgress(long total) = 0;
  // The bar moves one step on.
  virtual void AdvanceProgress() = 0;
  // Shows a progress line (none: only the bar) and lets waiting window messages run.
  virtual void ShowProgressText(const std::optional<std::string>& text) = 0;
  // Shows a progress line as ShowProgressText does, its path line shortened to the width of
  // the progress line when it is drawn: a line that is never drawn is never measured.
  virtual void ShowFittedProgressText(const std::string& text) = 0;
  // Shows what is still waiting to be shown: the last line and the bar.
  virtual void FlushProgress() = 0;
  // Keeps the windows alive for that long.
  virtual void PumpMessages(unsigned milliseconds) = 0;
};

// Passes the looking calls on to another host: the base of the journaling wrapper. The
// changing calls stay pure here: each wrapper implements them itself, so that a new changing
// call does not build until every wrapper has decided what to do with it
// (docs/uninstaller-structure.md).
class ForwardingUninstallHost : public UninstallHost {
 public:
  explicit ForwardingUninstallHost(UninstallHost& inner) : inner_(inner) {}

  std::string MessageText(int number) override { return inner_.MessageText(number); }
  std::optional<std::string> ReadFileAt(const std::string& path, std::uint64_t offset, std::size_t count) override {
    return inner_.ReadFileAt(path, offset, count);
  }

 protected:
  UninstallHost& inner() { return inner_; }

 private:
  UninstallHost& inner_;
};

// The bar's position, for hosts that keep it themselves.
struct ProgressCount {
  long done = 0;
  long total = 0;
};

}  // namespace dellwyn
