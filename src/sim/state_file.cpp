/*
 * Reads and writes the simulator's state file, a JSON object whose only member, devices, holds one
 * object per device. ParseStateJson checks the text with strict jsoncpp settings. It then passes
 * each entry to ReadDevice, which reads the model first and builds the paths, firmware flags, byte
 * regions and faults on top of it. Each part goes through a small reader that returns false with a
 * "member: what" message. Devices collect in a local vector and reach the caller only once all of
 * them pass. FormatStateJson writes the same members back in forms the readers accept, and
 * WriteFileAtomically stores the text through a temporary file and a rename.
 */
#include "sim/state_file.h"

#include <fcntl.h>
#include <json/json.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>

#include "core/link/command_frame.h"
#include "sim/models.h"

namespace tr40::sim {
namespace {

// Every member a device object may carry; OnlyKnownMembers rejects any other name, so a misspelt
// member fails instead of being silently ignored.
constexpr std::string_view kDeviceMembers[] = {
    "model",   "paths", "linked", "version", "header",     "memory",      "config",       "ledTable",
    "indexed", "macro", "shoot",  "status",  "lightFrame", "lightFrames", "lightControl", "faults",
};
// The members a faults object may carry, checked the same way.
constexpr std::string_view kFaultMembers[] = {"dropResponses", "badEcho", "refuse", "unplugAfter", "latencyMs"};

// Builds the message as "member: what", for example "devices[0].version: expected a whole number
// from 0 to 65535", and returns false so callers can fail in one statement.
bool Fail(std::string& error, const std::string& member, const std::string& what) {
  error = member + ": " + what;
  return false;
}

template <size_t N>
bool OnlyKnownMembers(const Json::Value& object, const std::string& where, const std::string_view (&known)[N],
                      std::string& error) {
  // The message gives the full path of the offending name, such as "devices[1].colour: unknown
  // member".
  for (const std::string& name : object.getMemberNames()) {
    if (std::find(std::begin(known), std::end(known), name) == std::end(known)) {
      return Fail(error, where + "." + name, "unknown member");
    }
  }
  return true;
}

template <typename T>
bool ReadUnsigned(const Json::Value& value, const std::string& member, T& out, std::string& error) {
  // For T = uint16_t, kMax is 65535, so 70000 fails with "expected a whole number from 0 to
  // 65535"; negative numbers, fractions, strings and other types already fail isUInt64.
  constexpr uint64_t kMax = std::numeric_limits<T>::max();
  if (!value.isUInt64() || value.asUInt64() > kMax) {
    return Fail(error, member, "expected a whole number from 0 to " + std::to_string(kMax));
  }
  // The range test above makes this narrowing cast exact.
  out = static_cast<T>(value.asUInt64());
  return true;
}

bool ReadBool(const Json::Value& value, const std::string& member, bool& out, std::string& error) {
  if (!value.isBool()) return Fail(error, member, "expected true or false");
  out = value.asBool();
  return true;
}

// Accepts both letter cases and returns -1 for any other character; ParseByte and ReadRegion both
// test for that -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "0x1b" or "27"; nullopt when it is neither or does not fit a byte.
std::optional<uint8_t> ParseByte(std::string_view text) {
  // Trace: "0x1b" takes the hex branch, keeps "1b" and gives 1 × 16 + 11 = 27; "27" stays decimal
  // and also gives 27.
  unsigned base = 10;
  // Requiring more than two characters sends a bare "0x" down the decimal path, where 'x' is not a
  // digit and the result is nullopt.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // At most three digits keep the sum within 999 or 0xFFF, so it cannot overflow before the byte
  // test below; "256" passes here and fails there.
  if (text.empty() || text.size() > 3) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    const int digit = HexDigit(c);
    // HexDigit also returns values for letters, so this test is what rejects 'a' to 'f' in base
    // 10.
    if (digit < 0 || static_cast<unsigned>(digit) >= base) return std::nullopt;
    value = value * base + static_cast<unsigned>(digit);
  }
  if (value > 0xFF) return std::nullopt;
  return static_cast<uint8_t>(value);
}

bool ReadRegion(const Json::Value& value, const std::string& member, std::span<uint8_t> region, std::string& error) {
  if (!value.isString()) return Fail(error, member, "expected a string of hexadecimal digits");
  const std::string text = value.asString();
  // Each byte needs two digits, so "1b2" is rejected rather than padded.
  if (text.size() % 2 != 0) return Fail(error, member, "odd number of hexadecimal digits");
  const size_t length = text.size() / 2;
  // For example, 10 digits (5 bytes) against a 4-byte region fail with "5 bytes given, the region
  // holds 4".
  if (length > region.size()) {
    return Fail(error, member,
                std::to_string(length) + " bytes given, the region holds " + std::to_string(region.size()));
  }
  // The bytes are decoded into a scratch vector first, so a bad digit halfway through leaves the
  // region exactly as it was.
  std::vector<uint8_t> bytes(length);
  for (size_t i = 0; i < length; ++i) {
    const int high = HexDigit(text[2 * i]);
    const int low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) {
      // The position counts characters, not bytes: in "1bzz" the first bad digit is reported at 2.
      return Fail(error, member, "not a hexadecimal digit at position " + std::to_string(high < 0 ? 2 * i : 2 * i + 1));
    }
    bytes[i] = static_cast<uint8_t>(high << 4 | low);
  }
  // A shorter string replaces the first bytes only; the rest keeps what it had.
  std::copy(bytes.begin(), bytes.end(), region.begin());
  return true;
}

