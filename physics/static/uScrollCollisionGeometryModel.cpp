#include "physics/static/uScrollCollisionGeometryModel.h"

#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "physics/static/nSbcResourceRef.h"
#include "physics/static/nScrGeometryParam.h"
#include "physics/static/rGeometry2.h"
#include "physics/static/rGeometry2Group.h"
#include "physics/static/uGeometry2.h"
#include "physics/static/uGeometry2Group.h"
#include "physics/static/uScrollCollisionGeometry.h"

KX_DEFINE_CLASS(uScrollCollisionGeometryModel, uScrollCollision, 0);
KX_DEFINE_CLASS(uScrollCollisionGeometryGroupModel, uScrollCollision, 0);

namespace {

// The draw-enable bit beside the Draw bit of a unit's flag word.
constexpr u32 kDrawEnableBit = 0x4000;
constexpr u32 kMoveBit = 0x400;

// An owner counts only on an earlier move line than the unit it owns.
bool takesOwner(const cUnit* owner, const cUnit& unit) {
    return owner != nullptr && owner->getMoveLine() < unit.getMoveLine();
}

// States 3 and 4: the owner asked to go or is going.
bool isGoing(const cUnit& unit, bool countRequested) {
    const u32 state = unit.getBeFlag();
    return state == cUnit::BE_DELETING || (countRequested && state == cUnit::BE_DELETE_REQUESTED);
}

}  // namespace

// ---- uScrollCollisionGeometryModel ----

uScrollCollisionGeometryModel::uScrollCollisionGeometryModel() { setDrawMode(1); }

uScrollCollisionGeometryModel::~uScrollCollisionGeometryModel() {
    // The scroll unit belongs to the unit manager: it is asked to go, which
    // also files its removal from the collision manager.
    if (uScrollCollisionGeometry* scroll = getScrollUnit()) {
        scroll->detachOwner();
        scroll->requestDelete();
    }
    mpScrollUnit.set(nullptr);
    if (!mFlgGroupMode) {
        nSbcResource::drop(mpResource);
        deleteGeometryUnit();
    }
    mpResource = nullptr;
}

uScrollCollisionGeometry* uScrollCollisionGeometryModel::getScrollUnit() const {
    return static_cast<uScrollCollisionGeometry*>(mpScrollUnit.get());
}

bool uScrollCollisionGeometryModel::setResource(rGeometry2* resource) {
    // A group member's resource is its group's; a unit of its own holds the
    // new one before it lets the old go (they may be the same).
    if (!mFlgGroupMode) {
        nSbcResource::hold(resource);
        nSbcResource::drop(mpResource);
    }
    mpResource = resource;
    rebuild();
    return true;
}

void uScrollCollisionGeometryModel::setOwnerModel(cUnit* owner) {
    if (!takesOwner(owner, *this)) return;
    mFlgRegistOwner = true;
    mpOwnerModel.set(owner);
    rebuild();
}

void uScrollCollisionGeometryModel::joinGroup(cUnit* owner, uScrollCollisionGeometryGroupModel* group,
                                              uGeometry2* geometry) {
    mFlgGroupMode = true;
    mpParentUnit = group;
    mpGeometryUnit = geometry;
    setOwnerModel(owner);
}

void uScrollCollisionGeometryModel::deleteGeometryUnit() {
    if (mpGeometryUnit != nullptr) kxDelete(mpGeometryUnit);
    mpGeometryUnit = nullptr;
}

bool uScrollCollisionGeometryModel::ensureGeometryUnit() {
    if (mpGeometryUnit == nullptr) mpGeometryUnit = uGeometry2::construct(uGeometry2::allocate());
    if (mpGeometryUnit == nullptr) return false;
    mpGeometryUnit->setOwner(mpOwnerModel.get());
    mpGeometryUnit->setResource(mpResource);
    return true;
}

u32 uScrollCollisionGeometryModel::scrollLine() const {
    const cUnit& before = mFlgGroupMode && mpParentUnit != nullptr ? static_cast<const cUnit&>(*mpParentUnit) : *this;
    return before.getMoveLine() + 1;
}

