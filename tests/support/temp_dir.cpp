/*
 * Creates a uniquely named folder under the system temporary folder and removes it with everything
 * inside when the object is destroyed.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace tr40::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tr40-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so the string must be writable. A failure aborts the
  // run.
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace tr40::test
