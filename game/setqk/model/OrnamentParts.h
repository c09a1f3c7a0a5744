#pragma once
// uOrnamentParts<Base>: what the ornament models of both episode sets add to
// their set's scenery-model base. An ornament is one prop of a place: a
// script hide switch, visibility tied to one game flag, an offset added to
// the position only while the world transform is built, billboarding toward
// the motion camera (of the whole unit or of one joint), and its own motion
// played once forwards or backwards. Without a model resource it does
// nothing; `kClearBitsWithoutModel` also switches its Move and Draw bits off.
#include <limits>

#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"
#include "core/property/KxPropertyList.h"
#include "model/animated/uModel.h"

class cUnit;

namespace nOrnament {

// The value of display flag (type, index) as the ornament of episode set
// `ownSet` reads it: by the live set's addressing in sets 1 and 2, and by
// its own set's tables for types 0 to 5 in the collection (other types: 0).
bool readDisplayFlag(s32 ownSet, s32 type, s32 index);

// The rotation that turns a unit to face the camera `camera` when it is a
// motion camera; false (and `out` untouched) for any other camera.
bool faceCameraMatrix(cUnit* camera, KxMatrix44& out);

// Joint `jointNo` of the model takes the rotation rows of `facing` and keeps
// its translation; a number the model does not map leaves it alone.
void faceJoint(uModel& model, u32 jointNo, const KxMatrix44& facing);

}  // namespace nOrnament

template <class Base, s32 kOwnSet, bool kClearBitsWithoutModel>
class uOrnamentParts : public Base {
public:
    static constexpr u32 STATE_HIDE_SCRIPT = 1u << 1;
    static constexpr u32 STATE_USE_OFFSET = 1u << 2;

    uOrnamentParts() { this->setVFCullLevel(3); }

    void buildPropertyList(KxPropertyList& list) override {
        using T = uOrnamentParts;
        list.add(KxProperty::accessor<&T::isHideScript, &T::setHideScript>(this, "HideScript", KX_PROP_TYPE_BOOL));
        list.add(KxProperty::field(this, "mPrevHide", KX_PROP_TYPE_BOOL, &mPrevHide));
        list.add(KxProperty::field(this, "mBillboard", KX_PROP_TYPE_BOOL, &mBillboard));
        list.add(KxProperty::field(this, "mBillboardJoint", KX_PROP_TYPE_S8, &mBillboardJoint));
        list.add(KxProperty::field(this, "mOffset", KX_PROP_TYPE_VECTOR3, &mOffset));
        list.add(KxProperty::accessor<&T::isUseOffset, &T::setUseOffset>(this, "UseOffset", KX_PROP_TYPE_BOOL));
        list.add(KxProperty::accessor<&T::getDispFlagType, &T::setDispFlagType>(this, "DispFlagType", KX_PROP_TYPE_S32));
        list.add(KxProperty::field(this, "DispFlagName", KX_PROP_TYPE_S32, &mDispFlagName));
        list.add(KxProperty::field(this, "mFlagDefaultVisibility", KX_PROP_TYPE_BOOL, &mFlagDefaultVisibility));
        Base::buildPropertyList(list);
    }

    // The ornament stands still until a motion is played.
    void init() override {
        Base::init();
        this->getMotionLayer(0).mSpeed = 0.0f;
        this->mLightGroup = 0;
        this->setDrawView(this->getCamera() != nullptr ? 4u : 2u);
        this->setCacheMode(0);
    }

    // The world transform is built from the offset position; mPos itself
    // reads unchanged afterwards.
    void move() override {
        if (!hasModel()) return;
        const KxVector3 saved = this->mPos;
        if (isUseOffset()) this->mPos = {saved.x + mOffset.x, saved.y + mOffset.y, saved.z + mOffset.z, 0.0f};
        Base::move();
        this->mPos = {saved.x, saved.y, saved.z, 0.0f};
    }

    // The second pass, then the turn toward a motion camera.
    void update() override {
        if (!hasModel()) return;
        Base::update();
        KxMatrix44 facing;
        if (!mBillboard || !nOrnament::faceCameraMatrix(this->getCamera(), facing)) return;
        if (mBillboardJoint < 0) {
            this->mQuat = uModel::Joint::quaternionOf(facing);
            return;
        }
        nOrnament::faceJoint(*this, u32(mBillboardJoint), facing);
    }

    void draw(cDraw& draw) override {
        if (!hasModel() || isHideScript() || !isFlagVisible()) return;
        Base::draw(draw);
    }

    // Motion `motion` of layer 0 once: from frame 0 at speed 1, or with
    // `reverse` from its last frame at speed -1. The request is kept for the
    // stage's scripts.
    void playMotion(s32 motion, bool reverse) {
        mPlayedMotion = motion;
        mPlayedReverse = reverse;
        if (motion < 0) return;
        // The layer clamps the start to the motion's last frame.
        const f32 start = reverse ? std::numeric_limits<f32>::max() : 0.0f;
        Base::playMotion(u32(motion), 0.0f, start, reverse ? -1.0f : 1.0f, uModel::Motion::ATTR_NO_LOOP);
    }
    using Base::playMotion;

    // Drawn unless a display flag is named and differs from the default.
    bool isFlagVisible() const {
        if (mDispFlagType < 0 || mDispFlagName < 0) return true;
        return nOrnament::readDisplayFlag(kOwnSet, mDispFlagType, mDispFlagName) == mFlagDefaultVisibility;
    }

    bool isHideScript() const { return (mOrnamentState & STATE_HIDE_SCRIPT) != 0; }
    void setHideScript(bool on) { setState(STATE_HIDE_SCRIPT, on); }
    bool isUseOffset() const { return (mOrnamentState & STATE_USE_OFFSET) != 0; }
    void setUseOffset(bool on) { setState(STATE_USE_OFFSET, on); }
    s32 getDispFlagType() const { return mDispFlagType; }
    void setDispFlagType(s32 type) { mDispFlagType = type; }

    u32 mOrnamentState = 0;
    KxVector3 mOffset{0.0f, 0.0f, 0.0f, 0.0f};
    bool mPrevHide = true;
    bool mBillboard = false;
    s8 mBillboardJoint = -1;
    bool mFlagDefaultVisibility = true;
    s32 mDispFlagType = -1;
    s32 mDispFlagName = -1;
    s32 mPlayedMotion = -1;
    bool mPlayedReverse = false;
    // The enable byte the stages keep in their save blocks; the ornament
    // itself does not read it.
    u8 mEnable = 1;

private:
    bool hasModel() {
        if (this->getModel() != nullptr) return true;
        if constexpr (kClearBitsWithoutModel) {
            this->setMove(false);
            this->setDraw(false);
        }
        return false;
    }
    void setState(u32 bit, bool on) { mOrnamentState = on ? (mOrnamentState | bit) : (mOrnamentState & ~bit); }
};
