// Keys on macros after a macro left the list.
#include "core/editors/key_function_macros.h"

#include <gtest/gtest.h>

#include <vector>

namespace tr40 {
namespace {

// The default half's index is the key's index plus 100, so a test can see which half a value came
// from; for example, Key(7, ...) has default index 107.
KeyAssignment Key(uint16_t index, KeyFunction current, KeyFunction defaults) {
  return {{index, current}, {static_cast<uint16_t>(index + 100), defaults}};
}

// Deleting macro d resets any key on macro d, of kind 0x70 or 0x71, to its default, and moves keys
// on higher macros down by one. Keys on lower macros, recoil patterns (0x72) and keyboard
// functions stay as they are. The return value tells whether any key changed.
TEST(KeyFunctionMacrosTest, DeletingAMacroRenumbersTheKeysAfterIt) {
  constexpr KeyFunction kDefault{0x10, 0x01, 0x00};
  const struct {
    KeyFunction before;
    int deleted;
    KeyFunction after;  // kDefault: the key got its default half back
  } cases[] = {
      {{0x70, 2, 1}, 2, kDefault},       {{0x71, 2, 9}, 2, kDefault},     {{0x70, 3, 1}, 2, {0x70, 2, 1}},
      {{0x71, 4, 9}, 2, {0x71, 3, 9}},   {{0x70, 1, 1}, 2, {0x70, 1, 1}}, {{0x70, 0, 0}, 0, kDefault},
      {{0x70, 49, 0}, 0, {0x70, 48, 0}}, {{0x72, 3, 0}, 2, {0x72, 3, 0}},  // a recoil pattern is not a macro
      {{0x20, 3, 4}, 2, {0x20, 3, 4}},   {{0x70, 3, 0}, 5, {0x70, 3, 0}},
  };
  for (const auto& c : cases) {
    std::vector<KeyAssignment> keys = {Key(7, c.before, kDefault)};
    const bool changed = RenumberKeysAfterMacroDeletion(keys, c.deleted);
    EXPECT_EQ(keys[0].current.function, c.after) << std::hex << c.before.Packed() << " deleting " << c.deleted;
    EXPECT_EQ(changed, c.after != c.before);
    EXPECT_EQ(keys[0].defaults, (KeyAssignment::Half{107, kDefault})) << "the default half never changes";
  }
}

TEST(KeyFunctionMacrosTest, AKeyOnTheDeletedMacroTakesTheWholeDefaultHalf) {
  // Each key's default half has a different function from its current one, so a reset is visible.
  std::vector<KeyAssignment> keys = {Key(1, {0x10, 0x02, 0}, {0x10, 0x02, 0}), Key(2, {0x70, 2, 0}, {0x13, 1, 0}),
                                     Key(3, {0x70, 3, 0}, {0x13, 2, 0}), Key(4, {0x71, 4, 5}, {0x13, 3, 0})};
  ASSERT_TRUE(RenumberKeysAfterMacroDeletion(keys, 2));
  EXPECT_EQ(keys[0].current, (KeyAssignment::Half{1, {0x10, 0x02, 0}}));
  // The whole half is copied, index included, so keys[1].current ends up with index 102 and not 2.
  EXPECT_EQ(keys[1].current, keys[1].defaults);
  EXPECT_EQ(keys[2].current, (KeyAssignment::Half{3, {0x70, 2, 0}}));
  EXPECT_EQ(keys[3].current, (KeyAssignment::Half{4, {0x71, 3, 5}}));
  // Only the first key, a mouse button, is passed, so nothing changes and the call returns false.
  EXPECT_FALSE(RenumberKeysAfterMacroDeletion(std::span<KeyAssignment>(keys).first(1), 0));
}

}  // namespace
}  // namespace tr40
