#include "fx/effect/rEffectAnim.h"

#include "core/io/KxStream.h"
#include "core/object/KxDefineClass.h"
#include "fx/effect/EffectFileBlock.h"

KX_DEFINE_CLASS(rEffectAnim, cResource, 0);

rEffectAnim::rEffectAnim() { mAttr = ATTR; }

rEffectAnim::~rEffectAnim() { freeData(); }

bool rEffectAnim::load(KxStream& stream) {
    nEffectFile::WholeFile file(stream);
    if (!file.holdsHeader(HEADER_BYTES, MAGIC, VERSION)) return false;
    const u32 bodySize = file.word(8);
    if (bodySize == 0 || bodySize > file.size() - HEADER_BYTES) return false;
    freeData();
    mpData = nEffectFile::copyBody(&DTI, file.bytes() + HEADER_BYTES, bodySize);
    if (mpData == nullptr) return false;
    mDataSize = bodySize;
    mHeaderAttr = file.word(12) & 0xFFFFFF;
    mHeaderFlag = file.bytes()[15] != 0 ? 1 : 0;
    return true;
}

bool rEffectAnim::save(KxStream& stream) {
    if (mpData == nullptr) return false;
    const u32 words[4] = {MAGIC, VERSION, mDataSize, (mHeaderAttr & 0xFFFFFF) | u32(mHeaderFlag != 0 ? 1 : 0) << 24};
    return nEffectFile::writeWhole(stream, words, sizeof words, mpData, mDataSize);
}

void rEffectAnim::unload() {
    freeData();
    mHeaderAttr = 0;
    mHeaderFlag = 0;
    mAttr = ATTR;
}

void rEffectAnim::freeData() {
    nEffectFile::freeBody(&DTI, mpData);
    mpData = nullptr;
    mDataSize = 0;
}

bool rEffectAnim::getPattern(u32 n, Pattern& out) const {
    const u64 at = u64(n) * PATTERN_BYTES;
    if (mpData == nullptr || at + PATTERN_BYTES > mDataSize) return false;
    const u8* record = mpData + at;
    out.mFrameOffset = nEffectFile::readAt<u32>(record, 0);
    out.mFrameNum = nEffectFile::readAt<u16>(record, 4);
    out.mGridX = nEffectFile::readAt<s32>(record, 16);
    out.mGridY = nEffectFile::readAt<s32>(record, 20);
    out.mColumns = nEffectFile::readAt<u16>(record, 24);
    out.mCells = nEffectFile::readAt<u16>(record, 26);
    out.mCellEdge = nEffectFile::readAt<u16>(record, 28);
    return true;
}

u32 rEffectAnim::getFrameNum(u32 n) const {
    Pattern pattern;
    if (!getPattern(n, pattern)) return 0;
    if (u64(pattern.mFrameOffset) + u64(pattern.mFrameNum) * FRAME_BYTES > mDataSize) return 0;
    return pattern.mFrameNum;
}

bool rEffectAnim::getFrame(u32 n, u32 frame, Frame& out) const {
    if (frame >= getFrameNum(n)) return false;
    Pattern pattern;
    getPattern(n, pattern);
    const u8* record = mpData + pattern.mFrameOffset + u64(frame) * FRAME_BYTES;
    out.mX = nEffectFile::readAt<u16>(record, 0);
    out.mY = nEffectFile::readAt<u16>(record, 2);
    out.mW = nEffectFile::readAt<u16>(record, 4);
    out.mH = nEffectFile::readAt<u16>(record, 6);
    out.mLeft = nEffectFile::readAt<f32>(record, 8);
    out.mTop = nEffectFile::readAt<f32>(record, 12);
    out.mRight = nEffectFile::readAt<f32>(record, 16);
    out.mBottom = nEffectFile::readAt<f32>(record, 20);
    return true;
}
