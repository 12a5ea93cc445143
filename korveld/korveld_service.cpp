/*
 * Runs korveld's HTTP side: it serves the page, checks the token on every /api/ call, and turns
 * each action call into sender options that wait in one LineQueue for the line. An HTTP thread
 * parses the body in Act, submits the action through RunOnLine and blocks on a future until the
 * queue's worker has run Perform. Perform opens the line, runs the sender, records the outcome on
 * the SignBoard and logs one line. Status reads the board and the server's zone without going
 * through the queue. With --clock-daily, a thread of its own submits a clock action through the
 * same queue. Bind comes before Serve.
 */
#include "korveld_service.h"

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <future>
#include <sstream>

#include "access_token.h"
#include "message_pace.h"
#include "page_html.h"
#include "sender_exit_codes.h"
#include "sign_line_posix.h"
#include "zone_choices.h"

namespace korveld {
namespace {

const char kJson[] = "application/json";

// Enough for the 50 status requests a phone's page and a few scripts may send while actions
// wait for the line (each waiting action holds one).
const std::size_t kHttpThreads = 32;

// Only the first occurrence is replaced, and a missing placeholder leaves the text as it was. The
// placeholders include their quotes, so a quoted string in the page becomes a bare JSON array.
std::string Replaced(std::string text, const std::string& placeholder, const std::string& value) {
  const std::size_t at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), value);
  return text;
}

std::string SignList(const std::vector<int>& signs) {
  std::string list;
  for (int sign : signs) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d", sign);
    list += (list.empty() ? "" : ", ") + std::string(name);
  }
  return list;
}

// The HTTP library listens with a backlog of 5 connections: the sixth of many calls at once
// (a page's status beside a few scripts) was dropped by the system and retried by its client a
// second or more later. Once bound, the listening socket of `port` is given the system's most.
void RaiseListenBacklog(int port) {
  // Every open descriptor of the process is tried; those that are not listening sockets fail
  // getsockopt or report no SO_ACCEPTCONN, and are passed over.
  DIR* descriptors = opendir("/proc/self/fd");
  if (!descriptors) return;
  while (const dirent* entry = readdir(descriptors)) {
    const int fd = std::atoi(entry->d_name);
    if (fd <= 2 || fd == dirfd(descriptors)) continue;
    int listening = 0;
    socklen_t size = sizeof listening;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening) continue;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
    const int bound = address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                      : address.ss_family == AF_INET ? ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port)
                                                     : -1;
    // On Linux, calling listen again on a socket that is already listening sets its new backlog.
    // Every listening socket on that port, IPv4 or IPv6, is raised.
    if (bound == port) listen(fd, SOMAXCONN);
  }
  closedir(descriptors);
}

}  // namespace

Service::Service(const ServiceOptions& options, std::string token, std::ostream& log)
    : options_(options),
      token_(std::move(token)),
      log_(log),
      board_(options.port),
      server_(new httplib::Server),
      queue_(options.queue) {
  // The page is filled once, here, with the zone and character lists, and every GET / then sends
  // the same string.
  page_ = Replaced(Replaced(KorveldPageHtml(), "\"__KORVELD_ZONES__\"", ZoneChoicesJson()), "\"__KORVELD_CHARACTERS__\"",
                   CharacterChoicesJson());
  Routes();
  // The daily thread starts with the service, before Bind, and runs until Stop wakes it.
  if (options_.clockDaily) daily_ = std::thread([this] { DailyClock(); });
}

Service::~Service() {
  Stop();
  if (daily_.joinable()) daily_.join();
}

void Service::Log(const std::string& line) {
  // One mutex for every writer (the HTTP threads, the queue's worker and the daily thread) keeps
  // log lines whole.
  std::lock_guard<std::mutex> lock(logMutex_);
  log_ << "korveld: " << LocalTimeText(std::time(nullptr)) << " " << line << std::endl;
}

int Service::Bind() {
  const ListenAddress& listen = options_.listen;
  // With port 0 the library picks a free port and returns it, or -1. A given port is returned as
  // it is once bound, so the caller always learns the real port.
  const int port = listen.port == 0 ? server_->bind_to_any_port(listen.host)
                                    : (server_->bind_to_port(listen.host, listen.port) ? listen.port : -1);
  if (port < 0) {
    Log("cannot listen on " + UrlHost(listen.host, listen.port));
    return port;
  }
  RaiseListenBacklog(port);
  return port;
}

bool Service::Serve() { return server_->listen_after_bind(); }

void Service::Stop() {
  {
    std::lock_guard<std::mutex> lock(stopMutex_);
    // This is set under stopMutex_ so that the daily thread's wait, which checks it under the same
    // mutex, cannot miss the wake-up.
    stopping_ = true;
  }
  stopped_.notify_all();
  // The requests that wait for the line get their answer before the server ends its threads.
  queue_.Close();
  server_->stop();
}

