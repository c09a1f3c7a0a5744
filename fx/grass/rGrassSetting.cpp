// The blade settings of a grass field: their records, texture references and
// the chain blades' tables.
#include <cmath>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/io/KxStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/grass/rGrass.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS_NAMED(rGrass::cChainGrass, "rGrass::cChainGrass", KxObject, 0);
KX_DEFINE_CLASS_NAMED(rGrass::cSetting, "rGrass::cSetting", KxObject, 0);

namespace {

constexpr f32 BLADE_MIN_LENGTH = 1.1920929e-7f;  // 2^-23
constexpr f32 BLADE_GRAVITY_STEP = 4.9f;
constexpr f32 BLADE_ROW_STEP = 0.33333334f;

KxVector4 bladeScaledTo(const KxVector4& v, f32 length) {
    const f32 l = v.length();
    return l < BLADE_MIN_LENGTH ? v * length : v * (length / l);
}

KxVector3 bladeXyz(const KxVector4& v) { return {v.x, v.y, v.z, 0.0f}; }
KxVector4 bladeRow(const KxVector3& v) { return {v.x, v.y, v.z, 0.0f}; }

// The rotation matrix of q = (x, y, z, w) applied to v's xyz; w becomes 0.
KxVector4 bladeRotate(const KxVector4& v, f32 x, f32 y, f32 z, f32 w) {
    return {(1 - 2 * (y * y + z * z)) * v.x + 2 * (x * y - z * w) * v.y + 2 * (x * z + y * w) * v.z,
            2 * (x * y + z * w) * v.x + (1 - 2 * (x * x + z * z)) * v.y + 2 * (y * z - x * w) * v.z,
            2 * (x * z - y * w) * v.x + 2 * (y * z + x * w) * v.y + (1 - 2 * (x * x + y * y)) * v.z, 0.0f};
}

// Texture resources: rTexture and the classes below it.
bool isGrassTextureClass(const KxDTI* record) {
    while (record != nullptr && record != &rTexture::DTI) record = record->getParent();
    return record != nullptr;
}

}  // namespace

void rGrass::cChainGrass::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mDirection", KX_PROP_TYPE_VECTOR3, &mDirection));
    list.add(KxProperty::field(this, "mPower", KX_PROP_TYPE_F32, &mPower));
    list.add(KxProperty::field(this, "mTheta", KX_PROP_TYPE_F32, &mTheta));
}

rGrass::cSetting::cSetting() {
    static constexpr f32 UV[8][2] = {{1, 1}, {0, 1}, {1, 0.66667f}, {0, 0.66667f},
                                     {1, 0.33333f}, {0, 0.33333f}, {1, 0}, {0, 0}};
    for (u32 i = 0; i < TABLE_ROWS; ++i) mTexCoordTable[i] = {UV[i % 8][0], UV[i % 8][1], 0.0f, 0.0f};
    mWeightCurve.key[0] = 0.0f;
    mWeightCurve.value[0] = 0.0f;
    for (int i = 1; i < KxHermiteCurve::KEY_COUNT; ++i) {
        mWeightCurve.key[i] = 1.0f;
        mWeightCurve.value[i] = 1.0f;
    }
}

rGrass::cSetting::~cSetting() {
    bindTexture(mpAlbedoMap, nullptr);
    bindTexture(mpMaskMap, nullptr);
    bindTexture(mpNormalMap, nullptr);
}

void rGrass::cSetting::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    using T = cSetting;
    KxProperty custom;
    list.add(KxProperty::initCustom<&T::getAlbedoValue, &T::setAlbedoMap>(custom, this, "mpAlbedoMap", "resource", 0));
    list.add(KxProperty::initCustom<&T::getMaskValue, &T::setMaskMap>(custom, this, "mpMaskMap", "resource", 0));
    list.add(KxProperty::initCustom<&T::getNormalValue, &T::setNormalMap>(custom, this, "mpNormalMap", "resource", 0));
    list.add(KxProperty::field(this, "mColorOne", KX_PROP_TYPE_COLOR, &mColorOne));
    list.add(KxProperty::field(this, "mColorTwo", KX_PROP_TYPE_COLOR, &mColorTwo));
    list.add(KxProperty::field(this, "mSpecularPower", KX_PROP_TYPE_F32, &mSpecularPower));
    list.add(KxProperty::field(this, "mTranslucent", KX_PROP_TYPE_F32, &mTranslucent));
    list.add(KxProperty::field(this, "mBegin", KX_PROP_TYPE_F32, &mBegin, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mWidth", KX_PROP_TYPE_F32, &mWidth, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mRatio", KX_PROP_TYPE_F32, &mRatio));
    list.add(KxProperty::field(this, "mWeightCurve", KX_PROP_TYPE_HERMITECURVE, &mWeightCurve));
    list.add(KxProperty::accessor<&T::getScale, &T::setScale>(this, "mScale", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getAspect, &T::setAspect>(this, "mAspect", KX_PROP_TYPE_F32));
    list.add(KxProperty::field(this, "mChainGrassParams[0]", KX_PROP_TYPE_CLASS, &mChainGrassParams[0]));
    list.add(KxProperty::field(this, "mChainGrassParams[1]", KX_PROP_TYPE_CLASS, &mChainGrassParams[1]));
    list.add(KxProperty::field(this, "mAmplification", KX_PROP_TYPE_F32, &mAmplification));
    list.add(KxProperty::field(this, "mFrequency", KX_PROP_TYPE_F32, &mFrequency));
}

