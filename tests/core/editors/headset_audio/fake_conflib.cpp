// A stand-in for the audio configuration library, loaded by the headset
// audio tests with dlopen. It exports the library's eleven C functions with
// their call shapes and plays the endpoints and answers a test describes.
//
// ConfLibInit reads the file named by TR40_FAKE_CONFLIB_CONFIG, one
// statement a line:
//   init <result>                         ConfLibInit's result (default 0)
//   playback <id> <kind> <reserved> <active>
//   recording <id> <kind> <reserved> <active>
//   count <flow> <n>                      GetDeviceCount's answer instead of the list size
//   reply <endpoint id> <name> <text>     a read's answer (the rest of the line)
//   garbage <endpoint id> <name>          a read fills the whole buffer, no terminator
//   fail <endpoint id> <name>             reads and writes of it fail
//   log <path>                            where PropertyControl calls are appended
// Reads without a reply fail; writes succeed unless failed. Each call is
// logged as "<endpoint id> <name> <write> <first word> <second word>".

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Endpoint {
  int32_t id;
  int32_t kind;
  int32_t reserved;
  int32_t active;
};

enum class Answer { kReply, kGarbage, kFail };

struct State {
  int init = 0;
  std::vector<Endpoint> lists[2];
  long counts[2] = {-1, -1};
  std::map<std::pair<int32_t, std::string>, std::pair<Answer, std::string>> answers;
  std::string log;
};

State& Fake() {
  static State state;
  return state;
}

void Configure() {
  State& state = Fake();
  state = State{};
  const char* path = std::getenv("TR40_FAKE_CONFLIB_CONFIG");
  if (path == nullptr) return;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string what;
    words >> what;
    if (what == "init") {
      words >> state.init;
    } else if (what == "playback" || what == "recording") {
      Endpoint e{};
      words >> e.id >> e.kind >> e.reserved >> e.active;
      state.lists[what == "playback" ? 0 : 1].push_back(e);
    } else if (what == "count") {
      int flow = 0;
      words >> flow;
      words >> state.counts[flow == 0 ? 0 : 1];
    } else if (what == "reply" || what == "garbage" || what == "fail") {
      int32_t id = 0;
      std::string name;
      words >> id >> name;
      std::string text;
      std::getline(words >> std::ws, text);
      const Answer answer = what == "reply" ? Answer::kReply : what == "garbage" ? Answer::kGarbage : Answer::kFail;
      state.answers[{id, name}] = {answer, text};
    } else if (what == "log") {
      words >> state.log;
    }
  }
}

[[maybe_unused]] std::string Narrow(const wchar_t* name) {
  std::string text;
  for (int i = 0; name != nullptr && name[i] != 0 && i < 256; ++i) text.push_back(static_cast<char>(name[i]));
  return text;
}

[[maybe_unused]] int32_t Word(void* buffer) {
  int32_t word = 0;
  std::memcpy(&word, buffer, sizeof word);
  return word;
}

}  // namespace

FAKE_EXPORT int ConfLibInit() {
  Configure();
  return Fake().init;
}

FAKE_EXPORT int CreateDeviceList() { return 0; }

FAKE_EXPORT int GetDeviceCount(int flow, unsigned* count) {
  const State& state = Fake();
  const int f = flow == 0 ? 0 : 1;
  *count = state.counts[f] >= 0 ? static_cast<unsigned>(state.counts[f]) : static_cast<unsigned>(state.lists[f].size());
  return 0;
}

FAKE_EXPORT int GetDeviceById(int flow, unsigned index, Endpoint* out) {
  const std::vector<Endpoint>& list = Fake().lists[flow == 0 ? 0 : 1];
  if (index >= list.size()) return 1;  // leaves *out as it was
  *out = list[index];
  return 0;
}

#ifndef FAKE_CONFLIB_WITHOUT_PROPERTY_CONTROL
FAKE_EXPORT int PropertyControl(Endpoint endpoint, const wchar_t* name, void** first, void** second, int write) {
  const State& state = Fake();
  const std::string property = Narrow(name);
  if (!state.log.empty()) {
    std::ofstream log(state.log, std::ios::app);
    log << endpoint.id << ' ' << property << ' ' << write << ' ' << Word(first) << ' ' << Word(second) << '\n';
  }
  const auto found = state.answers.find({endpoint.id, property});
  if (found != state.answers.end() && found->second.first == Answer::kFail) return 1;
  if (write != 0) return 0;
  if (found == state.answers.end()) return 1;
  auto* buffer = reinterpret_cast<char*>(first);
  if (found->second.first == Answer::kGarbage) {
    std::memset(buffer, '7', 1024);
  } else {
    const std::string& text = found->second.second;
    std::memset(buffer, 0, 1024);
    std::memcpy(buffer, text.data(), std::min<size_t>(text.size(), 1023));
  }
  return 0;
}
#endif

FAKE_EXPORT int RegisterCallbackFunction(void*) { return 0; }
FAKE_EXPORT int ConfLibUnInit() { return 0; }
FAKE_EXPORT int ShowAsioPanel() { return 0; }
FAKE_EXPORT int PlayTestSound() { return 0; }
FAKE_EXPORT int StopTestSound() { return 0; }
FAKE_EXPORT int CloseTestSound() { return 0; }
