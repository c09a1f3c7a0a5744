#pragma once
// A scene fixture whose units are made alive, drawn and shown in viewport 0,
// with readers of the draw context's light, fog and wind blocks: the scene's
// per-draw lookups over the light, fog, tone-map and wind units.
#include <cstring>
#include <memory>
#include <vector>

#include "app/unit/cUnit.h"
#include "geometry/shape/KxShapeValues.h"
#include "render/scene/SceneFixture.h"

// Units made alive, drawn and shown in viewport 0.
template <class T>
inline T* place(T* unit) {
    unit->setBeFlag(cUnit::BE_ALIVE);
    unit->setDraw(true);
    unit->setShown(true);
    unit->setDrawView(1);
    return unit;
}

struct UnitDelete {
    void operator()(cUnit* unit) const { kxDelete(unit); }
};

class SceneLookupTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        mDraw.setViewportNumber(0);
    }
    void TearDown() override {
        mUnits.clear();
        SceneFixture::TearDown();
    }
    template <class T>
    T* add() {
        mUnits.emplace_back(place(kxNew<T>()));
        return static_cast<T*>(mUnits.back().get());
    }
    std::vector<f32> block(u32 slot, u32 count) const {
        std::vector<f32> out(count, -99.0f);
        if (mDraw.getSlot(slot).mpValue != nullptr) std::memcpy(out.data(), mDraw.getSlot(slot).mpValue, 4 * count);
        return out;
    }
    // The harmonics block evaluated for a normal, per channel, as the model
    // programs do (two thirds of the irradiance form).
    f32 evaluate(u32 channel, KxVector3 n) const {
        const std::vector<f32> b = block(561, 36);
        const f32* a = &b[8 + 4 * channel];
        const f32* q = &b[20 + 4 * channel];
        const f32 e = a[0] * n.x + a[1] * n.y + a[2] * n.z + a[3] + q[0] * n.x * n.y + q[1] * n.y * n.z +
                      q[2] * n.z * n.z + q[3] * n.z * n.x + b[32 + channel] * (n.x * n.x - n.y * n.y);
        return e * (2.0f / 3.0f);
    }
    bool holdsDefault(u32 slot) const {
        return mDraw.getSlot(slot).mpValue == mDraw.getDefault(slot) && mDraw.getSlot(slot).mWord == slot;
    }

    std::vector<std::unique_ptr<cUnit, UnitDelete>> mUnits;
    const KxSphere mSphere{{0.0f, 0.0f, 0.0f}, 1.0f};
};