void rGrass::cSetting::setScale(f32 scale) {
    mScale = scale;
    buildBladeTables();
}

void rGrass::cSetting::setAspect(f32 aspect) {
    mAspect = aspect;
    buildBladeTables();
}

// ---- Textures ----

void rGrass::cSetting::bindTexture(cResource*& field, cResource* texture) {
    sResource* manager = sResource::getInstance();
    cResource* old = field;
    field = nullptr;
    if (old != nullptr && manager != nullptr) manager->release(old);
    if (texture == nullptr || manager == nullptr) return;
    if ((texture->getAttr() & cResource::ATTR_CLASS_08) != 0) {
        field = manager->getResource(&rTexture::DTI, texture->getPath(), sResource::OPTION_SYNC);
        return;
    }
    manager->addRef(texture);
    field = texture;
}

bool rGrass::cSetting::readTexture(nGrassFile::Reader& reader, cResource*& field) {
    u32 length = 0;
    if (!reader.take(length) || length > PATH_BUFFER) return false;
    if (length == 0) return true;
    u32 classId = 0;
    char path[PATH_BUFFER];
    if (!reader.take(classId) || !reader.take(path, length)) return false;
    path[length - 1] = '\0';
    bindTexture(field, nullptr);
    // The id comes from the file: only texture classes may be made from it.
    KxDTI* record = KxDTI::findById(classId);
    sResource* manager = sResource::getInstance();
    if (record == nullptr || !isGrassTextureClass(record) || manager == nullptr) return true;
    cResource* requested = manager->getResource(record, path, sResource::OPTION_SYNC);
    if (requested == nullptr) return true;
    bindTexture(field, requested);
    manager->release(requested);
    return true;
}

bool rGrass::cSetting::writeTexture(KxStream& stream, const cResource* texture) {
    if (texture == nullptr) return nGrassFile::put(stream, u32(0));
    const u32 length = u32(std::strlen(texture->getPath())) + 1;
    return nGrassFile::put(stream, length) && nGrassFile::put(stream, texture->getDTI()->getId()) &&
           stream.write(texture->getPath(), length) == length;
}

// ---- Records ----

bool rGrass::cSetting::load(nGrassFile::Reader& reader) {
    f32 wind[4];
    f32 tables[3][TABLE_ROWS][4];
    const bool read = reader.take(mRootWeight) && reader.take(mTipWeight) && reader.take(mRatio) &&
                      reader.take(tables) && reader.take(mScale) && reader.take(mAspect) && reader.take(mBegin) &&
                      reader.take(mWidth) && reader.take(wind) && reader.take(&mBaseColor, 16) &&
                      reader.take(&mColorRange, 16) && reader.take(mSpecularPower);
    if (!read) return false;
    for (u32 i = 0; i < TABLE_ROWS; ++i) {
        std::memcpy(&mPositionTable[i], tables[0][i], 16);
        std::memcpy(&mNormalTable[i], tables[1][i], 16);
        std::memcpy(&mTangentTable[i], tables[2][i], 16);
    }
    mAmplification = wind[0];
    mFrequency = wind[1];
    mWindPhase = wind[2];
    mWindBlend = wind[3];
    return readTexture(reader, mpAlbedoMap) && readTexture(reader, mpMaskMap) && readTexture(reader, mpNormalMap);
}

bool rGrass::cSetting::save(KxStream& stream) const {
    const f32 wind[4] = {mAmplification, mFrequency, mWindPhase, mWindBlend};
    bool ok = nGrassFile::put(stream, mRootWeight) && nGrassFile::put(stream, mTipWeight) && nGrassFile::put(stream, mRatio);
    ok = ok && stream.write(mPositionTable, sizeof mPositionTable) == sizeof mPositionTable;
    ok = ok && stream.write(mNormalTable, sizeof mNormalTable) == sizeof mNormalTable;
    ok = ok && stream.write(mTangentTable, sizeof mTangentTable) == sizeof mTangentTable;
    ok = ok && nGrassFile::put(stream, mScale) && nGrassFile::put(stream, mAspect) && nGrassFile::put(stream, mBegin) && nGrassFile::put(stream, mWidth);
    ok = ok && nGrassFile::put(stream, wind) && nGrassFile::put(stream, mBaseColor) && nGrassFile::put(stream, mColorRange) && nGrassFile::put(stream, mSpecularPower);
    return ok && writeTexture(stream, mpAlbedoMap) && writeTexture(stream, mpMaskMap) &&
           writeTexture(stream, mpNormalMap);
}

