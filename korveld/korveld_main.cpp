// korveld: a small web service beside the signs' line, with a page for phones and a JSON API.
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "korveld_service.h"
#include "sender_exit_codes.h"
#include "service_options.h"
#include "sign_line_posix.h"
#include "token_file_posix.h"

namespace {

int Run(const std::vector<std::string>& args) {
  std::string error;
  const std::optional<korveld::ServiceOptions> options = korveld::ParseServiceOptions(args, &error);
  if (!options) {
    std::cerr << "korveld: " << error << "\n(korveld --help lists the options)\n";
    return korvelsend::kExitBadArgument;
  }
  if (options->help) {
    std::cout << korveld::UsageText();
    return korvelsend::kExitOk;
  }
  if (!korvelsend::MakeLinuxLine(options->port, &error)) {
    std::cerr << "korveld: " << error << "\n";
    return korvelsend::kExitBadArgument;
  }
  const std::string tokenPath =
      options->tokenFile.empty() ? korveld::DefaultTokenFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))
                                 : options->tokenFile;
  if (tokenPath.empty()) {
    std::cerr << "korveld: no token file: give --token-file (neither XDG_CONFIG_HOME nor HOME is set)\n";
    return korvelsend::kExitBadArgument;
  }
  const korveld::TokenFile token = korveld::LoadOrMakeToken(tokenPath);
  if (!token.error.empty()) {
    std::cerr << "korveld: " << token.error << "\n";
    return korvelsend::kExitFailure;
  }
  if (token.made) {
    // The only time the token is shown: it is never logged.
    std::cout << "korveld: a new token was made and kept in " << tokenPath << " (shown this once):\n"
              << "  " << token.token << std::endl;
  }

  // SIGINT and SIGTERM are taken by one thread of their own, which stops the service in order.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  korveld::Service service(*options, token.token, std::cout);
  const int port = service.Bind();
  if (port < 0) return korvelsend::kExitFailure;
  std::cout << "korveld: listening on http://" << korveld::UrlHost(options->listen.host, port) << "/ for the signs on "
            << options->port << std::endl;
  std::thread stopper([&service, stopSignals] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    service.Stop();
  });
  const bool served = service.Serve();
  service.Stop();
  // The stopper still waits when serving ended by itself: wake it.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  return served ? korvelsend::kExitOk : korvelsend::kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& failure) {
    std::cerr << "korveld: " << failure.what() << "\n";
    return korvelsend::kExitFailure;
  }
}
