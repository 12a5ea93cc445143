// The database engine's release over a fake registry: the use count in its three forms,
// counting down, and the removal of the last user with the question about the server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/components/core/database_engine.h"
#include "fake_component_machines.h"
#include "scripted_questions.h"

namespace dellwyn {
namespace {

using Type = RegistryData::Type;

// Builds data byte by byte, so registry data can hold zeros and bytes above 127.
std::string Bytes(std::initializer_list<unsigned char> bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(UseCountOf, ReadsDecimalTextAndFourByteNumbers) {
  struct Case {
    const char* name;
    RegistryData value;
    std::optional<long long> count;
  };
  // Text is read up to its first zero and must be a whole decimal number, with an optional sign
  // and nothing before or after it. DWORD and binary data count only at exactly four little-endian
  // bytes, so {0x02, 0x01, 0, 0} reads as 0x0102 = 258.
  const Case cases[] = {
      {"text", {Type::kString, std::string("3\0", 2)}, 3},
      {"text without its zero", {Type::kString, "12"}, 12},
      {"text with a sign", {Type::kString, std::string("+1\0", 3)}, 1},
      {"negative text", {Type::kString, std::string("-4\0", 3)}, -4},
      {"text with garbage after it", {Type::kString, std::string("3 users\0", 8)}, std::nullopt},
      {"text with a blank before it", {Type::kString, std::string(" 3\0", 3)}, std::nullopt},
      {"empty text", {Type::kString, std::string("\0", 1)}, std::nullopt},
      {"a sign alone", {Type::kString, "-"}, std::nullopt},
      {"text past the largest count", {Type::kString, "99999999999999999999"}, std::nullopt},
      {"text after the zero ignored", {Type::kString, std::string("2\0" "9", 3)}, 2},
      {"dword", {Type::kDword, Bytes({3, 0, 0, 0})}, 3},
      {"dword above 2^31", {Type::kDword, Bytes({0xFF, 0xFF, 0xFF, 0xFF})}, 4294967295LL},
      {"dword of two bytes", {Type::kDword, Bytes({3, 0})}, std::nullopt},
      {"binary of 4 bytes", {Type::kBinary, Bytes({0x02, 0x01, 0, 0})}, 0x0102},
      {"binary of 3 bytes", {Type::kBinary, Bytes({1, 0, 0})}, std::nullopt},
      {"binary of 8 bytes", {Type::kBinary, Bytes({1, 0, 0, 0, 0, 0, 0, 0})}, std::nullopt},
      {"another type", {Type::kOther, std::string("3\0", 2)}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.count, UseCountOf(c.value)) << c.name;
}

// A registry with the engine's keys, `useCount`, and a neighbour that must stay.
FakeDatabaseEngineMachine EngineInstalled(std::optional<RegistryData> useCount) {
  // Software\Borland holds only the engine's two trees, so removing them leaves it empty.
  // Software\BorlandTools begins with the same name and must outlive the removal all the same.
  FakeDatabaseEngineMachine machine;
  machine.keys = {"Software", "Software\\Borland", kDatabaseEngineKey,
                  std::string(kDatabaseEngineKey) + "\\Settings\\SYSTEM\\INIT", kDatabaseEngineLinksKey,
                  std::string(kDatabaseEngineLinksKey) + "\\Drivers", "Software\\BorlandTools"};
  machine.values[std::string(kDatabaseEngineKey) + "\\Settings\\SYSTEM\\INIT"]["LANGDRIVER"] = {Type::kString, "x"};
  machine.values["Software\\BorlandTools"]["Keep"] = {Type::kString, "x"};
  // With nullopt the count value is absent altogether, the case NoCountChangesNothing needs.
  if (useCount) machine.values[kDatabaseEngineKey][kUseCountValue] = *useCount;
  return machine;
}

std::optional<RegistryData> UseCount(FakeDatabaseEngineMachine& machine) {
  return machine.ReadMachineValue(kDatabaseEngineKey, kUseCountValue);
}

// The text "1" with its terminating zero: a count that says the engine has one user left.
const RegistryData kLastUser{Type::kString, std::string("1\0", 2)};

TEST(RemoveDatabaseEngine, AnotherUserLeftCountsDownAsText) {
  struct Case {
    RegistryData value;
    std::string written;
  };
  // Whatever form the count takes, it is written back as text one lower. The text "3" becomes "2"
  // and DWORD 2 becomes "1". Binary 0x2710, which is 10000, becomes "9999", and 0xFFFFFFFF, which
  // is 4294967295, becomes "4294967294".
  const Case cases[] = {
      {{Type::kString, std::string("3\0", 2)}, "2"},
      {{Type::kDword, Bytes({2, 0, 0, 0})}, "1"},
      {{Type::kBinary, Bytes({0x10, 0x27, 0, 0})}, "9999"},
      {{Type::kDword, Bytes({0xFF, 0xFF, 0xFF, 0xFF})}, "4294967294"},
  };
  for (const Case& c : cases) {
    FakeDatabaseEngineMachine machine = EngineInstalled(c.value);
    const std::set<std::string> keysBefore = machine.keys;
    ScriptedQuestions question({ServerAnswer::kAbort});
    EXPECT_EQ(0, RemoveDatabaseEngine(machine, question, false)) << c.written;
    const std::optional<RegistryData> written = UseCount(machine);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(Type::kString, written->type);
    EXPECT_EQ(c.written + std::string(1, '\0'), written->bytes);
    EXPECT_EQ(0, question.serverAsks);
    EXPECT_EQ(keysBefore, machine.keys);
  }
}

TEST(RemoveDatabaseEngine, NoCountChangesNothing) {
  // A count of zero, a negative count, unreadable text, a short binary value and a missing value:
  // none is a number of users that could be lowered.
  const std::optional<RegistryData> values[] = {
      RegistryData{Type::kString, std::string("0\0", 2)},
      RegistryData{Type::kString, std::string("-1\0", 3)},
      RegistryData{Type::kString, std::string("many\0", 5)},
      RegistryData{Type::kBinary, Bytes({1, 0, 0})},
      std::nullopt,  // no value
  };
  for (const std::optional<RegistryData>& value : values) {
    FakeDatabaseEngineMachine machine = EngineInstalled(value);
    const std::set<std::string> keysBefore = machine.keys;
    ScriptedQuestions question({ServerAnswer::kAbort});
    EXPECT_EQ(0, RemoveDatabaseEngine(machine, question, false));
    EXPECT_EQ(keysBefore, machine.keys);
    EXPECT_EQ(1u, machine.journal.size()) << "only the count is read";
    EXPECT_EQ(0, question.serverAsks);
  }
  FakeDatabaseEngineMachine noKey = EngineInstalled(kLastUser);
  // The count value stays in the fake's values, but its key is gone; the run must still stop after
  // one read and change nothing.
  noKey.keys.erase(kDatabaseEngineKey);
  ScriptedQuestions question({ServerAnswer::kAbort});
  EXPECT_EQ(0, RemoveDatabaseEngine(noKey, question, false));
  EXPECT_EQ(1u, noKey.journal.size());
}

TEST(RemoveDatabaseEngine, TheLastUserRemovesBothTreesAndTheEmptyParent) {
  FakeDatabaseEngineMachine machine = EngineInstalled(kLastUser);
  ScriptedQuestions question({ServerAnswer::kAbort});
  EXPECT_EQ(0, RemoveDatabaseEngine(machine, question, false));
  EXPECT_EQ(0, question.serverAsks);  // no server window
  // Both engine trees and the emptied Software\Borland are gone; only Software and the neighbour
  // remain, the neighbour with its value.
  EXPECT_EQ((std::set<std::string>{"Software", "Software\\BorlandTools"}), machine.keys);
  EXPECT_EQ(1u, machine.values.count("Software\\BorlandTools"));
}

TEST(RemoveDatabaseEngine, AParentThatHoldsMoreStays) {
  // Software\Borland must stay when it still holds either a sub-key of its own or a value.
  for (const bool subKey : {false, true}) {
    FakeDatabaseEngineMachine machine = EngineInstalled(RegistryData{Type::kDword, Bytes({1, 0, 0, 0})});
    if (subKey) {
      machine.keys.insert("Software\\Borland\\Delphi");
    } else {
      machine.values["Software\\Borland"]["Owner"] = {Type::kString, "x"};
    }
    // No answers are scripted, because no question is expected to come up.
    ScriptedQuestions question(std::vector<ServerAnswer>{});
    EXPECT_EQ(0, RemoveDatabaseEngine(machine, question, false));
    EXPECT_EQ(1u, machine.keys.count("Software\\Borland")) << subKey;
    EXPECT_EQ(0u, machine.keys.count(kDatabaseEngineKey)) << subKey;
    EXPECT_EQ(0u, machine.keys.count(kDatabaseEngineLinksKey)) << subKey;
  }
}

TEST(RemoveDatabaseEngine, TheRunningServerIsAskedAbout) {
  struct Case {
    const char* name;
    std::vector<bool> serverWindow;  // one answer per look
    std::vector<ServerAnswer> answers;
    int result;
    int asked;
    bool removed;
  };
  // Each look at the server window takes the next entry of serverWindow, and each question the
  // next answer. Abort gives 1 and keeps everything, while Ignore removes despite the running
  // server. Retry looks again, so when the window is gone after the first retry the engine is
  // removed without a second question, and only one question is asked.
  const Case cases[] = {
      {"abort", {true}, {ServerAnswer::kAbort}, 1, 1, false},
      {"ignore", {true}, {ServerAnswer::kIgnore}, 0, 1, true},
      {"retry while it runs, then abort",
       {true, true, true},
       {ServerAnswer::kRetry, ServerAnswer::kRetry, ServerAnswer::kAbort},
       1,
       3,
       false},
      {"retry after it stopped", {true, false}, {ServerAnswer::kRetry, ServerAnswer::kAbort}, 0, 1, true},
      // Nobody to ask (a silent run): the engine stays as it is and the removal goes on.
      {"left installed", {true}, {ServerAnswer::kLeaveInstalled}, 0, 1, false},
      {"retry, retry, ignore",
       {true},
       {ServerAnswer::kRetry, ServerAnswer::kRetry, ServerAnswer::kIgnore},
       0,
       3,
       true},
  };
  for (const Case& c : cases) {
    FakeDatabaseEngineMachine machine = EngineInstalled(kLastUser);
    machine.serverWindow = c.serverWindow;
    ScriptedQuestions question(c.answers);
    EXPECT_EQ(c.result, RemoveDatabaseEngine(machine, question, false)) << c.name;
    EXPECT_EQ(c.asked, question.serverAsks) << c.name;
    // When the engine stays, its parent stays too, and its count keeps the same bytes, the last
    // user's "1".
    EXPECT_EQ(!c.removed, machine.keys.count(kDatabaseEngineKey) == 1) << c.name;
    EXPECT_EQ(!c.removed, machine.keys.count(kDatabaseEngineLinksKey) == 1) << c.name;
    EXPECT_EQ(!c.removed, machine.keys.count("Software\\Borland") == 1) << c.name;
    EXPECT_EQ(1u, machine.keys.count("Software\\BorlandTools")) << c.name;
    if (!c.removed) {
      const std::optional<RegistryData> count = UseCount(machine);
      ASSERT_TRUE(count.has_value()) << c.name;
      EXPECT_EQ(kLastUser.bytes, count->bytes) << c.name;
    }
  }
}

// A silent run asks nobody: a running server leaves the engine installed with its count, a
// stopped one lets it go.
TEST(RemoveDatabaseEngine, ASilentRunAsksNobody) {
  struct Case {
    const char* name;
    bool serverRuns;
    bool removed;
  };
  // The third argument makes the run silent, so the scripted Ignore is never used and only the
  // server window decides.
  for (const Case& c : {Case{"the server runs", true, false}, Case{"the server has stopped", false, true}}) {
    FakeDatabaseEngineMachine machine = EngineInstalled(kLastUser);
    machine.serverWindow = {c.serverRuns};
    ScriptedQuestions question({ServerAnswer::kIgnore});
    EXPECT_EQ(0, RemoveDatabaseEngine(machine, question, true)) << c.name;
    EXPECT_EQ(0, question.serverAsks) << c.name;
    EXPECT_EQ(!c.removed, machine.keys.count(kDatabaseEngineKey) == 1) << c.name;
    const std::optional<RegistryData> count = UseCount(machine);
    // A removed engine must leave no count, and a kept one the unchanged count of 1.
    EXPECT_EQ(!c.removed, count && count->bytes == kLastUser.bytes) << c.name;
  }
}

}  // namespace
}  // namespace dellwyn
