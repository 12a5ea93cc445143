// logdump's command line: the log, --message, --path on Linux, and --plan with --rollback or
// --repair on Windows.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "logdump_run.h"

namespace dellwyn {
namespace {

struct ArgumentCase {
  std::vector<std::string> arguments;
  bool pathOption;
  bool planOption;
  bool usable;
  std::optional<PlanKind> plan;
  bool messageOnly;
  std::string log;
};

TEST(LogDumpArguments, AreReadAsTheTableSays) {
  const ArgumentCase cases[] = {
      {{"C:\\A\\INSTALL.LOG"}, false, true, true, std::nullopt, false, "C:\\A\\INSTALL.LOG"},
      {{"--message", "L"}, false, true, true, std::nullopt, true, "L"},
      {{"--plan", "L"}, false, true, true, PlanKind::kUninstall, false, "L"},
      {{"L", "--plan", "--rollback"}, false, true, true, PlanKind::kRollback, false, "L"},
      {{"--repair", "--plan", "L"}, false, true, true, PlanKind::kRepair, false, "L"},
      // --rollback and --repair go with --plan, one of them only, and not with --message.
      {{"--rollback", "L"}, false, true, false, std::nullopt, false, ""},
      {{"--plan", "--rollback", "--repair", "L"}, false, true, false, std::nullopt, false, ""},
      {{"--plan", "--message", "L"}, false, true, false, std::nullopt, false, ""},
      // Linux has no machine to plan on; Windows has no --path.
      {{"--plan", "L"}, true, false, false, std::nullopt, false, ""},
      {{"--path", "C:\\X\\INSTALL.LOG", "L"}, false, true, false, std::nullopt, false, ""},
      {{"--plan"}, false, true, false, std::nullopt, false, ""},
      {{"--unknown", "L"}, false, true, false, std::nullopt, false, ""},
      {{"L", "M"}, false, true, false, std::nullopt, false, ""},
  };
  for (const ArgumentCase& c : cases) {
    std::vector<std::string> words = {"logdump"};
    words.insert(words.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    LogDumpArguments got;
    const bool usable =
        ParseLogDumpArguments(static_cast<int>(argv.size()), argv.data(), c.pathOption, c.planOption, got);
    std::string shown;
    for (const std::string& word : c.arguments) shown += word + " ";
    SCOPED_TRACE(shown);
    ASSERT_EQ(c.usable, usable);
    if (!usable) continue;
    EXPECT_EQ(c.plan, got.plan);
    EXPECT_EQ(c.messageOnly, got.messageOnly);
    EXPECT_EQ(c.log, got.log);
  }
}

}  // namespace
}  // namespace dellwyn
