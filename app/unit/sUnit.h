#pragma once
// sUnit: the unit manager. It owns every unit: units are filed on move lines
// (linked lists walked in index order) and in up to 64 unit groups, moved in
// three passes a frame (move, post-move, update; the move and update of a
// parallel line run as parallel jobs), drawn per view into per-thread draw
// contexts, and deleted two move passes after they ask: the first pass takes
// a unit out of its groups, the next unlinks and deletes it, so a frame start
// (which clears the unit references) always lies between request and free.
// The draw contexts and the model units' caches belong to the libraries above
// the shell, which the passes reach through app/unit/KxUnitDrawHooks.h.
#include "app/unit/cSystem.h"
#include "app/unit/cUnit.h"
#include "core/container/KxArray.h"

class cDraw;
class sMain;
struct KxUnitDrawView;

class sUnit : public cSystem {
    KX_DECLARE_CLASS(sUnit)

public:
    static constexpr u32 MAX_MOVE_LINES = 64;
    static constexpr u32 MAX_UNIT_GROUPS = 64;
    static constexpr u32 DRAW_CONTEXT_COUNT = 16;
    // The room of the draw layer's thread contexts, which the manager holds
    // in place (the draw layer checks that they fit).
    static constexpr u32 DRAW_CONTEXT_BYTES = DRAW_CONTEXT_COUNT * 896;
    static constexpr u32 DRAW_CONTEXT_ALIGN = 8;
    static constexpr u32 MODEL_GROUP = 5;

    class MoveLine : public KxObject {
        KX_DECLARE_CLASS(MoveLine)

    public:
        MoveLine();
        void buildPropertyList(KxPropertyList& list) override;

        bool isParallel() const { return (mFlags & PARALLEL_BIT) != 0; }
        void setParallel(bool on) { setFlag(PARALLEL_BIT, on); }
        bool isPaused() const { return (mFlags & PAUSE_BIT) != 0; }
        void setPause(bool on) { setFlag(PAUSE_BIT, on); }
        bool isDrawn() const { return (mFlags & DRAW_BIT) != 0; }
        void setDraw(bool on) { setFlag(DRAW_BIT, on); }
        u32 getFlags() const { return mFlags; }
        // The number of units linked into the line.
        u32 getUnitNum() const;
        // The "Unit" property: the n-th unit, or null past the end. Setting
        // an index at or past the end appends a unit to this line through
        // sUnit::addUnit with no groups; units already in the line stay.
        KxObject* getUnit(u32 index) const;
        void setUnit(KxObject* unit, u32 index);
        // The count follows the linked units.
        void resizeUnits(u32) {}

        const char* mName = nullptr;
        cUnit* mpHead = nullptr;
        cUnit* mpTail = nullptr;
        f32 mDeltaTime = 1.0f;

    private:
        static constexpr u32 PARALLEL_BIT = 1u << 0;
        static constexpr u32 PAUSE_BIT = 1u << 1;
        static constexpr u32 DRAW_BIT = 1u << 2;
        void setFlag(u32 bit, bool on) { mFlags = on ? mFlags | bit : mFlags & ~bit; }
        u32 mFlags;
        friend class sUnit;
        sUnit* mpOwner = nullptr;
        u32 mIndex = 0;
    };

    class UnitGroup : public KxObject {
        KX_DECLARE_CLASS(UnitGroup)

    public:
        const char* mName = nullptr;
        // Does not own its units: removing one never deletes it.
        KxArray mUnits;
    };

    // Both counts are capped at 64; the program passes 32 lines and 64 groups.
    sUnit(u32 moveLineNum = 32, u32 unitGroupNum = 64);
    // Deletes every unit still linked.
    ~sUnit() override;
    static sUnit* getInstance() { return mpInstance; }

    void buildPropertyList(KxPropertyList& list) override;

    // ---- Filing ----

    // Appends the unit to line `line` and files it in the groups of `mask`.
    // False for a null unit, a line index of mMoveLineNum or more (indices
    // come from data), or a unit already in a line (remove it first).
    bool addUnit(u32 line, cUnit* unit, u64 mask);
    // addUnit with the parent's groups (none without a parent).
    bool addUnitInheritGroup(u32 line, cUnit* unit, cUnit* parent);
    // Unlinks the unit from its line; it keeps its state and groups. False
    // for a null unit or one in no line.
    bool removeUnit(cUnit* unit);
    // Refiles an alive or new unit: the mask (or the unit's default groups
    // when 0) plus its class groups.
    void setUnitGroup(cUnit* unit, u64 mask);
    void removeFromUnitGroups(cUnit* unit);
    // Asks every unit of every line to be deleted ("Fix" units stay).
    void requestDeleteAll();
    // Deletes every linked unit at once, whatever its state.
    void clear() override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    virtual void addPositionLine(const KxVector3& offset, u32 line, const KxVector3& second);
    virtual void setDefaultUnitGroup(cUnit* unit);

