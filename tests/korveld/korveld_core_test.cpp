// The service's portable parts: requests read into the sender's options, answers, the token
// check, the command line, the queue of the line.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "access_token.h"
#include "action_answer.h"
#include "api_requests.h"
#include "european_characters.h"
#include "line_queue.h"
#include "sender_exit_codes.h"
#include "service_options.h"
#include "zone_choices.h"

namespace korveld {
namespace {

using namespace std::chrono_literals;

// What korvelsend's command line makes of the same request.
korvelsend::SenderOptions FromCommandLine(std::vector<std::string> args) {
  // Both sides get the same port, and Described leaves the port out, so the port cannot tell them
  // apart.
  args.insert(args.begin(), {"--port", "P"});
  std::string error;
  const std::optional<korvelsend::SenderOptions> options = korvelsend::ParseSenderOptions(args, &error);
  // A refused command line fails the test but still returns default options, so the comparison
  // that follows shows what differs.
  EXPECT_TRUE(options) << error;
  return options ? *options : korvelsend::SenderOptions();
}

// The options that decide the frames, as one comparable line.
std::string Described(const korvelsend::SenderOptions& o) {
  // Fields go out in one fixed order; an absent optional is written as "-", so absent and zero
  // stay distinct.
  std::string text = "signs";
  for (int sign : o.signs) text += " " + std::to_string(sign);
  text += "; message " + std::to_string(o.message) + " [" + o.messageText + "] speed " + std::to_string(o.speed);
  text += "; clock " + std::to_string(o.clock) + " h12 " + std::to_string(o.twelveHour);
  text += "; zone " + (o.zoneIndex ? std::to_string(*o.zoneIndex) : "-");
  if (o.time) {
    text += "; time " + std::to_string(o.time->date.year) + "-" + std::to_string(o.time->date.month) + "-" +
            std::to_string(o.time->date.day) + " " + std::to_string(o.time->hour) + ":" + std::to_string(o.time->minute) +
            ":" + std::to_string(o.time->second);
  }
  // The start row comes first, then the end row, through one loop over their addresses.
  for (const korvelsend::DaylightRow* row : {&o.dstStart, &o.dstEnd}) {
    text += "; row " + (row->year ? std::to_string(*row->year) : "-") + " " + std::to_string(row->month) + " " +
            std::to_string(row->day) + " " + std::to_string(row->hour);
  }
  text += "; id " + (o.newId ? std::to_string(*o.newId) : "-");
  return text;
}

// Each call's body means what the same korvelsend options mean.
TEST(ApiRequestTest, BodiesMeanWhatKorvelsendsOptionsMean) {
  // Each body is paired with the arguments it must equal: a JSON list becomes a comma-joined
  // --sign, "all" stays "all", "clock": false adds nothing, a Clock call implies --clock, and "ff"
  // equals --set-id FF because the id is compared as a number.
  const struct {
    ActionKind kind;
    const char* body;
    std::vector<std::string> args;
  } cases[] = {
      {ActionKind::Message, R"({"text": "HELLO"})", {"--message", "HELLO"}},
      {ActionKind::Message, R"({"text": "A<U41>B", "signs": [3], "speed": 5})",
       {"--sign", "3", "--speed", "5", "--message", "A<U41>B"}},
      {ActionKind::Message, R"({"text": "HI", "signs": "all", "speed": 1})",
       {"--sign", "all", "--speed", "1", "--message", "HI"}},
      {ActionKind::Message,
       R"({"text": "HI", "signs": [2, 5], "clock": true, "time": "2024-07-15 12:00:30", "zone": "+5:30",
           "h12": true, "dstStart": "2024-03-31T02", "dstEnd": "2024"})",
       {"--sign", "2,5", "--message", "HI", "--clock", "--time", "2024-07-15 12:00:30", "--zone", "+5:30", "--12h",
        "--dst-start", "2024-03-31T02", "--dst-end", "2024"}},
      {ActionKind::Message, R"({"text": "HI", "clock": false})", {"--message", "HI"}},
      {ActionKind::Clock, R"({})", {"--clock"}},
      {ActionKind::Clock, R"({"signs": [6, 1], "zone": "UTC", "h12": false, "time": "2099-12-31T23:59"})",
       {"--sign", "6,1", "--clock", "--zone", "UTC", "--time", "2099-12-31T23:59"}},
      {ActionKind::SetId, R"({"id": "0A"})", {"--set-id", "0A"}},
      {ActionKind::SetId, R"({"id": "ff"})", {"--set-id", "FF"}},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseActionRequest(c.kind, c.body);
    // The streamed message is built only when the assertion fails, so std::get on the
    // RequestProblem is reached only when the parse did fail.
    ASSERT_TRUE(std::holds_alternative<ActionRequest>(parsed))
        << c.body << ": " << std::get<RequestProblem>(parsed).field << " " << std::get<RequestProblem>(parsed).message;
    const ActionRequest& request = std::get<ActionRequest>(parsed);
    EXPECT_EQ(request.kind, c.kind);
    // Comparing the descriptions covers every option that shapes the frames in one readable line.
    EXPECT_EQ(Described(request.options), Described(FromCommandLine(c.args))) << c.body;
  }
}

