#include "platform/fs/ProfileText.h"

namespace nFs {

namespace {

bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool isTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

unsigned char lowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Bytes of the character that starts at i: 2 for a complete double-byte pair.
std::size_t characterLength(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    return isLeadByte(c) && i + 1 < text.size() ? 2 : 1;
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// ASCII letters match either case; the bytes of double-byte characters,
// whose trail bytes may look like letters, must match exactly.
bool namesMatch(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size();) {
        const std::size_t length = characterLength(a, i);
        if (length == 2) {
            if (a.substr(i, 2) != b.substr(i, 2)) return false;
        } else if (lowerAscii(a[i]) != lowerAscii(b[i])) {
            return false;
        }
        i += length;
    }
    return true;
}

// "[name]" with blanks allowed around it and inside the brackets; a line
// without the closing bracket names the section up to its end.
bool parseSectionLine(std::string_view line, std::string_view* name) {
    line = trimBlanks(line);
    if (line.empty() || line.front() != '[') return false;
    line.remove_prefix(1);
    std::size_t close = 0;
    while (close < line.size() && line[close] != ']') close += characterLength(line, close);
    *name = trimBlanks(line.substr(0, close));
    return true;
}

// "key=value"; comment lines (';') and lines without '=' are no keys.
bool parseKeyLine(std::string_view line, std::string_view* key, std::string_view* value) {
    line = trimBlanks(line);
    if (line.empty() || line.front() == ';') return false;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    *key = trimBlanks(line.substr(0, equals));
    *value = trimBlanks(line.substr(equals + 1));
    return true;
}

std::string_view unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

bool isValidName(std::string_view name) {
    if (name.empty() || isBlank(name.front()) || isBlank(name.back())) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (isLeadByte(c)) {
            if (i + 1 >= name.size() || !isTrailByte(static_cast<unsigned char>(name[i + 1]))) return false;
            ++i;
        } else if (c == '\r' || c == '\n' || c == '[' || c == ']') {
            return false;
        }
    }
    return true;
}

}  // namespace

bool ProfileText::isValidSection(std::string_view section) { return isValidName(section); }

bool ProfileText::isValidKey(std::string_view key) {
    return isValidName(key) && key.front() != ';' && key.find('=') == std::string_view::npos;
}

bool ProfileText::isValidValue(std::string_view value) { return value.find_first_of("\r\n") == std::string_view::npos; }

std::size_t ProfileText::cutLength(std::string_view text, std::size_t limit) {
    std::size_t length = 0;
    while (length < text.size()) {
        const std::size_t next = length + characterLength(text, length);
        if (next > limit) break;
        length = next;
    }
    return length;
}

bool ProfileText::find(std::string_view section, std::string_view key, std::string_view* value) const {
    const Place place = locate(section, key);
    if (!place.keyFound) return false;
    std::string_view foundKey;
    const std::string_view line(mText.data() + place.keyLine.begin, place.keyLine.end - place.keyLine.begin);
    parseKeyLine(line, &foundKey, value);
    *value = unquote(*value);
    return true;
}

void ProfileText::write(std::string_view section, std::string_view key, const char* value) {
    const Place place = locate(section, key);
    if (place.keyFound) {
        if (value) {
            mText.replace(place.keyLine.begin, place.keyLine.end - place.keyLine.begin,
                          std::string(key) + "=" + value);
        } else {
            mText.erase(place.keyLine.begin, place.keyLine.next - place.keyLine.begin);
        }
        return;
    }
    if (!value) return;

    const std::string_view eol = lineEnding();
    const std::string keyLine = std::string(key) + "=" + value + std::string(eol);
    const bool unterminated = !mText.empty() && mText.back() != '\n';
    if (place.sectionFound) {
        const bool atUnterminatedEnd = place.sectionEnd == mText.size() && unterminated;
        mText.insert(place.sectionEnd, (atUnterminatedEnd ? std::string(eol) : std::string()) + keyLine);
        return;
    }
    if (unterminated) mText += eol;
    mText += "[";
    mText += section;
    mText += "]";
    mText += eol;
    mText += keyLine;
}

ProfileText::Line ProfileText::lineAt(std::size_t begin) const {
    const std::size_t newline = mText.find('\n', begin);
    if (newline == std::string::npos) return {begin, mText.size(), mText.size()};
    const std::size_t end = newline > begin && mText[newline - 1] == '\r' ? newline - 1 : newline;
    return {begin, end, newline + 1};
}

// The first section of that name receives new keys; a key is looked for in
// every section of that name, first one first.
ProfileText::Place ProfileText::locate(std::string_view section, std::string_view key) const {
    Place place;
    bool inSection = false;
    bool inFirstSection = false;
    for (std::size_t begin = 0; begin < mText.size();) {
        const Line line = lineAt(begin);
        begin = line.next;
        const std::string_view content(mText.data() + line.begin, line.end - line.begin);
        std::string_view name, value;
        if (parseSectionLine(content, &name)) {
            inSection = namesMatch(name, section);
            inFirstSection = inSection && !place.sectionFound;
            if (inFirstSection) {
                place.sectionFound = true;
                place.sectionEnd = line.next;
            }
            continue;
        }
        if (!inSection) continue;
        if (inFirstSection && !trimBlanks(content).empty()) place.sectionEnd = line.next;
        if (parseKeyLine(content, &name, &value) && namesMatch(name, key)) {
            place.keyFound = true;
            place.keyLine = line;
            return place;
        }
    }
    return place;
}

// New lines follow the file's own convention; Windows' CR LF when it has none.
std::string_view ProfileText::lineEnding() const {
    const std::size_t newline = mText.find('\n');
    if (newline != std::string::npos && (newline == 0 || mText[newline - 1] != '\r')) return "\n";
    return "\r\n";
}

}  // namespace nFs