void Service::Routes() {
  httplib::Server& server = *server_;
  server.new_task_queue = [] { return new httplib::ThreadPool(kHttpThreads); };
  server.set_payload_max_length(kMostBodyBytes);
  server.set_keep_alive_timeout(2);
  server.set_read_timeout(5);
  server.set_write_timeout(5);
  server.set_default_headers({{"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "no-store"}});

  // Every call of the API, reading ones too, needs the token: nothing reaches the line or
  // tells about it without.
  server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    // Paths outside /api/ go on unchecked. An /api/ call without the right token is answered here
    // with the 401 that Authorized filled in and never reaches a route, so an unknown /api/ path
    // also answers 401, not 404.
    if (request.path.rfind("/api/", 0) != 0 || Authorized(request, response)) return httplib::Server::HandlerResponse::Unhandled;
    return httplib::Server::HandlerResponse::Handled;
  });
  server.Get("/", [this](const httplib::Request&, httplib::Response& response) {
    // Everything the page needs is in it: no script, style or font from anywhere else.
    response.set_header("Content-Security-Policy",
                        "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                        "connect-src 'self'; img-src data:; base-uri 'none'; form-action 'none'; "
                        "frame-ancestors 'none'");
    response.set_content(page_, "text/html; charset=utf-8");
  });
  server.Post("/api/message", [this](const httplib::Request& q, httplib::Response& r) { Act(ActionKind::Message, q, r); });
  server.Post("/api/clock", [this](const httplib::Request& q, httplib::Response& r) { Act(ActionKind::Clock, q, r); });
  server.Post("/api/set-id", [this](const httplib::Request& q, httplib::Response& r) { Act(ActionKind::SetId, q, r); });
  server.Get("/api/status", [this](const httplib::Request&, httplib::Response& r) { Status(r); });

  server.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
    // A body already set by a handler is kept; only responses left without one get a JSON refusal
    // here.
    if (!response.body.empty()) return;
    std::string error = "no such call: " + request.method + " " + request.path;
    if (response.status == 413) error = "the body is over " + std::to_string(kMostBodyBytes) + " bytes";
    else if (response.status != 404) error = "the request cannot be taken (HTTP " + std::to_string(response.status) + ")";
    response.set_content(RefusalJson(korvelsend::kExitBadArgument, error), kJson);
  });
  server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
    response.status = 500;
    response.set_content(RefusalJson(korvelsend::kExitFailure, "the service failed on this request"), kJson);
  });
  // One line per request; never its headers, which carry the token.
  server.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
    Log(request.remote_addr + " " + request.method + " " + request.path + " " + std::to_string(response.status));
  });
}

bool Service::Authorized(const httplib::Request& request, httplib::Response& response) {
  if (AuthorizationNames(request.get_header_value("Authorization"), token_)) return true;
  response.status = 401;
  response.set_header("WWW-Authenticate", "Bearer realm=\"korveld\"");
  const std::string error = request.has_header("Authorization") ? "the token is wrong"
                                                                 : "no token: send \"Authorization: Bearer TOKEN\"";
  response.set_content(RefusalJson(korvelsend::kExitBadArgument, error), kJson);
  return false;
}

void Service::Act(ActionKind kind, const httplib::Request& request, httplib::Response& response) {
  const std::variant<ActionRequest, RequestProblem> parsed = ParseActionRequest(kind, request.body);
  if (const RequestProblem* problem = std::get_if<RequestProblem>(&parsed)) {
    response.status = 400;
    const std::string error = problem->field.empty() ? problem->message : problem->field + ": " + problem->message;
    response.set_content(RefusalJson(korvelsend::kExitBadArgument, error, problem->field), kJson);
    return;
  }
  korvelsend::SenderOptions options = std::get<ActionRequest>(parsed).options;
  // The port always comes from the service. For a message, the pace is the value of --pace, and
  // stays unset when none was given.
  options.port = options_.port;
  if (options.message) options.paceMs = options_.paceMs;
  const std::optional<ActionOutcome> outcome = RunOnLine(ActionName(kind), options);
  if (!outcome) {
    // An empty outcome, as when Submit refuses a full or closing queue, answers 503 with the
    // port-busy exit code.
    response.status = 503;
    response.set_content(RefusalJson(korvelsend::kExitPortBusy, "the line is busy: " + std::to_string(options_.queue) +
                                                                    " actions already wait for it; try again shortly"),
                         kJson);
    return;
  }
  response.status = HttpStatusFor(outcome->code);
  response.set_content(AnswerJson(*outcome), kJson);
}

std::optional<ActionOutcome> Service::RunOnLine(const std::string& name, const korvelsend::SenderOptions& options) {
  // The promise is shared because std::function needs a copyable callable and std::promise can
  // only be moved. The name and options are copied in for the worker thread.
  auto promise = std::make_shared<std::promise<ActionOutcome>>();
  std::future<ActionOutcome> outcome = promise->get_future();
  if (!queue_.Submit([this, promise, name, options] { promise->set_value(Perform(name, options)); })) {
    return std::nullopt;
  }
  try {
    // This HTTP thread blocks here until the worker has run the action and set the promise.
    return outcome.get();
  } catch (const std::future_error&) {
    return std::nullopt;  // the service stopped before the action's turn
  }
}

