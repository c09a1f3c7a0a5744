#pragma once
// The title layer's classes: parameter classes of interpolation, created by
// name and described by their properties, and registered specialisations of
// engine systems that change nothing of their bases. The title's shader
// system (zel::sZelShader) lives with its base, in render/shader.
#include "app/area/sArea.h"
#include "app/resource/sResource.h"
#include "app/unit/sToolBase.h"

namespace zel {

namespace interpolate::operation {

class linear : public KxObject {
    KX_DECLARE_CLASS(linear)

public:
    void buildPropertyList(KxPropertyList& list) override;
    f32 mAdd = 1.0f;
};

class divide : public KxObject {
    KX_DECLARE_CLASS(divide)

public:
    void buildPropertyList(KxPropertyList& list) override;
    f32 mStart = 1.0f;
    f32 mEnd = 1.0f;
    f32 mTimer = 0.0f;
};

class timer : public KxObject {
    KX_DECLARE_CLASS(timer)

public:
    void buildPropertyList(KxPropertyList& list) override;
    f32 mTimer = 0.0f;
};

}  // namespace interpolate::operation

namespace system {

class sZelArea : public sArea {
    KX_DECLARE_CLASS(sZelArea)
};

}  // namespace system

class sZelResource : public sResource {
    KX_DECLARE_CLASS(sZelResource)

public:
    static constexpr u32 RING_SIZE = 0x100000;

    sZelResource() : sResource(RING_SIZE) {}
    void update() override {}
    void buildDebugMenu(KxPropertyList&) override {}
    void addPosition(const KxVector3&, const KxVector3&) override {}
};

class sZelTool : public sTool {
    KX_DECLARE_CLASS(sZelTool)
};

}  // namespace zel

class sMobileSkeletonTool : public sTool {
    KX_DECLARE_CLASS(sMobileSkeletonTool)
};
