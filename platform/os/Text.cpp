#include "platform/os/Text.h"

#include <iconv.h>

#include <cerrno>

namespace nOs {
namespace {

bool isAscii(std::string_view text) {
    for (unsigned char c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

// One iconv descriptor per thread and direction: descriptors carry shift
// state and must not be shared between threads, and opening one costs far
// more than a conversion of a file name.
class Converter {
public:
    Converter(const char* to, const char* from) : mHandle(iconv_open(to, from)) {}
    ~Converter() {
        if (isValid()) iconv_close(mHandle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool convert(std::string_view in, std::string& out) {
        out.clear();
        if (!isValid()) return false;
        iconv(mHandle, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        char chunk[256];
        while (inLeft > 0) {
            char* outPtr = chunk;
            size_t outLeft = sizeof(chunk);
            size_t result = iconv(mHandle, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(chunk, outPtr - chunk);
            if (result == static_cast<size_t>(-1) && errno != E2BIG) {
                out.clear();
                return false;
            }
        }
        return flushShiftState(out);
    }

private:
    bool isValid() const { return mHandle != reinterpret_cast<iconv_t>(-1); }

    bool flushShiftState(std::string& out) {
        char chunk[16];
        char* outPtr = chunk;
        size_t outLeft = sizeof(chunk);
        if (iconv(mHandle, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
            out.clear();
            return false;
        }
        out.append(chunk, outPtr - chunk);
        return true;
    }

    iconv_t mHandle;
};

}  // namespace

bool shiftJisToUtf8(std::string_view shiftJis, std::string& utf8) {
    // Code page 932 maps 0x00-0x7F onto ASCII unchanged (0x5C stays the
    // backslash), so plain ASCII needs no conversion at all.
    if (isAscii(shiftJis)) {
        utf8.assign(shiftJis);
        return true;
    }
    thread_local Converter converter("UTF-8", "CP932");
    return converter.convert(shiftJis, utf8);
}

bool utf8ToShiftJis(std::string_view utf8, std::string& shiftJis) {
    if (isAscii(utf8)) {
        shiftJis.assign(utf8);
        return true;
    }
    thread_local Converter converter("CP932", "UTF-8");
    return converter.convert(utf8, shiftJis);
}

}  // namespace nOs
