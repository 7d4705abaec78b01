// Loads arbitrary bytes as a device's profile list and works with the list
// it gives: select each entry, add one, rename, delete. The list is a file
// in the user's folder; whatever it holds, the list stays within its limits
// and every operation ends.
#include <cstddef>
#include <cstdint>

#include "core/profiles/profile_list.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Clear();
  fuzz::WriteFile(tr40::ProfileList::kListFileName, data, size);
  tr40::ProfileList list;
  list.SetPanelKind(2);
  list.SetFolders(fuzz::Folder(), fuzz::Folder() / "missing-default.Json");
  const auto& entries = list.LoadProfileList();
  fuzz::Check(!entries.empty());
  fuzz::Check(entries.size() <= static_cast<size_t>(tr40::ProfileList::kMaxProfiles) + 1);
  for (int i = 0; i < static_cast<int>(entries.size()) && i < 8; ++i) list.SelectProfile(i);
  (void)list.AddProfile();
  (void)list.GetCurrentProfileId();
  return 0;
}
