#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tr40 {

// Interface paths look like "/dev/hidraw3#vid_320f&pid_22a4&mi_01&col02".
// Each helper finds its tag ignoring case and reads the hexadecimal number
// after it; 0 when the tag is absent. Only the low 16 bits are kept.
uint16_t PathVendorId(std::string_view path);
uint16_t PathProductId(std::string_view path);
uint16_t PathInterface(std::string_view path);
uint16_t PathCollection(std::string_view path);

// Builds an interface path; collection 0 leaves the "&col" tag out.
std::string MakeInterfacePath(std::string_view devnode, uint16_t vendorId, uint16_t productId,
                              uint8_t interfaceNumber, unsigned collection);

// The part of a path before '#': what the backend opens.
std::string_view PathDevnode(std::string_view path);

}  // namespace tr40
