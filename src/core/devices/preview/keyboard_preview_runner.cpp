/*
 * Gives the keyboard's preview runner a KeyboardPreviewEngine and exposes its input calls. Each
 * call goes through the runner's Modify, so the engine is changed under the runner's lock
 * whichever thread the input comes from.
 */
#include "core/devices/preview/keyboard_preview_runner.h"

namespace tr40 {

KeyboardPreviewRunner::KeyboardPreviewRunner(KeyboardClassCounters& counters, PreviewDeviceHooks hooks,
                                             std::unique_ptr<PreviewClock> clock, PreviewEngine::RandomSource random)
    : LightPreviewRunner(std::make_unique<KeyboardPreviewEngine>(counters, std::move(random)), std::move(hooks),
                         std::move(clock), "KB灯光线程设定退出") {}

void KeyboardPreviewRunner::ModifyKeyboard(const std::function<void(KeyboardPreviewEngine& engine)>& change) {
  // The downcast holds because the constructor always gives the runner a KeyboardPreviewEngine.
  // The captured references must stay valid for as long as Modify runs the change.
  Modify([&](PreviewEngine& engine, int64_t) { change(static_cast<KeyboardPreviewEngine&>(engine)); });
}

void KeyboardPreviewRunner::PressKey(int slot, int kind, const std::vector<uint8_t>& keySlotMap) {
  ModifyKeyboard([&](KeyboardPreviewEngine& engine) { engine.PressKey(slot, kind, keySlotMap); });
}

void KeyboardPreviewRunner::KeyEvent(int key, int kind) {
  ModifyKeyboard([&](KeyboardPreviewEngine& engine) { engine.KeyEvent(key, kind); });
}

void KeyboardPreviewRunner::FeedAudioSpectrum(const int32_t* bands, int count) {
  ModifyKeyboard([&](KeyboardPreviewEngine& engine) { engine.FeedAudioSpectrum(bands, count); });
}

void KeyboardPreviewRunner::SetAudioLightParams(const int32_t* values, int count) {
  ModifyKeyboard([&](KeyboardPreviewEngine& engine) { engine.SetAudioLightParams(values, count); });
}

void KeyboardPreviewRunner::SetAudioLight(const AudioLightInfo& info) {
  ModifyKeyboard([&](KeyboardPreviewEngine& engine) { engine.SetAudioLight(info); });
}

void KeyboardPreviewRunner::SetKeyColors(const std::vector<KeyColor>& colors) {
  ModifyKeyboard([&](KeyboardPreviewEngine& engine) { engine.SetKeyColors(colors); });
}

}  // namespace tr40
