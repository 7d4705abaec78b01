// Loads arbitrary bytes as a profile file, then reads every part of it that
// a device class reads, for each class's record. A profile file is the
// user's, and may hold anything: every getter must give its default or a
// bounded value, and never crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>

#include "core/profiles/keyboard_profiledata.h"
#include "core/profiles/mouse_profiledata.h"
#include "core/profiles/ra6533_profiledata.h"
#include "fuzz_files.h"

namespace {

void ReadCommon(tr40::CBasicProfiledata& record, const std::filesystem::path& file) {
  record.SetProfilePath(file);
  record.SetDefaultPath(fuzz::Folder() / "missing-default.Json");
  record.LoadSection(file);
  (void)record.GetLightInfo();
  (void)record.GetAudioLight();
  (void)record.GetLightList();
  fuzz::Check(record.GetKeyList().size() <= record.GetSection()["KeyList"].size() + 1);
  (void)record.GetSecondaryKeyList();
  // The same bytes as the custom light list: its effect names files by Guid.
  record.LoadLightConfig(file);
  (void)record.GetCustomEffect();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Clear();
  const std::filesystem::path file = fuzz::WriteFile("p.Json", data, size);

  tr40::CMouseProfiledata mouse;
  ReadCommon(mouse, file);
  (void)mouse.GetDpiStages();
  (void)mouse.GetMouseSettings();

  tr40::CKeyboardProfiledata keyboard;
  ReadCommon(keyboard, file);
  (void)keyboard.GetKeyboardSettings();
  (void)keyboard.GetCustomGroupIndex();
  for (int group = -1; group <= tr40::CKeyboardProfiledata::kCustomGroups; ++group) {
    const auto colors = keyboard.GetCustomKeyColors(group, 170);
    fuzz::Check(colors.empty() || colors.size() == 170);
  }

  tr40::CRa6533Profiledata headset;
  ReadCommon(headset, file);
  const tr40::HeadsetSettings settings = headset.GetHeadsetSettings();
  for (int type = 0; type <= 14; ++type) (void)headset.GetEqBands(type);
  (void)headset.GetEqBands(settings.eqType);
  const auto names = headset.GetCustomEqNames();
  for (int index = -1; index <= static_cast<int>(names.size()) && index < 40; ++index) {
    (void)headset.GetCustomEqBands(index);
  }
  (void)headset.GetCustomEqBands(settings.customEqSelectIndex);
  return 0;
}
