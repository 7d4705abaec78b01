/*
 * Maps the mouse record's DPI stages, active stage and settings words between the profile section
 * and its callers. The settings words are split between "SystemStages" and "ReportStages" by two
 * tables. The getter and setter both walk these tables, so each word is always read and written
 * under the same key. Getters read the section; setters write through Section, creating missing
 * containers. Results are also kept in cache members, and the DPI stage cache is merged rather
 * than replaced.
 */
#include "core/profiles/mouse_profiledata.h"

#include "core/profiles/json_read.h"

namespace tr40 {
namespace {

// Pairs a settings word with its JSON key, spelled exactly as the files store it.
struct WordKey {
  MouseSettings::Word word;
  const char* key;
};

// Where each stored settings word lives; word 9 has no key.
constexpr WordKey kSystemWords[] = {
    {MouseSettings::kDoubleClickTime, "DoubleClickTime"},   {MouseSettings::kMouseSpeed, "MouseSpeed"},
    {MouseSettings::kPointerPrecision, "PointerPrecision"}, {MouseSettings::kScrollPage, "ScorllPage"},
    {MouseSettings::kWheelScrollLines, "WheelScorlllinse"}, {MouseSettings::kLogoLedMode, "Logoledmode"},
};
// This "StageActive" lives in "ReportStages", apart from the active-stage key of the same name in
// "DPIStages".
constexpr WordKey kReportWords[] = {
    {MouseSettings::kPollingRate, "StageActive"},
    {MouseSettings::kSilentAltitude, "SilentAltitude"},
    {MouseSettings::kLinearCalibration, "Linear_Calibration"},
    {MouseSettings::kRipple, "Ripple"},
    {MouseSettings::kBleSleep1, "ble_sleep1"},
    {MouseSettings::kBleSleep2, "ble_sleep2"},
    {MouseSettings::kDeviceSleep1, "device_sleep1"},
    {MouseSettings::kDeviceSleep2, "device_sleep2"},
    {MouseSettings::kKeyDebounceTime, "key_debounce_time"},
};

// The low 8 or 16 bits of the number; 0 when the key is missing or not numeric.
uint8_t Byte(const Json::Value& object, const char* key) { return static_cast<uint8_t>(json::ReadInt(object, key)); }
uint16_t Word(const Json::Value& object, const char* key) { return static_cast<uint16_t>(json::ReadInt(object, key)); }

}  // namespace

std::vector<DpiStage> CMouseProfiledata::GetDpiStages() {
  const Json::Value& stages = json::Member(GetSection(), "DPIStages");
  if (stages.isObject()) {
    // The current value is the fallback, so a missing or non-numeric key keeps the last active
    // stage.
    activeDpiStage_ = json::ReadInt(stages, "StageActive", activeDpiStage_);
    const Json::Value& list = json::Member(stages, "StageDPIs");
    // A non-array "StageDPIs" has size 0, so nothing is read and the cache is returned unchanged.
    for (Json::ArrayIndex j = 0; j < json::ArraySize(list); ++j) {
      const Json::Value& entry = list[j];
      const DpiStage stage{Byte(entry, "StageActive"), Byte(entry, "StageXY"),     Word(entry, "StageDPIX"),
                           Word(entry, "StageDPIY"),   Byte(entry, "StageColorR"), Byte(entry, "StageColorG"),
                           Byte(entry, "StageColorB")};
      // With 5 cached stages and 3 in the file, positions 0..2 are replaced and 3..4 are kept as
      // they were.
      if (j < dpiStageCache_.size()) {
        dpiStageCache_[j] = stage;
      } else {
        dpiStageCache_.push_back(stage);
      }
    }
  }
  return dpiStageCache_;
}

void CMouseProfiledata::SetDpiStages(const std::vector<DpiStage>& stages) {
  dpiStageCache_ = stages;
  Json::Value& list = json::ArrayMember(json::ObjectMember(Section(), "DPIStages"), "StageDPIs");
  for (Json::ArrayIndex i = 0; i < stages.size(); ++i) {
    // A non-object element is replaced. Members other than the seven below survive in an existing
    // entry.
    Json::Value& entry = json::MakeObject(list[i]);
    const DpiStage& stage = stages[i];
    entry["StageActive"] = stage.enabled;
    entry["StageXY"] = stage.xySeparate;
    entry["StageDPIX"] = stage.dpiX;
    entry["StageDPIY"] = stage.dpiY;
    entry["StageColorR"] = stage.red;
    entry["StageColorG"] = stage.green;
    entry["StageColorB"] = stage.blue;
  }
}

void CMouseProfiledata::SetActiveDpiStage(int stage) {
  activeDpiStage_ = stage;
  json::ObjectMember(Section(), "DPIStages")["StageActive"] = stage;
}

MouseSettings CMouseProfiledata::GetMouseSettings() {
  MouseSettings settings{};
  const Json::Value& system = json::Member(GetSection(), "SystemStages");
  if (system.isObject()) {
    // "ReportStages" is consulted only when "SystemStages" is an object; otherwise every word
    // stays 0.
    for (const WordKey& w : kSystemWords) settings[w.word] = Word(system, w.key);
    const Json::Value& report = json::Member(GetSection(), "ReportStages");
    for (const WordKey& w : kReportWords) settings[w.word] = Word(report, w.key);
  }
  mouseSettingsCache_ = settings;
  return settings;
}

void CMouseProfiledata::SetMouseSettings(const MouseSettings& settings) {
  mouseSettingsCache_ = settings;
  Json::Value& system = json::ObjectMember(Section(), "SystemStages");
  for (const WordKey& w : kSystemWords) system[w.key] = settings[w.word];
  Json::Value& report = json::ObjectMember(Section(), "ReportStages");
  // Word 9 is in neither table, so it is never written.
  for (const WordKey& w : kReportWords) report[w.key] = settings[w.word];
}

}  // namespace tr40