// ---- Blade tables ----

void rGrass::cSetting::buildBlade(u32 blade) {
    const f32 w = std::fmax(mScale, 0.01f);
    const f32 l = std::fmax(mScale * mAspect * 0.6666667f, 0.01f);
    const cChainGrass& p = mChainGrassParams[blade];
    const f32 t = p.mTheta;
    KxVector4 f{p.mPower * p.mDirection.x, p.mPower * p.mDirection.y, p.mPower * p.mDirection.z, 0.0f};
    KxVector4 turned{std::cos(t) * f.x + std::sin(t) * f.z, f.y, -std::sin(t) * f.x + std::cos(t) * f.z, 0.0f};
    KxVector4 a{}, b{};
    KxVector4 even{w, 0, 0, 0}, odd{-w, 0, 0, 0};
    KxVector4* v = mPositionTable + blade * 8;
    KxVector4* n = mNormalTable + blade * 8;
    for (u32 i = 0; i < 8; ++i) n[i] = {};
    for (u32 r = 0; r < 4; ++r) {
        const u32 e = 2 * r, o = 2 * r + 1;
        v[e] = a + even;
        v[o] = b + odd;
        for (int pass = 0; pass < 4; ++pass) {
            if (r > 0) {
                v[o] = v[o - 2] + bladeScaledTo(v[o] - v[o - 2], l);
                v[e] = v[e - 2] + bladeScaledTo(v[e] - v[e - 2], l);
            }
            const KxVector4 m = (v[e] + v[o]) * 0.5f;
            v[o] = m + bladeScaledTo(v[o] - m, w);
            v[e] = m + bladeScaledTo(v[e] - m, w);
        }
        f.y -= BLADE_GRAVITY_STEP;
        turned.y -= BLADE_GRAVITY_STEP;
        const f32 k = 1.0f / std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z + 1.0f);
        a = a + KxVector4{f.x, f.y, f.z, 1.0f} * (l * k);
        const f32 kTurned = 1.0f / turned.length();
        b = b + KxVector4{turned.x, turned.y, turned.z, 0.0f} * (l * kTurned);
        v[e].w = 0.0f;
        v[o].w = 0.0f;
        const f32 s = std::sin(t * 0.5f);
        const f32 c = std::cos(t * 0.5f);
        even = bladeRotate(even, s * k * f.x, s * k * f.y, s * k * f.z, c);
        odd = bladeRotate(odd, s * k * f.x, s * k * f.y, s * k * f.z, c);
        const KxVector4 across = bladeRow((bladeXyz(v[o]) - bladeXyz(v[e])).normalized());
        mTangentTable[blade * 8 + e] = across;
        mTangentTable[blade * 8 + o] = across;
    }
    for (u32 r = 0; r < 4; ++r) {
        const f32 weight = mWeightCurve.evaluate(f32(r) * BLADE_ROW_STEP);
        v[2 * r].w = weight;
        v[2 * r + 1].w = weight;
    }
    // The triangles of the shared blade index pattern.
    static constexpr u32 TRIANGLES[6][3] = {{1, 0, 3}, {0, 2, 3}, {4, 3, 2}, {3, 4, 5}, {5, 4, 7}, {4, 6, 7}};
    for (const auto& tri : TRIANGLES) {
        const KxVector3 p0 = bladeXyz(v[tri[0]]);
        const KxVector3 normal = (bladeXyz(v[tri[1]]) - p0).cross(bladeXyz(v[tri[2]]) - p0).normalized();
        for (u32 corner : tri) n[corner] = bladeRow(bladeXyz(n[corner]) + normal);
    }
    for (u32 i = 0; i < 8; ++i) n[i] = bladeRow(bladeXyz(n[i]).normalized());
}

void rGrass::cSetting::buildBladeTables() {
    mRootWeight = mWeightCurve.evaluate(0.0f);
    mTipWeight = mWeightCurve.evaluate(1.0f);
    buildBlade(0);
    buildBlade(1);
    static constexpr f32 UNIT = 0.003921569f;
    mBaseColor.x = f32(mColorOne.r) * UNIT;
    mBaseColor.y = f32(mColorOne.g) * UNIT;
    mBaseColor.z = f32(mColorOne.b) * UNIT;
    mColorRange.x = f32(mColorTwo.r) * UNIT - mBaseColor.x;
    mColorRange.y = f32(mColorTwo.g) * UNIT - mBaseColor.y;
    mColorRange.z = f32(mColorTwo.b) * UNIT - mBaseColor.z;
}
