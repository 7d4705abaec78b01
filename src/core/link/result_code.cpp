/*
 * Maps each named result code to a short English phrase for messages and logs; any value without a
 * case, such as an unnamed negative code, reads as "unknown result".
 */
#include "core/link/result_code.h"

namespace tr40 {

std::string DescribeResult(ResultCode code) {
  switch (code) {
    case result::kSuccess: return "success";
    case result::kReadFailed: return "device did not answer";
    case result::kWriteFailed: return "request could not be sent";
    case result::kNotLinked: return "wireless device not linked to its receiver";
    case result::kRefused: return "device refused the request";
    case result::kBadChecksum: return "device rejected the checksum";
    case result::kBadBlockIndex: return "bad block index";
    default: return "unknown result";
  }
}

}  // namespace tr40
