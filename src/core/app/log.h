#pragma once

#include <string_view>

namespace tr40 {

// The debug channel: one line per call, to the file named by TR40_DEBUG_LOG
// and, when TR40_DEBUG is set, to standard error. Texts are UTF-8. With
// neither set a call costs one relaxed atomic load.
void DebugLine(std::string_view text);
// True when debug lines go somewhere; lets callers skip building a costly line.
bool DebugEnabled();
// Reads TR40_DEBUG_LOG and TR40_DEBUG again (tests change them).
void ReloadDebugChannel();

// The diagnostic log: appends "<stamp>message" to Tamblo.log in the log
// folder, which it never creates. Safe from any thread.
void LogLine(std::string_view message);
// Whether a log line that cannot be written says "unable to open log file"
// on standard error (the window's way; on by default). The command-line
// tool keeps quiet about it unless TR40_DEBUG asks for diagnostics.
void SetLogFailureNotice(bool on);

}  // namespace tr40
