// Runs the log reader's fuzz target without libFuzzer: over seed logs and over a fixed
// number of deterministic mutations of them (flipped bytes, stray CR and LF, cut files,
// over-long lines, repeated and missing group lines, binary garbage), so that every host
// test run fuzzes a little under the sanitizers. Given a crash input that `./dev fuzz`
// found, it replays just that file.
//
//   dellwyn_reader_fuzz_replay [--mutations N] PATH...
//
// A PATH is an input file, or a folder whose *.log files are taken. When the run fails, the
// input that made it fail is left in reader-fuzz-failure.log in the working folder.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "reader_fuzz_target.h"
#include "split_mix_random.h"

namespace {

constexpr std::size_t kDefaultMutations = 3000;
// Mutants stay small enough to be read in a blink, yet can straddle the reader's
// 16,384-byte refills.
constexpr std::size_t kLargestMutant = 48 * 1024;
const char kFailureFile[] = "reader-fuzz-failure.log";

struct Input {
  std::string name;
  std::string bytes;
};

// Each input is written out before it is run, and the file removed once all have passed:
// whatever stops the run (a sanitizer, a broken rule, a hang that CTest cuts short), the
// input that did it is left behind.
bool Keep(const std::string& bytes) {
  std::ofstream out(kFailureFile, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool RunTarget(const std::string& bytes) {
  if (!Keep(bytes)) return false;
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return true;
}

// ---------------------------------------------------------------- mutations

using Random = dellwyn::SplitMixRandom;

// Where lines begin: the file's start and every byte after a CR (and the LF that follows it).
std::vector<std::size_t> LineStarts(const std::string& bytes) {
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r') continue;
    const std::size_t next = (i + 1 < bytes.size() && bytes[i + 1] == '\n') ? i + 2 : i + 1;
    if (next < bytes.size()) starts.push_back(next);
  }
  return starts;
}

// The line that begins at starts[index], with its line end.
std::pair<std::size_t, std::size_t> LineSpan(const std::string& bytes, const std::vector<std::size_t>& starts,
                                             std::size_t index) {
  const std::size_t end = index + 1 < starts.size() ? starts[index + 1] : bytes.size();
  return {starts[index], end - starts[index]};
}

const unsigned char kTellingBytes[] = {0x00, '|', '\\', '~', '*', ' ', ':', '\r', '\n', 0x81, 0x9F, 0xE0, 0xFF, 'B'};

void FlipBytes(std::string& bytes, Random& random) {
  if (bytes.empty()) return;
  for (std::size_t n = 1 + random.Below(8); n > 0; --n) {
    char& byte = bytes[random.Below(bytes.size())];
    if (random.Below(2) == 0) {
      byte = static_cast<char>(byte ^ (1 << random.Below(8)));
    } else {
      byte = static_cast<char>(random.Pick(kTellingBytes));
    }
  }
}

void InsertLineBreaks(std::string& bytes, Random& random) {
  const char* const breaks[] = {"\r", "\n", "\r\n", "\n\r", "\r\r", "\n\n\n"};
  for (std::size_t n = 1 + random.Below(4); n > 0; --n) {
    bytes.insert(random.Below(bytes.size() + 1), random.Pick(breaks));
  }
}

void Truncate(std::string& bytes, Random& random) { bytes.resize(random.Below(bytes.size() + 1)); }

// A line longer than the reader keeps (2,047 characters), of a kind whose value it stores.
void InsertHugeLine(std::string& bytes, Random& random) {
  const char* const prefixes[] = {"File Copy: C:\\", "Shell Link: C:\\", "File Overwrite: C:\\WINDOWS\\SYSTEM32\\",
                                  "Backup Copy: ",   "RegDB Key: ",      "RegDB Val: ",
                                  "RegDB Old: ",     "INI File: ",       "INI Old: ",
                                  "Made Dir: C:\\",  "File Tree: \\\\",  "Title: ",
                                  "*** ",            "Link Info: ",      "Source: ",
                                  ""};
  const std::size_t lengths[] = {2045, 2046, 2047, 2048, 2049, 4096, 16383, 16384, 16385, 20000};
  const std::string fillers[] = {"A", "dir\\", "\x81|", "\x81", "|", " ", "\x82\xA0"};
  std::string line = random.Pick(prefixes);
  const std::size_t length = random.Pick(lengths);
  const std::string& filler = random.Pick(fillers);
  while (line.size() < length) line += filler;
  if (random.Below(2) == 0) line += " | 01-02-1998 | 10:11:12 | 1 | 1234 | 0badf00d";
  line += random.Below(4) == 0 ? "\n" : "\r\n";
  const std::vector<std::size_t> starts = LineStarts(bytes);
  bytes.insert(starts[random.Below(starts.size())], line);
}

// The same line many times over: repeated group lines, repeated records, many sections.
void RepeatLine(std::string& bytes, Random& random) {
  const char* const groupLines[] = {
      "RegDB Val: data\r\n",      "RegDB Old: old\r\n",         "RegDB Name: Name\r\n",
      "RegDB Root: 1\r\n",        "INI Old: old\r\n",           "INI Sect: Section\r\n",
      "Backup Copy: C:\\B.BAK\r\n", "Link Info: C:\\T.EXE|C:\\|C:\\T.EXE|0|1|0|-x\r\n",
      "Execute Name: Cleanup\r\n", "Icon Cmd: C:\\T.EXE\r\n",   "Non-System File:\r\n",
      "Shared DLL counter ignored:\r\n", "*** \r\n",            "***  \r\n",
      "Made Dir: C:\\A\\B\r\n",    "File Copy: C:\\A\\B.DLL | 01-02-1998 | 10:11:12 | 1 | 1 | 0\r\n",
      "Self-Register: C:\\PROGRA~1\\VENDOR\\PRODUCT\\LIBRAR~1.DLL\r\n",
      "Per-User ID: alice\r\n",   "User Rights: Admin\r\n"};
  std::string line;
  const std::vector<std::size_t> starts = LineStarts(bytes);
  if (random.Below(2) == 0 && !bytes.empty()) {
    const auto [begin, length] = LineSpan(bytes, starts, random.Below(starts.size()));
    line = bytes.substr(begin, length);
    if (line.empty() || line.back() != '\n') line += "\r\n";
  } else {
    line = random.Pick(groupLines);
  }
  std::string repeated;
  for (std::size_t n = 1 + random.Below(300); n > 0 && repeated.size() < kLargestMutant; --n) repeated += line;
  bytes.insert(starts[random.Below(starts.size())], repeated);
}

void DropLines(std::string& bytes, Random& random) {
  for (std::size_t n = 1 + random.Below(3); n > 0 && !bytes.empty(); --n) {
    const std::vector<std::size_t> starts = LineStarts(bytes);
    const auto [begin, length] = LineSpan(bytes, starts, random.Below(starts.size()));
    bytes.erase(begin, length);
  }
}

// Two neighbouring lines change places: groups out of order.
void SwapLines(std::string& bytes, Random& random) {
  const std::vector<std::size_t> starts = LineStarts(bytes);
  if (starts.size() < 2) return;
  const std::size_t index = random.Below(starts.size() - 1);
  const auto [firstBegin, firstLength] = LineSpan(bytes, starts, index);
  const auto [secondBegin, secondLength] = LineSpan(bytes, starts, index + 1);
  const std::string first = bytes.substr(firstBegin, firstLength);
  const std::string second = bytes.substr(secondBegin, secondLength);
  bytes.replace(firstBegin, firstLength + secondLength, second + first);
}

void InsertGarbage(std::string& bytes, Random& random) {
  std::string garbage;
  for (std::size_t n = 1 + random.Below(64); n > 0; --n) {
    garbage += static_cast<char>(random.Below(3) == 0 ? random.Pick(kTellingBytes) : random.Below(256));
  }
  bytes.insert(random.Below(bytes.size() + 1), garbage);
}

// A line of another input, put in at a line start.
void Splice(std::string& bytes, Random& random, const std::vector<Input>& inputs) {
  const std::string& donor = inputs[random.Below(inputs.size())].bytes;
  if (donor.empty()) return;
  const std::vector<std::size_t> donorStarts = LineStarts(donor);
  const auto [begin, length] = LineSpan(donor, donorStarts, random.Below(donorStarts.size()));
  const std::vector<std::size_t> starts = LineStarts(bytes);
  bytes.insert(starts[random.Below(starts.size())], donor.substr(begin, length));
}

std::string Mutate(const std::vector<Input>& inputs, std::size_t number) {
  Random random(0xD311u * 1000003u + number);
  std::string bytes = inputs[number % inputs.size()].bytes;
  for (std::size_t n = 1 + random.Below(3); n > 0; --n) {
    switch (random.Below(9)) {
      case 0: FlipBytes(bytes, random); break;
      case 1: InsertLineBreaks(bytes, random); break;
      case 2: Truncate(bytes, random); break;
      case 3: InsertHugeLine(bytes, random); break;
      case 4: RepeatLine(bytes, random); break;
      case 5: DropLines(bytes, random); break;
      case 6: SwapLines(bytes, random); break;
      case 7: InsertGarbage(bytes, random); break;
      default: Splice(bytes, random, inputs); break;
    }
  }
  if (bytes.size() > kLargestMutant) bytes.resize(kLargestMutant);
  return bytes;
}

// ---------------------------------------------------------------- inputs

bool ReadFile(const std::filesystem::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

bool CollectInputs(const std::string& path, std::vector<Input>& inputs) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::is_directory(path, error)) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
      if (entry.is_regular_file() && entry.path().extension() == ".log") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());  // the same mutations whatever the folder's order
    for (const fs::path& file : files) {
      Input input{file.string(), {}};
      if (!ReadFile(file, input.bytes)) return false;
      inputs.push_back(std::move(input));
    }
    return !error;
  }
  Input input{path, {}};
  if (!ReadFile(path, input.bytes)) return false;
  inputs.push_back(std::move(input));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t mutations = kDefaultMutations;
  std::vector<Input> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--mutations" && i + 1 < argc) {
      mutations = std::strtoull(argv[++i], nullptr, 10);
    } else if (!CollectInputs(arg, inputs)) {
      std::fprintf(stderr, "reader fuzz replay: cannot read %s\n", arg.c_str());
      return 2;
    }
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "usage: dellwyn_reader_fuzz_replay [--mutations N] PATH...  (no inputs found)\n");
    return 2;
  }

  const auto start = std::chrono::steady_clock::now();
  bool kept = true;
  for (const Input& input : inputs) kept = kept && RunTarget(input.bytes);
  for (std::size_t number = 0; kept && number < mutations; ++number) kept = RunTarget(Mutate(inputs, number));
  if (!kept) {
    std::fprintf(stderr, "reader fuzz replay: cannot write %s in the working folder\n", kFailureFile);
    return 2;
  }
  std::remove(kFailureFile);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("reader fuzz replay: %zu inputs and %zu mutations of them read in %.1f s\n", inputs.size(),
              mutations, seconds);
  return 0;
}
