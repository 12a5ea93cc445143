// signsim: plays LED signs on a serial line so the sign programmer can be tested against
// real bytes. See README.md.

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "device_link.h"
#include "event_log.h"
#include "line_loop.h"
#include "options.h"
#include "serial_line.h"
#include "simulator.h"
#include "tcp_listener.h"

namespace {

volatile std::sig_atomic_t stop_requested = 0;

void request_stop(int) { stop_requested = 1; }

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Stop signals stay blocked except while the loop waits, so one arriving between the loop's
// check and its wait is not lost. Returns the mask to wait with.
sigset_t install_stop_signals() {
  sigset_t stops;
  sigemptyset(&stops);
  struct sigaction action {};
  action.sa_handler = request_stop;
  sigemptyset(&action.sa_mask);
  for (int s : kStopSignals) {
    sigaddset(&stops, s);
    sigaction(s, &action, nullptr);
  }
  signal(SIGPIPE, SIG_IGN);
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &stops, &previous);
  for (int s : kStopSignals) sigdelset(&previous, s);
  return previous;
}

std::string joined(const std::vector<std::string>& ids) {
  std::string out;
  for (const std::string& id : ids) out += (out.empty() ? "" : ",") + id;
  return out;
}

int serve_serial_line(const signsim::Options& options, signsim::Simulator& simulator, const sigset_t& wait_mask) {
  using namespace signsim;
  std::string error;
  std::optional<SerialLine> line = options.tty_device.empty() ? SerialLine::open_pty(&error)
                                                              : SerialLine::open_tty(options.tty_device, &error);
  if (!line) {
    std::cerr << "signsim: " << error << '\n';
    return 1;
  }
  // The link appears last: whoever waits for it may start talking at once.
  if (!options.link_path.empty() && !publish_link(options.link_path, line->device(), &error)) {
    std::cerr << "signsim: " << error << '\n';
    return 1;
  }
  if (!options.quiet) {
    std::cout << "signsim: signs " << joined(options.ids) << " on " << line->device()
              << (options.link_path.empty() ? "" : " (link " + options.link_path + ")") << std::endl;
  }

  const LoopEnd end = run_line_loop(line->fd(), simulator, wait_mask, stop_requested, options.hang_up_after, &error);
  if (!options.link_path.empty()) withdraw_link(options.link_path, line->device());
  if (end == LoopEnd::Failed || end == LoopEnd::Closed) {
    std::cerr << "signsim: " << error << '\n';
    return 1;
  }
  if (end == LoopEnd::HangUp) {
    // Both ends of the pty go: whoever still has the device open finds it dead.
    line.reset();
    if (!options.quiet) std::cout << "signsim: the line was cut" << std::endl;
  }
  return 0;
}

// A second client while one carries the line, as a server that allows one: closed at once, or
// first told so in the words of serial device servers.
void refuse_client(int listen_fd, const std::string& how, signsim::Simulator& simulator) {
  const int other = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
  if (other < 0) return;
  simulator.connection("refused", signsim::monotonic_us());
  if (how == "in-use") {
    static const char kInUse[] = "Port already in use\r\n";
    const ssize_t ignored = send(other, kInUse, sizeof kInUse - 1, MSG_NOSIGNAL);
    (void)ignored;
  }
  close(other);
}

// Behind a network serial server: each connection in turn carries the line, and the signs keep
// whatever state the last one left, as a server's serial side does.
int serve_connections(const signsim::Options& options, signsim::Simulator& simulator, const sigset_t& wait_mask) {
  using namespace signsim;
  std::string error;
  const std::optional<TcpListener> listener = TcpListener::listen_on(options.tcp_address, &error);
  if (!listener) {
    std::cerr << "signsim: " << error << '\n';
    return 1;
  }
  // The address appears last: whoever waits for it may connect at once.
  if (!options.address_file.empty() && !publish_file(options.address_file, listener->port_name() + "\n", &error)) {
    std::cerr << "signsim: " << error << '\n';
    return 1;
  }
  if (!options.quiet) {
    std::cout << "signsim: signs " << joined(options.ids) << " on " << listener->port_name() << std::endl;
  }
  int status = 0;
  for (;;) {
    const int connection = wait_for_connection(listener->fd(), wait_mask, stop_requested, &error);
    if (connection < 0) {
      if (!stop_requested) {
        std::cerr << "signsim: " << error << '\n';
        status = 1;
      }
      break;
    }
    simulator.connection("accepted", monotonic_us());
    const std::function<void()> refuse = [&] { refuse_client(listener->fd(), options.one_client, simulator); };
    const LoopEnd end = run_line_loop(connection, simulator, wait_mask, stop_requested, options.hang_up_after, &error,
                                      options.one_client.empty() ? -1 : listener->fd(), refuse);
    if (end == LoopEnd::HangUp) {
      // Dropped at once, with a reset, as a server that goes away mid-command: the sender's
      // next byte fails.
      const linger abort{1, 0};
      setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    close(connection);
    if (end == LoopEnd::Closed) continue;
    if (end == LoopEnd::Failed) {
      std::cerr << "signsim: " << error << '\n';
      status = 1;
    } else if (end == LoopEnd::HangUp && !options.quiet) {
      std::cout << "signsim: the connection was cut" << std::endl;
    }
    break;
  }
  if (!options.address_file.empty()) unlink(options.address_file.c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace signsim;

  std::string error;
  const std::optional<Options> options =
      parse_options(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) {
    std::cerr << "signsim: " << error << '\n' << usage_text();
    return 2;
  }
  if (options->help) {
    std::cout << usage_text();
    return 0;
  }

  const sigset_t wait_mask = install_stop_signals();

  std::ofstream log_stream;
  std::optional<EventLog> log;
  if (!options->log_path.empty()) {
    log_stream.open(options->log_path, std::ios::app | std::ios::binary);
    if (!log_stream) {
      std::cerr << "signsim: cannot open log " << options->log_path << '\n';
      return 1;
    }
    log.emplace(log_stream);
  }

  SimulatorSetup setup;
  setup.ids = options->ids;
  setup.default_reply = options->default_reply;
  setup.control_path = options->control_path;
  setup.state_path = options->state_path;
  Simulator simulator(setup, log ? &*log : nullptr, options->quiet ? nullptr : &std::cout,
                      &std::cerr);
  simulator.save_state();

  return options->tcp_address.empty() ? serve_serial_line(*options, simulator, wait_mask)
                                      : serve_connections(*options, simulator, wait_mask);
}