bool uScrollCollisionGeometryModel::ensureScrollUnit() {
    if (getScrollUnit() != nullptr) return true;
    sUnit* units = sUnit::getInstance();
    auto* scroll = kxNew<uScrollCollisionGeometry>();
    if (scroll == nullptr) return false;
    if (units == nullptr || !units->addUnit(scrollLine(), scroll, 0)) {
        kxDelete(scroll);
        return false;
    }
    scroll->setOwner(this);
    mpScrollUnit.set(scroll);
    return true;
}

void uScrollCollisionGeometryModel::rebuild() {
    if (mpOwnerModel.get() == nullptr) return;
    if (!mFlgGroupMode) {
        if (mpResource == nullptr) {
            deleteGeometryUnit();
            return;
        }
        if (!ensureGeometryUnit()) return;
    }
    if (mpGeometryUnit == nullptr) return;
    if (!ensureScrollUnit()) {
        if (!mFlgGroupMode) deleteGeometryUnit();
        return;
    }
    copyParameters(*getScrollUnit());
}

void uScrollCollisionGeometryModel::copyParameters(uScrollCollisionGeometry& scroll) {
    // copyFilter keeps the group index in step with the mask, so a unit of
    // another group than 0 is filed in the tree its queries search.
    if (auto* group = kxCast<nCollision::cScrGeometryGroupParam>(mpGeometryUnit->getAddonObject())) {
        scroll.copyFilter(group->mFilter);
    }
    const u32 count = mpGeometryUnit->getGeometryCount();
    scroll.setElementNum(count);
    for (u32 i = 0; i < count && i < scroll.getElementNum(); ++i) {
        if (auto* param = kxCast<nCollision::cScrGeometryParam>(mpGeometryUnit->getGeometryAddonObject(i))) {
            scroll.refElement(i)->setAttributes(param->getAttributeBlock());
        }
    }
    scroll.setStopSetControl(false);
    scroll.setMoveMatrix(KxMatrix44::identity(), false);
}

bool uScrollCollisionGeometryModel::ownerGone() const {
    const cUnit* owner = mpOwnerModel.get();
    if (owner == nullptr) return !mFlgGroupMode && mFlgRegistOwner;
    return isGoing(*owner, !mFlgGroupMode);
}

void uScrollCollisionGeometryModel::move() {
    if (mpGeometryUnit == nullptr) return;
    mpGeometryUnit->move();
    if (ownerGone()) {
        requestDelete();
        return;
    }
    uScrollCollisionGeometry* scroll = getScrollUnit();
    if (mpOwnerModel.get() == nullptr || scroll == nullptr) return;
    const bool active = mpGeometryUnit->isActive();
    scroll->setMove(active);
    if (active) copyShapes(*scroll);
}

void uScrollCollisionGeometryModel::copyShapes(uScrollCollisionGeometry& scroll) {
    const u32 count = mpGeometryUnit->getGeometryCount();
    for (u32 i = 0; i < count && i < scroll.getElementNum(); ++i) {
        if (const KxGeometry* world = mpGeometryUnit->getWorldGeometry(i)) scroll.getElement(i)->setFromGeometry(*world);
    }
}

void uScrollCollisionGeometryModel::postMove() {
    if (mpGeometryUnit != nullptr) mpGeometryUnit->postMove();
}

bool uScrollCollisionGeometryModel::getActiveValue() const {
    return mpGeometryUnit != nullptr && mpGeometryUnit->isActive();
}

void uScrollCollisionGeometryModel::setActiveValue(bool on) {
    if (mpGeometryUnit != nullptr) mpGeometryUnit->setActive(on);
}

bool uScrollCollisionGeometryModel::getDrawValue() const {
    const uScrollCollisionGeometry* scroll = getScrollUnit();
    if (scroll == nullptr || scroll->getBeFlag() != BE_ALIVE) return false;
    return scroll->getDraw() && (scroll->getFlags() & kDrawEnableBit) != 0;
}

void uScrollCollisionGeometryModel::setDrawValue(bool on) {
    if (uScrollCollisionGeometry* scroll = getScrollUnit()) scroll->setDraw(on);
}