// A European character typed on a phone reaches the sign as the picker's marker would: one
// byte, counted five, as the window's editor counts a marker.
TEST(ApiRequestTest, TypedEuropeanCharactersBecomeMarkers) {
  // Each non-ASCII character becomes a <U..> marker with two hex digits, and marker text that was
  // typed as such passes through unchanged.
  const struct {
    const char* typed;
    const char* text;
  } cases[] = {
      {"GR\u00dcN", "GR<U1D>N"},
      {"\u00fc\u20ac\u1ef2\u00c3", "<U3B><U40><U1F><U00>"},
      {"PLAIN <U3B> ASCII", "PLAIN <U3B> ASCII"},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseActionRequest(ActionKind::Message, std::string(R"({"text": ")") + c.typed + "\"}");
    ASSERT_TRUE(std::holds_alternative<ActionRequest>(parsed)) << c.typed;
    EXPECT_EQ(std::get<ActionRequest>(parsed).options.messageText, c.text);
  }
  std::string bad;
  // A character outside the European set is refused, and the out-parameter names it in quotes,
  // with its code point.
  EXPECT_FALSE(TextWithMarkers("OK \u2713", &bad));
  EXPECT_EQ(bad, "\"\u2713\" (U+2713)");
  // A round trip over the whole set: each character's text maps to its own marker.
  for (int code = 0; code < kEuropeanCharacterCount; ++code) {
    EXPECT_EQ(TextWithMarkers(EuropeanCharacter(code), nullptr), EuropeanMarker(code)) << code;
  }
}

