#include "core/text/KxMultiByteScanner.h"

#include "core/text/KxTextEncoding.h"

void KxMultiByteScanner::setText(const char* text) { mKind = kxDetectEncoding(text, -1); }

void KxMultiByteScanner::feed(const char* text, s32 index) {
    const u8 byte = u8(text[index]);
    if (mLead == 0) {
        s32 length = 0;
        if (mKind == KX_TEXT_SJIS && kxIsSjisLeadByte(byte)) {
            length = 2;
        } else if ((mKind == KX_TEXT_UTF8_BOM || mKind == KX_TEXT_UTF8) && kxUtf8SequenceLength(byte) >= 2) {
            length = kxUtf8SequenceLength(byte);
        }
        if (length != 0) {
            mLead = byte;
            mLength = length;
            mRemaining = length;
        }
    }
    mLast = byte;
    if (mRemaining != 0 && --mRemaining == 0) {
        mLead = 0;
        mLength = 0;
    }
}
