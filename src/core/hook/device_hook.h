#pragma once

#include <cstdint>
#include <optional>

#include "core/hook/input_records.h"

namespace tr40 {

// The platform side of the input grab: the window supplies one.
class HookBackend {
 public:
  virtual ~HookBackend() = default;
  virtual bool GrabKeyboard() = 0;  // false: the grab could not be set
  virtual void ReleaseKeyboard() = 0;
  // Report every mouse button press and release anywhere (through
  // CDeviceHook::OnMouseEvent) on behalf of this mode, until told to stop.
  virtual void WatchMouse(int mode) = 0;
  virtual void StopWatchingMouse() = 0;
};

// The receiver of hook messages (the main window). The records are valid
// only during the call.
class HookTarget {
 public:
  virtual ~HookTarget() = default;
  virtual void OnHookMessage(int slot, uint32_t message, const KeyboardEventRecord* key,
                             const MouseEventRecord* mouse) = 0;
};

// The input grab used by key capture and macro recording: while installed,
// every key goes to the target as the message slot of the install mode and
// reaches no program (the lock keys excepted), and the mouse watcher reports
// buttons as the mouse slot of its mode. Everything runs on the UI thread;
// messages are delivered synchronously.
class CDeviceHook {
 public:
  explicit CDeviceHook(HookBackend& backend);
  ~CDeviceHook();  // uninstalls
  CDeviceHook(const CDeviceHook&) = delete;
  CDeviceHook& operator=(const CDeviceHook&) = delete;

  // Releases a held keyboard grab, then grabs the keyboard if asked (false,
  // with the mode, target and mouse watch untouched, when that fails), starts
  // the mouse watch for mode if asked, and keeps value, mode and window.
  bool Install(int value, int mode, HookTarget* window, bool withKeyboardHook, bool withLibraryHook);
  // Releases the keyboard grab and stops the mouse watch; false when no
  // keyboard grab was held. The mode and target are kept.
  bool Uninstall();

  bool Installed() const { return keyboardGrabbed_; }  // a keyboard grab is held
  int Mode() const { return mode_; }                   // the mode of the last successful install
  int Value() const { return value_; }                 // kept for the caller, not used here

  // The keyboard procedure, for each key event while the grab is held: sends
  // the install mode's keyboard slot to the target (before returning), then
  // tells whether the key is kept from every program: false only for Caps
  // Lock, Num Lock and Scroll Lock, which must still toggle. Without a grab
  // nothing is sent and the key is let through.
  bool OnKeyboardEvent(uint32_t message, const KeyboardEventRecord& record);
  // A mouse event from the watcher: a button press or release goes to the
  // watch's target as the mouse slot of the watched mode; anything else, or
  // anything while not watching, is dropped.
  void OnMouseEvent(uint32_t message, const MouseEventRecord& record);

 private:
  struct MouseWatch {
    int mode;
    HookTarget* target;
  };

  HookBackend& backend_;
  bool keyboardGrabbed_ = false;
  int mode_ = 0;
  int value_ = 0;
  HookTarget* target_ = nullptr;
  std::optional<MouseWatch> watch_;
};

}  // namespace tr40
