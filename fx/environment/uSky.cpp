#include "fx/environment/uSky.h"

#include <cmath>
#include <cstring>

#include "app/resource/sResource.h"
#include "app/unit/sUnit.h"
#include "core/math/KxRandom.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/environment/rSky.h"
#include "fx/environment/rStarCatalog.h"
#include "fx/environment/uSkyFog.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawResource.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uSky, cUnit, 0);

namespace {

constexpr f64 kSkyPi = 3.14159265358979323846;
constexpr f32 kSkyFourPi = 12.566371f;
constexpr f32 kSkyDegrees = 0.017453292f;
constexpr f32 kSkyEpsilon = 1.1920929e-7f;
constexpr const char* kSkyStarTexture = "sample\\sky\\star";
constexpr u32 kSkyLoadFlags = 1;
// Engine texture formats: one 32-bit float, four 16-bit floats, four bytes.
constexpr u32 kSkyR32F = 14;
constexpr u32 kSkyRgba16F = 2;
constexpr u32 kSkyRgba8 = 7;
constexpr u32 kSkyTargetFlags = KX_PROP_READONLY | KX_PROP_TRANSIENT;
// The obliquity the catalog's equatorial places are turned by.
constexpr f32 kSkyCatalogCos = 0.9177546f, kSkyCatalogSin = 0.3971479f;

nDraw::Texture* skyTarget(u32 w, u32 h, u32 format) {
    if (w == 0 || h == 0) return nullptr;
    return nDraw::allocate<nDraw::Texture>(w, h, 1u, 1u, format, u32(nDraw::kUsageRenderTarget), 0u,
                                           static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
}

template <class T>
void skyRelease(T*& object) {
    if (object != nullptr) object->release();
    object = nullptr;
}

void skyReleaseResource(cResource*& resource) {
    if (resource == nullptr) return;
    if (sResource* manager = sResource::getInstance()) manager->hold(resource, nullptr);
    resource = nullptr;
}

// `held` names `next` with a reference of its own.
void skyHold(cResource*& held, cResource* next) {
    if (sResource* manager = sResource::getInstance()) {
        manager->hold(held, next);
    } else {
        held = next;
    }
}

struct Vec3 {
    f32 v[3];
};

Vec3 skyCombine(const f32 (&k)[3], const Vec3 (&rows)[3]) {
    Vec3 out{};
    for (u32 i = 0; i < 3; ++i) out.v[i] = k[0] * rows[0].v[i] + k[1] * rows[1].v[i] + k[2] * rows[2].v[i];
    const f32 len = std::sqrt(out.v[0] * out.v[0] + out.v[1] * out.v[1] + out.v[2] * out.v[2]);
    if (len >= kSkyEpsilon)
        for (f32& c : out.v) c /= len;
    return out;
}

// Near and far distances along the ray to a sphere about the centre, from a
// point at distance x whose ray climbs with y; false without a real hit.
bool skyHits(f64 x, f64 y, f64 radius, f64& nearHit, f64& farHit) {
    const f64 e = 2.0 * y * x;
    const f64 d = e * e - 4.0 * (x * x - radius * radius);
    if (d < 0.0) return false;
    const f64 root = std::sqrt(d);
    nearHit = (-e - root) * 0.5;
    farHit = (-e + root) * 0.5;
    return true;
}

KxVector2 skyPlaneDir(f32 y) { return {std::sqrt(std::fmax(1.0f - y * y, 0.0f)), y}; }

void skyPut3(f32* block, u32 byteOffset, f32 x, f32 y, f32 z) {
    f32* at = block + byteOffset / 4;
    at[0] = x;
    at[1] = y;
    at[2] = z;
}

}  // namespace

// ---- Life cycle ----

uSky::uSky(u32 depthWidth, u32 depthHeight) {
    setDrawMode(1);
    mpRayleighDepthMap = skyTarget(depthWidth, depthHeight, kSkyR32F);
    mpMieDepthMap = skyTarget(depthWidth, depthHeight, kSkyR32F);
    mpStarrySkyColorTexture = nDraw::Texture::construct1D(RAMP_WIDTH, 1, 1, kSkyRgba8, nDraw::kUsageRenderTarget, 0,
                                                          nullptr, nullptr);
}

uSky::~uSky() {
    cResource* resource = mpResource;
    skyReleaseResource(resource);
    mpResource = nullptr;
    skyRelease(mpRayleighDepthMap);
    skyRelease(mpMieDepthMap);
    releaseScatterMaps();
    retireFogUnit();
    releaseStars();
    skyReleaseResource(mpStarTexture);
    cResource* catalog = mpStarCatalog;
    skyReleaseResource(catalog);
    mpStarCatalog = nullptr;
    skyRelease(mpStarrySkyColorTexture);
}

void uSky::init() {
    createScatterMaps();
    createStars();
    if (mpStarTexture == nullptr) {
        if (sResource* manager = sResource::getInstance())
            mpStarTexture = manager->getResource(&rTexture::DTI, kSkyStarTexture, kSkyLoadFlags);
    }
}

// ---- Properties ----

void uSky::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    using T = uSky;
    auto field = [&](const char* name, u16 type, void* address, u32 flags = 0) {
        list.add(KxProperty::field(this, name, type, address, flags));
    };
    field("mTime", KX_PROP_TYPE_U32, &mTime);
    list.add(KxProperty::accessor<&T::getHour, &T::setHour>(this, "mHour", KX_PROP_TYPE_U8));
    list.add(KxProperty::accessor<&T::getMinute, &T::setMinute>(this, "mMinute", KX_PROP_TYPE_U8));
    list.add(KxProperty::accessor<&T::getSecond, &T::setSecond>(this, "mSecond", KX_PROP_TYPE_U8));
    field("mNorthAxis", KX_PROP_TYPE_U32, &mNorthAxis);
    field("mMieScattering", KX_PROP_TYPE_VECTOR3, &mMieScattering);
    field("mEccentricity", KX_PROP_TYPE_F32, &mEccentricity);
    field("mMieDensity", KX_PROP_TYPE_F32, &mMieDensity);
    KxProperty resource, starTexture, catalog;
    list.add(KxProperty::initCustom<&T::getResource, &T::setResource>(resource, this, "mpResource", "resource", 0));
    field("mSubScenePriority", KX_PROP_TYPE_U32, &mSubScenePriority);
    field("mHeightOffset", KX_PROP_TYPE_F32, &mHeightOffset);
    field("mCloudiness", KX_PROP_TYPE_F32, &mCloudiness);
    field("mCloudHeight", KX_PROP_TYPE_F32, &mCloudHeight);
    field("mCloudThickness", KX_PROP_TYPE_F32, &mCloudThickness);
    field("mCloudScattering", KX_PROP_TYPE_F32, &mCloudScattering);
    field("mCloudEccentricity", KX_PROP_TYPE_F32, &mCloudEccentricity);
    field("mPreComputeLoopCount", KX_PROP_TYPE_U32, &mPreComputeLoopCount);
    field("mLoopCount", KX_PROP_TYPE_U32, &mLoopCount);
    list.add(KxProperty::accessor<&T::getDivX, &T::setDivX>(this, "mDivX", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getDivY, &T::setDivY>(this, "mDivY", KX_PROP_TYPE_U32));
    field("mCorrectHorizon", KX_PROP_TYPE_BOOL, &mCorrectHorizon);
    field("mpRayleighDepthMap", KX_PROP_TYPE_CLASSREF, &mpRayleighDepthMap, kSkyTargetFlags);
    field("mpMieDepthMap", KX_PROP_TYPE_CLASSREF, &mpMieDepthMap, kSkyTargetFlags);
    field("mpRayleighScatterMap", KX_PROP_TYPE_CLASSREF, &mpRayleighScatterMap, kSkyTargetFlags);
    field("mpMieScatterMap", KX_PROP_TYPE_CLASSREF, &mpMieScatterMap, kSkyTargetFlags);
    field("mpCloudScatterMap", KX_PROP_TYPE_CLASSREF, &mpCloudScatterMap, kSkyTargetFlags);
    list.add(KxProperty::accessor<&T::isUseFog, &T::setUseFog>(this, "UseFog", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getFogUnitLine, &T::setFogUnitLine>(this, "FogUnitLine", KX_PROP_TYPE_U32));
    field("mFogSunColorScale", KX_PROP_TYPE_VECTOR3, &mFogSunColorScale);
    field("mFogRayleighScale", KX_PROP_TYPE_F32, &mFogRayleighScale);
    field("mFogMieScale", KX_PROP_TYPE_F32, &mFogMieScale);
    list.add(KxProperty::accessor<&T::getStarNum, &T::setStarNum>(this, "mStarNum", KX_PROP_TYPE_U32));
    list.add(KxProperty::initCustomField(starTexture, this, "mpStarTexture", "resource", &mpStarTexture, 0, 1));
    list.add(KxProperty::accessor<&T::getStarRandomSeed, &T::setStarRandomSeed>(this, "mStarRandomSeed",
                                                                                 KX_PROP_TYPE_U32));
    list.add(
        KxProperty::initCustom<&T::getStarCatalog, &T::setStarCatalog>(catalog, this, "mpStarCatalog", "resource", 0));
    field("mStarIntensity", KX_PROP_TYPE_F32, &mStarIntensity);
    field("mStarSize", KX_PROP_TYPE_F32, &mStarSize);
    field("mStarrySkyIntensity", KX_PROP_TYPE_F32, &mStarrySkyIntensity);
    field("mTwinkleAmplitude", KX_PROP_TYPE_F32, &mTwinkleAmplitude);
    field("mpStarrySkyColorTexture", KX_PROP_TYPE_CLASSREF, &mpStarrySkyColorTexture, kSkyTargetFlags);
    field("mMoonEnable", KX_PROP_TYPE_BOOL, &mMoonEnable);
}

void uSky::setTime(u32 hours, u32 minutes, u32 seconds) { mTime = ((hours * 60 + minutes) * 60 + seconds) * 1000 % DAY_MS; }

void uSky::setHour(u8 hour) { setTime(hour > 23 ? 23 : hour, getMinute(), getSecond()); }
void uSky::setMinute(u8 minute) { setTime(mTime / 3600000, minute > 59 ? 59 : minute, getSecond()); }
void uSky::setSecond(u8 second) { setTime(mTime / 3600000, getMinute(), second > 59 ? 59 : second); }

cResource* uSky::getResource() const { return mpResource; }

void uSky::setResource(cResource* resource) {
    // Only a sky description: anything else would be read as one.
    if (resource != nullptr && !resource->isKindOf(&rSky::DTI)) return;
    cResource* held = mpResource;
    skyHold(held, resource);
    mpResource = static_cast<rSky*>(held);
}

cResource* uSky::getStarCatalog() const { return mpStarCatalog; }

void uSky::setStarCatalog(cResource* catalog) {
    if (catalog != nullptr && !catalog->isKindOf(&rStarCatalog::DTI)) catalog = nullptr;
    cResource* held = mpStarCatalog;
    skyHold(held, catalog);
    mpStarCatalog = static_cast<rStarCatalog*>(held);
    createStars();
}

void uSky::setDivX(u32 divX) {
    if (divX == mDivX || divX < MIN_DIVISIONS || u64(divX) * mDivY > MAX_DOME_VERTICES) return;
    mDivX = divX;
    createScatterMaps();
}

void uSky::setDivY(u32 divY) {
    if (divY == mDivY || divY < MIN_DIVISIONS || u64(mDivX) * divY > MAX_DOME_VERTICES) return;
    mDivY = divY;
    createScatterMaps();
}

void uSky::setStarNum(u32 count) {
    if (count == mStarNum || count > MAX_STARS) return;
    mStarNum = count;
    createStars();
}

void uSky::setStarRandomSeed(u32 seed) {
    if (seed == mStarRandomSeed) return;
    mStarRandomSeed = seed;
    createStars();
}

// ---- Fog unit ----

void uSky::retireFogUnit() {
    cUnit* fog = mpFogUnit.get();
    if (fog != nullptr && fog->isAlive()) fog->requestDelete();
    if (fog != nullptr) static_cast<uSkyFog*>(fog)->forgetSky();
    mpFogUnit.set(nullptr);
}

void uSky::makeFogUnit() {
    sUnit* units = sUnit::getInstance();
    if (units == nullptr) return;
    uSkyFog* fog = static_cast<uSkyFog*>(uSkyFog::DTI.newInstance());
    if (fog == nullptr) return;
    fog->setSky(this);
    if (!units->addUnit(mFogUnitLine, fog, fog->getDefaultUnitGroup())) {
        kxDelete(fog);
        return;
    }
    mpFogUnit.set(fog);
}

void uSky::setUseFog(bool on) {
    if (on == mUseFog) return;
    mUseFog = on;
    if (on) {
        if (mpFogUnit.get() == nullptr) makeFogUnit();
    } else {
        retireFogUnit();
    }
}

void uSky::setFogUnitLine(u32 line) {
    if (line == mFogUnitLine) return;
    mFogUnitLine = line;
    if (!mUseFog) return;
    retireFogUnit();
    makeFogUnit();
}

// ---- Move ----

void uSky::move() {
    mConstantIndex ^= 1;
    if (mpResource == nullptr) return;
    const rSky& sky = *mpResource;
    turnSky(sky);
    placeMoon(sky);
    checkDepthMaps(sky);
    updateCoefficients(sky);
    updateConstants();
}

void uSky::turnSky(const rSky& sky) {
    f32 theta = f32(f64(mTime) * (2.0 * kSkyPi / f64(DAY_MS)));
    if (sky.mReverseRotation != 0) theta = -theta;
    const f32 phi = f32(sky.mSunLongitude) * kSkyDegrees;
    const f32 h = theta + phi, ch = std::cos(h), sh = std::sin(h);
    const f32 tilt = sky.mAxialTilt * kSkyDegrees, ce = std::cos(tilt), se = std::sin(tilt);
    // Ry(H) . Rz(tilt), row by row.
    const Vec3 rows[3] = {{{ch * ce, -ch * se, -sh}}, {{se, ce, 0.0f}}, {{sh * ce, -sh * se, ch}}};
    const f32 lat = sky.mLatitude * kSkyDegrees, sl = std::sin(lat), cl = std::cos(lat);
    const f32 up[3] = {0.0f, sl, -cl}, north[3] = {0.0f, cl, sl}, west[3] = {1.0f, 0.0f, 0.0f};
    f32 xRow[3], zRow[3];
    auto set = [](f32 (&row)[3], const f32 (&from)[3], f32 sign) {
        for (u32 i = 0; i < 3; ++i) row[i] = sign * from[i];
    };
    switch (mNorthAxis) {
    case 0: set(xRow, west, 1.0f), set(zRow, north, 1.0f); break;
    case 1: set(xRow, west, -1.0f), set(zRow, north, -1.0f); break;
    case 2: set(xRow, north, 1.0f), set(zRow, west, -1.0f); break;
    case 3: set(xRow, north, -1.0f), set(zRow, west, 1.0f); break;
    default: set(xRow, west, 1.0f), set(zRow, north, -1.0f); break;
    }
    const Vec3 axes[3] = {skyCombine(xRow, rows), skyCombine(up, rows), skyCombine(zRow, rows)};
    mCelestialMatrix = KxMatrix44::identity();
    for (u32 i = 0; i < 3; ++i)
        for (u32 column = 0; column < 3; ++column) mCelestialMatrix.m[i][column] = axes[column].v[i];
    const f32 cp = std::cos(phi), sp = std::sin(phi);
    mSunMatrix = mCelestialMatrix;
    for (u32 j = 0; j < 4; ++j) {
        mSunMatrix.m[0][j] = cp * mCelestialMatrix.m[0][j] - sp * mCelestialMatrix.m[2][j];
        mSunMatrix.m[2][j] = cp * mCelestialMatrix.m[2][j] + sp * mCelestialMatrix.m[0][j];
    }
    mSunDir = {mSunMatrix.m[2][0], mSunMatrix.m[2][1], mSunMatrix.m[2][2], 0.0f};
}

void uSky::placeMoon(const rSky& sky) {
    if (!mMoonEnable) {
        mMoonDir = {0.0f, 0.0f, 1.0f, 0.0f};
        mMoonMatrix = KxMatrix44::identity();
        return;
    }
    const f32 t = f32(mTime) * 2.4240685e-9f + sky.mMoonAge * 0.20943952f;
    const f32 beta = -sky.mMoonInclination * std::sin(t + sky.mMoonNodeLongitude * kSkyDegrees) * kSkyDegrees;
    const f32 tilt = sky.mAxialTilt * kSkyDegrees, ce = std::cos(tilt), se = std::sin(tilt);
    const f32 ct = std::cos(t), st = std::sin(t), cb = std::cos(beta), sb = std::sin(beta);
    KxMatrix44 orbit = KxMatrix44::identity();
    const f32 rows[3][3] = {{ct * ce, -ct * se, -st},
                            {sb * st * ce + cb * se, -sb * st * se + cb * ce, sb * ct},
                            {cb * st * ce - sb * se, -cb * st * se - sb * ce, cb * ct}};
    for (u32 i = 0; i < 3; ++i)
        for (u32 j = 0; j < 3; ++j) orbit.m[i][j] = rows[i][j];
    mMoonMatrix = orbit * mCelestialMatrix;
    // The observer stands one planet radius above the centre.
    mMoonMatrix.m[3][1] -= 1.0f;
    const f32 d = sky.mEarthRadius != 0.0f ? sky.mMoonDistance / sky.mEarthRadius : 0.0f;
    const KxVector3 p{d * mMoonMatrix.m[2][0] + mMoonMatrix.m[3][0], d * mMoonMatrix.m[2][1] + mMoonMatrix.m[3][1],
                      d * mMoonMatrix.m[2][2] + mMoonMatrix.m[3][2], 0.0f};
    const KxVector3 dir = p.normalized();
    mMoonDir = {dir.x, dir.y, dir.z, 0.0f};
}

void uSky::checkDepthMaps(const rSky& sky) {
    // The flag stays set until the maps are drawn: two moves before a draw
    // must not lose a change.
    const f32 now[5] = {sky.mEarthRadius, sky.mAtmosphereHeight, sky.mRayleighScaleHeight, sky.mMieHeight,
                        sky.mMieScaleHeight};
    if (std::memcmp(now, mAtmosphereCache, sizeof now) != 0) {
        std::memcpy(mAtmosphereCache, now, sizeof now);
        mDepthMapDirty = true;
    }
    for (nDraw::Texture* map : {mpRayleighDepthMap, mpMieDepthMap}) {
        if (map != nullptr && map->mRestorePending != 0) {
            map->mRestorePending = 0;
            mDepthMapDirty = true;
        }
    }
}

void uSky::updateCoefficients(const rSky& sky) {
    const KxVector4 r = sky.getRayleighInverse();
    auto inverse = [](f32 v) { return v != 0.0f ? 0.001f / (100.0f * v) : 0.0f; };
    mRayleighCoef = {inverse(r.x), inverse(r.y), inverse(r.z), 0.0f};
    mMieCoef = {mMieDensity * inverse(mMieScattering.x), mMieDensity * inverse(mMieScattering.y),
                mMieDensity * inverse(mMieScattering.z), 0.0f};
    mCloudCoef = mCloudiness * mCloudScattering * 0.001f;
}

f32 uSky::getNightFactor() const {
    if (mSunDir.y < 0.0f) return 1.0f;
    return std::pow(1.0f - mSunDir.y, 16.0f);
}

// ---- Air ----

f32 uSky::integrateOpticalDepth(const KxVector2& start, const KxVector2& dir, f32 length, f32 radius,
                                f32 scaleHeight) const {
    const u32 steps = mPreComputeLoopCount;
    if (steps == 0 || scaleHeight == 0.0f) return 0.0f;
    // Doubles: heights of metres above a radius of thousands of kilometres.
    const f64 delta = f64(length) / steps, r = radius, hs = scaleHeight;
    f64 px = start.x, py = start.y;
    f64 previous = std::exp((r - std::sqrt(px * px + py * py)) / hs), sum = 0.0;
    for (u32 i = 0; i < steps; ++i) {
        px += delta * dir.x;
        py += delta * dir.y;
        const f64 above = std::sqrt(px * px + py * py) - r;
        const f64 density = above > 0.0 ? std::exp(-above / hs) : 1.0;
        sum += 0.5 * density + 0.5 * previous;
        previous = density;
    }
    return f32(delta * sum);
}

KxVector4 uSky::getTransmittance(f32 height, const KxVector4& direction) const {
    if (mpResource == nullptr) return {};
    const rSky& sky = *mpResource;
    const f64 radius = f64(sky.mEarthRadius) * 1000.0, top = f64(sky.mAtmosphereHeight) * 1000.0;
    const f32 hr = sky.mRayleighScaleHeight * 1000.0f, hm = sky.mMieScaleHeight * 1000.0f;
    const f64 haze = f64(sky.mMieHeight) * 1000.0;
    const f64 h = f64(height) * 0.01, x = h + radius, y = direction.y;
    f64 nearHit, farHit;
    if (!skyHits(x, y, radius + top, nearHit, farHit) || farHit <= 0.0) return {};
    const KxVector2 start{0.0f, f32(x)};
    const f32 depthR = integrateOpticalDepth(start, skyPlaneDir(direction.y), f32(farHit), f32(radius), hr);

    f32 depthM = 0.0f;
    f64 v, u;
    if (skyHits(x, y, radius + haze, v, u) && u > 0.0) {
        if (v > 0.0) {
            // Above the haze: from where the ray enters it.
            const f64 q[3] = {v * direction.x, v * direction.y + x, v * direction.z};
            const f64 d = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
            const f64 y2 = d >= kSkyEpsilon ? (direction.x * q[0] + direction.y * q[1] + direction.z * q[2]) / d : y;
            depthM = integrateOpticalDepth({0.0f, f32(d)}, skyPlaneDir(f32(y2)), f32(u - v), f32(radius), hm);
        } else {
            depthM = integrateOpticalDepth(start, skyPlaneDir(direction.y), f32(u), f32(radius), hm);
        }
    }

    f32 cloud = 0.0f;
    if (mCloudiness > 0.0f) {
        const f64 base = mCloudHeight, ceiling = base + mCloudThickness;
        f64 nT = -1.0, fT = -1.0, nB, fB;
        skyHits(x, y, radius + ceiling, nT, fT);
        if (!skyHits(x, y, radius + base, nB, fB)) {
            nB = fT;
            fB = -1.0;
        } else if (nB < 0.0) {
            nB = fT;
        }
        f64 s0 = nT >= 0.0 ? nT : 0.0, s1 = nT >= 0.0 ? nB : 0.0;
        if (h <= ceiling) s0 = 0.0, s1 = nB;
        if (h < base) s0 = fB, s1 = fT;
        cloud = f32(std::fmax(s1 - s0, 0.0)) * mCloudCoef;
    }
    auto channel = [&](f32 rayleigh, f32 mie) {
        return std::exp(-kSkyFourPi * cloud - kSkyFourPi * (depthR * rayleigh + depthM * mie));
    };
    return {channel(mRayleighCoef.x, mMieCoef.x), channel(mRayleighCoef.y, mMieCoef.y),
            channel(mRayleighCoef.z, mMieCoef.z), 0.0f};
}

KxVector4 uSky::getSunLightColor(f32 height) const {
    if (mpResource == nullptr) return {};
    const KxVector4 t = getTransmittance(height + mHeightOffset, mSunDir);
    const KxVector4& sun = mpResource->mSunColor;
    return {sun.x * t.x, sun.y * t.y, sun.z * t.z, 0.0f};
}

KxVector4 uSky::getAmbientColor(f32 height, f32 scale) const {
    if (mpResource == nullptr) return {};
    const rSky& sky = *mpResource;
    const f32 h = (height + mHeightOffset) * 1e-5f;
    const f32 rhoR = std::exp(-h / sky.mRayleighScaleHeight), rhoM = std::exp(-h / sky.mMieScaleHeight);
    const KxVector4 s = getSunLightColor(height);
    const f32 night = getNightFactor();
    auto channel = [&](f32 rayleigh, f32 mie, f32 sun, f32 ambient) {
        return scale * (rhoR * rayleigh + rhoM * mie) * sun * kSkyFourPi + night * ambient;
    };
    return {channel(mRayleighCoef.x, mMieCoef.x, s.x, sky.mNightAmbientColor.x),
            channel(mRayleighCoef.y, mMieCoef.y, s.y, sky.mNightAmbientColor.y),
            channel(mRayleighCoef.z, mMieCoef.z, s.z, sky.mNightAmbientColor.z), 0.0f};
}

KxFloat3 uSky::getStarColor(f32 temperature, f32 brightness) {
    const f64 t = temperature, big = brightness;
    const f64 x = t >= 7000.0 ? 0.23704 + 247.48 / t + 1901800.0 / (t * t) - 2006400000.0 / (t * t * t)
                              : 0.244063 + 99.11 / t + 2967800.0 / (t * t) - 4607000000.0 / (t * t * t);
    const f64 y = (2.87 - 3.0 * x) * x - 0.275;
    const f64 cx = (x / y) * big, cz = ((1.0 - x - y) / y) * big;
    return {f32(3.240479 * cx - 1.53715 * big - 0.498535 * cz), f32(-0.969256 * cx + 1.875991 * big + 0.041556 * cz),
            f32(0.055648 * cx - 0.204043 * big + 1.057311 * cz)};
}

// ---- Constants ----

void uSky::updateConstants() {
    if (mpResource == nullptr) return;
    const rSky& sky = *mpResource;
    f32* b = mSkyBlock[mConstantIndex & 1];
    const KxVector4 &br = mRayleighCoef, &bm = mMieCoef;
    const f32 g = mEccentricity, gc = mCloudEccentricity, k = sky.mScatterScale, pi4 = kSkyFourPi;
    skyPut3(b, 0, br.x * pi4, br.y * pi4, br.z * pi4);
    b[3] = sky.mAtmosphereHeight * 1000.0f;
    skyPut3(b, 16, br.x * 0.75f, br.y * 0.75f, br.z * 0.75f);
    b[7] = sky.mRayleighScaleHeight * 1000.0f;
    skyPut3(b, 32, bm.x * pi4, bm.y * pi4, bm.z * pi4);
    b[11] = sky.mMieHeight * 1000.0f;
    const f32 mieFront = 1.0f - g * g;
    skyPut3(b, 48, bm.x * mieFront, bm.y * mieFront, bm.z * mieFront);
    b[15] = sky.mMieScaleHeight * 1000.0f;
    skyPut3(b, 64, br.x * pi4 * k, br.y * pi4 * k, br.z * pi4 * k);
    b[19] = sky.mEarthRadius * 1000.0f;
    skyPut3(b, 80, bm.x * pi4 * k, bm.y * pi4 * k, bm.z * pi4 * k);
    b[23] = mpRayleighDepthMap != nullptr ? f32(mpRayleighDepthMap->getWidth()) : 0.0f;
    skyPut3(b, 96, sky.mSunColor.x, sky.mSunColor.y, sky.mSunColor.z);
    b[27] = mStarrySkyIntensity * 0.01f;
    skyPut3(b, 112, mSunDir.x, mSunDir.y, mSunDir.z);
    b[31] = getNightFactor();
    b[32] = f32(mDivX);
    b[33] = f32(mDivY);
    b[34] = 1.0f + g * g;
    b[35] = -2.0f * g;
    b[36] = 1.0f + gc * gc;
    b[37] = -2.0f * gc;
    b[38] = mCloudHeight + mCloudThickness;
    b[39] = mCloudHeight;
    b[40] = mCloudCoef * pi4;
    b[41] = mCloudCoef * (1.0f - gc * gc);
    b[42] = mCloudCoef * pi4 * k;
    b[43] = mHeightOffset;

    f32* f = mFogBlock[mConstantIndex & 1];
    std::memcpy(f, b, FOG_BLOCK_BYTES);
    const KxVector4 sun = getSunLightColor(-mHeightOffset);
    skyPut3(f, 0, mFogSunColorScale.x * sun.x, mFogSunColorScale.y * sun.y, mFogSunColorScale.z * sun.z);
    const f32 fr = mFogRayleighScale, fm = mFogMieScale;
    const f32 e[3] = {pi4 * (fr * br.x + fm * bm.x), pi4 * (fr * br.y + fm * bm.y), pi4 * (fr * br.z + fm * bm.z)};
    skyPut3(f, 32, e[0], e[1], e[2]);
    // No air: no extinction, rather than an infinite distance.
    auto reciprocal = [](f32 v) { return v != 0.0f ? 1.0f / v : 0.0f; };
    skyPut3(f, 48, reciprocal(e[0]), reciprocal(e[1]), reciprocal(e[2]));
    skyPut3(f, 64, br.x * 0.75f * fr, br.y * 0.75f * fr, br.z * 0.75f * fr);
    const f32 fogFront = (1.0f - gc * gc) * fm;
    skyPut3(f, 80, bm.x * fogFront, bm.y * fogFront, bm.z * fogFront);
    f[24] = 1.0f + g * g;
    f[25] = -2.0f * g;
}

// ---- Geometry ----

bool uSky::buildDomeMesh(u32 divX, u32 divY, DomeMesh& mesh) {
    mesh = {};
    if (divX < MIN_DIVISIONS || divY < MIN_DIVISIONS || u64(divX) * divY > MAX_DOME_VERTICES) return false;
    mesh.mVertices.reserve(size_t(divX) * divY * 2);
    for (u32 r = 0; r < divY; ++r)
        for (u32 c = 0; c < divX; ++c) {
            mesh.mVertices.push_back(f32(c) * 2.0f / f32(divX - 1) - 1.0f);
            mesh.mVertices.push_back(1.0f - f32(r) * 2.0f / f32(divY - 1));
        }
    for (u32 r = 0; r + 1 < divY; ++r) {
        for (u32 c = 0; c < divX; ++c) {
            mesh.mIndices.push_back(u16(r * divX + c));
            mesh.mIndices.push_back(u16((r + 1) * divX + c));
        }
        // The degenerate pair that joins to the next row.
        mesh.mIndices.push_back(u16((r + 2) * divX - 1));
        mesh.mIndices.push_back(u16((r + 1) * divX));
    }
    mesh.mDrawCount = 2 * divX + (divY - 2) * (2 * divX + 2);
    return true;
}

void uSky::releaseScatterMaps() {
    skyRelease(mpRayleighScatterMap);
    skyRelease(mpMieScatterMap);
    skyRelease(mpCloudScatterMap);
    skyRelease(mpTempCloud);
    skyRelease(mpDomeVertices);
    skyRelease(mpDomeIndices);
    mDomeDrawCount = 0;
}

void uSky::createScatterMaps() {
    releaseScatterMaps();
    mpRayleighScatterMap = skyTarget(mDivX, mDivY, kSkyRgba16F);
    mpMieScatterMap = skyTarget(mDivX, mDivY, kSkyRgba16F);
    mpCloudScatterMap = skyTarget(mDivX, mDivY, kSkyRgba16F);
    mCloudMapClear = false;
    mpTempCloud = nDraw::Texture::constructShared(DTI.getName(), "Temp cloud", mDivX, mDivY, 1, 1, kSkyRgba16F,
                                                  nDraw::kUsageRenderTarget, 0);
    DomeMesh mesh;
    if (!buildDomeMesh(mDivX, mDivY, mesh)) return;
    mpDomeVertices = nDraw::allocate<nDraw::VertexBuffer>(u32(mesh.mVertices.size() * sizeof(f32)),
                                                          u32(nDraw::kUsageStatic),
                                                          static_cast<const void*>(mesh.mVertices.data()));
    mpDomeIndices = nDraw::allocate<nDraw::IndexBuffer>(u32(mesh.mIndices.size() * sizeof(u16)),
                                                        u32(nDraw::kUsageStatic),
                                                        static_cast<const void*>(mesh.mIndices.data()));
    mDomeDrawCount = mesh.mDrawCount;
}

void uSky::buildStarVertices(std::vector<StarVertex>& vertices) const {
    static constexpr f32 kCorners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    vertices.clear();
    vertices.reserve(size_t(mStarNum) * 4);
    KxRandom random(mStarRandomSeed);
    for (u32 i = 0; i < mStarNum; ++i) {
        f32 position[3];
        KxFloat3 color;
        if (mpStarCatalog != nullptr) {
            const rStarCatalog::Star& star = *mpStarCatalog->getStar(i);
            const f32 cd = std::cos(star.mDeclination);
            const f32 q[3] = {cd * std::sin(star.mRightAscension), std::sin(star.mDeclination),
                              cd * std::cos(star.mRightAscension)};
            position[0] = q[0] * kSkyCatalogCos + q[1] * kSkyCatalogSin;
            position[1] = -q[0] * kSkyCatalogSin + q[1] * kSkyCatalogCos;
            position[2] = q[2];
            color = getStarColor(star.mTemperature, star.mBrightness);
        } else {
            const KxVector3 p = random.nextOnSphere();
            position[0] = p.x, position[1] = p.y, position[2] = p.z;
            const f32 a = f32(random.next()) * 2.3283064e-10f;
            const f32 b = f32(random.next()) * 2.3283064e-10f;
            const f32 c = f32(random.next());
            color = getStarColor(c * 5.820766e-6f + 2500.0f, std::pow(b, 1.5f) * a);
        }
        for (const auto& corner : kCorners)
            vertices.push_back({{position[0], position[1], position[2]}, {color.x, color.y, color.z},
                                {corner[0], corner[1]}});
    }
}

void uSky::buildStarIndices(u32 count, std::vector<u16>& indices) {
    indices.clear();
    indices.reserve(size_t(count) * 6);
    for (u32 i = 0; i < count; ++i)
        for (u32 corner : {0u, 1u, 2u, 1u, 2u, 3u}) indices.push_back(u16(4 * i + corner));
}

void uSky::releaseStars() {
    skyRelease(mpStarVertices);
    skyRelease(mpStarIndices);
}

void uSky::createStars() {
    releaseStars();
    if (mpStarCatalog != nullptr && mpStarCatalog->getStarNum() < mStarNum) mStarNum = mpStarCatalog->getStarNum();
    if (mStarNum == 0) return;
    std::vector<StarVertex> vertices;
    std::vector<u16> indices;
    buildStarVertices(vertices);
    buildStarIndices(mStarNum, indices);
    mpStarVertices = nDraw::allocate<nDraw::VertexBuffer>(u32(vertices.size() * sizeof(StarVertex)),
                                                          u32(nDraw::kUsageStatic),
                                                          static_cast<const void*>(vertices.data()));
    mpStarIndices = nDraw::allocate<nDraw::IndexBuffer>(u32(indices.size() * sizeof(u16)), u32(nDraw::kUsageStatic),
                                                        static_cast<const void*>(indices.data()));
}

// ---- What the body and star passes hand the shaders ----

bool uSky::drawsClouds() const { return mCloudThickness > 0.0f && mCloudiness * mCloudScattering > 0.0f; }

bool uSky::drawsStars() const {
    if (mpStarTexture == nullptr || mpStarVertices == nullptr || mpStarIndices == nullptr) return false;
    const f32 night = std::pow(1.0f - std::fmax(mSunDir.y, 0.0f), 16.0f);
    return night >= STAR_VISIBLE_NIGHT;
}

KxVector3 uSky::getSunPosition(const KxVector3& camera) const {
    const f32* row = mSunMatrix.m[2];
    return {1000.0f * row[0] + mSunMatrix.m[3][0] + camera.x, 1000.0f * row[1] + mSunMatrix.m[3][1] + camera.y,
            1000.0f * row[2] + mSunMatrix.m[3][2] + camera.z, 0.0f};
}

KxVector3 uSky::getMoonPosition(const KxVector3& camera) const {
    const f32 d = mpResource != nullptr && mpResource->mEarthRadius != 0.0f
                      ? mpResource->mMoonDistance / mpResource->mEarthRadius
                      : 0.0f;
    const f32* row = mMoonMatrix.m[2];
    return {d * row[0] + mMoonMatrix.m[3][0] + camera.x, d * row[1] + mMoonMatrix.m[3][1] + camera.y,
            d * row[2] + mMoonMatrix.m[3][2] + camera.z, 0.0f};
}

f32 uSky::getEarthshineFactor() const {
    if (mpResource == nullptr) return 0.0f;
    // The phase angle folded into [0, pi]: the law repeats with the month,
    // and its limits stand in where it is 0 x infinity (new and full moon,
    // the quarters), so the moon never goes NaN.
    f64 psi = std::fabs(f64(mTime) / DAY_MS - f64(mpResource->mMoonAge) / 30.0) * kSkyPi;
    psi = std::fmod(psi, 2.0 * kSkyPi);
    if (psi > kSkyPi) psi = 2.0 * kSkyPi - psi;
    constexpr f64 kEdge = 1e-4;
    f64 term;
    if (psi < kEdge || kSkyPi - psi < kEdge) {
        term = 0.0;
    } else if (std::fabs(psi - kSkyPi / 2) < kEdge) {
        term = -1.0;
    } else {
        term = std::log(std::tan(psi / 2)) * std::sin(psi) * std::tan(psi);
    }
    return f32((term + 1.0) * mpResource->mEarthshine);
}

void uSky::fillStarBlock(f32 (&block)[STAR_BLOCK_WORDS], const KxMatrix44& viewProjection, f32 viewportWidth,
                         f32 viewportHeight, f32 random) const {
    const KxMatrix44 m = mCelestialMatrix * viewProjection;
    std::memcpy(block, m.m, sizeof m.m);
    const f32 sizeY = mStarSize * 2.0f / 720.0f;
    const f32 sizeX = viewportWidth > 0.0f ? sizeY * viewportHeight / viewportWidth : sizeY;
    const f32 row4[4] = {sizeX, sizeY, mStarIntensity, mTwinkleAmplitude};
    std::memcpy(block + 16, row4, sizeof row4);
    block[20] = random;
    block[21] = block[22] = block[23] = 0.0f;
}

void uSky::fillBillboardBlock(f32 (&block)[BILLBOARD_BLOCK_WORDS], bool moon, f32 cameraHeight) const {
    std::memset(block, 0, sizeof block);
    if (mpResource == nullptr) return;
    const rSky& sky = *mpResource;
    const KxMatrix44& body = moon ? mMoonMatrix : mSunMatrix;
    std::memcpy(block, body.m, sizeof body.m);
    KxVector4 light;
    if (moon) {
        const KxVector4 t = getTransmittance(cameraHeight + mHeightOffset, mMoonDir);
        light = {sky.mMoonColor.x * t.x * sky.mMoonIntensity, sky.mMoonColor.y * t.y * sky.mMoonIntensity,
                 sky.mMoonColor.z * t.z * sky.mMoonIntensity, 0.0f};
    } else {
        light = sky.mSunIntensity * getSunLightColor(cameraHeight);
    }
    skyPut3(block, 64, light.x, light.y, light.z);
    skyPut3(block, 80, -body.m[0][0], -body.m[0][1], -body.m[0][2]);
    skyPut3(block, 96, body.m[1][0], body.m[1][1], body.m[1][2]);
    skyPut3(block, 112, -body.m[2][0], -body.m[2][1], -body.m[2][2]);
    block[31] = moon ? sky.mMoonRadius : sky.mSunDiameter;
    block[32] = (moon ? sky.mMoonSize : sky.mSunSize) * 0.5f;
    if (moon) {
        const f32 e = getEarthshineFactor();
        skyPut3(block, 132, light.x * e, light.y * e, light.z * e);
    }
}
