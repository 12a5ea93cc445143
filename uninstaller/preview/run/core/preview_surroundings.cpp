/*
 * Gives the preview's host and questions their built-in message texts, and serves the log file
 * from the preview's file machine, so reads see earlier preview writes. Cutting a file checks it
 * the way the system would: present, not a directory, not read-only, not held by another writer. A
 * failed check records its reason in the shared PreviewFailure. A successful check stores the
 * shortened or lengthened content in the overlay.
 */
#include "preview/run/core/preview_surroundings.h"

#include "text/message_text.h"

namespace dellwyn {
namespace {

std::string BuiltInText(int number) {
  const char* text = BuiltInMessage(number);
  // A number with no built-in message gives an empty text, since a std::string may not be built
  // from a null pointer.
  return text ? text : "";
}

}  // namespace

std::string PreviewUninstallHost::MessageText(int number) { return BuiltInText(number); }

std::optional<std::string> PreviewUninstallHost::ReadFileAt(const std::string& path, std::uint64_t offset,
                                                            std::size_t count) {
  const std::optional<std::string> content = files_.ReadFile(path);
  // With a 10-byte file, offset 10 gives an empty text and offset 11 gives nothing, since substr
  // would throw past the end.
  if (!content || offset > content->size()) return std::nullopt;
  return content->substr(static_cast<std::size_t>(offset), count);
}

bool PreviewUninstallHost::CutFile(const std::string& path, std::uint64_t size) {
  if (!files_.FileExists(path)) return failure_.Fail(kReasonNoSuchFile);
  // A file the overlay already holds as present was written by the preview itself, so the real
  // file's state only decides for the others.
  if (files_.OverlayExists(path) != std::optional<bool>(true)) {
    const ProbedFile file = probe_.Probe(path);
    if (file.directory) return failure_.Fail(kReasonIsADirectory);
    // A read-only file passes only when the preview has already cleared its attributes.
    if (file.readOnly && !files_.AttributesCleared(path)) return failure_.Fail(kReasonReadOnly);
    if (file.writing == FileHold::kInUse) return failure_.Fail(kReasonInUse);
    if (file.writing == FileHold::kDenied) return failure_.Fail(kReasonAccessDenied);
  }
  const std::optional<std::string> content = files_.ReadFile(path);
  if (!content) return failure_.Fail(kReasonAccessDenied);
  std::string cut = *content;
  // Setting the end past the end lengthens the file, as the system does.
  cut.resize(static_cast<std::size_t>(size), '\0');
  // Later ReadFileAt calls read this cut content rather than the real file.
  files_.PreviewWritten(path, cut);
  return failure_.Succeed();
}

std::string PreviewQuestions::MessageText(int number) { return BuiltInText(number); }

}  // namespace dellwyn
