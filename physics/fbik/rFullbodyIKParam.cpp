#include "physics/fbik/rFullbodyIKParam.h"

#include <cstring>

#include "core/io/KxStream.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(rFullbodyIKParam, cResource, 0);

namespace {

// Little-endian words, whatever the host.
u32 readWord(const u8* at) { return u32{at[0]} | u32{at[1]} << 8 | u32{at[2]} << 16 | u32{at[3]} << 24; }
f32 readFloat(const u8* at) {
    const u32 bits = readWord(at);
    f32 v;
    std::memcpy(&v, &bits, 4);
    return v;
}
// A file joint number (i32): anything outside 0 to 255 names none.
u32 jointNumber(u32 word) { return word <= rFullbodyIKParam::NO_JOINT ? word : rFullbodyIKParam::NO_JOINT; }

// Every f32 field with its body offset, in file order.
template <typename Visit>
void visitRates(rFullbodyIKParam& p, Visit visit) {
    f32* rates[] = {&p.mUpperBodyRotRate,   &p.mUpperBodyTransRate,  &p.mUpperBodySyncRate,   &p.mLowerBodyRotRate,
                    &p.mLowerBodyTransRate, &p.mLowerBodySyncRate,   &p.mHeadLookAtRate,      &p.mUpperBodyLookAtRate,
                    &p.mLowerBodyLookAtRate, &p.mWaistHeightLimit};
    u32 offset = rFullbodyIKParam::ITERATION_OFFSET + 4;
    for (f32* rate : rates) {
        visit(offset, *rate);
        offset += 4;
    }
    for (u32 i = 0; i < 10; ++i) visit(rFullbodyIKParam::COLLARS_OFFSET + 4 * i, p.mCollarBlend[i]);
    for (u32 i = 0; i < 6; ++i) visit(rFullbodyIKParam::SPINE_OFFSET + 4 * i, p.mSpineRotRate[i]);
}

}  // namespace

rFullbodyIKParam::rFullbodyIKParam() { mAttr = ATTR_NATIVE; }

void rFullbodyIKParam::readBody(const u8* body) {
    mIteration = readWord(body + ITERATION_OFFSET);
    visitRates(*this, [body](u32 offset, f32& rate) { rate = readFloat(body + offset); });
    for (u32 i = 0; i < ENTRY_COUNT; ++i) {
        const u8* at = body + ENTRIES_OFFSET + i * ENTRY_SIZE;
        Entry& e = mEntry[i];
        e.mFBIKJntNo = jointNumber(readWord(at));
        e.mJntNo = jointNumber(readWord(at + 4));
        e.mEffOffset = {readFloat(at + 8), readFloat(at + 12), readFloat(at + 16), 0.0f};
        e.mRotate = at[24] != 0;
    }
}

bool rFullbodyIKParam::load(KxStream& stream) {
    // One byte past the file's length shows an oversized file.
    u8 file[HEADER_SIZE + BODY_SIZE + 1];
    const u32 got = stream.read(file, sizeof(file));
    if (got != HEADER_SIZE + BODY_SIZE) return false;
    if (readWord(file) != MAGIC || readWord(file + 4) != VERSION) return false;
    readBody(file + HEADER_SIZE);
    return true;
}
