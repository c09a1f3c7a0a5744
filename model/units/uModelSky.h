#pragma once
// uModelSky: a model without joints drawn with a fog variant of its own,
// fed with two rates that scale and offset the fog. It also carries two
// base maps and a blend value between them, stored with the unit; no
// drawing step reads them.
#include "model/draw/uBaseModel.h"

class cResource;

class uModelSky : public uBaseModel {
    KX_DECLARE_CLASS(uModelSky)

public:
    static constexpr u32 BASE_MAP_NUM = 2;

    uModelSky() = default;
    // Releases both base maps.
    ~uModelSky() override;

    void buildPropertyList(KxPropertyList& list) override;
    // The base's draw with the fog state at the sky variant and the rates in
    // block 0x22a; the fog state is put back afterwards (slot 11).
    void draw(cDraw& ctx) override;
    void updateWorldMatrix() override { uBaseModel::updateWorldMatrix(); }

    cResource* getBaseMap(u32 index) const { return index < BASE_MAP_NUM ? mpBaseMap[index] : nullptr; }
    // Holds `map` (a counted reference) in slot `index`; nothing past the slots.
    void setBaseMap(cResource* map, u32 index);

    f32 mLerp = 0.0f;
    f32 mFogMulRate = 1.0f;
    f32 mFogAddRate = 1.0f;

private:
    u32 getBaseMapCount() const { return BASE_MAP_NUM; }

    cResource* mpBaseMap[BASE_MAP_NUM] = {};
};
