/*
 * Predicts INI writes without making them. PreviewIniMachine answers existence through the preview
 * file machine's overlay, then the real files, and judges entry writes by probing the file.
 * PreviewSystemIniMachine keeps its own map from folded path to written text, or to nothing once
 * removed. Reads consult that map before the real files, and probe checks are skipped for any path
 * the map already holds. ReplaceInOneStep moves the source's text onto the target and marks the
 * source removed, so later reads see the replaced file.
 */
#include "preview/ini_files/core/preview_ini_machines.h"

#include "text/log_text.h"
#include "preview/run/core/preview_text.h"

namespace dellwyn {
namespace {

// Why writing over the file (made when missing) would fail; none when it would succeed.
const char* WriteRefusal(DeletionProbe& probe, const std::string& path, const LeadBytes& leadBytes) {
  // A missing file needs its parent to be an existing directory. For an existing file the checks
  // run in a fixed order: directory, then read-only, then in use, then denied.
  const ProbedFile file = probe.Probe(path);
  if (!file.exists) {
    const ProbedFile directory = probe.Probe(ParentPart(path, leadBytes));
    return directory.exists && directory.directory ? nullptr : kReasonNoSuchDirectory;
  }
  if (file.directory) return kReasonIsADirectory;
  if (file.readOnly) return kReasonReadOnly;
  if (file.writing == FileHold::kInUse) return kReasonInUse;
  if (file.writing == FileHold::kDenied) return kReasonAccessDenied;
  return nullptr;
}

}  // namespace

bool PreviewIniMachine::FileExists(const std::string& path) {
  if (const std::optional<bool> known = files_.OverlayExists(path)) return *known;
  return looked_.FileExists(path);
}

bool PreviewIniMachine::WriteIniEntry(const std::string& file, const std::string&, const std::string&,
                                      const std::optional<std::string>&) {
  // Only a read-only refusal can be lifted, and only by attributes cleared in the file machine's
  // overlay.
  if (const char* refusal = WriteRefusal(probe_, file, leadBytes_)) {
    // The attribute cleared by a preview change no longer stands in the way.
    if (refusal != kReasonReadOnly || !files_.AttributesCleared(file)) return failure_.Fail(refusal);
  }
  return failure_.Succeed();
}

// A map entry with text means written and one without means removed. Only unknown paths go to the
// probe.
bool PreviewSystemIniMachine::Exists(const std::string& path) {
  const auto known = files_.find(FoldedCopy(path));
  if (known != files_.end()) return known->second.has_value();
  return probe_.Probe(path).exists;
}

std::optional<std::string> PreviewSystemIniMachine::ReadWholeFile(const std::string& path) {
  const auto known = files_.find(FoldedCopy(path));
  if (known != files_.end()) return known->second;
  return looked_.ReadWholeFile(path);
}

// A path the preview already wrote or removed is treated as writable without probing.
FileWrite PreviewSystemIniMachine::WriteNewFile(const std::string& path, const std::string& text) {
  const auto known = files_.find(FoldedCopy(path));
  if (known == files_.end()) {
    // The file is made without sharing: any other opening of it stands in the way.
    const ProbedFile file = probe_.Probe(path);
    // This machine keeps no lead bytes, so they are taken from the looked machine for splitting
    // the path.
    const LeadBytes leadBytes([this](unsigned char byte) { return looked_.IsLeadByte(byte); });
    const char* refusal = WriteRefusal(probe_, path, leadBytes);
    // A file another program holds against deletion is taken as opened without sharing, which the
    // creation would refuse.
    if (!refusal && file.exists && file.deletion == FileHold::kInUse) refusal = kReasonInUse;
    if (refusal) {
      failure_.Fail(refusal);
      return FileWrite::kNotCreated;
    }
  }
  files_[FoldedCopy(path)] = text;
  failure_.Succeed();
  return FileWrite::kWhole;
}

// The target is probed only when the overlay has not touched it. Its text becomes the source's
// text, from the overlay or the real file, and the source is marked removed.
bool PreviewSystemIniMachine::ReplaceInOneStep(const std::string& source, const std::string& target) {
  if (!Exists(source)) return failure_.Fail(kReasonNoSuchFile);
  if (files_.count(FoldedCopy(target)) == 0) {
    const ProbedFile file = probe_.Probe(target);
    if (file.exists && file.readOnly) return failure_.Fail(kReasonReadOnly);
    if (file.exists && file.deletion == FileHold::kInUse) return failure_.Fail(kReasonInUse);
    if (file.exists && file.deletion == FileHold::kDenied) return failure_.Fail(kReasonAccessDenied);
  }
  files_[FoldedCopy(target)] = ReadWholeFile(source);
  files_[FoldedCopy(source)] = std::nullopt;
  return failure_.Succeed();
}

// The target is not checked and the overlay is left unchanged, since nothing happens before the
// next start.
bool PreviewSystemIniMachine::ScheduleReplace(const std::string& source, const std::string&) {
  if (!Exists(source)) return failure_.Fail(kReasonNoSuchFile);
  if (!probe_.MayScheduleAtNextStart()) return failure_.Fail(kReasonNoNextStart);
  return failure_.Succeed();
}

void PreviewSystemIniMachine::RemoveFile(const std::string& path) {
  // Gone now, or at the next start when in use: either way the preview's look has it gone
  // only when it goes now.
  const ProbedFile real = probe_.Probe(path);
  // A path with no real file probes as free, so removing a missing file is predicted to succeed. A
  // file only the preview wrote is removed whatever the probe says.
  const bool onlyInOverlay = files_.count(FoldedCopy(path)) != 0 && !real.exists;
  if (onlyInOverlay || real.deletion == FileHold::kFree) {
    files_[FoldedCopy(path)] = std::nullopt;
    failure_.Succeed();
    return;
  }
  // The overlay is left as it is, so the file still exists for later reads.
  failure_.Fail(kReasonInUse);
}

}  // namespace dellwyn
