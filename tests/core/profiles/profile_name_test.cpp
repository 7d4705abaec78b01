/*
 * Checks the rules for profile names. ValidateProfileName returns nullopt for an accepted name, or
 * else the message key of the rule that failed. SameNameIgnoringCase and FoldCase compare names
 * code point by code point after case folding. DecodeUtf8 turns bytes into code points, or into
 * nullopt when the bytes are not UTF-8. CheckProfileImport reads a file, judges its content before
 * its stem and reports a refusal kind, an optional message key and the stem as the name.
 */
#include "core/profiles/profile_name.h"

#include <gtest/gtest.h>

#include <string>

#include "profile_files.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

using Key = std::optional<std::string_view>;

// Each case pairs a name with the key ValidateProfileName must return, and nullopt means the name
// is accepted. The limit is 16 counted units. Eight CJK characters make 16 and pass, while nine
// make 18 and fail with message_text_34. Seven CJK characters plus "ab" make 14 + 2 = 16. An empty
// name has its own key, message_text_5_1. A name made only of spaces fails on the space character
// with message_text_35.
TEST(ProfileNameTest, RenameValidation) {
  const struct {
    std::string name;
    Key key;
  } cases[] = {
      {"", "message_text_5_1"},
      {"My_Profile", std::nullopt},
      {"My Profile", "message_text_35"},
      {"   ", "message_text_35"},
      {"Ärger", std::nullopt},
      {"Профиль", std::nullopt},
      {"0123456789abcdef", std::nullopt},
      {"0123456789abcdefg", "message_text_34"},
      // Two bytes per character outside ASCII, as a double-byte code page counts.
      {"游戏配置文件一二", std::nullopt},
      {"游戏配置文件一二三", "message_text_34"},
      {"游戏配置文件一ab", std::nullopt},
      {"游戏配置文件一abc", "message_text_34"},
      {"ÄÄÄÄÄÄÄÄÄ", "message_text_34"},
      // Length is checked before the characters.
      {"<<<<<<<<<<<<<<<<<", "message_text_34"},
      // Control characters and text that is not UTF-8 never become a name.
      {"a\tb", "message_text_35"},
      {std::string("a\0b", 3), "message_text_35"},
      {"a\x1f", "message_text_35"},
      {"a\x7f", "message_text_35"},
      {"a\u0085", "message_text_35"},
      {"a\xff", "message_text_35"},
      {"\xc3", "message_text_35"},
  };
  // The name is printed in quotes so that a failing case with spaces or control characters shows
  // where it begins and ends.
  for (const auto& c : cases) {
    EXPECT_EQ(ValidateProfileName(c.name), c.key) << '"' << c.name << '"';
  }
}

// Each forbidden character is tried alone and at the start, middle and end of a longer name, so a
// check that looks at only one position fails here.
TEST(ProfileNameTest, EachOfTheFourteenCharactersIsRefusedAnywhere) {
  const std::string forbidden = "<>:\"/\\|?#%&*= ";
  // The escapes make the literal easy to miscount, and this guard keeps the loop from quietly
  // testing fewer characters.
  ASSERT_EQ(forbidden.size(), 14u);
  for (const char c : forbidden) {
    for (const std::string& name :
         {std::string(1, c), std::string(1, c) + "ab", "a" + std::string(1, c) + "b", "ab" + std::string(1, c)}) {
      EXPECT_EQ(ValidateProfileName(name), "message_text_35") << '"' << name << '"';
    }
  }
  // Common punctuation outside the forbidden set must still be accepted.
  for (const char* name : {"a-b", "a.b", "a+b", "a(1)", "a'b", "a!b", "a@b", "a~b"}) {
    EXPECT_EQ(ValidateProfileName(name), std::nullopt) << name;
  }
}

