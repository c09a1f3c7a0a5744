#include "app/unit/cUnit.h"

#include "app/unit/cUnitRef.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS_NO_CREATE(cUnit, KxObject, KxDTI::ABSTRACT);

cUnit::cUnit()
    : mFlags(BE_NEW | MOVE_LINE_NONE << 3 | 1u << MOVE_BIT | 1u << DRAW_BIT | 1u << SHOWN_BIT |
             DEFAULT_DRAW_VIEW << 16) {}

cUnit::~cUnit() { cUnitRefList::getInstance().forget(this); }

bool cUnit::isAlive() const {
    const u32 state = getBeFlag();
    return state == BE_NEW || state == BE_ALIVE;
}

void cUnit::init() {}
u64 cUnit::getDefaultUnitGroup() { return 0; }
u64 cUnit::getClassUnitGroup() { return 0; }
void cUnit::move() {}
void cUnit::update() {}
void cUnit::postMove() {}
void cUnit::draw(cDraw&) {}
bool cUnit::getBoundingSphere(f32*) { return false; }
const char* cUnit::getName() { return getDTI()->getName(); }
void cUnit::addPosition(const KxVector3&, const KxVector3&) {}

void cUnit::requestDelete() {
    if (getFix() || !isAlive()) return;
    setBeFlag(BE_DELETE_REQUESTED);
}

void cUnit::getSceneOrder(s32& kind, s32& order) {
    kind = 9;
    order = 0;
}

void cUnit::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    constexpr u32 kHidden = KX_PROP_READONLY | KX_PROP_TRANSIENT;
    list.add(KxProperty::accessor<&cUnit::getMove, &cUnit::setMove>(this, "Move", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&cUnit::getDraw, &cUnit::setDraw>(this, "Draw", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&cUnit::getFix, &cUnit::setFix>(this, "Fix", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&cUnit::getDrawModeValue, &cUnit::setDrawMode>(this, "mDrawMode", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&cUnit::getDrawView, &cUnit::setDrawView>(this, "mDrawView", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&cUnit::getNameValue, &cUnit::ignoreName>(this, "Name", KX_PROP_TYPE_STRING,
                                                                            kHidden));
    list.add(KxProperty::accessor<&cUnit::getMoveLine, &cUnit::setMoveLine>(this, "mMoveLine", KX_PROP_TYPE_U32,
                                                                            KX_PROP_READONLY));
    list.add(KxProperty::accessor<&cUnit::getBeFlag, &cUnit::setBeFlag>(this, "mBeFlag", KX_PROP_TYPE_U32, kHidden));
    list.add(KxProperty::field(this, "mRno", KX_PROP_TYPE_U32, &mRno, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mUnitParam", KX_PROP_TYPE_U32, &mUnitParam, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mDeltaTime", KX_PROP_TYPE_F32, &mDeltaTime, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mUnitGroup", KX_PROP_TYPE_U64, &mUnitGroup, kHidden));
    list.add(KxProperty::accessor<&cUnit::getDraw, &cUnit::setDraw>(this, "Trans", KX_PROP_TYPE_BOOL, kHidden));
    list.add(KxProperty::accessor<&cUnit::getDrawModeValue, &cUnit::setDrawMode>(this, "mTransMode", KX_PROP_TYPE_U32,
                                                                                 kHidden));
    list.add(KxProperty::accessor<&cUnit::getDrawView, &cUnit::setDrawView>(this, "mTransView", KX_PROP_TYPE_U32,
                                                                            kHidden));
}
