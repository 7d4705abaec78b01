// Feeds arbitrary device answers to the command exchange: every answer the
// device gives (short, long, wrong id, wrong echo, any status) must end in a
// result code, never a crash or a hang.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/app/folders.h"
#include "core/link/device_link.h"
#include "support/scripted_backend.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The "not linked" log line needs a log folder, or every run writes to standard error.
  const auto home = std::filesystem::temp_directory_path() / "tr40-frame-fuzz";
  std::filesystem::create_directories(home / "QP310A-ZEN");
  tr40::SetDataHomeOverride(home);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  tr40::test::ScriptedBackend backend;
  // Byte 0 chooses the path, then each answer is a length byte and its bytes.
  const bool receiver = (data[0] & 1) != 0;
  for (size_t pos = 1; pos < size;) {
    const size_t length = std::min<size_t>(data[pos], size - pos - 1);
    ++pos;
    backend.answers.emplace_back(data + pos, data + pos + length);
    pos += length;
  }
  tr40::DeviceLink link(&backend);
  link.ReadPauseMs = 0;
  tr40::HidDevice& device = receiver ? link.Receiver : link.Cable;
  if (!device.Open("fuzz#vid_320f&pid_22a4&mi_01", true, true, true, false)) return 0;
  link.IsOpen = 1;
  link.SetLinkMode(receiver ? 2 : 1);

  std::array<uint8_t, 34> header{};
  std::array<uint8_t, 200> memory{};
  (void)link.Hid2_4GDeviceIsLink();
  (void)link.ReadDeviceHeader(header);
  (void)link.ReadMemory(memory, 0);
  (void)link.WriteMemory(memory, 0x10);
  (void)link.LinkUpNotice();
  return 0;
}
