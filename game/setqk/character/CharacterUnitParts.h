#pragma once
// What the character units of both episode sets share: the runs of their
// property lists that the action timelines and scripts address by the same
// names (the embedded controllers and the pose), the change of the held
// character resource, and the box model that rides on the character. Each
// set's uCharacter names this its friend, over its own resource and model
// classes.
#include "app/resource/sResource.h"
#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "core/property/KxPropertyList.h"
#include "game/sound/sAppSound.h"

class uCoord;
class rModel;

struct CharacterUnitParts {
    // The held resource as the set's character resource class, or null.
    template <class Resource, class T>
    static Resource* heldResource(const T& c) {
        const cResource* held = c.getCharacterResource();
        return held != nullptr && held->isKindOf(&Resource::DTI) ? const_cast<Resource*>(static_cast<const Resource*>(held))
                                                                 : nullptr;
    }

    // The model, motion list, held resource and companions go; with a
    // resource, the character holds it and takes its model, motion list and
    // rotation order (false without one). The resource is held across the
    // change, so that applying the held resource again never lets it go.
    template <class T, class Resource>
    static bool replaceResource(T& c, Resource* resource) {
        sResource* resources = sResource::getInstance();
        if (resource != nullptr && resources != nullptr) resources->addRef(resource);
        c.setModel(nullptr);
        c.setMotionList(nullptr, 0);
        c.holdResource(nullptr);
        c.dropCompanions();
        if (resource == nullptr) return false;
        c.holdResource(resource);
        if (resources != nullptr) resources->release(resource);
        c.setModel(resource->getModel());
        c.setMotionList(resource->getMotionList(), 0);
        c.mOrder = u16(resource->mRotOrder);
        return true;
    }

    // The resource's box model as a model of class Model parented to the
    // character at its box offset, kept in `box` while filed on `line`.
    template <class Model, class Resource>
    static void createBoxModel(cUnitRef& box, uCoord* character, const Resource& resource, u32 line) {
        rModel* model = resource.getBoxModel();
        if (model == nullptr) return;
        auto* unit = kxNew<Model>();
        if (unit == nullptr) return;
        box.set(unit);
        unit->setModel(model);
        unit->setParent(character, -1);
        unit->mPos = resource.mBoxOffset;
        fileCompanion(box, unit, line);
    }

    // Files a companion unit on `line` with its default group; when the line
    // refuses it, `kept` lets it go and the unit is deleted.
    static void fileCompanion(cUnitRef& kept, cUnit* unit, u32 line);

    // The referenced unit as a U, or null.
    template <class U>
    static U* unitAs(const cUnitRef& ref) {
        cUnit* unit = ref.get();
        return kxCast<U>(unit);
    }

    // The streams and sound effects the character owns stop.
    template <class T>
    static void stopSounds(T& c) {
        if (sAppSound* sound = sAppSound::getInstance()) {
            sound->stopStreams(reinterpret_cast<u64>(&c));
            sound->stopSeOf(&c);
        }
    }

    // The deletion after the action controller's: the sounds stop, the
    // shadow character and the companions go, the unit asks for its own
    // deletion and lets its model, motion list and resource go.
    template <class T>
    static void requestDeletion(T& c) {
        stopSounds(c);
        if (cUnit* shadow = c.mShadowCharacter.get()) shadow->requestDelete();
        c.mShadowCharacter.set(nullptr);
        c.dropCompanions();
        c.cUnit::requestDelete();
        c.setModel(nullptr);
        c.setMotionList(nullptr, 0);
        c.holdResource(nullptr);
    }

    // "mId", "Resource", the ten embedded controllers, "mpController",
    // "Playable", "Enable" (the BGM controller's), "mActionAngle",
    // "OutlineThickness" and "OutlineEmphasis".
    template <class T>
    static void addControllerProperties(KxPropertyList& list, T* c) {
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
    static void addPoseProperties(KxPropertyList& list, T* c) {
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