// Whatever is wrong with a body is named by its field, and nothing is taken.
TEST(ApiRequestTest, BadBodiesNameTheirField) {
  // Both texts are one over the 300 limit; the second is over only because its one European
  // character counts five.
  const std::string longText(301, 'X');
  const std::string longWithMarkers = std::string(296, 'X') + "\u00fc";  // 296 + 5
  // An empty field means the body as a whole was wrong (not JSON, or not an object); says is
  // matched as a substring of the message.
  const struct {
    ActionKind kind;
    std::string body;
    const char* field;
    // The cases pin down these rules: a text of only a line break is no message; zone and time are
    // refused unless clock is on; a Clock call takes no text; an id is two hex digits from 01 up,
    // given as a string; a SetId call takes no signs.
    const char* says;
  } cases[] = {
      {ActionKind::Message, "{\"text\": ", "", "not JSON"},
      {ActionKind::Message, "[1, 2]", "", "JSON object"},
      {ActionKind::Message, R"({"speed": 3})", "text", "no message"},
      {ActionKind::Message, R"({"text": ""})", "text", "no message"},
      {ActionKind::Message, R"({"text": "\r\n"})", "text", "no message"},
      {ActionKind::Message, R"({"text": 5})", "text", "string"},
      {ActionKind::Message, "{\"text\": \"" + longText + "\"}", "text", "the most is 300"},
      {ActionKind::Message, "{\"text\": \"" + longWithMarkers + "\"}", "text", "the most is 300"},
      {ActionKind::Message, R"({"text": "OK \u2713"})", "text", "U+2713"},
      {ActionKind::Message, R"({"text": "HI", "colour": "red"})", "colour", "unknown field"},
      {ActionKind::Message, R"({"text": "HI", "speed": 0})", "speed", "1 (slow) to 5"},
      {ActionKind::Message, R"({"text": "HI", "speed": 6})", "speed", "1 (slow) to 5"},
      {ActionKind::Message, R"({"text": "HI", "speed": 2.5})", "speed", "1 (slow) to 5"},
      {ActionKind::Message, R"({"text": "HI", "speed": "3"})", "speed", "1 (slow) to 5"},
      {ActionKind::Message, R"({"text": "HI", "signs": [7]})", "signs", "1 to 6"},
      {ActionKind::Message, R"({"text": "HI", "signs": [0]})", "signs", "1 to 6"},
      {ActionKind::Message, R"({"text": "HI", "signs": []})", "signs", "1 to 6"},
      {ActionKind::Message, R"({"text": "HI", "signs": [1, 1]})", "signs", "each sign once"},
      {ActionKind::Message, R"({"text": "HI", "signs": ["1"]})", "signs", "1 to 6"},
      {ActionKind::Message, R"({"text": "HI", "signs": "some"})", "signs", "1 to 6"},
      {ActionKind::Message, R"({"text": "HI", "clock": "yes"})", "clock", "true or false"},
      {ActionKind::Message, R"({"text": "HI", "zone": "+1"})", "zone", "belongs to the clock"},
      {ActionKind::Message, R"({"text": "HI", "clock": false, "time": "2024-01-01 00:00:00"})", "time",
       "belongs to the clock"},
      {ActionKind::Clock, R"({"text": "HI"})", "text", "unknown field"},
      {ActionKind::Clock, R"({"zone": "+1:15"})", "zone", "offset the signs know"},
      {ActionKind::Clock, R"({"zone": 1})", "zone", "offset the signs know"},
      {ActionKind::Clock, R"({"time": "2024-02-30 10:00:00"})", "time", "YYYY-MM-DD HH:MM:SS"},
      {ActionKind::Clock, R"({"time": "1999-12-31 10:00:00"})", "time", "YYYY-MM-DD HH:MM:SS"},
      {ActionKind::Clock, R"({"time": "2024-01-01 24:00:00"})", "time", "YYYY-MM-DD HH:MM:SS"},
      {ActionKind::Clock, R"({"dstStart": "2024-03-31T24"})", "dstStart", "YYYY-MM-DDTHH"},
      {ActionKind::Clock, R"({"dstEnd": "March"})", "dstEnd", "YYYY-MM-DDTHH"},
      {ActionKind::Clock, R"({"h12": 1})", "h12", "true or false"},
      {ActionKind::SetId, R"({})", "id", "01"},
      {ActionKind::SetId, R"({"id": "00"})", "id", "01"},
      {ActionKind::SetId, R"({"id": "100"})", "id", "01"},
      {ActionKind::SetId, R"({"id": "G1"})", "id", "01"},
      {ActionKind::SetId, R"({"id": 10})", "id", "01"},
      {ActionKind::SetId, R"({"id": "0A", "signs": [1]})", "signs", "unknown field"},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseActionRequest(c.kind, c.body);
    // Every bad body must be refused outright and never half-read into an ActionRequest.
    ASSERT_TRUE(std::holds_alternative<RequestProblem>(parsed)) << c.body;
    const RequestProblem& problem = std::get<RequestProblem>(parsed);
    EXPECT_EQ(problem.field, c.field) << c.body;
    EXPECT_NE(problem.message.find(c.says), std::string::npos) << c.body << ": " << problem.message;
  }
}

