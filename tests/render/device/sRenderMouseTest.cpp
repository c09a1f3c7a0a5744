// The mouse with the render system's stand-in as its display: the cursor
// mapped through the present rectangle into screen coordinates.
#include "app/input/MouseFixture.h"
#include "render/device/sRender.h"

namespace {

TEST_F(sMouseTest, TheCursorIsMappedThroughThePresentRectangleIntoScreenCoordinates) {
    struct Case {
        const char* mName;
        s32 mMode;
        s32 mPresent[4];
        s32 mScreen[2];
        s32 mBackBuffer[2];
        s32 mCursor[2];
        s32 mExpected[2];
    };
    const Case cases[] = {
        {"scaled up", 0, {0, 0, 1280, 720}, {1920, 1080}, {1280, 720}, {640, 360}, {960, 540}},
        {"zero width", 0, {0, 0, 0, 720}, {1920, 1080}, {1280, 720}, {640, 360}, {640, 360}},
        {"zero height", 0, {0, 0, 1280, 0}, {1920, 1080}, {1280, 720}, {641, 359}, {641, 359}},
        {"letter-boxed", 0, {160, 0, 1120, 720}, {1280, 720}, {1280, 720}, {640, 360}, {640, 360}},
        {"left of the picture", 0, {160, 0, 1120, 720}, {1280, 720}, {1280, 720}, {80, 0}, {-106, 0}},
        {"full screen takes the screen size", 2, {0, 0, 1920, 1080}, {1920, 1080}, {1280, 720}, {640, 360},
         {426, 240}},
    };
    MousePtr mouse = make();
    for (const Case& c : cases) {
        sRender render;
        render.setScreenMode(c.mMode);
        render.present();
        for (int i = 0; i < 4; ++i) render.mPresentRect[i] = c.mPresent[i];
        for (int i = 0; i < 2; ++i) render.mScreenSize[i] = c.mScreen[i];
        for (int i = 0; i < 2; ++i) render.mBackBufferSize[i] = c.mBackBuffer[i];
        cursorAt(c.mCursor[0], c.mCursor[1]);
        mouse->update();
        EXPECT_EQ(mouse->getState().x, c.mExpected[0]) << c.mName;
        EXPECT_EQ(mouse->getState().y, c.mExpected[1]) << c.mName;
    }
    cursorAt(17, 23);
    mouse->update();
    EXPECT_EQ(mouse->getState().x, 17) << "no render device: the client coordinates";
    EXPECT_EQ(mouse->getState().y, 23);
}

}  // namespace
