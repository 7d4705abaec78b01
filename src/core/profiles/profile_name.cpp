#include "core/profiles/profile_name.h"

#include <json/value.h>

#include <system_error>

#include "core/profiles/json_file.h"
#include "core/profiles/json_read.h"

namespace tr40 {
namespace {

// One row of the case folding: code points first…last map to code point +
// delta; with step 2 only every other one does (first, first + 2, …), the
// capital of an alternating capital/small pair.
struct FoldRange {
  char32_t first;
  char32_t last;
  int32_t delta;
  int step;
};

// Unicode's simple case folding (statuses C and S) for the scripts that
// profile names are written in here; rows in code point order.
constexpr FoldRange kFoldRanges[] = {
    // Basic Latin, Latin-1 Supplement
    {0x0041, 0x005A, 32, 1},
    {0x00B5, 0x00B5, 0x03BC - 0x00B5, 1},  // micro sign → Greek mu
    {0x00C0, 0x00D6, 32, 1},
    {0x00D8, 0x00DE, 32, 1},
    // Latin Extended-A (U+0130 and U+0131, the Turkish dotted and dotless i,
    // have no simple folding)
    {0x0100, 0x012E, 1, 2},
    {0x0132, 0x0136, 1, 2},
    {0x0139, 0x0147, 1, 2},
    {0x014A, 0x0176, 1, 2},
    {0x0178, 0x0178, 0x00FF - 0x0178, 1},
    {0x0179, 0x017D, 1, 2},
    {0x017F, 0x017F, 0x0073 - 0x017F, 1},  // long s → s
    // Greek
    {0x0370, 0x0372, 1, 2},
    {0x0376, 0x0376, 1, 1},
    {0x037F, 0x037F, 0x03F3 - 0x037F, 1},
    {0x0386, 0x0386, 38, 1},
    {0x0388, 0x038A, 37, 1},
    {0x038C, 0x038C, 64, 1},
    {0x038E, 0x038F, 63, 1},
    {0x0391, 0x03A1, 32, 1},
    {0x03A3, 0x03AB, 32, 1},
    {0x03C2, 0x03C2, 1, 1},  // final sigma → sigma
    {0x03CF, 0x03CF, 8, 1},
    {0x03D0, 0x03D0, 0x03B2 - 0x03D0, 1},
    {0x03D1, 0x03D1, 0x03B8 - 0x03D1, 1},
    {0x03D5, 0x03D5, 0x03C6 - 0x03D5, 1},
    {0x03D6, 0x03D6, 0x03C0 - 0x03D6, 1},
    {0x03D8, 0x03EE, 1, 2},
    {0x03F0, 0x03F0, 0x03BA - 0x03F0, 1},
    {0x03F1, 0x03F1, 0x03C1 - 0x03F1, 1},
    {0x03F4, 0x03F4, 0x03B8 - 0x03F4, 1},
    {0x03F5, 0x03F5, 0x03B5 - 0x03F5, 1},
    {0x03F7, 0x03F7, 1, 1},
    {0x03F9, 0x03F9, 0x03F2 - 0x03F9, 1},
    {0x03FA, 0x03FA, 1, 1},
    {0x03FD, 0x03FF, -130, 1},
    // Cyrillic, Cyrillic Supplement
    {0x0400, 0x040F, 80, 1},
    {0x0410, 0x042F, 32, 1},
    {0x0460, 0x0480, 1, 2},
    {0x048A, 0x04BE, 1, 2},
    {0x04C0, 0x04C0, 15, 1},
    {0x04C1, 0x04CD, 1, 2},
    {0x04D0, 0x04FE, 1, 2},
    {0x0500, 0x052E, 1, 2},
    // Latin Extended Additional (Vietnamese and others)
    {0x1E00, 0x1E94, 1, 2},
    {0x1E9B, 0x1E9B, 0x1E61 - 0x1E9B, 1},
    {0x1E9E, 0x1E9E, 0x00DF - 0x1E9E, 1},  // capital sharp s → ß
    {0x1EA0, 0x1EFE, 1, 2},
    // Full-width Latin capitals, typed with CJK input methods
    {0xFF21, 0xFF3A, 32, 1},
};

// The fourteen characters the window refuses in a name: they would break
// file names and the shell lines that users build from them.
constexpr std::string_view kForbiddenCharacters = "<>:\"/\\|?#%&*= ";

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameBytesIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<std::u32string> DecodeUtf8(std::string_view text) {
  std::u32string decoded;
  decoded.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    size_t length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      length = 1, c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, c = lead & 0x1Fu, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, c = lead & 0x0Fu, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, c = lead & 0x07u, minimum = 0x10000;
    } else {
      return std::nullopt;
    }
    if (text.size() - i < length) return std::nullopt;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3Fu);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    decoded.push_back(c);
    i += length;
  }
  return decoded;
}

