#pragma once

#include <vector>

#include "core/profiles/basic_profiledata.h"
#include "core/profiles/profile_types.h"

namespace tr40 {

// The mouse's profile record: adds the DPI stages and the sixteen settings
// words to the common record.
class CMouseProfiledata : public CBasicProfiledata {
 public:
  // "DPIStages"."StageDPIs". Stages read replace the cached ones by position;
  // cached stages beyond those read are kept, so the cache never shrinks.
  // Also takes the active stage from "DPIStages"."StageActive" when present.
  std::vector<DpiStage> GetDpiStages();
  // Writes the members of "StageDPIs"[i] for each position i.
  void SetDpiStages(const std::vector<DpiStage>& stages);

  // The active stage as last read by GetDpiStages or set here; does not read
  // the document.
  int GetActiveDpiStage() const { return activeDpiStage_; }
  void SetActiveDpiStage(int stage);

  // "SystemStages" and "ReportStages". Without "SystemStages" all words are
  // 0; without "ReportStages" words 5..14 are. Word 9 is never stored.
  MouseSettings GetMouseSettings();
  void SetMouseSettings(const MouseSettings& settings);

 private:
  std::vector<DpiStage> dpiStageCache_;
  int activeDpiStage_ = 0;
  MouseSettings mouseSettingsCache_{};
};

}  // namespace tr40
