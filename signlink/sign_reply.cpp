#include "sign_reply.h"

namespace signlink {

bool ReadSignReply(const ByteReader& readByte) {
  unsigned char reply[4] = {0, 0, 0, 0};
  for (int i = 0; i < 3; ++i) readByte(&reply[i]);
  if (reply[0] == 'N') readByte(&reply[3]);
  return reply[0] == 'A' && reply[1] == 'C' && reply[2] == 'K';
}

}  // namespace signlink
