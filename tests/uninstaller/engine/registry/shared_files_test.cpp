// Shared-file counts lowered in the SharedDLLs key, and the question for a file no program
// uses any more, against a registry in memory and answers from a list.
#include <gtest/gtest.h>

#include <string>

#include "fake_registry_machine.h"
#include "scripted_questions.h"
#include "log/core/install_log.h"
#include "engine/registry/core/registry_data.h"
#include "engine/registry/core/shared_files.h"

namespace dellwyn {
namespace {

using namespace std::string_literals;

const char kFile[] = "C:\\WINDOWS\\SYSTEM\\SHARED.DLL";

class SharedFiles : public ::testing::Test {
 protected:
  void SetCount(const RegistryValue& value) { registry.AddValue(kLocalMachine, kSharedDllsKey, kFile, value); }
  int Release(std::uint32_t counts) { return ReleaseSharedFile(registry, question, rules, answers, kFile, counts); }
  std::optional<RegistryValue> Count() const { return registry.Value(kLocalMachine, kSharedDllsKey, kFile); }

  FakeRegistryMachine registry;
  ScriptedQuestions question;
  SharedFileRules rules;  // the new shell, no rollback, not silent
  StandingAnswers answers;
};

TEST_F(SharedFiles, ACountStillAboveZeroIsWrittenBackAsANumber) {
  struct Case {
    RegistryValue count;
    std::uint32_t counts;
    bool rollback;
    std::uint32_t left;
  };
  const Case cases[] = {
      {{kValueString, "3\0"s}, 2, false, 1},
      {{kValueString, "3\0"s}, 2, true, 2},
      {{kValueDword, "\x05\0\0\0"s}, 1, false, 4},
      {{kValueBinary, "\x04\0\0\0"s}, 3, false, 1},
      {{kValueBinary, "\x04\0\0\0"s}, 3, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.count.type) + " counts " + std::to_string(c.counts));
    SetCount(c.count);
    rules.rollback = c.rollback;
    EXPECT_EQ(kKeepSharedFile, Release(c.counts));
    EXPECT_EQ(DwordValue(c.left), Count());
  }
  EXPECT_TRUE(question.asked.empty());
}

// A pass over many files reads the names of the counts once and then only the counts that
// exist, each as it stands when its file's turn comes; a name in letters beyond ASCII makes each
// file be read, as only the registry knows which such names equal which paths.
TEST_F(SharedFiles, APassOverManyFilesReadsEachCountThatExistsAsItStandsThen) {
  constexpr int kFiles = 120;
  const auto path = [](int i) { return "C:\\APP\\F" + std::to_string(100 + i) + ".DLL"; };
  for (const bool otherLetters : {false, true}) {
    SCOPED_TRACE(otherLetters ? "a name beyond ASCII" : "ASCII names");
    FakeRegistryMachine counts;
    counts.AddKey(kLocalMachine, kSharedDllsKey);
    for (int i = 0; i < kFiles; i += 3) {
      // Written in other letter case than the log writes it, for every other one.
      const std::string name = i % 2 ? path(i) : "c:\\app\\f" + std::to_string(100 + i) + ".dll";
      counts.AddValue(kLocalMachine, kSharedDllsKey, name, DwordValue(2));
    }
    if (otherLetters) counts.AddValue(kLocalMachine, kSharedDllsKey, "C:\\\xC4PP\\X.DLL", DwordValue(2));
    rules.silent = true;
    SharedFileCounts pass(counts, question, rules, answers);
    for (int i = 0; i < kFiles; ++i) {
      // Another installation raises a count while the pass goes on.
      if (i == 90) counts.AddValue(kLocalMachine, kSharedDllsKey, path(90), DwordValue(5));
      EXPECT_EQ(i % 3 ? kNotShared : kKeepSharedFile, pass.Release(path(i), 1)) << path(i);
    }
    for (int i = 0; i < kFiles; i += 3) {
      EXPECT_EQ(DwordValue(i == 90 ? 4 : 1), counts.Value(kLocalMachine, kSharedDllsKey, path(i))) << path(i);
    }
    // Past the first files, a file with no count costs no read.
    if (otherLetters) {
      EXPECT_EQ(kFiles, counts.valueReads);
    } else {
      EXPECT_GT(kFiles / 3 + 40, counts.valueReads);
    }
  }
}

TEST_F(SharedFiles, AValueThatIsNoCountMakesTheFileUnshared) {
  const RegistryValue notCounts[] = {
      {kValueBinary, "\x01\0\0"s}, {kValueDword, "\0\0\0\0"s}, {kValueString, "0\0"s},
      {kValueString, "-2\0"s},     {kValueExpandString, "1\0"s},
  };
  for (const RegistryValue& value : notCounts) {
    SetCount(value);
    EXPECT_EQ(kNotShared, Release(1)) << "type " << value.type << " size " << value.data.size();
    EXPECT_EQ(value, Count());
  }
  registry.DeleteValue(kLocalMachine, kSharedDllsKey, kFile);
  EXPECT_EQ(kNotShared, Release(1));
  EXPECT_TRUE(question.asked.empty());
}

TEST_F(SharedFiles, WithoutTheNewShellNothingIsCounted) {
  SetCount({kValueString, "1\0"s});
  rules.newShell = false;
  EXPECT_EQ(kNotShared, Release(1));
  EXPECT_TRUE(Count());
}

TEST_F(SharedFiles, ACountFallingToZeroAsksAndDeletesTheValueWhateverTheAnswer) {
  struct Case {
    SharedFileAnswer answer;
    int result;
  };
  for (const Case& c : {Case{SharedFileAnswer::kKeep, kKeepSharedFile}, Case{SharedFileAnswer::kRemove, kRemoveSharedFile}}) {
    SetCount({kValueDword, "\x01\0\0\0"s});
    question.answers = {c.answer};
    EXPECT_EQ(c.result, Release(1));
    EXPECT_FALSE(Count());
  }
  ASSERT_EQ(2u, question.asked.size());
  EXPECT_EQ(0u, question.asked[1].find("The system indicates that the following shared file is no longer used"));
  EXPECT_NE(std::string::npos, question.asked[1].find("\n\n"s + kFile + "\n\nIf any programs are still using"));
  EXPECT_NE(std::string::npos, question.asked[1].find("Do you want to remove the shared file?"));
  EXPECT_FALSE(answers.yesToAll || answers.noToAll);
}

TEST_F(SharedFiles, ACountBelowTheCountsRemovedFallsToZero) {
  SetCount({kValueString, "2\0"s});
  question.answers = {SharedFileAnswer::kRemove};
  EXPECT_EQ(kRemoveSharedFile, Release(5));
  EXPECT_EQ(1u, question.asked.size());
}

TEST_F(SharedFiles, ASilentRunNeverAsksAndKeeps) {
  rules.silent = true;
  answers.yesToAll = true;
  SetCount({kValueString, "1\0"s});
  question.answers = {SharedFileAnswer::kRemove};
  EXPECT_EQ(kKeepSharedFile, Release(1));
  EXPECT_FALSE(Count());
  EXPECT_TRUE(question.asked.empty());
}

TEST_F(SharedFiles, AnAnswerForEveryFileIsRemembered) {
  struct Case {
    SharedFileAnswer answer;
    int result;
    bool StandingAnswers::*remembered;
  };
  for (const Case& c : {Case{SharedFileAnswer::kRemoveAll, kRemoveSharedFile, &StandingAnswers::yesToAll},
                        Case{SharedFileAnswer::kKeepAll, kKeepSharedFile, &StandingAnswers::noToAll}}) {
    answers = StandingAnswers();
    question.asked.clear();
    question.answers = {c.answer, SharedFileAnswer::kKeep, SharedFileAnswer::kRemove};
    for (int file = 0; file < 3; ++file) {
      SetCount({kValueString, "1\0"s});
      EXPECT_EQ(c.result, Release(1)) << file;
      EXPECT_FALSE(Count());
    }
    EXPECT_TRUE(answers.*c.remembered);
    EXPECT_EQ(1u, question.asked.size());
  }
}

}  // namespace
}  // namespace dellwyn