    bool isDrawable(const cUnit* unit) const;
    bool isInDrawGroups(const cUnit* unit) const;
    virtual const char* getMoveLineName(u32 index);
    virtual const char* getUnitGroupName(u32 index);

    // ---- Passes ----

    // The move pass over every line (sync-point ring 1).
    void update() override;
    virtual void moveLine(u32 line);
    // The post-move pass (ring 2), always on the calling thread.
    virtual void postMoveAll();
    virtual void postMoveLine(u32 line);
    // The update pass (ring 3).
    virtual void updateAll();
    virtual void updateLine(u32 line);
    // Draws the units of the context's view (ring 4).
    virtual void draw(cDraw& context);

    // ---- Draw-command caches of the model units ----

    // Once a frame, before the frame is recorded.
    void updateDrawCommandCache();
    void rebuildDrawCommandCaches();
    void flushDrawCommandCache();

    MoveLine& getMoveLine(u32 index) { return mMoveLines[index]; }
    UnitGroup& getUnitGroup(u32 index) { return mUnitGroups[index]; }
    // The parallel draw's thread context `index`.
    cDraw& getDrawContext(u32 index);
    u32 getMoveLineNum() const { return mMoveLineNum; }
    u32 getUnitGroupNum() const { return mUnitGroupNum; }
    bool getCacheState() const { return mCacheState; }

    u64 mMoveGroupMask = ~0ull;
    u64 mDrawGroupMask = ~0ull;
    // The requested state of the draw-command cache.
    bool mDrawCommandCacheEnable = true;

private:
    // What a line walk does with one unit after the common steps.
    enum class Pass { Move, PostMove, Update };

    static bool isPaused();
    bool linePasses(u32 line) const;
    bool inMoveGroups(const cUnit* unit) const { return (unit->mUnitGroup & ~mMoveGroupMask) == 0; }
    bool isDrawnIn(const cUnit* unit, const KxUnitDrawView& view, u32 viewBit) const;
    // Unlinks a unit in a line from it, under the lock.
    void unlinkUnit(cUnit* unit);
    void deleteUnit(cUnit* unit);
    // Walks line `line` from head to tail, calling handle(unit, walkEnd) on
    // each unit inside mMoveGroupMask; handle answers false when it deleted
    // the unit. The next unit is read before the handler runs.
    template <class Handle>
    void walkLine(u32 line, Handle handle);
    // Runs the line pass over every line inside the ring's sync-point scope,
    // unless the main system is paused.
    void passAllLines(u32 ring, void (sUnit::*linePass)(u32));
    // Walks line `line` for the post-move or update pass.
    void catchUpLine(u32 line, Pass pass);
    // The unit the walk goes on with after `unit`: its current next while it
    // is still in the line (so units appended meanwhile are reached), else
    // the one read before it was handled.
    static cUnit* nextAfter(const cUnit* unit, u32 line, cUnit* readBefore);
    // Files a parallel job of the walk of `line`; when the job list is full
    // the batch runs first, and the walk then ends at the unit that was the
    // tail, so units that those jobs add wait for the next pass.
    void fileLineJob(sMain& main, void (*callback)(void*, u32), cUnit* unit, u32 line, cUnit*& walkEnd);
    void drawSerial(cDraw& context, const KxUnitDrawView& view, u32 viewBit);
    void drawParallel(cDraw& context, const KxUnitDrawView& view, u32 viewBit, sMain& main, u32 threads);
    // A model unit with a draw-command cache.
    static bool hasDrawCommandCache(cUnit* unit);

    static sUnit* mpInstance;

    MoveLine mMoveLines[MAX_MOVE_LINES];
    u32 mMoveLineNum;
    UnitGroup mUnitGroups[MAX_UNIT_GROUPS];
    u32 mUnitGroupNum;
    // DRAW_CONTEXT_COUNT thread contexts, built by the draw layer.
    alignas(DRAW_CONTEXT_ALIGN) unsigned char mDrawContexts[DRAW_CONTEXT_BYTES];
    bool mCacheState = true;
    bool mDrawContextsBuilt = false;
};