bool ReadRefuse(const Json::Value& value, const std::string& member, std::map<uint8_t, uint8_t>& out,
                std::string& error) {
  if (!value.isObject()) return Fail(error, member, "expected an object from command code to status");
  for (const std::string& key : value.getMemberNames()) {
    const std::string entry = member + "." + key;
    // Keys go through ParseByte, so "0x05" and "5" name the same code; if both appear, the one
    // read later overwrites the other in out.
    const std::optional<uint8_t> code = ParseByte(key);
    if (!code) return Fail(error, entry, "not a command code (\"0x05\" or \"5\")");
    const Json::Value& status = value[key];
    std::optional<uint8_t> parsed;
    // The status may be a string in either byte form or a JSON number up to 255; anything else
    // leaves parsed empty.
    if (status.isString()) {
      parsed = ParseByte(status.asString());
    } else if (status.isUInt() && status.asUInt() <= 0xFF) {
      parsed = static_cast<uint8_t>(status.asUInt());
    }
    // An empty optional compares unequal to both statuses and fails here too, so *parsed below is
    // only reached with a value.
    if (parsed != kStatusRefused && parsed != kStatusBadChecksum) {
      return Fail(error, entry, "status must be 0xFF (255) or 0xFE (254)");
    }
    out[*code] = *parsed;
  }
  return true;
}

bool ReadFaults(const Json::Value& value, const std::string& member, Faults& out, std::string& error) {
  if (!value.isObject()) return Fail(error, member, "expected an object");
  if (!OnlyKnownMembers(value, member, kFaultMembers, error)) return false;
  // Members are filled into a local Faults and moved into out only at the end, so a bad member
  // leaves out untouched. Absent members get Faults' defaults instead of keeping what out had.
  Faults faults;
  if (value.isMember("dropResponses") &&
      !ReadUnsigned(value["dropResponses"], member + ".dropResponses", faults.dropResponses, error)) {
    return false;
  }
  if (value.isMember("badEcho") && !ReadUnsigned(value["badEcho"], member + ".badEcho", faults.badEcho, error)) {
    return false;
  }
  if (value.isMember("refuse") && !ReadRefuse(value["refuse"], member + ".refuse", faults.refuse, error)) {
    return false;
  }
  if (value.isMember("unplugAfter")) {
    // unplugAfter is optional in Faults, so the count goes through a plain uint32_t; a present 0
    // still sets it.
    uint32_t count = 0;
    if (!ReadUnsigned(value["unplugAfter"], member + ".unplugAfter", count, error)) return false;
    faults.unplugAfter = count;
  }
  if (value.isMember("latencyMs") &&
      !ReadUnsigned(value["latencyMs"], member + ".latencyMs", faults.latencyMs, error)) {
    return false;
  }
  out = std::move(faults);
  return true;
}

