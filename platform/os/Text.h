#pragma once
// Conversion between the engine's in-memory text (Shift-JIS, code page 932)
// and the host's UTF-8, for use where text crosses to the operating system.
// Both directions are strict: a byte sequence that is not valid in the source
// encoding, or a character the target cannot hold, makes the call fail with
// the output cleared, so no half-converted name ever reaches a system call.
#include <string>
#include <string_view>

namespace nOs {

bool shiftJisToUtf8(std::string_view shiftJis, std::string& utf8);
bool utf8ToShiftJis(std::string_view utf8, std::string& shiftJis);

}  // namespace nOs
