// What the removal of program-manager icons asks of the DDE client. The Win32 build talks
// to the program manager (or the shell standing in for it); tests answer from a table.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace dellwyn {

class DdeClient {
 public:
  virtual ~DdeClient() = default;

  // Looking.
  // True while the conversation is open.
  virtual bool Connected() const = 0;
  // The first `capacity` bytes (at most) of the text the server gives for `item` within
  // `timeoutMilliseconds`, as received; none when no data comes back.
  virtual std::optional<std::string> RequestText(const std::string& item, unsigned timeoutMilliseconds,
                                                 std::size_t capacity) = 0;

  // Changing: the commands, and the instance and conversation they go through.
  // Starts a client instance that fails every server transaction; false when refused.
  virtual bool Initialize() = 0;
  // Opens the one conversation with `service` on `topic`; false when no server answers.
  virtual bool Connect(const std::string& service, const std::string& topic) = 0;
  // Sends `command` with its terminating zero as an execute transaction. Whether the server
  // carried it out is not reported.
  virtual void Execute(const std::string& command, unsigned timeoutMilliseconds) = 0;
  // Ends the conversation, when there is one.
  virtual void Disconnect() = 0;
  // Releases the instance, when there is one.
  virtual void Uninitialize() = 0;
};

// Passes the looking calls on to another client: the base of the journaling wrapper. The
// changing calls stay pure here: each wrapper implements them itself, so that a new changing
// call does not build until every wrapper has decided what to do with it
// (docs/uninstaller-structure.md).
class ForwardingDdeClient : public DdeClient {
 public:
  explicit ForwardingDdeClient(DdeClient& inner) : inner_(inner) {}

  bool Connected() const override { return inner_.Connected(); }
  std::optional<std::string> RequestText(const std::string& item, unsigned timeoutMilliseconds,
                                         std::size_t capacity) override {
    return inner_.RequestText(item, timeoutMilliseconds, capacity);
  }

 protected:
  DdeClient& inner() { return inner_; }

 private:
  DdeClient& inner_;
};

}  // namespace dellwyn
