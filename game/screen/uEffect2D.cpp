#include "game/screen/uEffect2D.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(uEffect2D, uCoord, 0);

uEffect2D::uEffect2D() = default;

uEffect2D::~uEffect2D() { setEffect(nullptr); }

void uEffect2D::setEffect(cResource* effect) {
    if (sResource* manager = sResource::getInstance()) manager->hold(mpEffect, effect);
}

uEffect2D* uEffect2D::create(const char* path) {
    uEffect2D* effect = kxNew<uEffect2D>();
    if (effect != nullptr && path != nullptr) {
        std::strncpy(effect->mPath, path, PATH_SIZE - 1);
        effect->mPath[PATH_SIZE - 1] = '\0';
    }
    return effect;
}

void uEffect2D::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mLength", KX_PROP_TYPE_F32, &mLength));
    list.add(KxProperty::field(this, "mFrame", KX_PROP_TYPE_F32, &mFrame));
    uCoord::buildPropertyList(list);
}

void uEffect2D::move() {
    uCoord::move();
    // A length that is not a number ends the effect at once.
    if (!(mFrame < mLength)) {
        requestDelete();
        return;
    }
    mFrame += mDeltaTime;
    if (isFinished()) requestDelete();
}
