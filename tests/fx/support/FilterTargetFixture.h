#pragma once
// The root package's headless render system with a 1280 x 720 screen, for
// the filters' target-size tests, and the sizes of a texture that may be
// missing.
#include <gtest/gtest.h>

#include "render/objects/DrawTexture.h"
#include "render/support/RootPackageRender.h"

class FilterTargetTest : public RootPackageRender {
protected:
    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mScreenSize[0] = 1280;
        render().mScreenSize[1] = 720;
    }
};

inline u32 widthOf(const nDraw::Texture* t) { return t != nullptr ? t->getWidth() : 0; }
inline u32 heightOf(const nDraw::Texture* t) { return t != nullptr ? t->getHeight() : 0; }
