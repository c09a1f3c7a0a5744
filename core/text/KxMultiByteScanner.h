#pragma once
// Follows the characters of a string byte by byte so that callers can keep
// Shift-JIS and UTF-8 multi-byte characters whole.
#include "platform/types.h"

class KxMultiByteScanner {
public:
    KxMultiByteScanner() = default;
    virtual ~KxMultiByteScanner() = default;

    // Takes the text kind of the whole NUL-terminated string.
    void setText(const char* text);
    // Takes text[index]; the caller feeds every byte of the string in order.
    void feed(const char* text, s32 index);

    bool isComplete() const { return mRemaining == 0; }
    bool isLeadByte() const { return mLength != 0 && mRemaining == mLength - 1 && mLead == mLast; }
    s32 remaining() const { return mRemaining; }
    s32 length() const { return mLength; }

private:
    s32 mKind = 0;
    u8 mLead = 0;
    u8 mLast = 0;
    s32 mLength = 0;
    s32 mRemaining = 0;
};
