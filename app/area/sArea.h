#pragma once
// sArea: the area manager. It keeps the tree of area classes (who stands on
// whom) and a stack of at most 8 areas holding one branch of it, bottom
// first. A change request is performed at the end of a frame's update once
// the top area has started: the part of the stack that the new branch shares
// with the old one stays, the rest is finished and replaced, and the new
// areas are prepared and started by the following updates.
#include "app/unit/cSystem.h"

class cArea;

class sArea : public cSystem {
    KX_DECLARE_CLASS(sArea)

public:
    static constexpr u32 AREA_INFO_NUM = 512;
    static constexpr u32 STACK_NUM = 8;

    // One node of the area-class tree.
    class AreaInfo : public KxObject {
        KX_DECLARE_CLASS(AreaInfo)

    public:
        const char* mName = "";
        KxDTI* mpDTI = nullptr;
        AreaInfo* mpParent = nullptr;
        AreaInfo* mpChild = nullptr;
        AreaInfo* mpNext = nullptr;
        AreaInfo* mpPrev = nullptr;
    };

    // Becomes the instance and builds the tree from cArea's record.
    sArea();
    // Finishes and deletes the stacked areas, top first.
    ~sArea() override;
    static sArea* getInstance() { return mpInstance; }

    void buildPropertyList(KxPropertyList& list) override;

    // Adds the concrete area classes below `record` to the tree.
    void buildAreaTree(KxDTI* record);
    // The entry of the class, added when absent; null once the table is full.
    AreaInfo* findOrAddAreaInfo(KxDTI* record);

    // Finishes and deletes every area, top first, and drops the request.
    void clear() override;
    // Prepares, starts and updates the stack from the bottom; then performs
    // a pending change once the top area has started.
    void update() override;
    // "Reload", then one action for every leaf area class that is not hidden.
    void buildDebugMenu(KxPropertyList& list) override;
    // Rebuilds every stacked area in its slot.
    virtual void reload();
    // The change happens in a later update; a later request replaces it.
    virtual void requestChange(KxDTI* record);
    // Makes the stack the branch that ends in `record`. A class outside the
    // tree, or a branch deeper than the stack, empties it.
    virtual void changeArea(KxDTI* record);

    s32 getAreaPt() const { return mAreaPt; }
    cArea* getArea(u32 slot) const { return slot < STACK_NUM ? mpArea[slot] : nullptr; }
    KxDTI* getRequestArea() const { return mpRequestArea; }
    u32 getAreaInfoNum() const { return mAreaInfoNum; }
    const AreaInfo& getAreaInfo(u32 index) const { return mAreaInfo[index]; }

private:
    // Finishes and deletes the areas in slots `from` and up, top first.
    void destroyFrom(u32 from);
    // A new area of the class in `slot`; false when the class creates none.
    bool createArea(KxDTI* record, u32 slot);
    void addMenuActions(KxPropertyList& list, AreaInfo* entry);
    void requestChangeEvent(u64 record) { requestChange(reinterpret_cast<KxDTI*>(record)); }
    KxObject* getAreaRef(u32 slot) const;
    void setAreaRef(KxObject*, u32) {}
    u32 getStackNum() const { return STACK_NUM; }

    static sArea* mpInstance;

    AreaInfo mAreaInfo[AREA_INFO_NUM];
    u32 mAreaInfoNum = 1;
    s32 mAreaPt = 0;
    KxDTI* mpRequestArea = nullptr;
    cArea* mpArea[STACK_NUM] = {};
};
