// The unit manager's passes: move, post-move and update over the move lines,
// the draw pass per view, and the model units' draw-command caches.
#include "app/main/sMain.h"
#include "app/unit/KxSyncPointScope.h"
#include "app/unit/KxUnitDrawHooks.h"
#include "app/unit/cUnit.h"
#include "app/unit/sUnit.h"

namespace {

constexpr u32 kMoveRing = 1;
constexpr u32 kPostMoveRing = 2;
constexpr u32 kUpdateRing = 3;
constexpr u32 kDrawRing = 4;

void moveJob(void* unit, u32) { static_cast<cUnit*>(unit)->move(); }
void updateJob(void* unit, u32) { static_cast<cUnit*>(unit)->update(); }
void drawJob(void* unit, void* context, u32) { static_cast<cUnit*>(unit)->draw(*static_cast<cDraw*>(context)); }
void rebuildCacheJob(void* model, u32) { kxUnitCacheHooks.rebuild(static_cast<cUnit*>(model)); }

// Runs a pass inside a sync-point scope of its ring.
template <class Body>
void inSyncPointScope(u32 ring, Body body) {
    s32 scope = 0;
    syncPointScopeEnter(scope, ring);
    body();
    syncPointScopeLeave(scope);
}

// A new unit becomes alive and is initialised.
void bringToLife(cUnit* unit) {
    if (unit->getBeFlag() != cUnit::BE_NEW) return;
    unit->setBeFlag(cUnit::BE_ALIVE);
    unit->init();
}

}  // namespace

bool sUnit::isPaused() {
    const sMain* main = sMain::getInstance();
    return main != nullptr && main->mPause && main->isPausedThisFrame();
}

bool sUnit::linePasses(u32 line) const {
    if (line >= mMoveLineNum || isPaused()) return false;
    const MoveLine& moveLine = mMoveLines[line];
    return !moveLine.isPaused() && moveLine.mpHead != nullptr;
}

cUnit* sUnit::nextAfter(const cUnit* unit, u32 line, cUnit* readBefore) {
    return unit->getMoveLine() == line ? unit->getNext() : readBefore;
}

void sUnit::fileLineJob(sMain& main, void (*callback)(void*, u32), cUnit* unit, u32 line, cUnit*& walkEnd) {
    if (main.getParallelJobCount() >= sMain::JOB_LIST_SHORT_CAPACITY) {
        if (walkEnd == nullptr) walkEnd = mMoveLines[line].mpTail;
        main.runParallelJobs(0);
    }
    main.addParallelJob(callback, unit);
}

template <class Handle>
void sUnit::walkLine(u32 line, Handle handle) {
    MoveLine& moveLine = mMoveLines[line];
    cUnit* walkEnd = nullptr;
    cUnit* next = nullptr;
    for (cUnit* unit = moveLine.mpHead; unit != nullptr; unit = next) {
        next = unit->getNext();
        __builtin_prefetch(next);
        const bool last = unit == walkEnd;
        const bool kept = !inMoveGroups(unit) || handle(unit, walkEnd);
        if (last) break;
        if (kept) next = nextAfter(unit, line, next);
    }
}

void sUnit::passAllLines(u32 ring, void (sUnit::*linePass)(u32)) {
    inSyncPointScope(ring, [this, linePass] {
        if (isPaused()) return;
        for (u32 line = 0; line < mMoveLineNum; ++line) (this->*linePass)(line);
    });
}

// ---- Move pass ----

void sUnit::update() { passAllLines(kMoveRing, &sUnit::moveLine); }

void sUnit::moveLine(u32 line) {
    if (!linePasses(line)) return;
    sMain* main = sMain::getInstance();
    const MoveLine& moveLine = mMoveLines[line];
    const bool parallel = moveLine.isParallel() && main != nullptr;
    const f32 dt = moveLine.mDeltaTime * (main != nullptr ? main->mDeltaTime : 1.0f);
    walkLine(line, [&](cUnit* unit, cUnit*& walkEnd) {
        unit->mDeltaTime = dt;
        const u32 state = unit->getBeFlag();
        if (state == cUnit::BE_DELETE_REQUESTED) {
            unit->setBeFlag(cUnit::BE_DELETING);
            removeFromUnitGroups(unit);
        } else if (state == cUnit::BE_DELETING) {
            deleteUnit(unit);
            return false;
        } else {
            bringToLife(unit);
            if (!unit->getMove()) return true;
            if (parallel) {
                fileLineJob(*main, &moveJob, unit, line, walkEnd);
            } else {
                unit->move();
            }
        }
        return true;
    });
    if (parallel) main->runParallelJobs(0);
}

// ---- Post-move and update passes ----

void sUnit::postMoveAll() { passAllLines(kPostMoveRing, &sUnit::postMoveLine); }

void sUnit::postMoveLine(u32 line) { catchUpLine(line, Pass::PostMove); }

void sUnit::updateAll() { passAllLines(kUpdateRing, &sUnit::updateLine); }

void sUnit::updateLine(u32 line) { catchUpLine(line, Pass::Update); }