// Exit codes map onto HTTP statuses: a bad argument is 400; a port that cannot be opened, a busy
// port or an unknown server is 503; no answer is 504; an unexpected answer or a failed port is
// 502; and the general failure is 500.
TEST(ActionAnswerTest, StatusCodesAndSignWords) {
  const struct {
    int code;
    int status;
  } statuses[] = {
      {korvelsend::kExitOk, 200},           {korvelsend::kExitFailure, 500},
      {korvelsend::kExitBadArgument, 400},  {korvelsend::kExitPortCannotOpen, 503},
      {korvelsend::kExitPortBusy, 503},     {korvelsend::kExitNoAnswer, 504},
      {korvelsend::kExitUnexpectedAnswer, 502}, {korvelsend::kExitPortFailed, 502},
      {korvelsend::kExitUnknownServer, 503},
  };
  for (const auto& s : statuses) EXPECT_EQ(HttpStatusFor(s.code), s.status) << s.code;

  ActionOutcome outcome;
  outcome.code = korvelsend::kExitNoAnswer;
  // One sign is given each result, so every sign word in the answer appears.
  outcome.signs = {{1, korvelsend::SignResult::Acknowledged, "ACK"},
                   {2, korvelsend::SignResult::NoAnswer, ""},
                   {3, korvelsend::SignResult::OtherAnswer, "N\x01\xB7K"},
                   {4, korvelsend::SignResult::LineFailed, ""},
                   {5, korvelsend::SignResult::Sent, ""},
                   {6, korvelsend::SignResult::NotSent, ""}};
  outcome.problems = "korvelsend: sign 02 did not answer within 1.1 s\nkorvelsend: sign 03 answered \"N\\x01\\xB7K\" instead of ACK\n";
  // Keys come out in alphabetical order. answers holds only the sign with another answer, with its
  // odd bytes written as \x escapes. error joins the problem lines with "; ", without the
  // korvelsend prefix or the last newline. ok is false because the code is not kExitOk.
  EXPECT_EQ(AnswerJson(outcome),
            R"({"answers":{"3":"N\\x01\\xB7K"},"code":5,"error":"sign 02 did not answer within 1.1 s; sign 03 answered \"N\\x01\\xB7K\" instead of ACK","ok":false,)"
            R"("signs":{"1":"ACK","2":"no answer","3":"another answer","4":"line failed","5":"sent","6":"not sent"}})");
  // A refusal carries the field it blames, next to the same code and error keys.
  EXPECT_EQ(RefusalJson(2, "speed: give 1 (slow) to 5 (fast)", "speed"),
            R"j({"code":2,"error":"speed: give 1 (slow) to 5 (fast)","field":"speed","ok":false})j");
}

// The scheme word matches in any case, but exactly one blank must follow it, and the token must
// match exactly, case included, with nothing after it.
TEST(AccessTokenTest, OnlyTheBearerOfTheTokenIsLetIn) {
  const std::string token = "0123456789abcdef0123456789abcdef";
  const struct {
    std::string header;
    bool in;
  } cases[] = {
      {"Bearer " + token, true},
      {"bearer " + token, true},
      {"BEARER " + token, true},
      {"", false},
      {"Bearer", false},
      {"Bearer ", false},
      {"Bearer " + token.substr(0, 31), false},
      {"Bearer " + token + "0", false},
      {"Bearer " + token + " ", false},
      {"Bearer  " + token, false},
      {"Bearer 0123456789ABCDEF0123456789ABCDEF", false},
      {"Basic " + token, false},
      {token, false},
  };
  for (const auto& c : cases) EXPECT_EQ(AuthorizationNames(c.header, token), c.in) << "[" << c.header << "]";
  // An empty expected token lets no header through, not even one that carries an empty token.
  EXPECT_FALSE(AuthorizationNames("Bearer ", "")) << "no token lets no one in";

  // The 32-digit lowercase hex token is usable; a short one, or one with a blank in it, is not.
  EXPECT_TRUE(UsableToken(token));
  EXPECT_FALSE(UsableToken("short"));
  EXPECT_FALSE(UsableToken("0123456789abcdef 0123"));
  unsigned char bytes[16] = {0x00, 0x01, 0x7F, 0x80, 0xAB, 0xCD, 0xEF, 0xFF, 0, 0, 0, 0, 0, 0, 0x10, 0x9A};
  // Each of the 16 bytes becomes two lowercase hex digits with any leading zero kept, 32
  // characters in all.
  EXPECT_EQ(HexToken(bytes), "00017f80abcdefff000000000000109a");
}

