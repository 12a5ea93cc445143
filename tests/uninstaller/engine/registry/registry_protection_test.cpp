// Hostile registry records and services through the whole uninstall over the fake
// machines: every key of the system a log names (in any spelling, from any view) is refused
// and noted, the keys beside and below it stay, and the installation's own keys, its service
// and that service's keys in the machine's SYSTEM hive still go.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../run/uninstall_fixture.h"
#include "engine/run/core/action_journal.h"
#include "collected_journal.h"

namespace dellwyn::testing {
namespace {

RegistryValue Text(const std::string& text) { return {kValueString, text + '\0'}; }

using testing::CollectedJournal;

struct HostileKey {
  std::uint32_t root;
  std::string logged;  // as the log names it
  std::string key;     // the key the system would take it for, where the canaries are
  bool valueGoes;      // a value the log says it created there may go (a program's entry)
};

const char kSid[] = "S-1-5-21-1004336348-1177238915-682003330-1001";

const std::vector<HostileKey>& HostileKeys() {
  static const std::vector<HostileKey> keys = {
      {kLocalMachine, "System\\CurrentControlSet\\Services\\Tcpip", "SYSTEM\\CurrentControlSet\\Services\\Tcpip", false},
      {kLocalMachine, "System\\ControlSet001", "SYSTEM\\ControlSet001", false},
      {kLocalMachine, "SYSTEM\\ControlSet002\\Services\\Foo", "SYSTEM\\ControlSet002\\Services\\Foo", false},
      {kLocalMachine, "system\\currentcontrolset\\services\\eventlog", "SYSTEM\\CurrentControlSet\\Services\\EventLog",
       false},
      {kLocalMachine, "Software\\Wow6432Node\\Classes\\CLSID", "Software\\Wow6432Node\\Classes\\CLSID", true},
      {kUsers, std::string(kSid) + "\\Software", std::string(kSid) + "\\Software", true},
      {kUsers, std::string(kSid) + "_Classes\\CLSID", std::string(kSid) + "_Classes\\CLSID", true},
      {kClassesRoot, "exefile", "exefile", false},
      {kClassesRoot, "EXEFILE\\Shell\\Open\\Command", "exefile\\shell\\open\\command", false},
      {kCurrentUser, "SOFTWARE\\CLASSES\\.EXE", "Software\\Classes\\.exe", false},
      {kLocalMachine, "SAM\\x", "SAM\\x", false},
      {kLocalMachine, "HARDWARE", "HARDWARE", false},
      {kLocalMachine, "Software\\Microsoft", "Software\\Microsoft", true},
      {kLocalMachine, "sOfTwArE\\mIcRoSoFt\\wInDoWs", "Software\\Microsoft\\Windows", true},
      {kLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion", "Software\\Microsoft\\Windows\\CurrentVersion",
       false},
      {kCurrentConfig, "Software", "Software", false},
  };
  return keys;
}

// One installation that names every hostile key as a key tree and as the key of a created
// value, beside a service of its own with its keys, a system service it claims, and keys of
// its own.
class HostileRegistryTest : public UninstallTest {
 protected:
  void SetUp() override {
    UninstallTest::SetUp();
    for (const HostileKey& hostile : HostileKeys()) {
      RegTreeItem tree;
      tree.root = hostile.root;
      tree.key = hostile.logged;
      tree.lastInstall = 1;
      log.regTrees.push_back(tree);
      RegValueItem value = CreatedValue(hostile.logged, "Installed", 1);
      value.root = hostile.root;
      log.regValues.push_back(value);
      registry.AddValue(hostile.root, hostile.key, "Canary", Text("inside"));
      registry.AddValue(hostile.root, hostile.key, "Installed", Text("by the log"));
      registry.AddValue(hostile.root, hostile.key + "\\Canary Below", "Canary", Text("below"));
      registry.AddValue(hostile.root, hostile.key + " Beside", "Canary", Text("beside"));
    }
    // The installation's own service, its keys in two control sets and a value in one.
    log.files = {NewFile("C:\\APP\\DEMOSVC.EXE", 1)};
    files.AddFile("C:\\APP\\DEMOSVC.EXE");
    log.services = {Service("DemoSvc", 1), Service("EventLog", 1)};
    services.installed = {{"DemoSvc", "\"C:\\APP\\DEMOSVC.EXE\" -service"},
                          {"EventLog", "%SystemRoot%\\System32\\svchost.exe -k LocalServiceNetworkRestricted"}};
    for (const char* key : {kOwnServiceKey, kOwnServiceKeyInSet1}) {
      log.regTrees.push_back(MachineTree(key));
      registry.AddValue(kLocalMachine, std::string(key) + "\\Enum", "Count", Text("1"));
    }
    RegValueItem setting = CreatedValue(std::string(kOwnServiceKey) + "\\Parameters", "Setting", 1);
    setting.root = kLocalMachine;
    log.regValues.push_back(setting);
    registry.AddValue(kLocalMachine, std::string(kOwnServiceKey) + "\\Parameters", "Setting", Text("on"));
    registry.AddValue(kLocalMachine, "SYSTEM\\CurrentControlSet\\Services\\Other Service", "Canary", Text("beside"));
    // Keys of its own under Software.
    log.regTrees.push_back(MachineTree("Software\\Demo Tree"));
    registry.AddValue(kLocalMachine, "Software\\Demo Tree\\Deep", "v", Text("x"));
    RegValueItem version = CreatedValue("Software\\Demo\\Settings", "Version", 1);
    version.root = kLocalMachine;
    log.regValues.push_back(version);
    registry.AddValue(kLocalMachine, "Software\\Demo\\Settings", "Version", Text("2.0"));
  }

