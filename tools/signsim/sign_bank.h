#pragma once

#include <string>
#include <vector>

#include "commands.h"

namespace signsim {

// What one sign holds. Values are kept as the wire carried them; empty means never set.
struct SignState {
  std::string id;  // two upper-case hex digits
  std::string message;
  std::string speed;
  std::string clock;  // 14 digits, YY WW MM DD hh mm ss
  std::string hour_format;
  std::string dst_start;
  std::string dst_end;
  std::string direction;
  std::string offset;

  bool operator==(const SignState& other) const;
};

struct ApplyResult {
  std::vector<std::string> signs;  // IDs (as they were on arrival) of the signs that took it
  bool reply_due = false;          // a time zone reached a sign, which answers on the line
};

// All signs sharing one line. Every sign sees every frame and picks what is meant for it.
class SignBank {
 public:
  explicit SignBank(const std::vector<std::string>& ids);

  ApplyResult apply(const Command& command);

  const std::vector<SignState>& signs() const { return signs_; }

 private:
  std::vector<SignState> signs_;
};

}  // namespace signsim
