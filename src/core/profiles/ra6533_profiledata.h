#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/profiles/basic_profiledata.h"
#include "core/profiles/headset_settings.h"

namespace tr40 {

// The headset's profile record: adds the sound settings and the equaliser
// tables to the common record. Built-in presets keep their band values in
// "EQHzValueInfo" (indexed by preset number), custom presets their names in
// "CustomEQNameInfo" and their values in "CustomEQHzValueInfo".
class CRa6533Profiledata : public CBasicProfiledata {
 public:
  // An index into the preset tables beyond this is never stored: a damaged
  // selection must not grow the document by millions of entries.
  static constexpr int kMaxStoredIndex = 255;

  // "SystemSetStages"; all 0 when missing.
  HeadsetSettings GetHeadsetSettings();
  void SetHeadsetSettings(const HeadsetSettings& settings);

  // The slot of "EQHzValueInfo" an "EqType" uses: 1..12 their own, 0 and
  // anything else but 13 slot 1; none for the custom type 13.
  static std::optional<int> EqPresetSlot(int eqType);

  // The built-in preset's band values; none for the custom type. A preset
  // missing from the document is created there with ten zero bands (a band
  // missing inside a present preset reads 0 and is not created).
  std::optional<EqBands> GetEqBands(int eqType);
  // Stores the preset's values; does nothing for the custom type.
  void SetEqBands(int eqType, const EqBands& bands);

  // "CustomEQNameInfo", one name per custom preset ("" for a damaged entry,
  // so positions stay those of the value list).
  std::vector<std::string> GetCustomEqNames();
  // Replaces the whole name list.
  void SetCustomEqNames(const std::vector<std::string>& names);

  // Custom preset `index` of "CustomEQHzValueInfo", created like GetEqBands'
  // presets; zeros (nothing created) for a negative or too large index.
  EqBands GetCustomEqBands(int index);
  void SetCustomEqBands(int index, const EqBands& bands);
  // Removes custom preset `index` from both the name and the value list.
  void RemoveCustomEq(int index);

 private:
  EqBands ReadPreset(const char* key, int index);
  void WritePreset(const char* key, int index, const EqBands& bands);

  HeadsetSettings headsetCache_{};
  std::vector<int32_t> eqValues_;  // the band values last read or written
};

}  // namespace tr40
