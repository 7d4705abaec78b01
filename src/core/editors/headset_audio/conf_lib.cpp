/*
 * Loads the chip vendor's shared library at run time and reaches its C functions through pointers
 * looked up once by name. Load opens the file and fills symbols_ in enum order, leaving null each
 * name the library lacks; every call first checks Has, so a missing function makes that call fail
 * or do nothing. Endpoints lists and caches the endpoints of one flow, and Serves accepts only
 * cached endpoints, so Endpoints must run before Read or Write can succeed. Read and Write pack
 * their two numbers into two zeroed buffers that go to PropertyControl.
 */
#include "core/editors/headset_audio/conf_lib.h"

#include <dlfcn.h>
#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "core/app/folders.h"
#include "core/editors/headset_audio/property_text.h"

namespace tr40 {
namespace {

// The library's exports, in one table; the index is the slot in symbols_.
enum Function : size_t {
  kConfLibInit,
  kCreateDeviceList,
  kGetDeviceCount,
  kGetDeviceById,
  kPropertyControl,
  kRegisterCallbackFunction,
  kConfLibUnInit,
  kShowAsioPanel,
  kPlayTestSound,
  kStopTestSound,
  kCloseTestSound,
  kFunctionCount,
};
// The names must stay in the enum's order: a slot filled from the wrong name would be called with
// the wrong signature.
constexpr const char* kFunctionNames[kFunctionCount] = {
    "ConfLibInit",   "CreateDeviceList", "GetDeviceCount",
    "GetDeviceById", "PropertyControl",  "RegisterCallbackFunction",
    "ConfLibUnInit", "ShowAsioPanel",    "PlayTestSound",
    "StopTestSound", "CloseTestSound",
};

using ConfLibInitFn = int (*)();
using CreateDeviceListFn = int (*)();
using GetDeviceCountFn = int (*)(int, unsigned*);
using GetDeviceByIdFn = int (*)(int, unsigned, AudioEndpoint*);
using PropertyControlFn = int (*)(AudioEndpoint, const wchar_t*, void**, void**, int);

template <typename Fn>
Fn As(void* symbol) {
  // Nothing checks the pointer against the call shape; the Fn aliases below must match the
  // library's exports exactly.
  return reinterpret_cast<Fn>(symbol);
}

// Zeroed and aligned for the words the library reads and writes.
struct alignas(alignof(std::max_align_t)) Buffer {
  std::array<unsigned char, ConfLib::kBufferSize> bytes{};
  // Writes the word in host byte order into the first four bytes; the other bytes stay zero from
  // the initialiser.
  void PutWord(int32_t word) { std::memcpy(bytes.data(), &word, sizeof word); }
};

}  // namespace

ConfLib::~ConfLib() { Unload(); }

std::filesystem::path ConfLib::DefaultPath() {
  utsname name{};
  // If uname fails, the path still forms, with the folder "unknown".
  const std::string machine = ::uname(&name) == 0 ? name.machine : "unknown";
  return ProgramDataFolder() / "SDK" / machine / "libosConfLib.so";
}

bool ConfLib::Load(const std::filesystem::path& path) {
  Unload();
  // Always by its absolute path: a bare file name would make dlopen search
  // the system's folders and load whatever goes by that name there. The
  // library's own dependencies beside it are found through its run path
  // ($ORIGIN); RTLD_LOCAL keeps its names out of ours.
  std::error_code error;
  const std::filesystem::path file = std::filesystem::absolute(path, error);
  // Either failure returns before dlopen; Unload has already left handle_ null, so IsLoaded
  // answers false.
  if (error || path.empty()) return false;
  handle_ = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) return false;
  // Only a successful dlopen sizes the table. A name dlsym cannot find stays null, so the load
  // still succeeds and Has reports that one function as absent.
  symbols_.assign(kFunctionCount, nullptr);
  for (size_t i = 0; i < kFunctionCount; ++i) symbols_[i] = ::dlsym(handle_, kFunctionNames[i]);
  return true;
}

