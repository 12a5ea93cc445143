/*
 * Gives the service its token from a file, making the file when it is missing. LoadOrMakeToken
 * opens the path without following a final link and hands a missing file to Make. Make creates the
 * folders, draws 16 random bytes, turns them into text with HexToken and writes that with a line
 * end. A file that exists must be a regular file owned by the effective user with no group or
 * other permission bits, and must hold a token that UsableToken accepts. Every failure leaves
 * token empty and puts the reason in error.
 */
#include "token_file_posix.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "access_token.h"

namespace korveld {
namespace {

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// Makes each missing folder of the file's path, the new ones readable by their owner only.
bool MakeFolders(const std::string& path, std::string* error) {
  // The search starts at index 1 so the leading slash of an absolute path yields no empty folder
  // name, and it stops at the last slash, so the file itself is never made a folder: "/a/b/t"
  // makes "/a" and then "/a/b". Folders that already exist are accepted as they are.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      *error = SystemError("cannot make " + folder);
      return false;
    }
  }
  return true;
}

// getrandom may return fewer bytes than asked for, so it is called until all 16 are filled. An
// interrupted call is retried, and an error or a zero count fails.
bool RandomBytes(unsigned char (&bytes)[16], std::string* error) {
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = SystemError("no random bytes from the system");
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  return true;
}

TokenFile Make(const std::string& path) {
  TokenFile result;
  if (!MakeFolders(path, &result.error)) return result;
  unsigned char bytes[16];
  if (!RandomBytes(bytes, &result.error)) return result;
  const std::string token = HexToken(bytes);
  // O_EXCL: a file that appeared meanwhile (or a link planted there) is never written through.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    result.error = SystemError("cannot make the token file " + path);
    return result;
  }
  const std::string line = token + "\n";
  // fchmod sets exactly 0600 whatever the umask left. A failed write removes the partial file, so
  // the next start makes it anew instead of rejecting it.
  const bool written = fchmod(fd, 0600) == 0 && write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
                       fsync(fd) == 0;
  close(fd);
  if (!written) {
    result.error = SystemError("cannot write the token file " + path);
    unlink(path.c_str());
    return result;
  }
  result.token = token;
  result.made = true;
  return result;
}

}  // namespace

TokenFile LoadOrMakeToken(const std::string& path) {
  TokenFile result;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  // Only a missing file leads to making one; any other open error, such as a link refused by
  // O_NOFOLLOW, is reported.
  if (fd < 0 && errno == ENOENT) return Make(path);
  if (fd < 0) {
    result.error = SystemError("cannot read the token file " + path);
    return result;
  }
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    result.error = "the token file " + path + " is not a plain file";
    return result;
  }
  // The 077 mask catches any group or other bit; a file at 0644 fails here and its mode is shown
  // as "0644".
  if (status.st_uid != geteuid() || (status.st_mode & 077) != 0) {
    close(fd);
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    result.error = "the token file " + path + " may be read or changed by others (mode " + mode +
                   "): it must belong to this user with mode 0600 (chmod 600 " + path + ")";
    return result;
  }
  // Reading stops once 4096 bytes are held, so at most one more 256-byte chunk is appended past
  // that.
  std::string text;
  char buffer[256];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0 && text.size() < 4096) text.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (!UsableToken(text)) {
    result.error = "the token file " + path + " holds no usable token (one line of at least " +
                   std::to_string(kShortestToken) + " printable characters, no blanks)";
    return result;
  }
  result.token = text;
  return result;
}

}  // namespace korveld
