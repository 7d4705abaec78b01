#pragma once

#include <cstdint>
#include <string>

#include "core/devices/mouse/dpi_conversion.h"
#include "core/devices/page_view.h"

namespace tr40 {

inline constexpr int kDpiRows = 7;

// The mouse page's controls as the mouse model reads and sets them: the DPI
// rows, the performance options and combos, the operating-system settings.
// A missing control makes a setter do nothing and a getter return 0 (the
// combo getters -1, the user-data getters an empty text), as the page does.
class MousePageControls {
 public:
  explicit MousePageControls(PageView& page) : page_(&page) {}
  void SetPage(PageView& page) { page_ = &page; }

  // DPI rows. currentStage decides the row marks.
  void SetDpiStageEnabled(int row, bool on);
  bool IsDpiStageEnabled(int row) const;
  void ShowDpiCode(int row, int code, const SensorInfo& sensor, int currentStage);
  int GetDpiCode(int row) const;
  int ParseDpiEdit(int row, const SensorInfo& sensor) const;
  // The current stage's check cannot be cleared, nor the last enabled one's.
  void ApplyRowLocks(int currentStage);
  void SelectDpiStage(int row);
  uint32_t GetDpiColour(int row) const;
  void SetDpiColour(int row, uint32_t argb);
  void SetDpiRanges(const SensorInfo& sensor);

  void SelectPollingRate(int index);
  void SelectLiftOff(int value);
  void SelectAngleSnapping(int value);
  void SelectRipple(int value);
  void SetDebounce(int index);
  int GetDebounce() const;
  // which: 0 "ble_sleep1", 1 "ble_sleep2", 2 "device_sleep1", 3 "device_sleep2"
  void SetSleep(int which, int value);
  int GetSleep(int which) const;
  void SetLogoLedMode(int index);
  int GetLogoLedMode() const;
  void SetScroll(bool page, int lines);
  int GetPointerSpeed() const;
  bool GetPointerPrecision() const;
  bool GetScrollPage() const;
  int GetScrollLines() const;
  int GetDoubleClick() const;
  int GetDoubleClickMax() const;
  void ShowSettingsTab(int index, int tabCount);

  static std::string Row(const char* prefix, int row) { return prefix + std::to_string(row); }
  static const char* SleepCombo(int which);

 private:
  void SelectOption(const char* prefix, int chosen, int count);

  PageView* page_;
};

// The system values the operating-system settings stand for. The page works
// them out; applying them to the desktop is left to the window.
struct DerivedSystemValues {
  int pointerSpeed = 0;        // 1..20
  int wheelLines = 0;          // 255: one page per notch
  int doubleClickTimeMs = 0;
};
DerivedSystemValues DeriveSystemValues(int speedPosition, bool scrollPage, int scrollPosition, int doubleClickMax,
                                       int doubleClickPosition);

}  // namespace tr40
