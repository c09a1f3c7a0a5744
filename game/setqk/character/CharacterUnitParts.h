#pragma once
// What the character units of both episode sets share in their property
// lists: the runs of properties their action timelines and scripts address
// by the same names, the embedded controllers and the pose. Each set's
// uCharacter names this its friend and adds its own properties around them.
#include "core/property/KxPropertyList.h"

struct CharacterUnitProperties {
    // "mId", "Resource", the ten embedded controllers, "mpController",
    // "Playable", "Enable" (the BGM controller's), "mActionAngle",
    // "OutlineThickness" and "OutlineEmphasis".
    template <class T>
    static void addControllers(KxPropertyList& list, T* c) {
        list.add(KxProperty::field(c, "mId", KX_PROP_TYPE_S32, &c->mId));
        KxProperty resource;
        list.add(KxProperty::initCustom<&T::getResourceValue, &T::setResourceValue>(resource, c, "Resource", "resource", 0));
        list.add(KxProperty::field(c, "mMotionCtrl", KX_PROP_TYPE_CLASS, &c->mMotionCtrl));
        list.add(KxProperty::field(c, "mActionCtrl", KX_PROP_TYPE_CLASS, &c->mActionCtrl));
        list.add(KxProperty::field(c, "mMaterialCtrl", KX_PROP_TYPE_CLASS, &c->mMaterialCtrl));
        list.add(KxProperty::field(c, "mAlphaFadeCtrl", KX_PROP_TYPE_CLASS, &c->mAlphaFadeCtrl));
        list.add(KxProperty::field(c, "mColorFadeCtrl", KX_PROP_TYPE_CLASS, &c->mColorFadeCtrl));
        list.add(KxProperty::field(c, "mSeCtrl", KX_PROP_TYPE_CLASS, &c->mSeCtrl));
        list.add(KxProperty::field(c, "mBgmCtrl", KX_PROP_TYPE_CLASS, &c->mBgmCtrl));
        list.add(KxProperty::field(c, "mQuakeCtrl", KX_PROP_TYPE_CLASS, &c->mQuakeCtrl));
        list.add(KxProperty::field(c, "mFlashCtrl", KX_PROP_TYPE_CLASS, &c->mFlashCtrl));
        list.add(KxProperty::field(c, "mFaceCtrl", KX_PROP_TYPE_CLASS, &c->mFaceCtrl));
        list.add(KxProperty::accessor<&T::getControllerValue, &T::setControllerValue>(c, "mpController",
                                                                                      KX_PROP_TYPE_CLASSREF));
        list.add(KxProperty::accessor<&T::getPlayable, &T::setPlayable>(c, "Playable", KX_PROP_TYPE_BOOL));
        list.add(KxProperty::accessor<&T::getBgmEnable, &T::setBgmEnable>(c, "Enable", KX_PROP_TYPE_BOOL));
        list.add(KxProperty::field(c, "mActionAngle", KX_PROP_TYPE_F32, &c->mActionAngle));
        list.add(KxProperty::accessor<&T::getOutlineThickness, &T::setOutlineThickness>(c, "OutlineThickness",
                                                                                        KX_PROP_TYPE_F32));
        list.add(KxProperty::accessor<&T::getOutlineEmphasis, &T::setOutlineEmphasis>(c, "OutlineEmphasis",
                                                                                      KX_PROP_TYPE_F32));
    }

    // The neck and band constraints, the eye states and the upper and lower
    // facial indexes (their names in Shift-JIS).
    template <class T>
    static void addPose(KxPropertyList& list, T* c) {
        static const char kUpperFacial[] = "\x95\x5C\x8F\xEE\x8F\xE3";
        static const char kLowerFacial[] = "\x95\x5C\x8F\xEE\x89\xBA";
        list.add(KxProperty::field(c, "mNeckConstraint", KX_PROP_TYPE_CLASS, &c->mNeckConstraint));
        list.add(KxProperty::field(c, "mBandConstraint", KX_PROP_TYPE_CLASS, &c->mBandConstraint));
        list.add(KxProperty::field(c, "mEyeSideState", KX_PROP_TYPE_S8, &c->mEyeSideState));
        list.add(KxProperty::field(c, "mEyeUpDownState", KX_PROP_TYPE_S8, &c->mEyeUpDownState));
        list.add(KxProperty::accessor<&T::getUpperFacialValue, &T::setUpperFacialValue>(c, kUpperFacial, KX_PROP_TYPE_U32));
        list.add(KxProperty::accessor<&T::getLowerFacialValue, &T::setLowerFacialValue>(c, kLowerFacial, KX_PROP_TYPE_U32));
    }
};
