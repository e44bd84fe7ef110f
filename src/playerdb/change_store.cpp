/*
 * Tests before a change starts whether the store's files can be written, and gets unusable files
 * out of the way under free names. WriteProblem asks about the journal, the log and the image
 * directory in that order and returns the first obstacle with its DOS error code. SetAside moves
 * an existing file and PutAside writes content handed to it, both under names built from one
 * marker and a time stamp; IsSetAsideName looks for that marker.
 */
#include "playerdb/change_store.h"

#include <ctime>

#include "dosfs/dos_error.h"
#include "dosfs/dos_files.h"
#include "dosfs/host_paths.h"

namespace korvax {
namespace {

constexpr std::string_view kSetAside = ".damaged-";

// Local time to the second, so two calls within a second, or in the hour repeated when the clocks
// go back, can give the same stamp; the callers' numbered suffixes keep the names apart.
std::string Stamp(std::int64_t now) {
  const auto t = static_cast<std::time_t>(now);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

std::string ChangeStore::ImageFile(std::uint32_t id) const {
  return UndoDirectory() + "/" + file_name::UndoImage(id);
}

std::optional<ChangeStore::Problem> ChangeStore::WriteProblem() const {
  auto refusal = [](const std::string& file, const std::string& why, int code) {
    return Problem{"the change store cannot be written: " + file + " " + why, code};
  };
  for (const std::string& file : {JournalFile(), LogFile()}) {
    if (std::optional<std::string> odd = DosNotRegular(file)) {
      return refusal(file, "is no file to write (" + *odd + ")", dos::kAccessDenied);
    }
    if (int code = DosWriteProblem(file)) return refusal(file, "cannot be written (" + DosErrorText(code) + ")", code);
  }
  // No image has the number 0: it stands for any new image in the directory,
  // which must be a directory of its own, not a link to one elsewhere.
  if (std::optional<std::string> odd = DosNotRegular(UndoDirectory()); odd && *odd != kIsDirectory) {
    return refusal(UndoDirectory(), "is no directory to write (" + *odd + ")", dos::kAccessDenied);
  }
  // An image directory that does not exist yet is skipped, so its absence does not make the store
  // unwritable.
  if (DosFileExists(UndoDirectory())) {
    if (int code = HostWriteProblem(ExactFile(ImageFile(0)))) {
      return refusal(UndoDirectory(), "cannot be written (" + DosErrorText(code) + ")", code);
    }
  }
  return std::nullopt;
}

StoreUnwritable::StoreUnwritable(const std::string& problem, int code)
    : ChangeRefused(problem + "; nothing was changed"), dosCode(code) {}

std::string SetAside(const std::string& path, std::int64_t now) {
  const std::string base = path + std::string(kSetAside) + Stamp(now);
  // The first try uses the bare stamp and the second adds "-2"; when try 1001 fails too, the error
  // ends the search.
  for (int n = 1;; ++n) {
    const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
    if (DosMoveNoReplace(path, ExactFile(name))) return name;
    if (n > 1000) throw DosError(dos::kAccessDenied, "create", name);
  }
}

std::string PutAside(const std::string& path, const std::string& content, std::int64_t now) {
  const std::string base = path + std::string(kSetAside) + Stamp(now);
  for (int n = 1;; ++n) {
    const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
    if (DosPutWholeFile(name, content, false)) return name;
    if (n > 1000) throw DosError(dos::kAccessDenied, "create", name);
  }
}

bool IsSetAsideName(std::string_view name) { return name.find(kSetAside) != std::string_view::npos; }

}  // namespace korvax
