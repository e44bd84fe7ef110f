#include "console/change_preflight.h"

#include "console/dialogs.h"
#include "playerdb/change_journal.h"
#include "playerdb/game_files.h"

namespace korvax {

bool FilesAllowChange(Session& s, const std::vector<PlannedFile>& files) {
  std::vector<PlannedFile> all = files;
  all.push_back({JournalFile(), PlannedFile::Use::Write});
  for (const PlannedFile& f : all) {
    const bool removing = f.use == PlannedFile::Use::Remove;
    const auto problem = removing ? CheckRemovable(f.path) : CheckWritable(f.path);
    if (!problem) continue;
    ShowMessage(s, " Change Refused: ",
                f.path + "|cannot be " + (removing ? "deleted" : "written") + ": " + *problem + ".|No changes made.");
    return false;
  }
  return true;
}

}  // namespace korvax
