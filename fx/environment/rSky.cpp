#include "fx/environment/rSky.h"

#include <cmath>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/io/KxBoundedReader.h"
#include "core/object/KxDefineClass.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(rSky, cResource, 0);

namespace {

constexpr u32 kSkyBufferBytes = 4096;
constexpr u32 kSkyReferences = 16;
constexpr u32 kSkyTextureFlags = 1;

// The file's fields in order, the two paths between them. One list serves
// the reader and the writer, so that the two cannot drift apart.
template <class Visit>
void visitSkyFields(SkyParameters& p, Visit&& visit) {
    auto vector = [&](KxVector4& v) {
        visit.f32s(&v.x, 4);
    };
    vector(p.mSunColor);
    visit.f32s(&p.mRayleighConstant, 1);
    vector(p.mWaveLength);
    vector(p.mNightAmbientColor);
    visit.f32s(&p.mAxialTilt, 1);
    visit.u32s(&p.mReverseRotation);
    visit.u32s(&p.mSunLongitude);
    for (f32* f : {&p.mLatitude, &p.mSunIntensity, &p.mEarthRadius, &p.mAtmosphereHeight, &p.mRayleighScaleHeight,
                   &p.mMieHeight, &p.mMieScaleHeight, &p.mScatterScale, &p.mSunSize, &p.mSunDiameter,
                   &p.mSunDistance})
        visit.f32s(f, 1);
    visit.path(0);
    for (KxVector4& key : p.mStarrySkyColor) vector(key);
    for (f32* f : {&p.mStarrySkyParam[0], &p.mStarrySkyParam[1], &p.mMoonAge, &p.mMoonInclination,
                   &p.mMoonNodeLongitude})
        visit.f32s(f, 1);
    vector(p.mMoonColor);
    for (f32* f : {&p.mMoonIntensity, &p.mMoonSize, &p.mMoonRadius, &p.mMoonDistance, &p.mEarthshine})
        visit.f32s(f, 1);
    visit.path(1);
}

struct SkyFieldReader {
    KxBoundedReader& in;
    char (&paths)[2][rSky::PATH_CAPACITY];
    void f32s(f32* out, u32 count) { in.read(out, count * 4); }
    void u32s(u32* out) { *out = in.readU32(); }
    void path(u32 which) {
        if (!in.readText(paths[which], rSky::PATH_CAPACITY)) in.fail();
    }
};

struct SkyFieldWriter {
    KxBinaryWriter& out;
    const char* (&paths)[2];
    void f32s(const f32* values, u32 count) {
        for (u32 i = 0; i < count; ++i) out.writeF32(values[i]);
    }
    void u32s(const u32* value) { out.writeU32(*value); }
    void path(u32 which) {
        const char* text = paths[which];
        out.writeBytes(text, u32(std::strlen(text)) + 1);
    }
};

cResource* skyTexture(const char* path) {
    sResource* manager = sResource::getInstance();
    // The manager confines the path to its data roots.
    return manager != nullptr ? manager->getResource(&rTexture::DTI, path, kSkyTextureFlags) : nullptr;
}

const char* skyTexturePath(const cResource* texture) { return texture != nullptr ? texture->getPath() : ""; }

}  // namespace

rSky::rSky() { mAttr = ATTR_NATIVE; }

rSky::~rSky() { releaseTextures(); }

void rSky::releaseTextures() {
    sResource* manager = sResource::getInstance();
    for (cResource** texture : {&mpSunTexture, &mpMoonTexture}) {
        if (manager != nullptr) manager->release(*texture);
        *texture = nullptr;
    }
}

bool rSky::load(KxStream& stream) {
    releaseTextures();
    KxBinaryReader reader(&stream, kSkyBufferBytes);
    KxBoundedReader in(reader);
    const u32 magic = in.readU32(), version = in.readU32();
    if (in.hasFailed() || magic != MAGIC || version != VERSION) return false;
    SkyParameters staged = *this;
    char paths[2][PATH_CAPACITY] = {};
    visitSkyFields(staged, SkyFieldReader{in, paths});
    if (in.hasFailed()) return false;
    static_cast<SkyParameters&>(*this) = staged;
    mpSunTexture = skyTexture(paths[0]);
    mpMoonTexture = skyTexture(paths[1]);
    return true;
}

bool rSky::save(KxStream& stream) {
    KxBinaryWriter out(&stream, kSkyBufferBytes, kSkyReferences);
    out.writeU32(MAGIC);
    out.writeU32(VERSION);
    const char* paths[2] = {skyTexturePath(mpSunTexture), skyTexturePath(mpMoonTexture)};
    SkyParameters copy = *this;
    visitSkyFields(copy, SkyFieldWriter{out, paths});
    return out.flush();
}

KxVector4 rSky::getRayleighInverse() const {
    const f32 blue = mWaveLength.z;
    auto channel = [&](f32 wave) {
        const f32 ratio = wave / blue;
        return 0.01f / (mRayleighConstant / (ratio * ratio * ratio * ratio));
    };
    return {channel(mWaveLength.x), channel(mWaveLength.y), channel(mWaveLength.z), 0.0f};
}
