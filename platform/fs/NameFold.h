#pragma once
// Comparison of host (UTF-8) file names without regard to case, as Windows
// compares them. Folding covers the letters that code page 932 can express
// (ASCII, full-width Latin, Greek, Cyrillic) and the Latin-1 letters; bytes
// that are not valid UTF-8 are compared as they are.
#include <string>
#include <string_view>

namespace nFs {

// The name with every letter in lower case; two names are equal without
// regard to case exactly when their folded forms are equal.
std::string foldName(std::string_view utf8);

// Windows wildcard match: '*' any run of characters, '?' one character, no
// regard to case; "*.*" matches every name, with or without a dot.
bool matchesWildcard(std::string_view utf8Pattern, std::string_view utf8Name);

}  // namespace nFs