u32 uScrollCollisionGeometryModel::getShapeCount() const {
    const uScrollCollisionGeometry* scroll = getScrollUnit();
    return scroll != nullptr ? scroll->getElementNum() : 0;
}

KxObject* uScrollCollisionGeometryModel::getResourceValue() const { return mpResource; }

void uScrollCollisionGeometryModel::setResourceValue(KxObject* resource) { setResource(kxCast<rGeometry2>(resource)); }

void uScrollCollisionGeometryModel::setOwnerValue(KxObject* owner) { setOwnerModel(kxCast<cUnit>(owner)); }

KxObject* uScrollCollisionGeometryModel::getScrollValue() const { return mpScrollUnit.get(); }

void uScrollCollisionGeometryModel::buildPropertyList(KxPropertyList& list) {
    using T = uScrollCollisionGeometryModel;
    uScrollCollision::buildPropertyList(list);
    list.add(KxProperty::accessor<&T::getActiveValue, &T::setActiveValue>(this, "アクティブ", KX_PROP_TYPE_BOOL,
                                                                            KX_PROP_TRANSIENT));
    list.add(KxProperty::accessor<&T::getDrawValue, &T::setDrawValue>(this, "描画", KX_PROP_TYPE_BOOL,
                                                                        KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "グループモード", KX_PROP_TYPE_BOOL, &mFlgGroupMode, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "親ユニット", KX_PROP_TYPE_CLASSREF, &mpParentUnit,
                               KX_PROP_READONLY | KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "オーナー登録", KX_PROP_TYPE_BOOL, &mFlgRegistOwner, KX_PROP_READONLY));
    KxProperty resource;
    list.add(KxProperty::initCustom<&T::getResourceValue, &T::setResourceValue>(resource, this,
                                                                                "ジオメトリリソース(.geo2)",
                                                                                "resource", 0));
    list.add(KxProperty::accessor<&T::getOwnerValue, &T::setOwnerValue>(this, "オーナーモデル(uModel)",
                                                                          KX_PROP_TYPE_CLASSREF, KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "ジオメトリユニット", KX_PROP_TYPE_CLASSREF, &mpGeometryUnit));
    list.add(KxProperty::accessor<&T::getScrollValue>(this, "基本SCRユニット", KX_PROP_TYPE_CLASSREF,
                                                       KX_PROP_REFERENCE));
    list.add(KxProperty::accessor<&T::getShapeCount, &T::ignoreCount>(this, "形状数", KX_PROP_TYPE_U32,
                                                                       KX_PROP_TRANSIENT));
}

// ---- uScrollCollisionGeometryGroupModel ----

uScrollCollisionGeometryGroupModel::uScrollCollisionGeometryGroupModel()
    : mMemberClass(&uScrollCollisionGeometryModel::DTI) {
    setDrawMode(1);
    mMemberArray.setAutoDelete(true);
}

uScrollCollisionGeometryGroupModel::~uScrollCollisionGeometryGroupModel() {
    nSbcResource::drop(mpResource);
    mpResource = nullptr;
    // Members first: they drive the group unit's geometry units.
    mMemberArray.setLength(0);
    deleteGroupUnit();
}

uScrollCollisionGeometryModel* uScrollCollisionGeometryGroupModel::getMember(u32 index) const {
    return index < getMemberCount() ? static_cast<uScrollCollisionGeometryModel*>(mMemberArray.get(index)) : nullptr;
}

bool uScrollCollisionGeometryGroupModel::setResource(rGeometry2Group* resource) {
    nSbcResource::hold(resource);
    nSbcResource::drop(mpResource);
    mpResource = resource;
    rebuild();
    return true;
}

void uScrollCollisionGeometryGroupModel::setOwnerModel(cUnit* owner) {
    if (!takesOwner(owner, *this)) return;
    mFlgRegistOwner = true;
    mpOwnerModel.set(owner);
    rebuild();
}

void uScrollCollisionGeometryGroupModel::deleteGroupUnit() {
    if (mpGroupUnit != nullptr) kxDelete(mpGroupUnit);
    mpGroupUnit = nullptr;
}

