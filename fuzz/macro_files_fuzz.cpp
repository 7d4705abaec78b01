// Loads arbitrary bytes as a macro index, as a macro file and as a recoil
// pattern file, as the macro editor, the macro download and the recoil
// editor read them. Each is the user's file: it may hold anything.
#include <cstddef>
#include <cstdint>

#include "core/devices/mouse/macro_image.h"
#include "core/editors/macro_file.h"
#include "core/editors/recoil_pattern.h"
#include "core/profiles/json_file.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Clear();
  const std::filesystem::path index = fuzz::WriteFile(tr40::MacroIndexFile::kFileName, data, size);
  tr40::MacroIndexFile list;
  (void)list.Load(index);
  for (const tr40::MacroIndexEntry& entry : list.entries) {
    // A Guid names a file in the folder; it must never reach outside it.
    (void)tr40::ReadMacroEvents(fuzz::Folder(), entry.guid);
  }

  tr40::MacroFile macro;
  if (macro.Load(fuzz::WriteFile("m.mac", data, size))) {
    tr40::ImageEntry steps;
    for (const tr40::MacroEvent& event : macro.events) steps.push_back(tr40::MacroStep::FromEvent(event).bytes);
    const tr40::MacroImagePlan plan = tr40::PlanMacroImage({&steps, 1}, 2048);
    fuzz::Check(!plan.Fits() || plan.image.size() <= 2048);
  }

  const tr40::PatternFileStatus status = tr40::CheckPatternDocument(tr40::JsonFile().ReadJson(
      fuzz::WriteFile("ShootData_0.Shoot", data, size)));
  if (status == tr40::PatternFileStatus::kOk) {
    tr40::RecoilPatternEditor editor;
    editor.SetDataFolder(fuzz::Folder());
    editor.SetDefaultFolder(fuzz::Folder() / "missing");
    for (int shot = 0; shot < 30; shot += 7) {
      editor.SelectShot(shot);
      (void)editor.LoadShot();
    }
  }
  return 0;
}