// This runs on the queue's worker thread, one action at a time, so the board and the log see the
// actions in the order they ran.
ActionOutcome Service::Perform(const std::string& name, const korvelsend::SenderOptions& options) {
  ActionOutcome outcome;
  std::ostringstream problems;
  std::string error;
  // The line is opened anew for each action and closed when `line` goes out of scope at the end of
  // Perform, so nothing holds it between actions.
  const std::unique_ptr<korvelsend::SignLine> line = korvelsend::MakeLinuxLine(options.port, &error);
  if (!line) {
    outcome.code = korvelsend::kExitBadArgument;
    outcome.problems = error;
  } else {
    outcome.code = korvelsend::RunSender(options, korvelsend::LinuxPace(), *line, clock_, problems, &outcome.signs);
    outcome.problems = problems.str();
  }
  board_.Record(name.c_str(), outcome, LocalTimeText(std::time(nullptr)));

  // For instance "message to sign 01, 03: 01 <result>; 03 <result>; exit code 0". A set-id is
  // logged as going to every sign, whatever the sign list says.
  std::string line_text = name + (options.newId ? " to every sign" : " to sign " + SignList(options.signs)) + ":";
  for (const korvelsend::SignReport& report : outcome.signs) {
    char sign[24];
    std::snprintf(sign, sizeof sign, " %02d ", report.sign);
    line_text += sign + std::string(ResultWord(report.result)) + ";";
  }
  line_text += " exit code " + std::to_string(outcome.code);
  const std::string words = ProblemsText(outcome.problems);
  if (!words.empty()) line_text += " (" + words + ")";
  Log(line_text);
  return outcome;
}

// The caller must hold zoneMutex_. The server zone is worked out again only when the local year
// changes, as on the first call of a new year.
const ServerZone& Service::ZoneNow() {
  const int year = LocalYear(std::time(nullptr));
  if (zoneYear_ != year) {
    zone_ = ServerZoneIn(year);
    zoneYear_ = year;
  }
  return zone_;
}

void Service::Status(httplib::Response& response) {
  nlohmann::json status;
  // The board's JSON strings are parsed back so that they nest as objects. The queue's Busy() is
  // passed as the line's "open" flag, along with the waiting count, and neither waits for the
  // line, so status answers while an action runs.
  status["line"] = nlohmann::json::parse(board_.LineJson(queue_.Busy(), queue_.Waiting()));
  status["signs"] = nlohmann::json::parse(board_.SignsJson());
  {
    std::lock_guard<std::mutex> lock(zoneMutex_);
    const ServerZone& zone = ZoneNow();
    status["server"] = {{"time", LocalTimeText(std::time(nullptr))},
                        {"zone", zone.zone},
                        {"dstStart", zone.dstStart},
                        {"dstEnd", zone.dstEnd}};
  }
  status["pace"] = signlink::DescribePace(options_.paceMs ? signlink::MessagePace::Fixed(*options_.paceMs)
                                                          : korvelsend::LinuxPace());
  if (options_.clockDaily) {
    char daily[32];
    std::snprintf(daily, sizeof daily, "%02d:%02d", options_.clockDaily->hour, options_.clockDaily->minute);
    status["clockDaily"] = daily;
  } else {
    status["clockDaily"] = nullptr;
  }
  response.set_content(status.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), kJson);
}

// Once a day at the hour given: the clocks of the signs named, in the server's own zone with
// this year's daylight-saving dates, through the same queue as every call.
void Service::DailyClock() {
  for (;;) {
    const long wait = SecondsUntil(*options_.clockDaily, LocalSecondsOfDay(std::time(nullptr)));
    {
      std::unique_lock<std::mutex> lock(stopMutex_);
      // wait_for returns the predicate, which is true only once Stop has set stopping_. On a
      // timeout it returns false, and the clock is set.
      if (stopped_.wait_for(lock, std::chrono::seconds(wait), [this] { return stopping_; })) return;
    }
    korvelsend::SenderOptions options;
    options.port = options_.port;
    options.clock = true;
    options.signs = options_.clockSigns;
    {
      std::lock_guard<std::mutex> lock(zoneMutex_);
      const ServerZone& zone = ZoneNow();
      options.zoneIndex = zone.zoneIndex;
      if (const auto start = korvelsend::ParseDaylightRow(zone.dstStart)) options.dstStart = *start;
      if (const auto end = korvelsend::ParseDaylightRow(zone.dstEnd)) options.dstEnd = *end;
    }
    if (!RunOnLine("daily clock", options)) Log("daily clock: the line is busy, the clock was not set");
    // Past the minute, so that a quick action does not run twice on the same day.
    std::unique_lock<std::mutex> lock(stopMutex_);
    if (stopped_.wait_for(lock, std::chrono::seconds(61), [this] { return stopping_; })) return;
  }
}

}  // namespace korveld