void uScrollCollisionGeometryGroupModel::rebuild() {
    if (mpResource == nullptr) {
        mMemberArray.setLength(0);
        deleteGroupUnit();
        return;
    }
    if (mpGroupUnit == nullptr) mpGroupUnit = uGeometry2Group::construct(uGeometry2Group::allocate());
    if (mpGroupUnit == nullptr || mpOwnerModel.get() == nullptr) return;
    mpGroupUnit->setOwner(mpOwnerModel.get());
    mpGroupUnit->setResource(mpResource);
    const u32 count = mpResource->getGeometryCount();
    fitMembers(count);
    for (u32 i = 0; i < count && i < getMemberCount(); ++i) {
        uScrollCollisionGeometryModel* member = getMember(i);
        uGeometry2* geometry = mpGroupUnit->getUnit(i);
        if (member != nullptr && geometry != nullptr) member->joinGroup(mpOwnerModel.get(), this, geometry);
    }
}

void uScrollCollisionGeometryGroupModel::fitMembers(u32 count) {
    if (count < getMemberCount()) {
        mMemberArray.setLength(count);
        return;
    }
    KxDTI* record = mMemberClass.getDTIRecord();
    if (!mFlgCreateMembers || record == nullptr) return;
    while (getMemberCount() < count) {
        KxObject* made = record->newInstance();
        auto* member = kxCast<uScrollCollisionGeometryModel>(made);
        if (member == nullptr || !mMemberArray.push(member)) {
            if (made != nullptr) kxDelete(made);
            return;
        }
    }
}

bool uScrollCollisionGeometryGroupModel::groupActive() const {
    return mpGroupUnit != nullptr && mpGroupUnit->isAlive() && (mpGroupUnit->getFlags() & kMoveBit) != 0;
}

void uScrollCollisionGeometryGroupModel::move() {
    const cUnit* owner = mpOwnerModel.get();
    if (owner == nullptr ? mFlgRegistOwner : isGoing(*owner, true)) {
        requestDelete();
        return;
    }
    if (owner == nullptr || !groupActive()) return;
    mpGroupUnit->move();
    for (u32 i = 0; i < getMemberCount(); ++i) {
        if (uScrollCollisionGeometryModel* member = getMember(i)) member->move();
    }
}

void uScrollCollisionGeometryGroupModel::update() {
    if (!groupActive()) return;
    mpGroupUnit->update();
    for (u32 i = 0; i < getMemberCount(); ++i) {
        if (uScrollCollisionGeometryModel* member = getMember(i)) member->update();
    }
}

void uScrollCollisionGeometryGroupModel::postMove() {
    if (!groupActive()) return;
    mpGroupUnit->postMove();
    for (u32 i = 0; i < getMemberCount(); ++i) {
        if (uScrollCollisionGeometryModel* member = getMember(i)) member->postMove();
    }
}

KxObject* uScrollCollisionGeometryGroupModel::getResourceValue() const { return mpResource; }

void uScrollCollisionGeometryGroupModel::setResourceValue(KxObject* resource) {
    setResource(kxCast<rGeometry2Group>(resource));
}

void uScrollCollisionGeometryGroupModel::setOwnerValue(KxObject* owner) { setOwnerModel(kxCast<cUnit>(owner)); }

void uScrollCollisionGeometryGroupModel::buildPropertyList(KxPropertyList& list) {
    using T = uScrollCollisionGeometryGroupModel;
    uScrollCollision::buildPropertyList(list);
    list.add(KxProperty::field(this, "オーナー登録", KX_PROP_TYPE_BOOL, &mFlgRegistOwner, KX_PROP_READONLY));
    KxProperty resource;
    list.add(KxProperty::initCustom<&T::getResourceValue, &T::setResourceValue>(
        resource, this, "ジオメトリグループリソース(.geo2g)", "resource", 0));
    list.add(KxProperty::accessor<&T::getOwnerValue, &T::setOwnerValue>(this, "オーナーモデル(uModel)",
                                                                          KX_PROP_TYPE_CLASSREF, KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "ジオメトリグループユニット", KX_PROP_TYPE_CLASSREF, &mpGroupUnit));
    list.add(KxProperty::field(this, "ジオメトリユニットリスト", KX_PROP_TYPE_CLASS, &mMemberArray,
                               KX_PROP_READONLY));
}
