// The programs the removal and the repair start: the log's own programs, the per-user
// manager, components that register themselves, and the installation programs a repair hands
// its lists to.
#pragma once

#include <string>

namespace dellwyn {

class Processes {
 public:
  virtual ~Processes() = default;

  // Changing: every call starts a program. There is no looking call.
  // Runs `program`, an existing file named by its full path (never a file found by a search),
  // with `arguments`, in its own folder, and waits for its end; the progress page shows the
  // latest line first, so that it names what is waited for. A program that does not start is
  // passed over.
  virtual void RunAndWait(const std::string& program, const std::string& arguments) = 0;
  // Starts a whole command line, shown normally, and does not wait.
  virtual void StartCommand(const std::string& commandLine) = 0;
};

// Holds the processes a wrapper passes its calls on to: the base of the journaling wrapper.
// It would pass the looking calls on, but Processes has none; the changing calls stay pure
// here: each wrapper implements them itself, so that a new changing call does not build until
// every wrapper has decided what to do with it (docs/uninstaller-structure.md).
class ForwardingProcesses : public Processes {
 public:
  explicit ForwardingProcesses(Processes& inner) : inner_(inner) {}

 protected:
  Processes& inner() { return inner_; }

 private:
  Processes& inner_;
};

}  // namespace dellwyn