char32_t FoldCase(char32_t c) {
  for (const FoldRange& range : kFoldRanges) {
    if (c < range.first) break;
    if (c <= range.last && (c - range.first) % static_cast<char32_t>(range.step) == 0) {
      return static_cast<char32_t>(static_cast<int32_t>(c) + range.delta);
    }
  }
  return c;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  const std::optional<std::u32string> left = DecodeUtf8(a);
  const std::optional<std::u32string> right = DecodeUtf8(b);
  if (!left || !right) return SameBytesIgnoringAsciiCase(a, b);
  if (left->size() != right->size()) return false;
  for (size_t i = 0; i < left->size(); ++i) {
    if (FoldCase((*left)[i]) != FoldCase((*right)[i])) return false;
  }
  return true;
}

bool IsBlankName(std::string_view name) { return name.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos; }

std::optional<std::string_view> ValidateProfileName(std::string_view name) {
  if (name.empty()) return "message_text_5_1";
  const std::optional<std::u32string> characters = DecodeUtf8(name);
  // Text that is not UTF-8 is counted byte by byte, each as a character
  // outside ASCII, before it is refused below.
  size_t bytes = 0;
  if (characters) {
    for (const char32_t c : *characters) bytes += c < 0x80 ? 1 : 2;
  } else {
    for (const char c : name) bytes += static_cast<uint8_t>(c) < 0x80 ? 1 : 2;
  }
  if (bytes > kMaxProfileNameBytes) return "message_text_34";
  if (!characters || name.find_first_of(kForbiddenCharacters) != std::string_view::npos) return "message_text_35";
  for (const char32_t c : *characters) {
    if (IsControl(c)) return "message_text_35";
  }
  return std::nullopt;
}

ImportRefusal CheckProfileDevice(const std::filesystem::path& file, const std::filesystem::path& defaultProfile,
                                 int deviceIndex) {
  // The sections that belong to one kind of device: the mouse's DPI and
  // report rates, the keyboard's custom and music colours, the headset's
  // equaliser and sound settings. The pad has none of its own.
  static constexpr const char* kKindSections[] = {"DPIStages",          "ReportStages",     "CustomLightMode",
                                                  "AudioLightInfo",     "EQHzValueInfo",    "CustomEQHzValueInfo",
                                                  "CustomEQNameInfo",   "SystemSetStages"};
  // Both files keep the device's settings as element `deviceIndex` of "Device".
  const Json::Value document = JsonFile().ReadJson(file);
  const Json::Value defaults = JsonFile().ReadJson(defaultProfile);
  const Json::Value& profile = json::ElementOf(document, "Device", deviceIndex);
  const Json::Value& own = json::ElementOf(defaults, "Device", deviceIndex);
  if (!own.isObject() || !profile.isObject()) return ImportRefusal::kNone;  // nothing to compare
  bool ownKind = false;
  bool hasOwnSection = false;
  for (const char* section : kKindSections) {
    const bool mine = json::Has(own, section);
    const bool present = json::Has(profile, section);
    if (present && !mine) return ImportRefusal::kOtherDevice;
    ownKind = ownKind || mine;
    hasOwnSection = hasOwnSection || (mine && present);
  }
  return ownKind && !hasOwnSection ? ImportRefusal::kOtherDevice : ImportRefusal::kNone;
}

ProfileImportCheck CheckProfileImport(const std::filesystem::path& file) {
  ProfileImportCheck check;
  check.name = file.stem().string();

  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    check.refusal = ImportRefusal::kUnreadable;
    return check;
  }
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) {
    check.refusal = ImportRefusal::kUnreadable;
    return check;
  }
  if (size > kMaxImportFileBytes) {
    check.refusal = ImportRefusal::kTooLarge;
    return check;
  }
  const Json::Value document = JsonFile().ReadJson(file);
  if (!json::Has(document, "profilename") || !json::Has(document, "profileUUID")) {
    check.refusal = ImportRefusal::kNotAProfile;
    return check;
  }

  const std::optional<std::u32string> characters = DecodeUtf8(check.name);
  if (characters && characters->size() > kMaxImportNameCharacters) {
    check.refusal = ImportRefusal::kNameTooLong;
    check.messageKey = "message_text_34";
    return check;
  }
  bool control = !characters;
  if (characters) {
    for (const char32_t c : *characters) control = control || IsControl(c);
  }
  if (control) {
    check.refusal = ImportRefusal::kBadName;
    check.messageKey = "message_text_35";
  }
  return check;
}

}  // namespace tr40
