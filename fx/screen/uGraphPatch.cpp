#include "fx/screen/uGraphPatch.h"

#include "app/main/sMain.h"
#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/screen/ScreenTarget.h"
#include "fx/screen/rGraphPatch.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS(uGraphPatch, cUnit, 0);

namespace {

constexpr u32 kGraphPatchLoadFlags = 1;
constexpr f32 kGraphPatchTicksPerSecond = 60.0f;

// The root of a loaded patch, or null.
nGraphComponent::Base* enabledRoot(rGraphPatch* patch) {
    nGraphComponent::Base* root = patch != nullptr ? patch->getRoot() : nullptr;
    return root != nullptr && root->mEnable ? root : nullptr;
}

}  // namespace

uGraphPatch::uGraphPatch() {
    setDrawMode(1);
    if (sResource* manager = sResource::getInstance()) {
        cResource* patch = manager->getResource(&rGraphPatch::DTI, PATCH_PATH, kGraphPatchLoadFlags);
        if (patch != nullptr && patch->isKindOf(&rGraphPatch::DTI)) mpGraphPatch = static_cast<rGraphPatch*>(patch);
        else if (patch != nullptr) manager->release(patch);
    }
}

uGraphPatch::~uGraphPatch() { setGraphPatch(nullptr); }

void uGraphPatch::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPass", KX_PROP_TYPE_U32, &mPass));
    list.add(KxProperty::field(this, "mPriority", KX_PROP_TYPE_U32, &mPriority));
}

void uGraphPatch::setGraphPatch(rGraphPatch* patch) {
    cResource* held = mpGraphPatch;
    nScreenTarget::holdResource(held, patch);
    mpGraphPatch = static_cast<rGraphPatch*>(held);
}

void uGraphPatch::move() {
    nGraphComponent::Base* root = enabledRoot(mpGraphPatch);
    const sMain* main = sMain::getInstance();
    if (root == nullptr || main == nullptr || main->mFps <= 0.0f) return;
    root->update(main->mDeltaTime * kGraphPatchTicksPerSecond / main->mFps);
}

void uGraphPatch::draw(cDraw& draw) {
    if (mpGraphPatch == nullptr || mpGraphPatch->getRoot() == nullptr) return;
    // Scene targets are 0-31.
    draw.setSceneTarget(mPass & 31, true);
    draw.setBasePriority(mPriority);
    if (nGraphComponent::Base* root = enabledRoot(mpGraphPatch)) root->draw(draw);
}
