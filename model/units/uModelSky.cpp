#include "model/units/uModelSky.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/draw/ModelDrawSlots.h"
#include "model/units/HeldResource.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS(uModelSky, uBaseModel, 0);

using namespace nModelDraw;

uModelSky::~uModelSky() {
    for (cResource*& map : mpBaseMap) exchangeHeldResource(map, nullptr);
}

void uModelSky::buildPropertyList(KxPropertyList& list) {
    uBaseModel::buildPropertyList(list);
    using T = uModelSky;
    KxProperty custom;
    list.add(KxProperty::initCustom(custom, this, "mpBaseMap", "resource", nKxPropertyThunk::get<T, &T::getBaseMap>,
                                    nKxPropertyThunk::set<T, &T::setBaseMap>, KX_PROP_ARRAY >> 16,
                                    nKxPropertyThunk::count<T, &T::getBaseMapCount>, nullptr));
    list.add(KxProperty::field(this, "mLerp", KX_PROP_TYPE_F32, &mLerp));
    list.add(KxProperty::field(this, "mFogMulRate", KX_PROP_TYPE_F32, &mFogMulRate));
    list.add(KxProperty::field(this, "mFogAddRate", KX_PROP_TYPE_F32, &mFogAddRate));
}

void uModelSky::setBaseMap(cResource* map, u32 index) {
    if (index < BASE_MAP_NUM && map != mpBaseMap[index]) exchangeHeldResource(mpBaseMap[index], map);
}

void uModelSky::draw(cDraw& ctx) {
    const auto saved = ctx.getSlot(SLOT_FOG_B);
    ctx.bindDefault(SLOT_FOG_B, OBJECT_SKY_FOG);
    if (f32* block = takeBlock(ctx, BLOCK_SKY_FOG, 2)) {
        block[0] = mFogMulRate;
        block[1] = mFogAddRate;
    }
    uBaseModel::draw(ctx);
    ctx.setSlot(SLOT_FOG_B, saved.mpValue, saved.mWord);
}