bool ReadPaths(const Json::Value& value, const std::string& member, DeviceState& device, std::string& error) {
  if (!value.isArray()) return Fail(error, member, "expected an array of \"cable\" and \"receiver\"");
  // Both flags are cleared first so the array is the complete set: [] leaves the device on no
  // path, and a name listed twice just sets its flag again.
  device.cable = false;
  device.receiver = false;
  for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
    const std::string entry = member + "[" + std::to_string(i) + "]";
    const std::optional<PathKind> path = value[i].isString() ? ParsePathName(value[i].asString()) : std::nullopt;
    if (!path) return Fail(error, entry, "expected \"cable\" or \"receiver\"");
    // This test depends on the model, which ReadDevice parses before it calls ReadPaths.
    if (*path == PathKind::Receiver && !SupportsReceiver(device.firmware.model())) {
      return Fail(error, entry, "a " + std::string(ModelName(device.firmware.model())) + " has no receiver");
    }
    device.present(*path) = true;
  }
  return true;
}

bool ReadDevice(const Json::Value& value, const std::string& where, std::vector<DeviceState>& out, std::string& error) {
  if (!value.isObject()) return Fail(error, where, "expected an object");
  if (!OnlyKnownMembers(value, where, kDeviceMembers, error)) return false;

  // A missing model reads as a null value and fails the string test, so model is required while
  // every other member is optional.
  const Json::Value& model = value["model"];
  if (!model.isString())
    return Fail(error, where + ".model", "expected \"mouse\", \"keyboard\", \"pad\" or \"headset\"");
  const std::optional<Model> parsed = ParseModelName(model.asString());
  if (!parsed) return Fail(error, where + ".model", "unknown model \"" + model.asString() + "\"");

  // The device starts from the defaults DeviceState and its firmware give for the model, and each
  // present member overrides its part.
  DeviceState device(*parsed);
  DeviceFirmware& firmware = device.firmware;
  if (value.isMember("paths") && !ReadPaths(value["paths"], where + ".paths", device, error)) return false;
  if (value.isMember("linked")) {
    bool linked = true;
    if (!ReadBool(value["linked"], where + ".linked", linked, error)) return false;
    firmware.set_linked(linked);
  }
  if (value.isMember("version")) {
    uint16_t version = 0;
    if (!ReadUnsigned(value["version"], where + ".version", version, error)) return false;
    firmware.set_version(version);
  }
  // The header first: its byte 6 sets the size of the macro region.
  for (Region region : kAllRegions) {
    const std::string name(RegionName(region));
    if (value.isMember(name) && !ReadRegion(value[name], where + "." + name, firmware.region(region), error)) {
      return false;
    }
  }
  if (value.isMember("lightFrames")) {
    uint32_t frames = 0;
    if (!ReadUnsigned(value["lightFrames"], where + ".lightFrames", frames, error)) return false;
    firmware.set_light_frames(frames);
  }
  if (value.isMember("lightControl")) {
    bool on = false;
    if (!ReadBool(value["lightControl"], where + ".lightControl", on, error)) return false;
    firmware.set_light_control(on);
  }
  // The firmware's faults are replaced only when the whole faults object is valid.
  if (value.isMember("faults") && !ReadFaults(value["faults"], where + ".faults", firmware.faults(), error)) {
    return false;
  }
  // Only a fully read device is appended; any failure above returns before out is touched.
  out.push_back(std::move(device));
  return true;
}

// Writes lowercase digits, two per byte, high nibble first: {0x1B, 0x05} gives "1b05", which
// ReadRegion reads back.
std::string EncodeHex(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t byte : bytes) {
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0x0F]);
  }
  return text;
}

// Only non-default members are written, so a device without faults gets {}, which ReadFaults turns
// back into default Faults.
Json::Value FaultsJson(const Faults& faults) {
  Json::Value out(Json::objectValue);
  if (faults.dropResponses != 0) out["dropResponses"] = faults.dropResponses;
  if (faults.badEcho != 0) out["badEcho"] = faults.badEcho;
  if (!faults.refuse.empty()) {
    Json::Value refuse(Json::objectValue);
    for (const auto& [code, status] : faults.refuse) {
      // "0x", two digits and the terminator fit in eight chars; code 5 becomes "0x05", a form
      // ParseByte accepts.
      char key[8];
      std::snprintf(key, sizeof key, "0x%02x", code);
      refuse[key] = status;
    }
    out["refuse"] = refuse;
  }
  // Written whenever set, even when 0, because an absent unplugAfter and a present 0 read back
  // differently.
  if (faults.unplugAfter) out["unplugAfter"] = *faults.unplugAfter;
  if (faults.latencyMs != 0) out["latencyMs"] = faults.latencyMs;
  return out;
}

}  // namespace