void ConfLib::Unload() {
  if (handle_ != nullptr) ::dlclose(handle_);
  handle_ = nullptr;
  symbols_.clear();
  playback_.clear();
  recording_.clear();
}

bool ConfLib::Has(std::string_view function) const {
  // The loop runs over symbols_.size(), so with no library loaded (empty table) every name answers
  // false.
  for (size_t i = 0; i < symbols_.size(); ++i) {
    if (function == kFunctionNames[i]) return symbols_[i] != nullptr;
  }
  return false;
}

std::optional<int> ConfLib::Init() {
  if (!Has("ConfLibInit")) return std::nullopt;
  return As<ConfLibInitFn>(symbols_[kConfLibInit])();
}

void ConfLib::CreateDeviceList() {
  if (Has("CreateDeviceList")) As<CreateDeviceListFn>(symbols_[kCreateDeviceList])();
}

std::vector<AudioEndpoint> ConfLib::Endpoints(AudioFlow flow) {
  std::vector<AudioEndpoint> endpoints;
  if (Has("GetDeviceCount") && Has("GetDeviceById")) {
    const int f = static_cast<int>(flow);
    unsigned count = 0;
    As<GetDeviceCountFn>(symbols_[kGetDeviceCount])(f, &count);
    // count starts at 0, so a GetDeviceCount that writes nothing gives an empty list. A count of
    // 1000 makes only 64 GetDeviceById calls.
    for (unsigned i = 0; i < std::min(count, kMaxEndpoints); ++i) {
      AudioEndpoint endpoint{};  // one the library leaves unfilled is kind 0: never chosen
      As<GetDeviceByIdFn>(symbols_[kGetDeviceById])(f, i, &endpoint);
      endpoints.push_back(endpoint);
    }
  }
  (flow == AudioFlow::kPlayback ? playback_ : recording_) = endpoints;
  return endpoints;
}

// The property is ignored: any property is served on an endpoint this library listed.
bool ConfLib::Serves(const AudioEndpoint& endpoint, std::string_view /*property*/) const {
  if (!Has("PropertyControl")) return false;
  // Only endpoints it listed: another backend's endpoint means nothing to it.
  const auto listed = [&](const std::vector<AudioEndpoint>& list) {
    return std::find(list.begin(), list.end(), endpoint) != list.end();
  };
  return listed(playback_) || listed(recording_);
}

int ConfLib::PropertyControl(const AudioEndpoint& endpoint, std::string_view property, unsigned char* first,
                             unsigned char* second, bool write) {
  if (!Serves(endpoint, property)) return -1;
  // Widens each char to one wchar_t, which keeps ASCII property names unchanged.
  const std::wstring name(property.begin(), property.end());
  return As<PropertyControlFn>(symbols_[kPropertyControl])(endpoint, name.c_str(), reinterpret_cast<void**>(first),
                                                           reinterpret_cast<void**>(second), write ? 1 : 0);
}

std::optional<std::string> ConfLib::Read(const AudioEndpoint& endpoint, std::string_view property, PropertyArgs args) {
  Buffer first;
  Buffer second;
  first.PutWord(args.value);
  second.PutWord(args.second);
  // Both words go in even on a read, so a property such as the surround control can be asked with
  // a selector and a channel; any nonzero result, or the -1 for an unserved endpoint, gives no
  // text.
  if (PropertyControl(endpoint, property, first.bytes.data(), second.bytes.data(), false) != 0) return std::nullopt;
  return ReplyText(first.bytes);
}

bool ConfLib::Write(const AudioEndpoint& endpoint, std::string_view property, PropertyArgs values) {
  Buffer first;
  Buffer second;
  first.PutWord(values.value);
  second.PutWord(values.second);
  // Only a library result of 0 counts as written.
  return PropertyControl(endpoint, property, first.bytes.data(), second.bytes.data(), true) == 0;
}

}  // namespace tr40
