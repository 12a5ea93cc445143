#include "sign_reply.h"

namespace signlink {

SignReply ReadSignReplyBytes(const ByteReader& readByte) {
  unsigned char reply[4] = {0, 0, 0, 0};
  SignReply result;
  // A read that times out leaves its byte zero, so a late first byte cannot pass for "A".
  auto read = [&](int i) {
    if (readByte(&reply[i]) == 1) result.received += static_cast<char>(reply[i]);
  };
  for (int i = 0; i < 3; ++i) read(i);
  if (reply[0] == 'N') read(3);
  result.acknowledged = reply[0] == 'A' && reply[1] == 'C' && reply[2] == 'K';
  return result;
}

bool ReadSignReply(const ByteReader& readByte) { return ReadSignReplyBytes(readByte).acknowledged; }

}  // namespace signlink
