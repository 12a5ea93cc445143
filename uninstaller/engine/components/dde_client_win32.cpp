/*
 * Runs a DDE conversation with one service and topic from the client side. Initialize makes the
 * DDEML instance and Connect opens the conversation. RequestText and Execute then use it, and
 * Disconnect and Uninitialize end them in that order. Calls made before Initialize or Connect
 * return false or nothing, or do nothing. Each name is made into a string handle for just the one
 * call and freed when the call returns. Before each call that may wait on another program, the
 * view shows its held-back line.
 */
#include "engine/components/dde_client_win32.h"


namespace dellwyn {

namespace {

// A client that takes part in no server transaction has nothing to answer.
HDDEDATA CALLBACK IgnoreTransaction(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  return nullptr;
}

// A string handle of the instance, freed when it goes out of scope.
class StringHandle {
 public:
  // The handle is null when creation fails, so callers test get() before using it.
  StringHandle(DWORD instance, const std::string& text)
      : instance_(instance), handle_(DdeCreateStringHandleA(instance, text.c_str(), CP_WINANSI)) {}
  StringHandle(const StringHandle&) = delete;
  StringHandle& operator=(const StringHandle&) = delete;
  ~StringHandle() {
    if (handle_ != nullptr) DdeFreeStringHandle(instance_, handle_);
  }
  HSZ get() const { return handle_; }

 private:
  DWORD instance_;
  HSZ handle_;
};

// Copies at most `capacity` bytes of the data. The first DdeGetData, given no buffer, reports the
// full size, so 300 bytes offered with a capacity of 256 yield 256.
std::string DataBytes(HDDEDATA data, std::size_t capacity) {
  const DWORD size = DdeGetData(data, nullptr, 0, 0);
  std::string bytes(size < capacity ? size : capacity, '\0');
  if (!bytes.empty()) {
    const DWORD copied = DdeGetData(data, reinterpret_cast<LPBYTE>(&bytes[0]), static_cast<DWORD>(bytes.size()), 0);
    // Shrinks the string to what was actually copied, in case that is less than was asked for.
    bytes.resize(copied < bytes.size() ? copied : bytes.size());
  }
  return bytes;
}

}  // namespace

Win32DdeClient::~Win32DdeClient() {
  Disconnect();
  Uninitialize();
}

bool Win32DdeClient::Initialize() {
  // Calling again while an instance exists keeps that instance and succeeds.
  if (instance_ != 0) return true;
  DWORD instance = 0;
  if (DdeInitializeA(&instance, IgnoreTransaction, APPCMD_CLIENTONLY | CBF_FAIL_ALLSVRXACTIONS, 0) != DMLERR_NO_ERROR) {
    return false;
  }
  instance_ = instance;
  return true;
}

bool Win32DdeClient::Connect(const std::string& service, const std::string& topic) {
  if (instance_ == 0) return false;
  // Any earlier conversation is ended first, so at most one is ever open.
  Disconnect();
  const StringHandle serviceName(instance_, service);
  const StringHandle topicName(instance_, topic);
  if (serviceName.get() == nullptr || topicName.get() == nullptr) return false;
  // Every window is asked who serves the name, and the server may be slow to answer.
  view_.ShowHeldBackLine();
  conversation_ = DdeConnect(instance_, serviceName.get(), topicName.get(), nullptr);
  return conversation_ != nullptr;
}

bool Win32DdeClient::Connected() const { return conversation_ != nullptr; }

std::optional<std::string> Win32DdeClient::RequestText(const std::string& item, unsigned timeoutMilliseconds,
                                                       std::size_t capacity) {
  if (conversation_ == nullptr) return std::nullopt;
  const StringHandle itemName(instance_, item);
  if (itemName.get() == nullptr) return std::nullopt;
  view_.ShowHeldBackLine();
  const HDDEDATA data =
      DdeClientTransaction(nullptr, 0, conversation_, itemName.get(), CF_TEXT, XTYP_REQUEST, timeoutMilliseconds, nullptr);
  if (data == nullptr) return std::nullopt;
  std::string bytes = DataBytes(data, capacity);
  // The data handle is freed once its bytes are copied into the string.
  DdeFreeDataHandle(data);
  return bytes;
}

void Win32DdeClient::Execute(const std::string& command, unsigned timeoutMilliseconds) {
  if (conversation_ == nullptr) return;
  std::string bytes = command;  // the transaction takes the text with its terminating zero
  view_.ShowHeldBackLine();
  DdeClientTransaction(reinterpret_cast<LPBYTE>(bytes.data()), static_cast<DWORD>(bytes.size() + 1), conversation_,
                       nullptr, 0, XTYP_EXECUTE, timeoutMilliseconds, nullptr);
}

void Win32DdeClient::Disconnect() {
  if (conversation_ == nullptr) return;
  DdeDisconnect(conversation_);
  conversation_ = nullptr;
}

void Win32DdeClient::Uninitialize() {
  if (instance_ == 0) return;
  // The conversation belongs to the instance, so it is ended before the instance.
  Disconnect();
  DdeUninitialize(instance_);
  instance_ = 0;
}

}  // namespace dellwyn
