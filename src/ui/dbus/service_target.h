#pragma once

#include <cstdint>
#include <vector>

namespace tr40::ui {

// The four game events an outside game tool reports; each carries the same
// two numbers (wparam selects whether the lighting follows, lparam is the
// effect).
enum class GameEvent { Start, End, Kill, Death };

// What the program's D-Bus service, the hand-over of a second copy and the
// suspend watch ask of the main window. Every call arrives on the UI thread.
// Values are passed on as they came: deciding what they mean (a light request
// other than wparam 1 is ignored, an effect outside the list changes nothing)
// is the window's business.
class ServiceTarget {
 public:
  virtual ~ServiceTarget() = default;

  // A second copy was started (show = true), or the window is asked to open.
  virtual void Activate(bool show) = 0;
  // An outside tool switches software light control: wparam 1, lparam 0 off, 1 on.
  virtual void RequestLightControl(int wparam, int lparam) = 0;
  // A progress report of the firmware updater, for the settings window.
  virtual void UpdateStatus(int wparam, int lparam) = 0;
  virtual void GameMessage(GameEvent event, int wparam, int lparam) = 0;
  // From the recorder program: one spectrum frame (normally 500 values), and
  // the audio light parameters (normally 6). The service passes at most 500
  // and 6 values; shorter lists come as they are.
  virtual void SpectrumFrame(const std::vector<int32_t>& values) = 0;
  virtual void AudioLightParams(const std::vector<int32_t>& values) = 0;
  // The machine is about to sleep (true) or has woken up (false). The call
  // for true runs before the machine sleeps, while the devices still answer.
  virtual void PrepareForSleep(bool sleeping) = 0;
};

}  // namespace tr40::ui
