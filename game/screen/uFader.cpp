#include "game/screen/uFader.h"

#include <cmath>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/screen/ScreenQuads.h"
#include "render/device/sRender.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"

KX_DEFINE_CLASS_NO_CREATE(uFader, uAppUnit, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uMasterFader, uFader, 0);

// ---- uFader ----

uFader::uFader() { setDrawMode(1); }

void uFader::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mStart", KX_PROP_TYPE_VECTOR4, &mStart));
    list.add(KxProperty::field(this, "mEnd", KX_PROP_TYPE_VECTOR4, &mEnd));
    list.add(KxProperty::field(this, "mFrame", KX_PROP_TYPE_F32, &mFrame));
    list.add(KxProperty::field(this, "mFrameMax", KX_PROP_TYPE_F32, &mFrameMax));
    list.add(KxProperty::field(this, "mSpeed", KX_PROP_TYPE_F32, &mSpeed));
    list.add(KxProperty::field(this, "mStartIntensity", KX_PROP_TYPE_F32, &mStartIntensity));
    list.add(KxProperty::field(this, "mEndIntensity", KX_PROP_TYPE_F32, &mEndIntensity));
    uAppUnit::buildPropertyList(list);
}

void uFader::start(const KxVector4& from, const KxVector4& to, f32 frames, f32 intensity) {
    mStart = from;
    mEnd = to;
    mSpeed = 1.0f;
    if (frames > 0.0f) {
        mFrameMax = frames;
        mFrame = 0.0f;
        mEndIntensity = intensity;
        mStartIntensity = 1.0f;
        return;
    }
    mCurrent = to;
    mFrame = 0.0f;
    mFrameMax = 0.0f;
    mStartIntensity = mEndIntensity;
    mEndIntensity = intensity;
    onFinish();
}

void uFader::setEndValue() {
    mCurrent = {mEnd.x * mEndIntensity, mEnd.y * mEndIntensity, mEnd.z * mEndIntensity, mEnd.w};
}

void uFader::move() {
    if (mFrameMax <= 0.0f) {
        setEndValue();
        return;
    }
    const f32 t = mFrame / mFrameMax;
    const f32 intensity = (mEndIntensity - mStartIntensity) * t + mStartIntensity;
    const auto at = [&](f32 start, f32 end) { return ((end - start) * t + start) * intensity; };
    mCurrent = {at(mStart.x, mEnd.x), at(mStart.y, mEnd.y), at(mStart.z, mEnd.z), at(mStart.w, mEnd.w)};
    const bool wasMoving = isMoving();
    mFrame += mSpeed * mDeltaTime;
    if (mFrame > mFrameMax) {
        mFrame = mFrameMax;
        setEndValue();
    }
    if (wasMoving && !isMoving()) onFinish();
}

void uFader::onFinish() {}

void uFader::storeState(u8* record) const {
    const f32 values[STATE_VALUES] = {mCurrent.x, mCurrent.y, mCurrent.z, mCurrent.w, mStart.x,         mStart.y,
                                      mStart.z,   mStart.w,   mEnd.x,     mEnd.y,     mEnd.z,           mEnd.w,
                                      mFrame,     mFrameMax,  mSpeed,     mStartIntensity, mEndIntensity};
    static_assert(sizeof(values) == STATE_BYTES);
    std::memcpy(record, values, sizeof(values));
}

bool uFader::restoreState(const u8* record) {
    f32 v[STATE_VALUES];
    std::memcpy(v, record, sizeof(v));
    // Frame, length and speed as a fade keeps them: the frame within the
    // length and the speed not below 0, so the frame never leaves them.
    bool sound = v[12] >= 0.0f && v[12] <= v[13] && v[14] >= 0.0f;
    for (f32 value : v) sound = sound && std::isfinite(value) && std::fabs(value) <= STATE_LIMIT;
    if (!sound) {
        mCurrent = mStart = mEnd = KxVector4{};
        mFrame = mFrameMax = 0.0f;
        mSpeed = mStartIntensity = mEndIntensity = 1.0f;
        return false;
    }
    mCurrent = {v[0], v[1], v[2], v[3]};
    mStart = {v[4], v[5], v[6], v[7]};
    mEnd = {v[8], v[9], v[10], v[11]};
    mFrame = v[12];
    mFrameMax = v[13];
    mSpeed = v[14];
    mStartIntensity = v[15];
    mEndIntensity = v[16];
    return true;
}

// ---- uMasterFader ----

void uMasterFader::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mColor", KX_PROP_TYPE_COLOR, &mColor));
    uFader::buildPropertyList(list);
}

void uMasterFader::init() { setDrawView(VIEW_OVERLAY); }

void uMasterFader::start(f32 from, f32 to, f32 frames, KxColor color) {
    uFader::start({from, from, from, from}, {to, to, to, to}, frames, 1.0f);
    mColor = color;
}

void uMasterFader::setPause(bool pause) {
    if (!isActive()) return;
    if (pause) {
        mSavedSpeed = mSpeed;
        mSpeed = 0.0f;
    } else {
        mSpeed = mSavedSpeed;
    }
}

u8 uMasterFader::getAlphaByte() const { return nScreenQuad::levelToAlpha(mCurrent.x); }

void uMasterFader::draw(cDraw& draw) {
    const u8 alpha = getAlphaByte();
    sPrimitive* primitives = sPrimitive::getInstance();
    if (alpha == 0 || primitives == nullptr) return;
    cPrim* prim = primitives->beginScreenPrimitive(draw, SCREEN_MODE, this);
    if (prim == nullptr) return;
    const sRender* render = sRender::getInstance();
    const f32 w = f32(render != nullptr ? render->mScreenSize[0] : 1280);
    const f32 h = f32(render != nullptr ? render->mScreenSize[1] : 720);
    const u32 color = u32(alpha) << 24 | (mColor.toWord() & 0xFFFFFFu);
    const nScreenQuad::Corner corners[4] = {
        {{0.0f, 0.0f, 0.0f, 0.0f}, color}, {{w, 0.0f, 0.0f, 0.0f}, color},
        {{0.0f, h, 0.0f, 0.0f}, color},    {{w, h, 0.0f, 0.0f}, color}};
    const u32 priority = mLowPriority ? PRIORITY_LOW : nScreenQuad::PRIORITY_TOP;
    nScreenQuad::addQuad(*prim, corners, primitiveSortKey(*prim, s32(priority)));
}
