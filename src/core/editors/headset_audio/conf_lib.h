#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/editors/headset_audio/audio_backend.h"
#include "core/editors/headset_audio/audio_endpoint.h"

namespace tr40 {

// The audio chip vendor's configuration library, loaded at run time. It
// lists the system's audio endpoints and serves the headset's sound
// properties on them. A missing file, a missing function or an answer that
// makes no sense fails the call it concerns and nothing else: the program
// runs on without sound settings.
//
// Call shapes (C functions of the library):
//   int ConfLibInit();                                      0 = success
//   int CreateDeviceList();
//   int GetDeviceCount(int flow, unsigned* count);          flow 0 playback, 1 recording
//   int GetDeviceById(int flow, unsigned index, AudioEndpoint* out);
//   int PropertyControl(AudioEndpoint endpoint, const wchar_t* name,
//                       void** first, void** second, int write);   0 = success
// The two arguments typed void** are the caller's two 1024-byte buffers
// themselves. A read answers text in the first; a write takes its value in
// the first word of the first and a second number in the first word of the
// second. RegisterCallbackFunction, ConfLibUnInit, ShowAsioPanel,
// PlayTestSound, StopTestSound and CloseTestSound are resolved and never
// called.
class ConfLib final : public AudioPropertyBackend {
 public:
  static constexpr size_t kBufferSize = 1024;
  // More endpoints than this are a count that cannot be true.
  static constexpr unsigned kMaxEndpoints = 64;

  ConfLib() = default;
  ~ConfLib() override;
  ConfLib(const ConfLib&) = delete;
  ConfLib& operator=(const ConfLib&) = delete;

  // "<data folder>/SDK/<machine>/libosConfLib.so", <machine> as uname gives
  // it ("x86_64", "aarch64").
  static std::filesystem::path DefaultPath();

  // Loads the library and resolves its functions; names it lacks stay
  // unresolved. True when the file was loaded. Unloads an earlier one.
  bool Load(const std::filesystem::path& path = DefaultPath());
  bool IsLoaded() const { return handle_ != nullptr; }
  // Whether the loaded library has the named function.
  bool Has(std::string_view function) const;

  // "ConfLibInit"'s result; none when the library or the function is missing.
  std::optional<int> Init();
  void CreateDeviceList();
  // The endpoints of one flow, as GetDeviceCount and GetDeviceById give them.
  std::vector<AudioEndpoint> Endpoints(AudioFlow flow);

  // Serves every property, on the endpoints it listed itself.
  std::string_view Name() const override { return "library"; }
  bool Serves(const AudioEndpoint& endpoint, std::string_view property) const override;
  std::optional<std::string> Read(const AudioEndpoint& endpoint, std::string_view property, PropertyArgs args) override;
  bool Write(const AudioEndpoint& endpoint, std::string_view property, PropertyArgs values) override;

 private:
  void Unload();
  int PropertyControl(const AudioEndpoint& endpoint, std::string_view property, unsigned char* first,
                      unsigned char* second, bool write);

  void* handle_ = nullptr;
  std::vector<void*> symbols_;  // in the order of the names table, null when missing
  std::vector<AudioEndpoint> playback_;
  std::vector<AudioEndpoint> recording_;
};

}  // namespace tr40
