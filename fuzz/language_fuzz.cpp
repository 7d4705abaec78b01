// Loads arbitrary bytes as "Language.config" and as a language file, then
// asks for texts as the window does (keys and numbered formats taken from
// the input). The files are data beside the program that a user may edit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/app/language.h"
#include "core/app/language_config.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Clear();
  const tr40::LanguageConfig config = tr40::LanguageConfig::Read(fuzz::WriteFile("Language.config", data, size));
  for (int i = -1; i <= config.Count(); ++i) (void)config.Entry(i);
  const int current = config.CurrentLanguageIndex(7);
  fuzz::Check(current >= 0 && (config.Count() == 0 || current < config.Count()));

  tr40::LanguageTable table;
  if (table.Load(fuzz::WriteFile("lang.json", data, size))) {
    const std::string key(reinterpret_cast<const char*>(data), size < 32 ? size : 32);
    (void)table.Text(key);
    (void)table.Format(key, -123456789L);
    (void)table.Format("message_text_16", 42);
  }
  return 0;
}