void sUnit::catchUpLine(u32 line, Pass pass) {
    if (!linePasses(line)) return;
    sMain* main = sMain::getInstance();
    const bool parallel = pass == Pass::Update && mMoveLines[line].isParallel() && main != nullptr;
    walkLine(line, [&](cUnit* unit, cUnit*& walkEnd) {
        if (unit->getBeFlag() == cUnit::BE_NEW) {
            // The unit missed the earlier passes of this frame: it catches up on them.
            bringToLife(unit);
            if (unit->getMove()) unit->move();
            if (pass == Pass::Update && unit->getMove()) unit->postMove();
        }
        if (!unit->getMove()) return true;
        if (pass == Pass::PostMove) {
            unit->postMove();
        } else if (parallel) {
            fileLineJob(*main, &updateJob, unit, line, walkEnd);
        } else {
            unit->update();
        }
        return true;
    });
    if (parallel) main->runParallelJobs(0);
}

// ---- Draw pass ----

bool sUnit::isDrawnIn(const cUnit* unit, const KxUnitDrawView& view, u32 viewBit) const {
    const u32 mode = unit->getDrawMode();
    const u32 filter = view.mModeFilter;
    return isDrawable(unit) && (mode & view.mPassMask) != 0 && (mode & (filter & 0xFFFFu)) == filter >> 16 &&
           (unit->getDrawView() & viewBit) != 0;
}

void sUnit::draw(cDraw& context) {
    inSyncPointScope(kDrawRing, [&] {
        // Only the draw layer makes contexts, so it has filled the hooks.
        if (!mDrawContextsBuilt) return;
        const KxUnitDrawView view = kxUnitDrawHooks.viewOf(context);
        const u32 viewBit = view.mViewportNumber < 32 ? 1u << view.mViewportNumber : 0u;
        sMain* main = sMain::getInstance();
        u32 threads = main != nullptr ? main->getCurrentJobThreadNum() : 1;
        if (threads > DRAW_CONTEXT_COUNT) threads = DRAW_CONTEXT_COUNT;
        if (cSystem::isParallel() || threads <= 1) {
            drawSerial(context, view, viewBit);
        } else {
            drawParallel(context, view, viewBit, *main, threads);
        }
    });
}

void sUnit::drawSerial(cDraw& context, const KxUnitDrawView& view, u32 viewBit) {
    kxUnitDrawHooks.beginPass(context, nullptr, 0);
    for (u32 line = 0; line < mMoveLineNum; ++line) {
        if (!mMoveLines[line].isDrawn()) continue;
        cUnit* next = nullptr;
        for (cUnit* unit = mMoveLines[line].mpHead; unit != nullptr; unit = next) {
            next = unit->getNext();
            if (isDrawnIn(unit, view, viewBit)) unit->draw(context);
        }
    }
    kxUnitDrawHooks.endPass(context, nullptr, 0);
}

void sUnit::drawParallel(cDraw& context, const KxUnitDrawView& view, u32 viewBit, sMain& main, u32 threads) {
    kxUnitDrawHooks.beginPass(context, mDrawContexts, threads);
    for (u32 k = 0; k < threads; ++k) main.getWorkerRecord(k).mpThreadContext = &getDrawContext(k);
    // A view with more units than the job list holds runs in several
    // batches: addParallelJob runs the batch so far when the list is full.
    for (u32 line = 0; line < mMoveLineNum; ++line) {
        if (!mMoveLines[line].isDrawn()) continue;
        for (cUnit* unit = mMoveLines[line].mpHead; unit != nullptr; unit = unit->getNext()) {
            if (isDrawnIn(unit, view, viewBit)) main.addParallelJob(&drawJob, unit);
        }
    }
    main.runParallelJobs(1);
    kxUnitDrawHooks.endPass(context, mDrawContexts, threads);
}

// ---- Draw-command caches ----

void sUnit::updateDrawCommandCache() {
    if (mCacheState) rebuildDrawCommandCaches();
    if (mDrawCommandCacheEnable == mCacheState) return;
    mCacheState = mDrawCommandCacheEnable;
    if (mCacheState) {
        rebuildDrawCommandCaches();
    } else {
        flushDrawCommandCache();
    }
}

bool sUnit::hasDrawCommandCache(cUnit* unit) {
    const KxUnitCacheHooks& hooks = kxUnitCacheHooks;
    return hooks.isInstalled() && (unit->getClassUnitGroup() & hooks.mModelClassGroup) != 0 &&
           unit->isKindOf(hooks.mpModelClass);
}

void sUnit::rebuildDrawCommandCaches() {
    if (mUnitGroupNum <= MODEL_GROUP) return;
    sMain* main = sMain::getInstance();
    const KxArray& models = mUnitGroups[MODEL_GROUP].mUnits;
    for (u32 i = 0; i < models.getLength(); ++i) {
        cUnit* unit = static_cast<cUnit*>(models.get(i));
        // Only a model unit has a cache, whatever group bits another class claims.
        if (!hasDrawCommandCache(unit)) continue;
        if (main != nullptr) {
            main->addParallelJob(&rebuildCacheJob, unit);
        } else {
            kxUnitCacheHooks.rebuild(unit);
        }
    }
    if (main != nullptr) main->runParallelJobs(0);
}

void sUnit::flushDrawCommandCache() {
    const KxUnitCacheHooks& hooks = kxUnitCacheHooks;
    if (!hooks.isInstalled()) return;
    for (u32 line = 0; line < mMoveLineNum; ++line) {
        for (cUnit* unit = mMoveLines[line].mpHead; unit != nullptr; unit = unit->getNext()) {
            if (unit->isKindOf(hooks.mpModelClass)) hooks.flush(unit);
        }
    }
}
