// Self-registration over a fake machine: which files count as programs and as Windows
// images, and what is asked of the machine, in which order, for each kind of file.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/run/core/action_journal.h"
#include "fake_component_machines.h"
#include "engine/components/core/self_registration.h"

#include "collected_journal.h"

namespace dellwyn {
namespace {

// The bytes of a file with "MZ" at the start and `signature` at `headerOffset`, which the
// 4 bytes at 60 name.
std::string ImageBytes(std::uint32_t headerOffset, const std::string& signature = "PE\0\0") {
  std::string bytes = "MZ";
  bytes.resize(60, '\x90');
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((headerOffset >> (8 * i)) & 0xFF);
  if (bytes.size() < headerOffset) bytes.resize(headerOffset, '\0');
  return bytes.substr(0, headerOffset) + signature;
}

TEST(IsProgramByName, TheLastThreeCharactersAreExeInAnyCase) {
  struct Case {
    const char* path;
    bool program;
  };
  const Case cases[] = {
      {"C:\\App\\server.exe", true},      {"C:\\App\\SERVER.EXE", true},   {"C:\\App\\Server.ExE", true},
      {"exe", true},                      {"C:\\App\\server.exe.bak", false}, {"C:\\App\\server.ex_", false},
      {"C:\\App\\server.dll", false},     {"xe", false},                   {"", false},
      {"C:\\App\\serverexe", true},  // no dot needed: only the last three characters count
  };
  for (const Case& c : cases) EXPECT_EQ(c.program, IsProgramByName(c.path)) << c.path;
}

TEST(IsProgramByName, ADoubleByteCharacterIsNeverPartOfTheEnding) {
  // 0x83 begins a double-byte character whose second byte is 'e': the text ends in the
  // characters "x", "\x83e", not in "exe" (with "e" being the third-last).
  const LeadBytes shiftJis([](unsigned char byte) { return byte >= 0x81 && byte <= 0x9F; });
  EXPECT_FALSE(IsProgramByName(std::string("C:\\App\\e") + "x\x83" "e", shiftJis));
  EXPECT_TRUE(IsProgramByName(std::string("C:\\\x83\\App.exe"), shiftJis));
  // In a single-byte code page the same bytes are "x", "\x83", "e".
  EXPECT_FALSE(IsProgramByName(std::string("C:\\App\\e") + "x\x83" "e"));
}

TEST(IsPeImage, NeedsMzAndPeWhereTheHeaderOffsetPoints) {
  struct Case {
    const char* name;
    std::string bytes;
    bool image;
  };
  const std::string valid = ImageBytes(0x80);
  const std::vector<Case> cases = {
      {"a Windows image", valid, true},
      {"header right after the offset", ImageBytes(64), true},
      {"a text file", "[Settings]\r\nName=library\r\n" + std::string(100, ' '), false},
      {"ZM instead of MZ", "ZM" + valid.substr(2), false},
      {"NE instead of PE", ImageBytes(0x80, "NE\0\0"), false},
      {"pe in lower case", ImageBytes(0x80, "pe\0\0"), false},
      {"offset past the end", valid.substr(0, 0x80), false},
      {"only MZ", "MZ", false},
      {"empty", "", false},
      {"offset near 4 GB", ImageBytes(0x80).replace(60, 4, "\xF0\xFF\xFF\xFF", 4), false},
  };
  for (const Case& c : cases) {
    FakeSelfRegistrationMachine machine;
    machine.files["C:\\App\\file.dll"] = c.bytes;
    EXPECT_EQ(c.image, IsPeImage(machine, "C:\\App\\file.dll")) << c.name;
  }
  FakeSelfRegistrationMachine machine;
  EXPECT_FALSE(IsPeImage(machine, "C:\\App\\missing.dll"));
}

// A machine with the component's directory in short form and a loadable library.
class SelfRegisterTest : public ::testing::Test {
 protected:
  SelfRegisterTest() {
    machine.shortPaths["C:\\Program Files\\My App"] = "C:\\PROGRA~1\\MYAPP~1";
    machine.shortPaths["C:\\Program Files\\My App\\Server App.exe"] = "C:\\PROGRA~1\\MYAPP~1\\SERVER~1.EXE";
    machine.files[kLibrary] = ImageBytes(0x80);
    machine.libraries[kLibrary].entries = {{"DllRegisterServer", 0}, {"DllUnregisterServer", 0}};
  }

