#pragma once
// The developers' areas, entered only through the area manager's debug
// actions:
// - aDTICheck: walks the class-record tree once in its loading step; it
//   stands on nothing, so entering it replaces the whole chain.
// - aTest and its test areas, each of which puts one GUI on the screen:
//   aBackLogTest (two back-log lines on its eleventh update),
//   aLoadingIconGUITest (the loading indicator on buttons 3 and 4),
//   aMessageTest, aPageNoGUITest and aParallaxGUITest. Each episode set has
//   its own aTest and copies of the five under the same names and class ids:
//   tell them apart by their records (nQK:: and nVX:: here).
#include "app/area/cArea.h"
#include "app/unit/cUnitRef.h"
#include "game/app/area/aAppArea.h"

class aDTICheck : public cArea {
    KX_DECLARE_CLASS(aDTICheck)

public:
    // Walks the tree without recursion: a deep tree costs no stack.
    bool prepare() override;
    void start() override {}
    void update() override {}
    void finish() override {}

    // The records the last walk visited.
    u32 getVisited() const { return mVisited; }
    // Whether the walk descends into the children of a record of this name.
    static bool descendsInto(const char* name);
    // The records below `root` (not counting it) that the walk visits.
    static u32 walk(const KxDTI* root);

private:
    u32 mVisited = 0;
};

// What both sets' test areas share.
class cTestArea : public aAppArea {
public:
    // The set of the family: 1 VX, 2 QK.
    virtual s32 episodeSet() const = 0;
};

// The test areas of one family, over its own aTest.
template <class Test>
class tBackLogTest : public Test {
public:
    void enter() override;
    void update() override;
    u32 getStep() const { return this->mRno & 0xFFu; }
};

template <class Test>
class tLoadingIconGUITest : public Test {
public:
    bool loadStep() override { return true; }
    void update() override;
    void leave() override;
};

template <class Test>
class tMessageTest : public Test {
public:
    void enter() override;
    void leave() override;
    u16 getStep() const { return mStep; }

private:
    u16 mStep = 0;
};

// Creates the GUI of class `record` on line 15 and keeps it.
template <class Test>
class tGUITest : public Test {
public:
    void enter() override;
    void leave() override;
    cUnit* getGUI() const { return mpGUI.get(); }

protected:
    virtual KxDTI* guiClass() const = 0;

private:
    cUnitRef mpGUI;
};

template <class Test>
class tPageNoGUITest : public tGUITest<Test> {
protected:
    KxDTI* guiClass() const override;
};

template <class Test>
class tParallaxGUITest : public tGUITest<Test> {
protected:
    KxDTI* guiClass() const override;
};

#define KX_TEST_AREA_FAMILY(set)                                                             \
    class aTest : public cTestArea {                                                         \
        KX_DECLARE_CLASS(aTest)                                                              \
                                                                                             \
    public:                                                                                  \
        s32 episodeSet() const override { return set; }                                      \
    };                                                                                       \
    class aBackLogTest : public tBackLogTest<aTest> {                                        \
        KX_DECLARE_CLASS(aBackLogTest)                                                       \
    };                                                                                       \
    class aLoadingIconGUITest : public tLoadingIconGUITest<aTest> {                          \
        KX_DECLARE_CLASS(aLoadingIconGUITest)                                                \
    };                                                                                       \
    class aMessageTest : public tMessageTest<aTest> {                                        \
        KX_DECLARE_CLASS(aMessageTest)                                                       \
    };                                                                                       \
    class aPageNoGUITest : public tPageNoGUITest<aTest> {                                    \
        KX_DECLARE_CLASS(aPageNoGUITest)                                                     \
    };                                                                                       \
    class aParallaxGUITest : public tParallaxGUITest<aTest> {                                \
        KX_DECLARE_CLASS(aParallaxGUITest)                                                   \
    };

namespace nQK {
KX_TEST_AREA_FAMILY(2)
}
namespace nVX {
KX_TEST_AREA_FAMILY(1)
}
#undef KX_TEST_AREA_FAMILY
