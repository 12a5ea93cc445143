/*
 * Reads what a simulated sign logged, from the files with-signsim keeps for it under SIGNSIM_DIR
 * (a log, a control file and an address file), seen through Wine's Z: drive. The log has one
 * tab-separated record per line, with its kind in field 0: "B" for bytes that came on the line,
 * "R" for reply bytes, "F" for frames. Every read starts at the mark, the log's size when
 * recording started, so each wait sees only what came after it. The waits poll the whole log every
 * 20 ms until enough has arrived or the time is up.
 */
#include "signsim_client.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {
namespace {

// with-signsim hands over a Unix directory; Wine shows the Unix root as drive Z:.
std::string WindowsPathOf(const std::string& unixPath) {
  // Example: "/tmp/sim" becomes "Z:\tmp\sim".
  std::string path = "Z:" + unixPath;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::string FromHex(const std::string& hex) {
  std::string bytes;
  // Two hex digits make one byte, and an odd last digit is dropped: "41420" gives "AB".
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
  }
  return bytes;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  // getline yields nothing for an empty last field: "a\tb\t" would give only {"a","b"} without
  // this line.
  if (!line.empty() && line.back() == '\t') fields.push_back("");
  return fields;
}

std::size_t FileSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // A missing log gives 0, so the mark is then its start.
  return in ? static_cast<std::size_t>(in.tellg()) : 0;
}

// What SettleLine puts on the line. Without "<ID" the sign takes no frame in it.
const char kLineMarker[] = "#line settled#";

}  // namespace

SimulatedSign::SimulatedSign(int port) : SimulatedSign("port" + std::to_string(port), port) {}

// Port 0 marks a sign reached over the network, which SettleLine refuses.
SimulatedSign SimulatedSign::BehindServer(const std::string& name) { return SimulatedSign(name, 0); }

SimulatedSign::SimulatedSign(const std::string& tag, int port) : port_(port) {
  const char* dir = std::getenv("SIGNSIM_DIR");
  if (!dir) throw std::runtime_error("SIGNSIM_DIR is not set: run this through tests/support/with-signsim");
  const std::string base = WindowsPathOf(dir) + "\\sign-" + tag;
  logPath_ = base + ".log";
  controlPath_ = base + ".control";
  addressPath_ = base + ".address";
  if (GetFileAttributesA(logPath_.c_str()) == INVALID_FILE_ATTRIBUTES) {
    throw std::runtime_error("no simulated sign " + tag + " (" + logPath_ + ")");
  }
  StartRecording();
}

std::string SimulatedSign::NetworkPortName() const {
  std::ifstream in(addressPath_);
  std::string name;
  // The name is the first line of the address file. A missing file or an empty first line throws.
  if (!std::getline(in, name) || name.empty()) throw std::runtime_error("no network sign here (" + addressPath_ + ")");
  return name;
}

void SimulatedSign::SetReply(const std::string& mode) const {
  // The file is truncated, so it holds only the latest mode.
  std::ofstream out(controlPath_, std::ios::trunc);
  out << mode << "\n";
}

void SimulatedSign::StartRecording() { mark_ = FileSize(logPath_); }

std::vector<std::string> SimulatedSign::LogLinesSinceMark() const {
  std::ifstream in(logPath_, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(mark_));
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // getline sets eof only for a last line with no newline. That part-written line is left for a
    // later read.
    if (in.eof()) break;  // a line still being written
    lines.push_back(line);
  }
  return lines;
}

std::string SimulatedSign::RawBytes(const char* kind) const {
  std::string bytes;
  for (const std::string& line : LogLinesSinceMark()) {
    const auto fields = SplitTabs(line);
    if (fields.size() >= 3 && fields[0] == kind) bytes += FromHex(fields[2]);
  }
  return bytes;
}

std::string SimulatedSign::WaitForLoggedBytes(const char* kind, std::size_t count, int timeoutMs) const {
  const DWORD start = GetTickCount();
  const std::string marker = kLineMarker;
  for (;;) {
    std::string bytes = RawBytes(kind);
    // SettleLine's marker is cut out, so `count` covers only the bytes sent by the code under
    // test.
    for (std::size_t at; (at = bytes.find(marker)) != std::string::npos;) bytes.erase(at, marker.size());
    // At the timeout it returns what it has, which may be fewer than `count` bytes, so the caller
    // checks the size.
    if (bytes.size() >= count || static_cast<int>(GetTickCount() - start) >= timeoutMs) return bytes;
    Sleep(20);
  }
}

std::string SimulatedSign::WaitForBytes(std::size_t count, int timeoutMs) const {
  return WaitForLoggedBytes("B", count, timeoutMs);
}

std::string SimulatedSign::WaitForReplyBytes(std::size_t count, int timeoutMs) const {
  return WaitForLoggedBytes("R", count, timeoutMs);
}

void SimulatedSign::SettleLine() const {
  if (port_ == 0) throw std::runtime_error("a network sign has no COM port to settle");
  const std::string device = "COM" + std::to_string(port_);
  const HANDLE line = CreateFileA(device.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (line == INVALID_HANDLE_VALUE) throw std::runtime_error("the test cannot write on " + device);
  const std::string marker = kLineMarker;
  DWORD written = 0;
  // A short write counts as a failure, just as a failed WriteFile does.
  const bool sent = WriteFile(line, marker.data(), static_cast<DWORD>(marker.size()), &written, nullptr) &&
                    written == marker.size();
  CloseHandle(line);
  if (!sent) throw std::runtime_error("the test's marker did not go out on " + device);
  const DWORD start = GetTickCount();
  // The wait ends once the marker shows among the "B" bytes since the mark. If it has not come
  // within 5 s, it throws.
  while (RawBytes("B").find(marker) == std::string::npos) {
    if (GetTickCount() - start > 5000) throw std::runtime_error("the test's marker did not arrive on " + device);
    Sleep(20);
  }
}

std::vector<SignFrame> SimulatedSign::WaitForFrames(std::size_t count, int timeoutMs) const {
  const DWORD start = GetTickCount();
  for (;;) {
    std::vector<SignFrame> frames;
    for (const std::string& line : LogLinesSinceMark()) {
      const auto fields = SplitTabs(line);
      // An "F" record needs 6 fields: fields 2 to 4 are taken as they are and field 5 is hex.
      if (fields.size() >= 6 && fields[0] == "F") {
        frames.push_back(SignFrame{fields[2], fields[3], fields[4], FromHex(fields[5])});
      }
    }
    // The frames are rebuilt from the whole log on each pass, so none is counted twice.
    if (frames.size() >= count || static_cast<int>(GetTickCount() - start) >= timeoutMs) return frames;
    Sleep(20);
  }
}

std::vector<long long> SimulatedSign::ByteTimes() const {
  std::vector<long long> times;
  for (const std::string& line : LogLinesSinceMark()) {
    const auto fields = SplitTabs(line);
    // Field 1 of a "B" record is read with atoll, so text that is not a number gives 0.
    if (fields.size() >= 3 && fields[0] == "B") times.push_back(std::atoll(fields[1].c_str()));
  }
  return times;
}

// Bytes outside 32 to 126 are written as <XX>: "A\r" gives "A<0D>".
std::string Printable(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 32 && b < 127) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", b);
      out += hex;
    }
  }
  return out;
}

}  // namespace testing_support