  static constexpr const char* kLibrary = "C:\\Program Files\\My App\\comp.dll";
  static constexpr const char* kText = "Self-Unregistering file:\r\n";
  FakeSelfRegistrationMachine machine;
};

TEST_F(SelfRegisterTest, RunsAProgramWithItsOptionInItsOwnDirectory) {
  struct Case {
    const char* path;
    bool request;
    std::string run;
  };
  const std::string where = " in C:\\PROGRA~1\\MYAPP~1";
  const Case cases[] = {
      {"C:\\Program Files\\My App\\Server App.exe", kUnregister,
       "run C:\\PROGRA~1\\MYAPP~1\\SERVER~1.EXE /UNREGSERVER" + where},
      {"C:\\Program Files\\My App\\Server App.exe", kRegister,
       "run C:\\PROGRA~1\\MYAPP~1\\SERVER~1.EXE /REGSERVER" + where},
      {"C:\\Program Files\\My App\\TOOL.EXE", kUnregister,
       "run C:\\Program Files\\My App\\TOOL.EXE /UNREGSERVER" + where},
      {"C:\\Program Files\\My App\\tool.eXe", kRegister, "run C:\\Program Files\\My App\\tool.eXe /REGSERVER" + where},
  };
  for (const Case& c : cases) {
    machine.journal.clear();
    SelfRegister(machine, machine, kText, c.path, c.request);
    EXPECT_EQ((std::vector<std::string>{std::string("progress ") + kText + c.path, "cd C:\\PROGRA~1\\MYAPP~1", c.run,
                                        "cd C:\\WORK"}),
              machine.journal)
        << c.path;
    EXPECT_EQ("C:\\WORK", machine.currentDirectory);
  }
}

TEST_F(SelfRegisterTest, CallsALibrarysEntryUnderOle) {
  for (const bool request : {kRegister, kUnregister}) {
    machine.journal.clear();
    SelfRegister(machine, machine, kText, kLibrary, request);
    const std::string entry = request == kRegister ? "DllRegisterServer" : "DllUnregisterServer";
    EXPECT_EQ((std::vector<std::string>{std::string("progress ") + kText + kLibrary, "cd C:\\PROGRA~1\\MYAPP~1",
                                        "load OLE32.DLL in C:\\PROGRA~1\\MYAPP~1", "call OLE32.DLL!OleInitialize",
                                        "load " + std::string(kLibrary) + " in C:\\PROGRA~1\\MYAPP~1",
                                        "call " + std::string(kLibrary) + "!" + entry, "free " + std::string(kLibrary),
                                        "call OLE32.DLL!OleUninitialize", "free OLE32.DLL", "cd C:\\WORK"}),
              machine.journal);
  }
}

TEST_F(SelfRegisterTest, ABackupCopyOfAProgramIsOnlyLoadedAsALibrary) {
  const std::string backup = "C:\\Program Files\\My App\\server.exe.bak";
  machine.files[backup] = ImageBytes(0x80);
  machine.libraries[backup] = FakeLibrary{};  // a program exports no registration entry
  SelfRegister(machine, machine, kText, backup, kUnregister);
  const std::vector<std::string> expected = {"progress " + std::string(kText) + backup, "cd C:\\PROGRA~1\\MYAPP~1",
                                             "load OLE32.DLL in C:\\PROGRA~1\\MYAPP~1", "call OLE32.DLL!OleInitialize",
                                             "load " + backup + " in C:\\PROGRA~1\\MYAPP~1", "free " + backup,
                                             "call OLE32.DLL!OleUninitialize", "free OLE32.DLL", "cd C:\\WORK"};
  EXPECT_EQ(expected, machine.journal);
}

TEST_F(SelfRegisterTest, AFileThatIsNeitherIsPassedOverAfterItsProgressLine) {
  const std::string text = "C:\\Program Files\\My App\\readme.dll";
  machine.files[text] = "This is not a library.\r\n";
  machine.libraries[text] = FakeLibrary{{{"DllUnregisterServer", 0}}};
  for (const std::string& path : {text, std::string("C:\\Program Files\\My App\\missing.dll")}) {
    machine.journal.clear();
    SelfRegister(machine, machine, kText, path, kUnregister);
    EXPECT_EQ((std::vector<std::string>{"progress " + std::string(kText) + path, "cd C:\\PROGRA~1\\MYAPP~1",
                                        "cd C:\\WORK"}),
              machine.journal)
        << path;
  }
}

// What happens around the library for each answer of OLE's initialisation.
TEST_F(SelfRegisterTest, OleInitialisationDecidesTheLoadAndItsUninitialisation) {
  struct Case {
    const char* name;
    std::optional<std::int32_t> initResult;  // none: OLE32.DLL has no OleInitialize
    bool loaded;
    bool uninitialised;
  };
  const Case cases[] = {
      {"initialised now", 0, true, true},
      // Already initialised (S_FALSE): the library is left alone, and the count OleInitialize
      // raised all the same is lowered again.
      {"already initialised", 1, false, true},
      // RPC_E_CHANGED_MODE raised no count: lowering it would undo someone else's.
      {"failed", static_cast<std::int32_t>(0x80010106u), false, false},
      {"no OleInitialize", std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    FakeSelfRegistrationMachine ole;
    ole.files[kLibrary] = ImageBytes(0x80);
    ole.libraries[kLibrary].entries = {{"DllUnregisterServer", 0}};
    ole.libraries["OLE32.DLL"].entries.erase("OleInitialize");
    if (c.initResult) ole.libraries["OLE32.DLL"].entries["OleInitialize"] = *c.initResult;
    SelfRegister(ole, ole, kText, kLibrary, kUnregister);
    const auto has = [&ole](const std::string& entry) {
      return std::find(ole.journal.begin(), ole.journal.end(), entry) != ole.journal.end();
    };
    EXPECT_EQ(c.loaded, has("call " + std::string(kLibrary) + "!DllUnregisterServer")) << c.name;
    EXPECT_EQ(c.loaded, has("free " + std::string(kLibrary))) << c.name;
    EXPECT_EQ(c.uninitialised, has("call OLE32.DLL!OleUninitialize")) << c.name;
    EXPECT_TRUE(has("free OLE32.DLL")) << c.name;
    EXPECT_EQ("cd C:\\WORK", ole.journal.back()) << c.name;
  }
}

TEST_F(SelfRegisterTest, WithoutOleTheLibraryIsNotLoaded) {
  machine.libraries.erase("OLE32.DLL");
  SelfRegister(machine, machine, kText, kLibrary, kUnregister);
  EXPECT_EQ((std::vector<std::string>{std::string("progress ") + kText + kLibrary, "cd C:\\PROGRA~1\\MYAPP~1",
                                      "cd C:\\WORK"}),
            machine.journal);
}

TEST_F(SelfRegisterTest, TheWorkingDirectoryComesFromThePathsLastBackslash) {
  struct Case {
    const char* path;
    std::vector<std::string> directoryChanges;
  };
  const Case cases[] = {
      {"C:\\tool.exe", {"cd C:\\", "cd C:\\WORK"}},  // the root, not the drive's current directory
      {"\\\\server\\share\\tool.exe", {"cd \\\\server\\share", "cd C:\\WORK"}},
  };
  for (const Case& c : cases) {
    FakeSelfRegistrationMachine bare;
    SelfRegister(bare, bare, kText, c.path, kUnregister);
    std::vector<std::string> changes;
    for (const std::string& entry : bare.journal) {
      if (entry.rfind("cd ", 0) == 0) changes.push_back(entry);
    }
    EXPECT_EQ(c.directoryChanges, changes) << c.path;
  }
}


// Every spelling that does not name one file in full: each names a loadable library (or a
// program) that would register, yet nothing is loaded, run or entered; only the progress line
// shows, and the refusal is noted.
TEST_F(SelfRegisterTest, APathNotInCanonicalFormIsRefusedBeforeAnythingIsLoadedOrRun) {
  const char* const refused[] = {
      "comp.dll",                              // a bare name: the search would pick the file
      "tool.exe",
      "My App\\comp.dll",                      // relative
      "\\My App\\comp.dll",                    // the current drive's root
      "C:comp.dll",                            // the drive's current directory
      "C:\\App\\..\\comp.dll",
      "C:\\App\\.\\comp.dll",
      "C:\\App\\\\comp.dll",                   // doubled backslash
      "C:\\App\\comp.dll\\",                   // a folder's form
      "C:/App/comp.dll",
      "C:\\App/comp.dll",
      "\\\\?\\C:\\App\\comp.dll",
      "\\\\.\\C:\\App\\comp.dll",
      "\\\\server\\comp.dll",                  // a server without a share
      "\\\\\\server\\share\\comp.dll",
      "C:\\App\\comp.dll.",                    // the system drops the trailing dot...
      "C:\\App\\comp.dll ",                    // ...and blank, and names another file
      "C:\\App.\\comp.dll",
      "C:\\App\\comp.dll:alternate",
      "C:\\App\\*.dll",
      "C:\\App\\comp?.dll",
      "C:\\App\\\"tool.exe\" C:\\Other\\x.exe",   // a quote would end the program's name
      "C:\\App\\comp\x01.dll",
      "1:\\App\\comp.dll",
      "",
  };
  for (const char* path : refused) {
    FakeSelfRegistrationMachine m;
    m.files[path] = ImageBytes(0x80);
    m.libraries[path].entries = {{"DllRegisterServer", 0}, {"DllUnregisterServer", 0}};
    testing::CollectedJournal noted;
    m.notes = &noted;
    SelfRegister(m, m, kText, path, kUnregister);
    EXPECT_EQ((std::vector<std::string>{std::string("progress ") + kText + path}), m.journal) << path;
    ASSERT_EQ(noted.lines.size(), 1u) << path;
    const std::string refusal = " | self-unregister | " + std::string(path) + " | failed: refused: not a full path in "
                                "canonical form: ";
    EXPECT_EQ(noted.lines[0].rfind(refusal, 0), 0u) << noted.lines[0];
    EXPECT_EQ("C:\\WORK", m.currentDirectory) << path;
  }
}

TEST_F(SelfRegisterTest, EveryCanonicalSpellingIsRegistered) {
  const char* const accepted[] = {
      "C:\\comp.dll",
      "c:\\App\\comp.dll",
      "C:\\PROGRA~1\\MYAPP~1\\COMP.DLL",  // short names are names too
      "C:\\App\\comp",
      "C:\\App\\.comp.dll",
      "\\\\server\\share\\comp.dll",
      "C:\\My App\\comp 2.dll",
  };
  for (const char* path : accepted) {
    FakeSelfRegistrationMachine m;
    m.files[path] = ImageBytes(0x80);
    m.libraries[path].entries = {{"DllRegisterServer", 0}};
    testing::CollectedJournal noted;
    m.notes = &noted;
    SelfRegister(m, m, kText, path, kRegister);
    EXPECT_NE(std::find(m.journal.begin(), m.journal.end(), "call " + std::string(path) + "!DllRegisterServer"),
              m.journal.end())
        << path;
    EXPECT_TRUE(noted.lines.empty()) << path;
  }
}

TEST_F(SelfRegisterTest, ABackslashInsideADoubleByteCharacterIsNoSeparator) {
  // "\x83\\" is one character: it makes no empty name and no folder's form, and hides no dot.
  struct Case {
    std::string path;
    bool registered;
  };
  const Case cases[] = {
      {"C:\\Apps\\\x83\\\\comp.dll", true},
      {"C:\\Apps\\comp\x83\\", true},
      {"C:\\Apps\\\x83\\.\\comp.dll", false},  // a name that ends in a dot
  };
  for (const Case& c : cases) {
    FakeSelfRegistrationMachine m;
    m.leadBytes = {0x83};
    m.files[c.path] = ImageBytes(0x80);
    m.libraries[c.path].entries = {{"DllUnregisterServer", 0}};
    SelfRegister(m, m, kText, c.path, kUnregister);
    EXPECT_EQ(c.registered, std::find(m.journal.begin(), m.journal.end(), "call " + c.path + "!DllUnregisterServer") !=
                                m.journal.end())
        << c.path;
  }
}

TEST_F(SelfRegisterTest, ABackslashInsideADoubleByteCharacterIsNoDirectory) {
  // "\x83\\" is one character: the directory ends at the backslash before it.
  machine.leadBytes = {0x83};
  const std::string path = "C:\\Apps\\\x83\\tool.exe";
  SelfRegister(machine, machine, kText, path, kUnregister);
  ASSERT_GE(machine.journal.size(), 2u);
  EXPECT_EQ("cd C:\\Apps", machine.journal[1]);
}

}  // namespace
}  // namespace dellwyn
