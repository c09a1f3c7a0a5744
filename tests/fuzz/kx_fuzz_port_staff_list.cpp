// Reads fuzzer bytes as the two credit message files (texts split at zero
// bytes: the first 258 staff lines, the rest job titles, missing ones
// absent) and builds the port credits' staff list: the two columns must
// stay line for line aligned and every block must come from a company line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/gui/front/cPortStaffList.h"

namespace {

class FuzzSource : public cPortStaffList::Source {
public:
    FuzzSource(const uint8_t* data, size_t size) {
        std::string text;
        for (size_t i = 0; i < size; ++i) {
            if (data[i] != 0) {
                text += char(data[i]);
                continue;
            }
            mTexts.push_back(text);
            text.clear();
        }
        if (!text.empty()) mTexts.push_back(text);
    }
    const char* staffText(s32 line) const override { return at(line); }
    const char* jobText(s32 message) const override { return at(cPortStaffList::STAFF_LINE_NUM + message); }
    f32 namesHeight(const std::string& names) const override { return f32(names.size()); }
    s32 lineHeight() const override { return 7; }

private:
    const char* at(s32 index) const {
        return index >= 0 && size_t(index) < mTexts.size() ? mTexts[size_t(index)].c_str() : nullptr;
    }
    std::vector<std::string> mTexts;
};

size_t breaksOf(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzSource source(data, size);
    cPortStaffList list;
    list.build(source);
    list.build(source);
    // Texts may hold their own line breaks; only the list's own are counted
    // when none of the names has any.
    bool plain = true;
    for (s32 i = 0; i < cPortStaffList::STAFF_LINE_NUM + cPortStaffList::JOB_NUM; ++i) {
        const char* text = i < cPortStaffList::STAFF_LINE_NUM ? source.staffText(i)
                                                             : source.jobText(i - cPortStaffList::STAFF_LINE_NUM);
        if (text != nullptr && std::string(text).find('\n') != std::string::npos) plain = false;
    }
    if (plain && breaksOf(list.mJobs) != breaksOf(list.mNames)) std::abort();
    if (list.mBlocks.size() > size_t(cPortStaffList::STAFF_LINE_NUM)) std::abort();
    return 0;
}
