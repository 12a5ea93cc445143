// The web service: the page, the JSON API and the daily clock, in front of one line queue.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "action_answer.h"
#include "api_requests.h"
#include "line_queue.h"
#include "pc_clock_posix.h"
#include "server_zone_posix.h"
#include "service_options.h"
#include "sign_board.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace korveld {

// The most bytes a request's body may have: a 300-character message with every character
// written as a JSON escape fits several times over.
const std::size_t kMostBodyBytes = 8192;

class Service {
 public:
  Service(const ServiceOptions& options, std::string token, std::ostream& log);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Binds the listening address; the port taken, or -1 (with the reason logged).
  int Bind();
  // Serves until Stop(); false when serving failed.
  bool Serve();
  void Stop();

 private:
  void Routes();
  bool Authorized(const httplib::Request& request, httplib::Response& response);
  void Act(ActionKind kind, const httplib::Request& request, httplib::Response& response);
  void Status(httplib::Response& response);
  // Runs the action when its turn on the line comes; nothing when the queue is full.
  std::optional<ActionOutcome> RunOnLine(const std::string& name, const korvelsend::SenderOptions& options);
  ActionOutcome Perform(const std::string& name, const korvelsend::SenderOptions& options);
  void DailyClock();
  const ServerZone& ZoneNow();
  void Log(const std::string& line);

  const ServiceOptions options_;
  const std::string token_;
  std::ostream& log_;
  std::mutex logMutex_;
  const korvelsend::SystemClock clock_;
  SignBoard board_;
  std::string page_;
  std::unique_ptr<httplib::Server> server_;
  std::mutex zoneMutex_;
  int zoneYear_ = 0;
  ServerZone zone_;
  std::mutex stopMutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::thread daily_;
  // Last, so that it goes first: the action on the line ends before what it uses.
  LineQueue queue_;
};

}  // namespace korveld
