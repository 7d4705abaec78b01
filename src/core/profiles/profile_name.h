#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tr40 {

// Profile names: the checks the window and the tool make before a name
// reaches the profile list, and the case-insensitive comparison that keeps
// the names of one list unique.

// A name may take at most this many bytes in a double-byte code page: one
// byte per ASCII character, two per any other character, so eight CJK
// characters fit and nine do not.
inline constexpr size_t kMaxProfileNameBytes = 16;
// An imported file's name (without folder and extension) may have at most
// this many characters.
inline constexpr size_t kMaxImportNameCharacters = 16;
// Profile files are a few kilobytes; anything larger is not read for import.
inline constexpr std::uintmax_t kMaxImportFileBytes = 1024 * 1024;

// The code points of `text`; none when it is not well-formed UTF-8
// (overlong forms, surrogates and values past U+10FFFF are not).
std::optional<std::u32string> DecodeUtf8(std::string_view text);

// The simple case folding of `c` for Basic Latin, Latin-1 Supplement, Latin
// Extended-A, Latin Extended Additional, Greek, Cyrillic (with its
// supplement) and the full-width Latin letters; any other code point is its
// own folding.
char32_t FoldCase(char32_t c);

// Whether two names are equal ignoring letter case ("Ärger" and "ärger" are).
// When either is not UTF-8 the bytes are compared, ASCII letters ignoring case.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// True when `name` is empty after white space is trimmed from both ends.
bool IsBlankName(std::string_view name);

// The rename check of the window, in its order: the language key of the
// message that refuses `name`, or none when it may be used.
//  - empty: "message_text_5_1";
//  - longer than kMaxProfileNameBytes: "message_text_34";
//  - holding any of < > : " / \ | ? # % & * = or a blank: "message_text_35".
// Beyond the window's check, control characters (C0, DEL and C1) and text
// that is not UTF-8 are refused with "message_text_35" too: a name ends up
// in the list file, in exported files and in the tool's output, and none of
// these should ever carry them.
std::optional<std::string_view> ValidateProfileName(std::string_view name);

// Why a file cannot be imported as a profile.
enum class ImportRefusal {
  kNone,
  kUnreadable,   // missing, not a regular file, or cannot be read
  kTooLarge,     // larger than kMaxImportFileBytes; not parsed
  kNotAProfile,  // not JSON, or "profilename" or "profileUUID" missing
  kNameTooLong,  // the file's name has more than kMaxImportNameCharacters
  kBadName,      // the file's name holds control characters or is not UTF-8
  kOtherDevice,  // a profile of another kind of device
};

struct ProfileImportCheck {
  ImportRefusal refusal = ImportRefusal::kNone;
  // The name the profile is imported under: the file's name without folder
  // and extension.
  std::string name;
  // The message the window shows for the refusal; the window says nothing
  // about a file that is no profile.
  std::optional<std::string_view> messageKey;
};

// The import checks made before the profile list imports `file`.
ProfileImportCheck CheckProfileImport(const std::filesystem::path& file);

// Whether the profile in `file` is one of the kind of device whose default
// profile is element `deviceIndex` of `defaultProfile`'s "Device": a mouse's
// profile put on a keyboard would turn its keys into mouse buttons. A
// profile fits when it has no section only other kinds of device have, and
// at least one of those its own kind has. kOtherDevice, or kNone.
ImportRefusal CheckProfileDevice(const std::filesystem::path& file, const std::filesystem::path& defaultProfile,
                                 int deviceIndex);

}  // namespace tr40
