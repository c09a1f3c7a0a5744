#include "fx/environment/rCloud.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/io/KxBoundedReader.h"
#include "core/object/KxDefineClass.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(rCloud, cResource, 0);

namespace {

constexpr u32 kCloudBufferBytes = 4096;
constexpr u32 kCloudReferences = 4096;
constexpr u32 kCloudTextureFlags = 1;

// The fields after the header in file order, every one stored as its
// little-endian bytes. One list serves the reader and the writer, so that
// the two cannot drift apart.
template <class Visit>
void visitCloudFields(CloudParameters& p, Visit&& visit) {
    visit.bytes(p.mPosition, sizeof p.mPosition);
    visit.bytes(p.mVelocity, sizeof p.mVelocity);
    visit.bytes(p.mPuffSize, sizeof p.mPuffSize);
    visit.bytes(p.mStartTime, sizeof p.mStartTime);
    visit.bytes(p.mTexRect, sizeof p.mTexRect);
    visit.bytes(p.mAngle, sizeof p.mAngle);
    visit.bytes(p.mRotationOrder, sizeof p.mRotationOrder);
    visit.bytes(p.mWidthScale, sizeof p.mWidthScale);
    for (f32* f : {&p.mPositionSpread, &p.mVelocitySpread, &p.mSizeSpread}) visit.bytes(f, 4);
    visit.bytes(&p.mStartTimeSpread, 2);
    visit.bytes(&p.mSpareVector.x, 12);
    for (f32* f : {&p.mFadeRate, &p.mSpareValue, &p.mGrowthRate}) visit.bytes(f, 4);
    visit.bytes(&p.mShownTime, 4);
    for (f32* f : {&p.mShaderValue[0], &p.mShaderValue[1], &p.mSunScale[0], &p.mSunScale[1], &p.mSunScale[2]})
        visit.bytes(f, 4);
    visit.bytes(&p.mColor[0], 4);
    visit.bytes(&p.mColor[1], 4);
}

struct CloudFieldReader {
    KxBoundedReader& in;
    void bytes(void* out, u32 size) { in.read(out, size); }
};

struct CloudFieldWriter {
    KxBinaryWriter& out;
    void bytes(const void* data, u32 size) { out.writeBytes(data, size); }
};

void visitCloudHead(CloudParameters& p, auto&& visit) {
    visit.bytes(&p.mSeed, 2);
    for (u8* b : {&p.mIs30Fps, &p.mPuffNum, &p.mOriented, &p.mMirrorFlags}) visit.bytes(b, 1);
}

}  // namespace

rCloud::rCloud() { mAttr = ATTR_NATIVE; }

rCloud::~rCloud() { releaseTexture(); }

void rCloud::releaseTexture() {
    if (sResource* manager = sResource::getInstance(); manager != nullptr) manager->release(mpTexture);
    mpTexture = nullptr;
}

bool rCloud::load(KxStream& stream) {
    releaseTexture();
    KxBinaryReader reader(&stream, kCloudBufferBytes);
    KxBoundedReader in(reader);
    const u32 magic = in.readU32(), version = in.readU32();
    if (in.hasFailed() || magic != MAGIC || version != VERSION) return false;
    // Read into a copy, so that a refused file leaves the fields as they were.
    CloudParameters staged = *this;
    CloudFieldReader fields{in};
    visitCloudHead(staged, fields);
    in.skip(2);
    visitCloudFields(staged, fields);
    staged.mSpareVector.w = 0.0f;
    char path[PATH_CAPACITY] = {};
    // A path without its NUL means the file ended early.
    if (!in.readText(path, PATH_CAPACITY)) in.fail();
    // The units index the 16-entry tables by the count.
    if (in.hasFailed() || staged.mPuffNum > PUFF_CAPACITY) return false;
    static_cast<CloudParameters&>(*this) = staged;
    if (sResource* manager = sResource::getInstance(); manager != nullptr) {
        // The manager confines the path to its data roots.
        mpTexture = manager->getResource(&rTexture::DTI, path, kCloudTextureFlags);
    }
    return true;
}

bool rCloud::save(KxStream& stream) {
    KxBinaryWriter out(&stream, kCloudBufferBytes, kCloudReferences);
    out.writeU32(MAGIC);
    out.writeU32(VERSION);
    CloudParameters copy = *this;
    CloudFieldWriter fields{out};
    visitCloudHead(copy, fields);
    out.writeU16(0);
    visitCloudFields(copy, fields);
    const char* path = mpTexture != nullptr ? mpTexture->getPath() : "";
    out.writeBytes(path, u32(std::strlen(path)) + 1);
    return out.flush();
}
