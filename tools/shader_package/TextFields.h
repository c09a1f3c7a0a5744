#pragma once
// The text fields of the generator's list files: blank-separated words,
// separated parts and numbers (decimal or 0x).
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace nShaderPackage {

// Words split at blanks; a double-quoted stretch stays in one word.
inline std::vector<std::string> tokens(const std::string& line) {
    std::vector<std::string> out;
    std::string current;
    bool quoted = false;
    bool any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (any) out.push_back(current);
            current.clear();
            any = false;
        } else {
            current.push_back(c);
            any = true;
        }
    }
    if (any) out.push_back(current);
    return out;
}

inline std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    return parts;
}

inline bool number(const std::string& text, uint32_t& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    if (*end != '\0' || value > 0xFFFFFFFFul) return false;
    out = static_cast<uint32_t>(value);
    return true;
}

}  // namespace nShaderPackage
