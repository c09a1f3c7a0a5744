#pragma once
// The text of a private-profile file ("[Section]" lines and "key=value" lines)
// with the lookup and the in-place edit that the profile calls make on it.
// Names match without regard to ASCII case, byte by byte inside Shift-JIS
// double-byte characters. Lines the edit does not touch keep their bytes.
#include <string>
#include <string_view>

namespace nFs {

class ProfileText {
public:
    explicit ProfileText(std::string text) : mText(std::move(text)) {}

    // The key's value with blanks around it and one pair of enclosing quotes
    // removed; false when the section or the key is missing.
    bool find(std::string_view section, std::string_view key, std::string_view* value) const;

    // Replaces the key's line, adds the key at the end of its section (or a new
    // section at the end of the text), or with a null value removes the line.
    // The caller checks the names and the value first.
    void write(std::string_view section, std::string_view key, const char* value);

    const std::string& text() const { return mText; }

    // Names that a write may use: not empty, no blanks around them, no CR, LF
    // or brackets, no broken double-byte character; a key also has no '=' and
    // does not start with ';', so it cannot turn into a comment or another key.
    static bool isValidSection(std::string_view section);
    static bool isValidKey(std::string_view key);
    static bool isValidValue(std::string_view value);

    // The longest start of text of at most limit bytes that does not end
    // inside a double-byte character.
    static std::size_t cutLength(std::string_view text, std::size_t limit);

private:
    struct Line {
        std::size_t begin;    // first byte
        std::size_t end;      // one past the content, before the terminator
        std::size_t next;     // one past the terminator
    };
    struct Place {
        bool sectionFound = false;
        bool keyFound = false;
        Line keyLine{};
        std::size_t sectionEnd = 0;  // after the section's last non-blank line
    };

    Line lineAt(std::size_t begin) const;
    Place locate(std::string_view section, std::string_view key) const;
    std::string_view lineEnding() const;

    std::string mText;
};

}  // namespace nFs
