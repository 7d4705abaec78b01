/*
 * Turns the macro numbers that keys use into a checked macro image, and resets key bindings that
 * point past the macro list. PlanMacroDownload loads the user folder's macro index, reads each
 * numbered macro's events into one image entry in the order of numbers, and hands them to
 * PlanMacroImage, which gives the verdict and the image. The verdict is copied into problem so the
 * caller can tell the user why nothing was sent. ResetKeysOfMissingMacros works on the key list
 * alone.
 */
#include "core/devices/macro_download.h"

#include "core/devices/mouse/key_table.h"
#include "core/editors/macro_file.h"

namespace tr40 {

std::optional<MacroImagePlan> PlanMacroDownload(const std::filesystem::path& userFolder,
                                                const std::vector<int>& numbers, size_t capacityBytes,
                                                size_t maxEvents, MacroProblem& problem) {
  problem = MacroProblem{};
  MacroIndexFile index;
  if (!index.Load(userFolder / MacroIndexFile::kFileName) || numbers.empty()) return std::nullopt;
  std::vector<ImageEntry> macros;
  for (int number : numbers) {
    ImageEntry entry;
    // A number outside the index still pushes an entry, an empty one, so macros[i] keeps matching
    // numbers[i]; the search for the macro to name relies on that.
    if (number >= 0 && static_cast<size_t>(number) < index.entries.size()) {
      for (const MacroEvent& event : ReadMacroEvents(userFolder, index.entries[static_cast<size_t>(number)].guid)) {
        entry.push_back(MacroStep::FromEvent(event).bytes);
      }
    }
    macros.push_back(std::move(entry));
  }
  MacroImagePlan plan = PlanMacroImage(macros, capacityBytes, maxEvents);
  problem = MacroProblem{plan.status, plan.count, -1, {}};
  if (plan.status == MacroImagePlan::Status::kTooManyEvents) {
    for (size_t i = 0; i < macros.size(); ++i) {
      // PlanMacroImage stops at the first macro above the event limit, so the first entry whose
      // size equals the reported count is that macro.
      if (macros[i].size() != plan.count) continue;
      const auto at = static_cast<size_t>(numbers[i]);
      problem.macro = numbers[i];
      if (at < index.entries.size()) problem.name = index.entries[at].name;
      break;
    }
  }
  return plan;
}

bool ResetKeysOfMissingMacros(std::vector<KeyAssignment>& keys, size_t macroCount) {
  bool changed = false;
  for (KeyAssignment& key : keys) {
    // param1 holds the macro's list position: with macroCount 3, keys on macro 3 or above get
    // their defaults back.
    if (IsMacroKind(key.current.function.kind) && key.current.function.param1 >= macroCount) {
      key.current = key.defaults;
      changed = true;
    }
  }
  return changed;
}

}  // namespace tr40
