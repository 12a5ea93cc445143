#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/components/core/dde_client.h"
#include "text/log_text.h"

namespace dellwyn {

// A program manager fake for the icon removal away from Windows: it answers requests
// from `replies` (item names compared without regard to case, as DDE does) and records every
// call it gets, in order, as one line each, so tests compare whole conversations.
class FakeDdeClient : public DdeClient {
 public:
  bool initializeFails = false;
  bool serverAnswers = true;
  std::map<std::string, std::string> replies;  // item -> data as the server sends it
  std::vector<std::string> calls;               // e.g. "Request GROUPS 5000", "Execute [DeleteItem(A)] 1000"
  std::vector<std::string> commands;            // the executed commands alone

  bool Initialize() override {
    calls.push_back("Initialize");
    return !initializeFails;
  }
  bool Connect(const std::string& service, const std::string& topic) override {
    calls.push_back("Connect " + service + " " + topic);
    connected_ = serverAnswers;
    return connected_;
  }
  bool Connected() const override { return connected_; }
  std::optional<std::string> RequestText(const std::string& item, unsigned timeoutMilliseconds,
                                         std::size_t capacity) override {
    calls.push_back("Request " + item + " " + std::to_string(timeoutMilliseconds));
    for (const auto& [name, data] : replies) {
      if (SameItem(name, item)) return data.substr(0, capacity);
    }
    return std::nullopt;
  }
  void Execute(const std::string& command, unsigned timeoutMilliseconds) override {
    calls.push_back("Execute " + command + " " + std::to_string(timeoutMilliseconds));
    commands.push_back(command);
  }
  void Disconnect() override {
    calls.push_back("Disconnect");
    connected_ = false;
  }
  void Uninitialize() override { calls.push_back("Uninitialize"); }

 private:
  static bool SameItem(const std::string& a, const std::string& b) { return FoldedCopy(a) == FoldedCopy(b); }
  bool connected_ = false;
};

}  // namespace dellwyn
