#include "console/change_preflight.h"

#include "console/dialogs.h"
#include "playerdb/change_store.h"
#include "playerdb/game_files.h"
#include "session/text.h"

namespace korvax {
namespace {

// True when the change store can keep a change: nothing is written that
// cannot be logged. Else false after a box naming the store's file.
bool StoreAllowsChange(Session& s) {
  const std::optional<ChangeStore::Problem> problem = s.Store ? s.Store->WriteProblem() : std::nullopt;
  if (!problem) return true;
  std::string text = problem->text;
  text[0] = UpperCaseChar(text[0]);
  ShowMessage(s, " Change Refused: ", text + ".|No changes made.");
  return false;
}

}  // namespace

bool FilesAllowChange(Session& s, const std::vector<PlannedFile>& files) {
  for (const PlannedFile& f : files) {
    const bool removing = f.use == PlannedFile::Use::Remove;
    const auto problem = removing ? CheckRemovable(f.path) : CheckWritable(f.path);
    if (!problem) continue;
    ShowMessage(s, " Change Refused: ",
                f.path + "|cannot be " + (removing ? "deleted" : "written") + ": " + *problem + ".|No changes made.");
    return false;
  }
  return StoreAllowsChange(s);
}

}  // namespace korvax