TEST(ServiceOptionsTest, CommandLine) {
  std::string error;
  const auto defaults = ParseServiceOptions({"--port", "/dev/ttyUSB0"}, &error);
  ASSERT_TRUE(defaults) << error;
  EXPECT_EQ(defaults->listen.host, "127.0.0.1");
  EXPECT_EQ(defaults->listen.port, 8080);
  EXPECT_EQ(defaults->queue, 8u);
  EXPECT_FALSE(defaults->paceMs);
  EXPECT_FALSE(defaults->clockDaily);
  EXPECT_EQ(defaults->clockSigns, (std::vector<int>{1, 2, 3, 4, 5, 6}));

  // The --name=value form works too; a bracketed IPv6 listen address is stored without its
  // brackets, and port 0 is accepted.
  const auto all = ParseServiceOptions({"--port=socket://[fd00::7]:4001", "--listen", "[::1]:0", "--token-file", "/t",
                                        "--pace", "30", "--clock-daily", "03:05", "--clock-signs", "2,4", "--queue", "1"},
                                       &error);
  ASSERT_TRUE(all) << error;
  EXPECT_EQ(all->port, "socket://[fd00::7]:4001");
  EXPECT_EQ(all->listen.host, "::1");
  EXPECT_EQ(all->listen.port, 0);
  EXPECT_EQ(all->tokenFile, "/t");
  EXPECT_EQ(*all->paceMs, 30u);
  EXPECT_EQ(all->clockDaily->hour, 3);
  EXPECT_EQ(all->clockDaily->minute, 5);
  EXPECT_EQ(all->clockSigns, (std::vector<int>{2, 4}));
  EXPECT_EQ(all->queue, 1u);

  // A listen address needs both host and port, with IPv6 in brackets and the port at most 65535; a
  // pace of 0 or 101 is refused; the daily time needs a two-digit hour below 24; each error text
  // names what was wrong.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } bad[] = {
      {{}, "no port"},
      {{"--port", "P", "--listen", "8080"}, "bad --listen"},
      {{"--port", "P", "--listen", "::1:8080"}, "bad --listen"},
      {{"--port", "P", "--listen", "127.0.0.1:65536"}, "bad --listen"},
      {{"--port", "P", "--pace", "0"}, "bad pace"},
      {{"--port", "P", "--pace", "101"}, "bad pace"},
      {{"--port", "P", "--clock-daily", "24:00"}, "bad --clock-daily"},
      {{"--port", "P", "--clock-daily", "3:00"}, "bad --clock-daily"},
      {{"--port", "P", "--clock-signs", "7"}, "bad --clock-signs"},
      {{"--port", "P", "--queue", "0"}, "bad --queue"},
      {{"--port", "P", "--frobnicate"}, "unknown option --frobnicate"},
      {{"--port"}, "--port needs a value"},
  };
  for (const auto& c : bad) {
    EXPECT_FALSE(ParseServiceOptions(c.args, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(ServiceOptionsTest, AddressesTokenFileAndTheDailyWait) {
  // An IPv6 host is bracketed so that its colons do not run into the port's.
  EXPECT_EQ(UrlHost("127.0.0.1", 8080), "127.0.0.1:8080");
  EXPECT_EQ(UrlHost("::1", 8080), "[::1]:8080");
  // An absolute config directory is used; a relative one falls back to the home's .config, and
  // with neither the result is empty.
  EXPECT_EQ(DefaultTokenFile("/x/config", "/home/u"), "/x/config/korveld/token");
  EXPECT_EQ(DefaultTokenFile(nullptr, "/home/u"), "/home/u/.config/korveld/token");
  EXPECT_EQ(DefaultTokenFile("relative", "/home/u"), "/home/u/.config/korveld/token");
  EXPECT_EQ(DefaultTokenFile(nullptr, nullptr), "");
  const struct {
    int hour, minute;
    long now, wait;
  } waits[] = {
      {3, 0, 0, 3 * 3600},
      {3, 0, 3 * 3600 - 1, 1},
      {3, 0, 3 * 3600, 24 * 3600},
      {3, 0, 3 * 3600 + 1, 24 * 3600 - 1},
      {0, 0, 23 * 3600 + 59 * 60 + 59, 1},
      {23, 59, 0, 23 * 3600 + 59 * 60},
  };
  // The wait runs to the next time the clock shows hour:minute, with now in seconds since
  // midnight. At the very second it waits a full day, so 03:00 with now 10801 gives 86399.
  for (const auto& w : waits) EXPECT_EQ(SecondsUntil({w.hour, w.minute}, w.now), w.wait) << w.now;
}

TEST(ZoneChoicesTest, ZonesAsTheApiNamesThem) {
  const struct {
    int index;
    const char* value;
  } cases[] = {{0, "-12"}, {3, "-9:30"}, {15, "UTC"}, {16, "+1"}, {23, "+5:30"}, {24, "+5:45"}, {39, "+14"}};
  // Index 15 is UTC; half and three-quarter hours keep their minutes, and korvelsend reads each
  // value back to the same index.
  for (const auto& c : cases) {
    EXPECT_EQ(ZoneValue(c.index), c.value);
    EXPECT_EQ(korvelsend::ParseZone(c.value), c.index) << "korvelsend takes it back";
  }
}

// One action at a time, in the order they came; a full queue refuses, and closing it drops
// what waits and lets the running action end.
TEST(LineQueueTest, OneAtATimeInOrder) {
  // Capacity 2 counts waiting actions only: action 1 runs, 2 and 3 wait, and 4 is refused.
  LineQueue queue(2);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> running{0}, most{0};
  std::vector<int> order;
  std::mutex orderMutex;
  // Each action counts how many actions run at once and blocks until release, so most records the
  // peak, which must stay 1.
  auto action = [&](int n) {
    return [&, n] {
      const int now = ++running;
      if (now > most) most = now;
      released.wait();
      {
        std::lock_guard<std::mutex> lock(orderMutex);
        order.push_back(n);
      }
      --running;
    };
  };
  ASSERT_TRUE(queue.Submit(action(1)));
  // Waits up to a second for the worker to take action 1, so that it no longer counts as waiting.
  for (int i = 0; i < 200 && !queue.Busy(); ++i) std::this_thread::sleep_for(5ms);
  ASSERT_TRUE(queue.Busy());
  EXPECT_TRUE(queue.Submit(action(2)));
  EXPECT_TRUE(queue.Submit(action(3)));
  EXPECT_EQ(queue.Waiting(), 2u);
  EXPECT_FALSE(queue.Submit(action(4))) << "two wait already";
  release.set_value();
  // Allows up to two seconds for the queue to drain before the order is checked.
  for (int i = 0; i < 400 && (queue.Busy() || queue.Waiting()); ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(most, 1);

  LineQueue closing(4);
  std::promise<void> hold;
  std::shared_future<void> held = hold.get_future().share();
  std::atomic<bool> firstEnded{false}, secondRan{false};
  // The first action blocks until hold is set, so it is still running when Close is called.
  ASSERT_TRUE(closing.Submit([&] { held.wait(); firstEnded = true; }));
  for (int i = 0; i < 200 && !closing.Busy(); ++i) std::this_thread::sleep_for(5ms);
  auto dropped = std::make_shared<std::promise<int>>();
  std::future<int> droppedAnswer = dropped->get_future();
  // The queue holds the only promise: dropping the action breaks it.
  ASSERT_TRUE(closing.Submit([&secondRan, promise = std::move(dropped)] {
    secondRan = true;
    promise->set_value(1);
  }));
  // Released 50 ms later from another thread, while Close is already waiting on the running
  // action.
  std::thread releaser([&] {
    std::this_thread::sleep_for(50ms);
    hold.set_value();
  });
  // Close blocks until the running action ends, and drops action 2 without running it.
  closing.Close();
  releaser.join();
  EXPECT_TRUE(firstEnded) << "the action on the line ends before Close returns";
  EXPECT_FALSE(secondRan);
  EXPECT_THROW(droppedAnswer.get(), std::future_error) << "a dropped action's caller is told";
  // A closed queue refuses new actions.
  EXPECT_FALSE(closing.Submit([] {}));
}

}  // namespace
}  // namespace korveld