// Greek capital sigma must match both final and medial small sigma, ẞ must match ß, and fullwidth
// letters fold like ASCII ones. Folding maps one code point to one code point, so ß never matches
// "ss". Letters that only look alike in different scripts stay distinct. When a side is not UTF-8,
// the comparison falls back to bytes with only ASCII letters folded, so a Latin-1 byte and its
// UTF-8 spelling differ.
TEST(ProfileNameTest, NamesCompareIgnoringCaseInEveryScript) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"Game", "GAME", true},
      {"Ärger", "ärger", true},
      {"ÀÉÎÕÜÝÞ", "àéîõüýþ", true},
      {"Ÿ", "ÿ", true},
      {"ŁÓDŹ", "łódź", true},
      {"ŒŠŽĲ", "œšžĳ", true},
      {"ΣΟΦΊΑ", "σοφία", true},
      {"ΟΔΟΣ", "οδος", true},
      {"ΟΔΟΣ", "οδοσ", true},
      {"ПРОФИЛЬ", "профиль", true},
      {"ЁЖИК", "ёжик", true},
      {"ҐАНОК", "ґанок", true},
      {"ẞ", "ß", true},
      {"ＧＡＭＥ", "ｇａｍｅ", true},
      {"Ärger", "Arger", false},
      {"ß", "ss", false},
      {"Game", "Game ", false},
      {"游戏", "游戲", false},
      {"A", "Α", false},  // Latin A, Greek Alpha
      {"Ärger", "Ärger1", false},
      // Not UTF-8: bytes, ASCII letters ignoring case.
      {"Game\xff", "GAME\xff", true},
      {"Game\xff", "Game\xfe", false},
      {"\xc4rger", "\xe4rger", false},
      {"Ärger", "\xc4rger", false},
  };
  // Both argument orders are checked because the comparison must give the same answer either way.
  for (const auto& c : cases) {
    EXPECT_EQ(SameNameIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(SameNameIgnoringCase(c.b, c.a), c.same) << c.b << " / " << c.a;
  }
}

// The two ranges cover the Latin, Greek and Cyrillic letters of the comparison cases, and the
// fullwidth forms block.
TEST(ProfileNameTest, FoldingIsStable) {
  // A folded code point folds to itself: the table never maps one capital
  // to another.
  for (char32_t c = 0; c < 0x2000; ++c)
    EXPECT_EQ(FoldCase(FoldCase(c)), FoldCase(c)) << std::hex << static_cast<uint32_t>(c);
  for (char32_t c = 0xFF00; c < 0xFFF0; ++c)
    EXPECT_EQ(FoldCase(FoldCase(c)), FoldCase(c)) << std::hex << static_cast<uint32_t>(c);
}

// The valid string mixes one-, two-, three- and four-byte sequences. The bad inputs are lone
// continuation bytes, truncated sequences, overlong forms, an encoded surrogate, a value past
// U+10FFFF, a five-byte lead, a broken continuation and a 0xFF byte. Each must give nullopt, never
// a partial result.
TEST(ProfileNameTest, Utf8Decoding) {
  EXPECT_EQ(DecodeUtf8("aä€𝄞"), std::u32string({U'a', 0xE4, 0x20AC, 0x1D11E}));
  EXPECT_EQ(DecodeUtf8(""), std::u32string());
  for (const char* bad : {"\x80", "\xc3", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                          "\xf8\x88\x80\x80\x80", "\xe6\xb8", "a\xc3(", "\xff"}) {
    EXPECT_EQ(DecodeUtf8(bad), std::nullopt) << bad;
  }
}

class ProfileImportCheckTest : public ::testing::Test {
 protected:
  // Writes the text under the given file name in the fixture's temporary directory and returns the
  // full path, so each case reads a real file.
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    const std::filesystem::path file = dir_.path() / name;
    test::WriteText(file, text);
    return file;
  }
  test::TempDir dir_;
};

