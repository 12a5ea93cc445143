/*
 * Turns an API request's JSON body into korvelsend's SenderOptions. FieldsOf gives each action a
 * table from field name to a reader; ParseActionRequest walks the body's fields, refuses a name
 * missing from the table, lets the reader check and store the value, and then checks the fields an
 * action needs together. A refusal names the field at fault (empty for the body itself) and says
 * what would do.
 */
#include "api_requests.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>

#include "european_characters.h"

namespace korveld {
namespace {

using nlohmann::json;
using korvelsend::SenderOptions;

// Reads one field into the options; false, with the reason, when the value will not do.
using FieldReader = std::function<bool(const json& value, SenderOptions& options, std::string* why)>;

// Always false, so a reader can end with return Refuse(...).
bool Refuse(std::string* why, const std::string& text) {
  *why = text;
  return false;
}

bool ReadText(const json& value, SenderOptions& options, std::string* why) {
  if (!value.is_string()) return Refuse(why, "give the message as a string");
  std::string badCharacter;
  const std::optional<std::string> text = TextWithMarkers(value.get<std::string>(), &badCharacter);
  // No text means a character outside the signs' set, named through badCharacter.
  if (!text) {
    return Refuse(why, "the signs have no " + badCharacter +
                           "; they show ASCII and the European characters of the picker");
  }
  // The problem check runs on the marked-up text, so each European character weighs as its
  // five-character marker.
  const std::string problem = korvelsend::MessageTextProblem(*text);
  if (!problem.empty()) return Refuse(why, problem + " (a European character counts 5, as its <Uxx> marker)");
  options.message = true;
  options.messageText = *text;
  return true;
}

bool ReadSigns(const json& value, SenderOptions& options, std::string* why) {
  const char* const kHow = "give a list of signs 1 to 6, such as [1, 3], or \"all\"";
  std::string list;
  // Only the exact lower-case string "all" names every sign.
  if (value.is_string() && value.get<std::string>() == "all") {
    list = "all";
  } else if (value.is_array() && !value.empty()) {
    for (const json& sign : value) {
      if (!sign.is_number_integer()) return Refuse(why, kHow);
      const long long number = sign.get<long long>();
      if (number < 1 || number > 6) return Refuse(why, kHow);
      // [1, 3] becomes "1,3", so a JSON list passes the same checks as its string form in
      // ParseSignList.
      list += (list.empty() ? "" : ",") + std::to_string(number);
    }
  } else {
    return Refuse(why, kHow);
  }
  const std::optional<std::vector<int>> signs = korvelsend::ParseSignList(list);
  if (!signs) return Refuse(why, std::string(kHow) + ", each sign once");
  options.signs = *signs;
  return true;
}

bool ReadSpeed(const json& value, SenderOptions& options, std::string* why) {
  // The range is checked on a long long before get<int>, so a number beyond int is refused instead
  // of narrowed.
  if (!value.is_number_integer() || value.get<long long>() < korvelsend::kSlowestSpeed ||
      value.get<long long>() > korvelsend::kFastestSpeed) {
    return Refuse(why, "give 1 (slow) to 5 (fast)");
  }
  options.speed = value.get<int>();
  return true;
}

bool ReadFlag(const json& value, bool& flag, std::string* why) {
  if (!value.is_boolean()) return Refuse(why, "give true or false");
  flag = value.get<bool>();
  return true;
}

// A string field read by one of korvelsend's own parsers.
template <class Parsed>
FieldReader StringField(std::function<std::optional<Parsed>(const std::string&)> parse,
                        std::function<void(SenderOptions&, const Parsed&)> store, const std::string& how) {
  // parse, store and how are captured by value, since the reader outlives this call.
  return [parse, store, how](const json& value, SenderOptions& options, std::string* why) {
    if (!value.is_string()) return Refuse(why, how);
    const std::optional<Parsed> parsed = parse(value.get<std::string>());
    if (!parsed) return Refuse(why, how);
    store(options, *parsed);
    return true;
  };
}

// The readers are built once, at static initialisation.
const FieldReader kTime = StringField<korvelsend::LocalClockTime>(
    korvelsend::ParseLocalTime, [](SenderOptions& o, const korvelsend::LocalClockTime& t) { o.time = t; },
    "give the local time to send as \"YYYY-MM-DD HH:MM:SS\" (years 2000 to 2099)");
const FieldReader kZone = StringField<int>(
    korvelsend::ParseZone, [](SenderOptions& o, const int& zone) { o.zoneIndex = zone; },
    "give UTC or an offset the signs know, such as \"+1\", \"-4:30\" or \"+5:45\"");
const FieldReader kDstStart = StringField<korvelsend::DaylightRow>(
    korvelsend::ParseDaylightRow, [](SenderOptions& o, const korvelsend::DaylightRow& r) { o.dstStart = r; },
    "give \"YYYY-MM-DDTHH\" (the zone's local hour) or \"YYYY\" for none that year");
const FieldReader kDstEnd = StringField<korvelsend::DaylightRow>(
    korvelsend::ParseDaylightRow, [](SenderOptions& o, const korvelsend::DaylightRow& r) { o.dstEnd = r; },
    "give \"YYYY-MM-DDTHH\" (the zone's local hour) or \"YYYY\" for none that year");
const FieldReader kId = StringField<int>(
    korvelsend::ParseNewId, [](SenderOptions& o, const int& id) { o.newId = id; },
    "give the new ID as two hex digits, \"01\" to \"FF\"");

const FieldReader kClockFlag = [](const json& value, SenderOptions& options, std::string* why) {
  return ReadFlag(value, options.clock, why);
};
const FieldReader kTwelveHour = [](const json& value, SenderOptions& options, std::string* why) {
  return ReadFlag(value, options.twelveHour, why);
};

// The fields of the clock step, which a message carries only together with "clock": true.
const char* const kClockFields[] = {"time", "zone", "h12", "dstStart", "dstEnd"};

// The std::map keeps names sorted, so Known lists them alphabetically; a Clock request takes no
// "text" or "clock" field, a SetId request only "id".
std::map<std::string, FieldReader> FieldsOf(ActionKind kind) {
  switch (kind) {
    case ActionKind::Message:
      return {{"text", ReadText}, {"signs", ReadSigns}, {"speed", ReadSpeed}, {"clock", kClockFlag},
              {"time", kTime},    {"zone", kZone},      {"h12", kTwelveHour}, {"dstStart", kDstStart},
              {"dstEnd", kDstEnd}};
    case ActionKind::Clock:
      return {{"signs", ReadSigns}, {"time", kTime}, {"zone", kZone}, {"h12", kTwelveHour},
              {"dstStart", kDstStart}, {"dstEnd", kDstEnd}};
    case ActionKind::SetId:
      return {{"id", kId}};
  }
  return {};
}

std::string Known(const std::map<std::string, FieldReader>& fields) {
  std::string names;
  for (const auto& field : fields) names += (names.empty() ? "" : ", ") + field.first;
  return names;
}

}  // namespace

const char* ActionName(ActionKind kind) {
  switch (kind) {
    case ActionKind::Message: return "message";
    case ActionKind::Clock: return "clock";
    case ActionKind::SetId: return "set-id";
  }
  return "";
}

std::variant<ActionRequest, RequestProblem> ParseActionRequest(ActionKind kind, const std::string& body) {
  // With exceptions off, invalid JSON gives a discarded value instead of throwing.
  const json document = json::parse(body, nullptr, false);
  if (document.is_discarded()) return RequestProblem{"", "the body is not JSON"};
  if (!document.is_object()) return RequestProblem{"", "the body must be a JSON object"};

  ActionRequest request;
  request.kind = kind;
  // Preset for Clock so the clock step runs without a "clock" field; for a message only "clock":
  // true turns it on.
  request.options.clock = kind == ActionKind::Clock;
  const std::map<std::string, FieldReader> fields = FieldsOf(kind);
  // nlohmann::json keeps object keys sorted, so fields are read in key order and the
  // alphabetically first bad field is the one reported.
  for (const auto& item : document.items()) {
    const auto reader = fields.find(item.key());
    if (reader == fields.end()) {
      return RequestProblem{item.key(), "unknown field \"" + item.key() + "\"; the fields of /api/" +
                                            ActionName(kind) + " are " + Known(fields)};
    }
    std::string why;
    // Fields read before a refusal may already be stored, but the whole request is dropped with
    // it.
    if (!reader->second(item.value(), request.options, &why)) return RequestProblem{item.key(), why};
  }
  if (kind == ActionKind::Message) {
    if (!document.contains("text")) return RequestProblem{"text", "no message to transfer: give \"text\""};
    // Clock fields without "clock": true are refused, so {"text": "HI", "zone": "+1"} is refused
    // with field "zone".
    if (!request.options.clock) {
      for (const char* field : kClockFields) {
        if (document.contains(field)) {
          return RequestProblem{field, std::string(field) + " belongs to the clock: add \"clock\": true"};
        }
      }
    }
  }
  // newId is set only by the "id" reader, so an empty body is refused here for set-id.
  if (kind == ActionKind::SetId && !request.options.newId) return RequestProblem{"id", "give \"id\", \"01\" to \"FF\""};
  return request;
}

}  // namespace korveld
