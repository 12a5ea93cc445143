// korvelsend on Linux: the sender over a POSIX tty or to a network serial server, with the
// PC's time by the TZ rules.
#include <iostream>
#include <string>
#include <vector>

#include "pc_clock_posix.h"
#include "sender_exit_codes.h"
#include "sender_main.h"
#include "sign_line_posix.h"

int main(int argc, char** argv) {
  try {
    const korvelsend::SystemClock clock;
    return korvelsend::SenderMain(std::vector<std::string>(argv + 1, argv + argc), korvelsend::MakeLinuxLine, clock,
                                  korvelsend::LinuxPace(), std::cin, std::cout, std::cerr);
  } catch (const std::exception& failure) {
    std::cerr << "korvelsend: " << failure.what() << "\n";
    return korvelsend::kExitFailure;
  }
}
