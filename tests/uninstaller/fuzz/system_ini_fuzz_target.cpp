// The SYSTEM.INI rewrite over arbitrary bytes. Aborts, with a note on stderr, when the rewrite
// breaks a rule it must keep whatever the file holds; sanitizers report the rest.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fake_system_ini_machine.h"
#include "engine/ini_files/core/system_ini.h"
#include "system_ini_fuzz_target.h"

namespace {

using dellwyn::FakeSystemIniMachine;
using dellwyn::LeadBytes;
using dellwyn::SystemIniRewrite;

// The note gives only the file's size; the input itself is kept by the abort.
void Require(bool rule, const char* what, const std::string& text) {
  if (rule) return;
  std::fprintf(stderr, "SYSTEM.INI rule broken: %s\nfile of %zu bytes\n", what, text.size());
  std::abort();
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The rewrite is the text with ";" put at the start of some of its lines and nothing else.
bool OnlyCommentsAdded(const std::string& text, const std::string& rewritten) {
  // Walks the rewrite byte by byte. A byte that matches the next byte of the text moves on in the
  // text; any other byte must be a ";" at the start of the rewrite or right after a CR or LF. For
  // example, "a\r\nb" against ";a\r\n;b" passes, while "a;" fails.
  std::size_t i = 0;
  for (std::size_t j = 0; j < rewritten.size(); ++j) {
    if (i < text.size() && rewritten[j] == text[i]) {
      ++i;
    } else if (rewritten[j] != ';' || (j > 0 && !IsLineEnd(rewritten[j - 1]))) {
      return false;
    }
  }
  // Every byte of the text must also appear in the rewrite, in order.
  return i == text.size();
}

void CheckReplacement(FakeSystemIniMachine& machine, const std::string& name, const std::string& text,
                      const SystemIniRewrite& rewrite, unsigned failures) {
  const std::string systemIni = machine.windowsDirectory + "\\SYSTEM.INI";
  machine.files[systemIni] = text;
  // The input's size picks the fake machine's failures. Size 13 gives 13 % 3 = 1, so the write is
  // cut; bit 4 makes the replacement fail, and bit 8 makes the scheduling fail.
  machine.writeResult = failures % 3 == 0 ? dellwyn::FileWrite::kWhole
                        : failures % 3 == 1 ? dellwyn::FileWrite::kCut : dellwyn::FileWrite::kNotCreated;
  machine.replaceFails = (failures & 4) != 0;
  machine.scheduleFails = (failures & 8) != 0;
  dellwyn::WorkOutcome run;
  dellwyn::RemoveSystemIniDevice(machine, run, machine.systemDirectory + "\\" + name);
  const std::string& now = machine.files[systemIni];
  // Whatever fails, the file is left untouched or holds exactly the rewrite.
  Require(now == text || now == rewrite.text, "SYSTEM.INI is the old or the new text, never another", text);
  const bool temporaryLeft = machine.files.count(machine.windowsDirectory + "\\~QRVT383.TMP") > 0;
  Require(temporaryLeft == !machine.scheduled.empty(), "the temporary file stays only when it is scheduled", text);
  Require(run.restartRequested == !machine.scheduled.empty(), "a scheduled replacement needs a restart", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  // Without a zero byte, the whole input is the file and the driver's name is QRVXD.386.
  const std::size_t split = input.find('\0');
  const std::string name = split == std::string::npos ? "QRVXD.386" : input.substr(0, split);
  const std::string text = split == std::string::npos ? input : input.substr(split + 1);
  // Inputs of odd size are read in a double-byte code page.
  const LeadBytes leadBytes = size % 2 == 0 ? LeadBytes()
                                            : LeadBytes([](unsigned char byte) {
                                                return (byte >= 0x81 && byte <= 0x9F) || byte >= 0xE0;
                                              });

  FakeSystemIniMachine machine;
  if (size % 2 == 1) {
    for (int byte = 0; byte < 256; ++byte) {
      // The fake machine's table is filled from the same predicate, so the machine and
      // CommentOutDevice split characters alike.
      if (leadBytes(static_cast<char>(byte))) machine.leadBytes.insert(static_cast<unsigned char>(byte));
    }
  }
  const std::string fullPath = machine.systemDirectory + "\\" + name;
  const SystemIniRewrite rewrite = dellwyn::CommentOutDevice(text, name, fullPath, leadBytes);
  Require(OnlyCommentsAdded(text, rewrite.text), "only \";\" at line starts is added", text);
  Require(rewrite.changed == (rewrite.text != text), "changed says whether the text changed", text);
  // Even a text full of device lines has nothing commented out when the name is empty.
  Require(!dellwyn::CommentOutDevice(text, "", "", leadBytes).changed, "an empty name matches nothing", text);
  // Rewriting the rewrite changes nothing, so comments are added once at most.
  Require(!dellwyn::CommentOutDevice(rewrite.text, name, fullPath, leadBytes).changed,
          "a commented line is never commented again", text);
  CheckReplacement(machine, name, text, rewrite, static_cast<unsigned>(size));
  return 0;
}
