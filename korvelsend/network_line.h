// A sign's line to a network serial server, with the pauses of the platform's own line.
#pragma once

#include <string>
#include <utility>

#include "network_connection.h"
#include "network_port_name.h"
#include "sender_run.h"

namespace korvelsend {

// `PlatformLine` is the platform's SignLine base that keeps its pauses.
template <class PlatformLine>
class NetworkLine : public PlatformLine {
 public:
  explicit NetworkLine(NetworkPort port) : port_(std::move(port)) {}

  LineOpen Open(std::string* reason) override { return connection_.Open(port_, reason); }
  bool WriteByte(unsigned char value) override { return connection_.WriteByte(value); }
  int ReadByteBy(signlink::LinkClock::time_point deadline, unsigned char* target) override {
    return connection_.ReadByteBy(deadline, target);
  }
  void DiscardInput() override { connection_.DiscardInput(); }
  std::string FailureReason() const override { return connection_.Error(); }
  bool Close() override { return connection_.Close(); }

 private:
  NetworkPort port_;
  NetworkConnection connection_;
};

}  // namespace korvelsend
