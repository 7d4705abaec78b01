/*
 * Turns events from a HookBackend into slot messages for a HookTarget. The keyboard path uses the
 * mode and target of the last successful install. The mouse path uses the mode and window stored
 * with its own watch. Uninstall, also run by the destructor, ends both.
 */
#include "core/hook/device_hook.h"

#include "core/hook/hook_messages.h"

namespace tr40 {
namespace {

// Virtual keys that are always passed on, so their lights keep working.
constexpr uint32_t kVkCapsLock = 0x14;
constexpr uint32_t kVkNumLock = 0x90;
constexpr uint32_t kVkScrollLock = 0x91;

bool IsButtonMessage(uint32_t message) {
  using namespace input_message;
  switch (message) {
    case kLeftDown:
    case kLeftUp:
    case kRightDown:
    case kRightUp:
    case kMiddleDown:
    case kMiddleUp:
    case kExtraDown:
    case kExtraUp:
      return true;
    default:
      return false;
  }
}

}  // namespace

CDeviceHook::CDeviceHook(HookBackend& backend) : backend_(backend) {}

CDeviceHook::~CDeviceHook() { Uninstall(); }

bool CDeviceHook::Install(int value, int mode, HookTarget* window, bool withKeyboardHook, bool withLibraryHook) {
  // An earlier grab is released first, so a reinstall never holds two.
  if (keyboardGrabbed_) {
    backend_.ReleaseKeyboard();
    keyboardGrabbed_ = false;
  }
  if (withKeyboardHook) {
    // This returns before mode_, target_ and value_ change, but any earlier grab is already gone.
    if (!backend_.GrabKeyboard()) return false;
    keyboardGrabbed_ = true;
  }
  if (withLibraryHook) {
    backend_.WatchMouse(mode);
    // The watch keeps its own mode and window, so a later keyboard-only install does not redirect
    // mouse buttons.
    watch_ = MouseWatch{mode, window};
  }
  value_ = value;
  target_ = window;
  mode_ = mode;
  return true;
}

bool CDeviceHook::Uninstall() {
  const bool held = keyboardGrabbed_;
  if (keyboardGrabbed_) {
    backend_.ReleaseKeyboard();
    keyboardGrabbed_ = false;
  }
  if (watch_) {
    backend_.StopWatchingMouse();
    watch_.reset();
  }
  return held;
}

bool CDeviceHook::OnKeyboardEvent(uint32_t message, const KeyboardEventRecord& record) {
  if (!keyboardGrabbed_) return false;
  const std::optional<int> slot = KeyboardMessageSlot(mode_);
  if (slot && target_) target_->OnHookMessage(*slot, message, &record, nullptr);
  const uint32_t vk = record.virtualKey;
  // True means the key is swallowed.
  return vk != kVkCapsLock && vk != kVkNumLock && vk != kVkScrollLock;
}

void CDeviceHook::OnMouseEvent(uint32_t message, const MouseEventRecord& record) {
  if (!watch_ || !watch_->target || !IsButtonMessage(message)) return;
  if (const std::optional<int> slot = MouseMessageSlot(watch_->mode)) {
    watch_->target->OnHookMessage(*slot, message, nullptr, &record);
  }
}

}  // namespace tr40
