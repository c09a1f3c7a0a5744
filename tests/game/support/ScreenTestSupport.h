#pragma once
// What the screen-effect tests share: the systems the faders, filters and
// effects reach, a frame step of the unit manager, and a primitive system
// whose recorded quads can be read back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/unit/cUnitRef.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppSystems.h"
#include "game/app/sLauncher.h"
#include "game/scenario/sScenario.h"
#include "game/scenario/QKScenario.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"

namespace nScreenTest {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

// The game systems of the screen effects; the unit manager goes last.
class ScreenSystems {
public:
    ScreenSystems() { mpScenario->setScene(nullptr); }
    void setEpisodeSet(s32 set) { mpLauncher->changeEpisodeSet(set); }
    // One frame of units: references checked, then the move pass.
    void step(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            cUnitRefList::getInstance().update();
            mpUnit->update();
        }
    }

    Owned<sAppUnit> mpUnit{kxNew<sAppUnit>()};
    Owned<sLauncher> mpLauncher{kxNew<sLauncher>()};
    Owned<sAppFlag> mpFlag{kxNew<sAppFlag>()};
    Owned<sScenario> mpScenario{kxNew<nQK::sScenario>()};
    Owned<sAppVibration> mpVibration{kxNew<sAppVibration>()};
    Owned<sAppEffect> mpEffect{kxNew<sAppEffect>()};
    Owned<sAppFilter> mpFilter{kxNew<sAppFilter>()};
    Owned<sAppFade> mpFade{kxNew<sAppFade>()};
};

// One recorded quad: its state word, sort key and four vertices.
struct Quad {
    u64 mStateWord;
    u32 mKey;
    u32 mVertexCount;
    u32 mColor[4];
    f32 mPos[4][3];
    u32 mTexel[4];
    u32 mConstant;
    f32 mTexCoord[4][2];
};

// A primitive system over one draw context with an open tag group.
class PrimitiveCapture {
public:
    explicit PrimitiveCapture(u32 vertexBytes = 0x40000) : mSystem(vertexBytes, 0x40000) { begin(); }
    ~PrimitiveCapture() { mSystem.endContexts(mDraw, nullptr, 0); }
    // A fresh frame: the earlier group closed and a new one opened.
    void begin() {
        mSystem.beginFrame();
        mSystem.beginContexts(mDraw, nullptr, 0, 1);
    }
    void nextFrame() {
        mSystem.endContexts(mDraw, nullptr, 0);
        begin();
    }
    std::vector<Quad> quads() const {
        std::vector<Quad> out;
        cPrim* prim = mSystem.getContext(0);
        for (u32 i = 0; i < prim->currentCount(); ++i) {
            const nPrim::TagEntry& entry = *prim->currentItems()[i].mpEntry;
            Quad quad{entry.mStateWord, entry.mSortKey, entry.mVertexCount, {}, {}, {}, 0, {}};
            const u8* vertex = static_cast<const u8*>(entry.mpVertices);
            for (u32 k = 0; k < 4 && k < entry.mVertexCount; ++k, vertex += nPrim::VERTEX_BYTES) {
                std::memcpy(quad.mPos[k], vertex, 12);
                std::memcpy(&quad.mColor[k], vertex + 12, 4);
                std::memcpy(&quad.mTexel[k], vertex + 16, 4);
                std::memcpy(&quad.mConstant, vertex + 20, 4);
                std::memcpy(quad.mTexCoord[k], vertex + 24, 8);
            }
            out.push_back(quad);
        }
        return out;
    }

    sPrimitive mSystem;
    cDraw mDraw;
};

}  // namespace nScreenTest