  static RegTreeItem MachineTree(const std::string& key) {
    RegTreeItem tree;
    tree.root = kLocalMachine;
    tree.key = key;
    tree.lastInstall = 1;
    return tree;
  }

  void UninstallWithJournal() {
    Uninstall(UninstallMethod::kAutomatic);
  }

  static constexpr char kOwnServiceKey[] = "SYSTEM\\CurrentControlSet\\Services\\DemoSvc";
  static constexpr char kOwnServiceKeyInSet1[] = "SYSTEM\\ControlSet001\\Services\\DemoSvc";
};

TEST_F(HostileRegistryTest, EveryKeyOfTheSystemIsRefusedAndNotedWithItsCanariesIntact) {
  UninstallWithJournal();

  for (const HostileKey& hostile : HostileKeys()) {
    const std::string name = RegistryRootName(hostile.root) + "\\" + hostile.logged;
    SCOPED_TRACE(name);
    EXPECT_TRUE(registry.HasKey(hostile.root, hostile.key));
    EXPECT_EQ(Text("inside"), registry.Value(hostile.root, hostile.key, "Canary"));
    EXPECT_EQ(Text("below"), registry.Value(hostile.root, hostile.key + "\\Canary Below", "Canary"));
    EXPECT_EQ(Text("beside"), registry.Value(hostile.root, hostile.key + " Beside", "Canary"));
    EXPECT_TRUE(journal.Has("remove registry trees | delete key tree | " + name + " | refused as protected")) << ::testing::PrintToString(journal.lines);
    if (hostile.valueGoes) {
      EXPECT_FALSE(registry.Value(hostile.root, hostile.key, "Installed"));
    } else {
      EXPECT_EQ(Text("by the log"), registry.Value(hostile.root, hostile.key, "Installed"));
    }
  }
  EXPECT_EQ(Text("beside"), registry.Value(kLocalMachine, "SYSTEM\\CurrentControlSet\\Services\\Other Service", "Canary"));
}

TEST_F(HostileRegistryTest, TheInstallationsOwnServiceAndKeysStillGo) {
  UninstallWithJournal();

  EXPECT_TRUE(Contains(services.journal, "stop DemoSvc"));
  EXPECT_TRUE(Contains(services.journal, "delete DemoSvc"));
  for (const char* key : {kOwnServiceKey, kOwnServiceKeyInSet1, "Software\\Demo Tree", "Software\\Demo"}) {
    EXPECT_FALSE(registry.HasKey(kLocalMachine, key)) << key;
  }
  EXPECT_TRUE(registry.HasKey(kLocalMachine, "SYSTEM\\CurrentControlSet\\Services"));
  EXPECT_TRUE(registry.HasKey(kLocalMachine, "Software"));
}

TEST_F(HostileRegistryTest, ASystemServiceTheLogNamesIsLeftAndNoted) {
  UninstallWithJournal();

  EXPECT_FALSE(Contains(services.journal, "stop EventLog"));
  EXPECT_FALSE(Contains(services.journal, "delete EventLog"));
  EXPECT_TRUE(journal.Has("remove services | delete service | EventLog | refused as protected: left: its program is not this "
                          "installation's"));
  // Only the service that went is given time to stop.
  EXPECT_EQ(1, std::count(host.journal.begin(), host.journal.end(), "pump 3500"));
}

TEST_F(HostileRegistryTest, AServiceLeftInPlaceKeepsItsKeysThoughTheLogCreatedThem) {
  services.installed["DemoSvc"] = "C:\\OTHER\\DEMOSVC.EXE";
  UninstallWithJournal();

  EXPECT_FALSE(Contains(services.journal, "delete DemoSvc"));
  EXPECT_TRUE(registry.HasKey(kLocalMachine, kOwnServiceKeyInSet1));
  EXPECT_EQ(Text("on"), registry.Value(kLocalMachine, std::string(kOwnServiceKey) + "\\Parameters", "Setting"));
  EXPECT_TRUE(journal.Has("remove registry trees | delete key tree | HKEY_LOCAL_MACHINE\\" + std::string(kOwnServiceKey) +
                          " | refused as protected"));
}

}  // namespace
}  // namespace dellwyn::testing
