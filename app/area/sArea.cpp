#include "app/area/sArea.h"

#include <utility>

#include "app/area/cArea.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(sArea, cSystem, 0);
KX_DEFINE_CLASS_NAMED(sArea::AreaInfo, "sArea::AreaInfo", KxObject, 0);

sArea* sArea::mpInstance = nullptr;

sArea::sArea() {
    mpInstance = this;
    mAreaInfo[0].mName = "AreaRoot";
    mAreaInfo[0].mpDTI = &cArea::DTI;
    buildAreaTree(&cArea::DTI);
}

sArea::~sArea() {
    destroyFrom(0);
    if (mpInstance == this) mpInstance = nullptr;
}

void sArea::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    list.add(KxProperty::arrayAccessor<&sArea::getAreaRef, &sArea::setAreaRef, &sArea::getStackNum>(
        this, "mpArea", KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::field(this, "mAreaPt", KX_PROP_TYPE_S32, &mAreaPt, KX_PROP_READONLY));
}

KxObject* sArea::getAreaRef(u32 slot) const { return getArea(slot); }

// ---- The class tree ----

sArea::AreaInfo* sArea::findOrAddAreaInfo(KxDTI* record) {
    for (u32 i = 0; i < mAreaInfoNum; ++i) {
        if (mAreaInfo[i].mpDTI == record) return &mAreaInfo[i];
    }
    if (mAreaInfoNum >= AREA_INFO_NUM) return nullptr;
    AreaInfo& entry = mAreaInfo[mAreaInfoNum++];
    entry.mpDTI = record;
    return &entry;
}

void sArea::buildAreaTree(KxDTI* record) {
    for (KxDTI* child = record->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        // Stand-in records of classes not built yet create nothing: like
        // abstract ones they get no entry.
        cArea* sample = child->isAbstract() ? nullptr : static_cast<cArea*>(child->newInstance());
        AreaInfo* entry = sample != nullptr ? findOrAddAreaInfo(child) : nullptr;
        AreaInfo* parent = entry != nullptr ? findOrAddAreaInfo(sample->getParentAreaDTI()) : nullptr;
        if (entry != nullptr) entry->mName = sample->getName();
        if (parent != nullptr && parent != entry && entry->mpParent == nullptr) {
            AreaInfo* last = parent->mpChild;
            while (last != nullptr && last->mpNext != nullptr) last = last->mpNext;
            entry->mpPrev = last;
            (last != nullptr ? last->mpNext : parent->mpChild) = entry;
            entry->mpParent = parent;
        }
        kxDelete(sample);
        buildAreaTree(child);
    }
}

// ---- The stack ----

void sArea::destroyFrom(u32 from) {
    for (u32 slot = STACK_NUM; slot-- > from;) {
        cArea* area = mpArea[slot];
        if (area == nullptr) continue;
        area->finish();
        kxDelete(area);
        mpArea[slot] = nullptr;
    }
    if (mAreaPt > static_cast<s32>(from)) mAreaPt = static_cast<s32>(from);
}

bool sArea::createArea(KxDTI* record, u32 slot) {
    cArea* area = static_cast<cArea*>(record->newInstance());
    if (area == nullptr) return false;
    area->mAreaPt = static_cast<s32>(slot);
    mpArea[slot] = area;
    return true;
}

void sArea::clear() {
    destroyFrom(0);
    mpRequestArea = nullptr;
    mAreaPt = 0;
}

void sArea::requestChange(KxDTI* record) { mpRequestArea = record; }

void sArea::update() {
    for (cArea* area : mpArea) {
        if (area == nullptr) break;
        if (!area->mInit) {
            if (!area->prepare()) break;
            area->start();
            area->mInit = true;
        }
        area->update();
    }
    if (mpRequestArea != nullptr && (mAreaPt == 0 || mpArea[mAreaPt - 1]->mInit)) {
        KxDTI* request = mpRequestArea;
        mpRequestArea = nullptr;
        changeArea(request);
    }
}

void sArea::changeArea(KxDTI* record) {
    // The new branch, top first while it is collected.
    AreaInfo* branch[STACK_NUM] = {};
    u32 depth = 0;
    for (AreaInfo* entry = findOrAddAreaInfo(record); entry != nullptr && entry->mpParent != nullptr;
         entry = entry->mpParent) {
        if (depth == STACK_NUM) {
            depth = 0;  // deeper than the stack: refused like an unknown class
            break;
        }
        branch[depth++] = entry;
    }
    for (u32 i = 0; i < depth / 2; ++i) std::swap(branch[i], branch[depth - 1 - i]);

    const u32 old = static_cast<u32>(mAreaPt);
    u32 kept = 0;
    while (kept < old && kept < depth && mpArea[kept]->isKindOf(branch[kept]->mpDTI)) ++kept;
    if (kept > 0 && kept == old && kept == depth) --kept;  // the same branch restarts its top
    destroyFrom(kept);
    u32 made = kept;
    while (made < depth && createArea(branch[made]->mpDTI, made)) ++made;
    mAreaPt = static_cast<s32>(made);
}

void sArea::reload() {
    KxDTI* classes[STACK_NUM] = {};
    const u32 depth = static_cast<u32>(mAreaPt);
    for (u32 slot = 0; slot < depth; ++slot) classes[slot] = mpArea[slot]->getDTI();
    destroyFrom(0);
    u32 made = 0;
    while (made < depth && createArea(classes[made], made)) ++made;
    mAreaPt = static_cast<s32>(made);
}

// ---- Debug menu ----

void sArea::buildDebugMenu(KxPropertyList& list) {
    list.add(KxProperty::event<&sArea::reload>(this, "Reload"));
    for (AreaInfo* child = mAreaInfo[0].mpChild; child != nullptr; child = child->mpNext) addMenuActions(list, child);
}

void sArea::addMenuActions(KxPropertyList& list, AreaInfo* entry) {
    if (entry->mpDTI == nullptr || entry->mpDTI->isHidden()) return;
    if (entry->mpChild == nullptr) {
        list.add(KxProperty::event<&sArea::requestChangeEvent>(this, entry->mName,
                                                                reinterpret_cast<u64>(entry->mpDTI)));
        return;
    }
    for (AreaInfo* child = entry->mpChild; child != nullptr; child = child->mpNext) addMenuActions(list, child);
}