// Content is judged before the name: a file that is not a profile gives kNotAProfile with no
// message key, even when its stem is too long. A profile needs an object that holds profilename
// and a non-null profileUUID. Empty strings and extra members still pass, and the extension
// matches regardless of case. Unlike ValidateProfileName, the stem counts characters, so sixteen
// CJK characters pass and seventeen fail.
TEST_F(ProfileImportCheckTest, Checks) {
  const std::string profile = R"({"profilename": "X", "profileUUID": "2026_01_01_00_00_00_000"})";
  const struct {
    std::string file;
    std::string text;
    ImportRefusal refusal;
    Key key;
  } cases[] = {
      {"Game.json", profile, ImportRefusal::kNone, std::nullopt},
      {"Game.Json", R"({"profilename": "", "profileUUID": "", "Device": []})", ImportRefusal::kNone, std::nullopt},
      {"0123456789abcdef.json", profile, ImportRefusal::kNone, std::nullopt},
      {"0123456789abcdefg.json", profile, ImportRefusal::kNameTooLong, "message_text_34"},
      // The file's name counts characters, not bytes.
      {"游戏配置文件一二三四五六七八九十.json", profile, ImportRefusal::kNone, std::nullopt},
      {"游戏配置文件一二三四五六七八九十壹.json", profile, ImportRefusal::kNameTooLong, "message_text_34"},
      {"a\tb.json", profile, ImportRefusal::kBadName, "message_text_35"},
      {"NoId.json", R"({"profilename": "X"})", ImportRefusal::kNotAProfile, std::nullopt},
      {"NullId.json", R"({"profilename": "X", "profileUUID": null})", ImportRefusal::kNotAProfile, std::nullopt},
      {"NoName.json", R"({"profileUUID": "x"})", ImportRefusal::kNotAProfile, std::nullopt},
      {"List.json", R"([{"profilename": "X", "profileUUID": "x"}])", ImportRefusal::kNotAProfile, std::nullopt},
      {"Broken.json", R"({"profilename": "X", "profileUUID": )", ImportRefusal::kNotAProfile, std::nullopt},
      {"Empty.json", "", ImportRefusal::kNotAProfile, std::nullopt},
      // A file that is no profile says nothing about its name.
      {"0123456789abcdefg_no_id.json", "{}", ImportRefusal::kNotAProfile, std::nullopt},
  };
  for (const auto& c : cases) {
    const ProfileImportCheck check = CheckProfileImport(Write(c.file, c.text));
    EXPECT_EQ(check.refusal, c.refusal) << c.file;
    EXPECT_EQ(check.messageKey, c.key) << c.file;
    // The reported name is the file's stem in every case, refused or not.
    EXPECT_EQ(check.name, std::filesystem::path(c.file).stem().string());
  }
  // A missing path and a directory both count as unreadable, which is kept apart from content that
  // fails to parse.
  EXPECT_EQ(CheckProfileImport(dir_.path() / "missing.json").refusal, ImportRefusal::kUnreadable);
  EXPECT_EQ(CheckProfileImport(dir_.path()).refusal, ImportRefusal::kUnreadable);
}

TEST_F(ProfileImportCheckTest, FilesOverOneMebibyteAreNotRead) {
  const std::string head = R"({"profilename": "X", "profileUUID": "x", "pad": ")";
  const std::string tail = "\"}";
  const size_t limit = static_cast<size_t>(kMaxImportFileBytes);
  // The pad value is lengthened so the whole file is exactly kMaxImportFileBytes bytes. One byte
  // more must give kTooLarge with no message key, which shows the limit is inclusive.
  const std::string fits = head + std::string(limit - head.size() - tail.size(), 'a') + tail;
  ASSERT_EQ(fits.size(), limit);
  EXPECT_EQ(CheckProfileImport(Write("Fits.json", fits)).refusal, ImportRefusal::kNone);
  const std::string over = head + std::string(limit + 1 - head.size() - tail.size(), 'a') + tail;
  const ProfileImportCheck check = CheckProfileImport(Write("Over.json", over));
  EXPECT_EQ(check.refusal, ImportRefusal::kTooLarge);
  EXPECT_EQ(check.messageKey, std::nullopt);
}

}  // namespace
}  // namespace tr40
