/*
 * Builds interface paths and reads them back. A path is a device node, then '#', then hexadecimal
 * vid, pid, mi and optional col tags. MakeInterfacePath writes the tags. Each Path* reader finds
 * its tag ignoring case and parses the number after it. PathDevnode returns the node part, which
 * is what gets opened.
 */
#include "core/link/hid_path.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace tr40 {
namespace {

// Reads like "%x": optional blanks, optional sign, optional 0x, hex digits.
uint16_t HexAfterTag(std::string_view path, std::string_view tag) {
  auto it = std::search(path.begin(), path.end(), tag.begin(), tag.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  // A path without the tag reads as 0, the same value a tag followed by no hex digits gives.
  if (it == path.end()) return 0;
  // The copy gives sscanf the NUL-terminated text it needs, which a string_view does not promise.
  std::string rest(it + static_cast<std::ptrdiff_t>(tag.size()), path.end());
  unsigned int value = 0;
  if (std::sscanf(rest.c_str(), "%x", &value) != 1) return 0;
  // A longer number keeps its low half: "1abcd" reads as 0xabcd.
  return static_cast<uint16_t>(value & 0xFFFFu);
}

}  // namespace

uint16_t PathVendorId(std::string_view path) { return HexAfterTag(path, "vid_"); }
uint16_t PathProductId(std::string_view path) { return HexAfterTag(path, "pid_"); }
uint16_t PathInterface(std::string_view path) { return HexAfterTag(path, "&mi_"); }
uint16_t PathCollection(std::string_view path) { return HexAfterTag(path, "&col"); }

std::string MakeInterfacePath(std::string_view devnode, uint16_t vendorId, uint16_t productId,
                              uint8_t interfaceNumber, unsigned collection) {
  char tags[64];
  if (collection == 0) {
    // The longest result, "#vid_xxxx&pid_xxxx&mi_xx&col" plus at most eight collection digits, is
    // 36 characters, so the 64-byte buffer never truncates.
    std::snprintf(tags, sizeof tags, "#vid_%04x&pid_%04x&mi_%02x", vendorId, productId, interfaceNumber);
  } else {
    std::snprintf(tags, sizeof tags, "#vid_%04x&pid_%04x&mi_%02x&col%02x", vendorId, productId,
                  interfaceNumber, collection);
  }
  return std::string(devnode) + tags;
}

// With no '#', find returns npos and substr keeps the whole path.
std::string_view PathDevnode(std::string_view path) { return path.substr(0, path.find('#')); }

}  // namespace tr40