bool ParseStateJson(std::string_view text, std::vector<DeviceState>& out, std::string& error) {
  Json::CharReaderBuilder builder;
  // Strict settings make the reader refuse input the lenient defaults would let through, such as
  // comments.
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string parseError;
  bool parsed = false;
  try {
    parsed = reader->parse(text.data(), text.data() + text.size(), &root, &parseError);
  } catch (const Json::Exception& problem) {
    // The reader gives up on nesting deeper than its stack limit by throwing.
    parseError = problem.what();
  }
  if (!parsed) {
    // Trailing newlines and spaces are trimmed from the reader's message below, so error stays a
    // single line.
    error = "not valid JSON: " + parseError;
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    return false;
  }
  if (!root.isObject()) return Fail(error, "(top level)", "expected an object with \"devices\"");
  // Any member besides devices is refused; a missing devices reads as null and fails the array
  // test below.
  for (const std::string& name : root.getMemberNames()) {
    if (name != "devices") return Fail(error, name, "unknown member");
  }
  const Json::Value& devices = root["devices"];
  if (!devices.isArray()) return Fail(error, "devices", "expected an array of devices");

  // Devices collect here and replace out only after every one has passed; an empty devices array
  // is valid and empties out.
  std::vector<DeviceState> loaded;
  for (Json::ArrayIndex i = 0; i < devices.size(); ++i) {
    if (!ReadDevice(devices[i], "devices[" + std::to_string(i) + "]", loaded, error)) return false;
  }
  out = std::move(loaded);
  return true;
}

std::string FormatStateJson(const std::vector<DeviceState>& devices) {
  // Every member is written, with regions at full length, so the output carries the whole state in
  // the form ParseStateJson accepts.
  Json::Value list(Json::arrayValue);
  for (const DeviceState& device : devices) {
    const DeviceFirmware& firmware = device.firmware;
    Json::Value entry(Json::objectValue);
    entry["model"] = std::string(ModelName(firmware.model()));
    Json::Value paths(Json::arrayValue);
    // Cable is written before receiver; an unplugged device gets [], which ReadPaths reads back as
    // plugged in nowhere.
    if (device.cable) paths.append("cable");
    if (device.receiver) paths.append("receiver");
    entry["paths"] = paths;
    entry["linked"] = firmware.linked();
    entry["version"] = firmware.version();
    for (Region region : kAllRegions) entry[std::string(RegionName(region))] = EncodeHex(firmware.region(region));
    entry["lightFrames"] = firmware.light_frames();
    entry["lightControl"] = firmware.light_control();
    entry["faults"] = FaultsJson(firmware.faults());
    list.append(entry);
  }
  Json::Value root(Json::objectValue);
  root["devices"] = list;
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "  ";
  return Json::writeString(writer, root) + "\n";
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view content, std::string& error) {
  // The temporary file sits in the target's own folder (the working folder for a bare name) so the
  // rename stays within one file system, where it replaces the file in one step.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::string temp = (folder / (file.filename().string() + ".XXXXXX")).string();
  // mkstemp swaps the six X in temp's buffer for a unique suffix and opens that file, so from here
  // on temp holds the real name that unlink and rename need.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = "cannot create a temporary file in " + folder.string() + ": " + std::strerror(errno);
    return false;
  }
  // Every failure after creation removes the temporary file; errno must still hold the failing
  // call's code when this runs.
  auto fail = [&](const std::string& what) {
    error = what + " " + temp + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  };
  size_t written = 0;
  while (written < content.size()) {
    // write may take fewer bytes than asked, so the loop resumes where it stopped, and retries
    // calls cut short by a signal.
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // close may overwrite errno, so it is saved and restored to report the write's own error.
      const int saved = errno;
      ::close(fd);
      errno = saved;
      return fail("cannot write");
    }
    written += static_cast<size_t>(n);
  }
  // The data is flushed to the disk before the rename, so the name never points at content that is
  // not yet stored.
  if (::fsync(fd) != 0) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return fail("cannot flush");
  }
  if (::close(fd) != 0) return fail("cannot close");
  // On failure the old file stays as it was and the temporary copy is removed.
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    error = "cannot replace " + file.string() + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace tr40::sim
