#include "gui/param/GUIParam.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gui/support/GUITestClasses.h"
#include "gui/support/LayoutLoad.h"

namespace {

using namespace nGuiLayoutFixture;

// A layout whose one object's set holds `keyed`, loaded and bound.
struct KeyedFixture {
    explicit KeyedFixture(std::vector<Param> keyed)
        : loaded(singleObjectLayout("cTestGUIObj", {}, std::move(keyed))), object(kxNew<cTestGUIObj>()) {}
    ~KeyedFixture() { kxDelete(object); }
    // Evaluates keyed record `index` on a fresh slot.
    void evaluate(u32 index, f32 frame, f32 previous, bool force = false) {
        nGUI::KeyedSlot slot{&loaded.header().mpKeyed[index], 0, object};
        nGUI::evaluateKeyedParam(frame, previous, &slot, force);
    }
    ScopedGUI<> gui;
    LoadedLayout loaded;
    cTestGUIObj* object;
};

TEST(GUIParamTest, KeyedIntegersAndFloatsInterpolateByKind) {
    Param count = keyedInt("Count", {{0, 0}, {2, 3}}, 3);
    Param stepped = keyedInt("Count", {{0, 10}, {4, 0}}, 1);  // v + (trunc(t) - f)
    Param spline = keyedFloat("PosX", {{0, 0.0f}, {10, 10.0f}, {20, 40.0f}}, 5);
    Param eased = keyedFloat("PosX", {{0, 0.0f}, {10, 100.0f}}, 6);
    Param curveless = keyedInt("Count", {{0, 5}, {10, 9}}, 8);  // integers: nothing
    for (Key& key : curveless.keys) key.curve = std::array<float, 16>{};
    KeyedFixture f({count, stepped, spline, eased, curveless});
    ASSERT_TRUE(f.loaded.ok);

    f.evaluate(0, 1.0f, 0.0f);
    EXPECT_EQ(f.object->Count, 1);  // 1.5 truncated
    f.evaluate(0, 5.0f, 0.0f);      // past the last key: its value
    EXPECT_EQ(f.object->Count, 3);
    f.evaluate(1, 2.7f, 0.0f);
    EXPECT_EQ(f.object->Count, 12);

    // Catmull-Rom between the first two keys takes key 0 as its outer neighbour.
    f.evaluate(2, 5.0f, 0.0f);
    const f32 s = 0.5f, p0 = 0, p1 = 0, p2 = 10, p3 = 40, m1 = (p2 - p0) / 2, m2 = (p3 - p1) / 2;
    const f32 expected = (2 * p1 - 2 * p2 + m1 + m2) * s * s * s + (3 * p2 - 3 * p1 - 2 * m1 - m2) * s * s + m1 * s + p1;
    EXPECT_FLOAT_EQ(f.object->PosX, expected);
    f.evaluate(3, 5.0f, 0.0f);
    EXPECT_NEAR(f.object->PosX, 100.0f * (std::sin(0.5f * 1.5707964f + 4.712389f) + 1.0f), 1e-4f);

    f.object->Count = -1;
    f.evaluate(4, 5.0f, 0.0f);
    EXPECT_EQ(f.object->Count, -1);
    // A negative frame makes the last key current.
    f.evaluate(0, -1.0f, 0.0f);
    EXPECT_EQ(f.object->Count, 3);
}

TEST(GUIParamTest, VectorsConvertByTheBoundType) {
    Param colour = keyedVector("Color", {{0, {255.0f, 128.9f, 0.0f, 255.0f}}, {9, {0, 0, 0, 0}}}, 0);
    Param point = keyedVector("Pos", {{0, {-2.7f, 3.9f, 0, 0}}, {9, {0, 0, 0, 0}}}, 0);
    Param area = keyedVector("Area", {{0, {0.5f, 1.5f, 2.5f, 3.5f}}, {9, {0, 0, 0, 0}}}, 0);
    KeyedFixture f({colour, point, area});
    ASSERT_TRUE(f.loaded.ok);
    f.evaluate(0, 1.0f, 0.0f);
    EXPECT_EQ(f.object->Color, 0xFF0080FFu);
    f.evaluate(1, 1.0f, 0.0f);
    EXPECT_EQ(f.object->Pos.x, -2);
    EXPECT_EQ(f.object->Pos.y, 3);
    f.evaluate(2, 1.0f, 0.0f);
    EXPECT_EQ(f.object->Area.r, 2.5f);
}

TEST(GUIParamTest, TriggersEventsAndSingleKeys) {
    Param trigger = keyedInt("Count", {{0, 1}, {10, 7}}, 2);
    Param single = keyedFloat("PosX", {{0, 4.0f}}, 0);
    Param fire = typedParam("Fire", 15);
    fire.keys = {{3, 0, {}}};
    Param event = typedParam("Event05", 15);
    event.keys = {{3, 0, {}}};
    Param valued = typedParam("Event05", 12);
    valued.keys = {{3, 0, {}}};
    valued.words = {42};
    KeyedFixture f({trigger, single, fire, event, valued});
    ASSERT_TRUE(f.loaded.ok);

    struct Case {
        f32 frame, previous;
        bool applied;
    };
    for (const Case& c : {Case{10.0f, 9.5f, true}, Case{10.5f, 10.0f, false}, Case{12.0f, 9.0f, true}}) {
        f.object->Count = 0;
        f.evaluate(0, c.frame, c.previous);
        EXPECT_EQ(f.object->Count, c.applied ? 7 : 0) << c.frame << " from " << c.previous;
    }
    f.evaluate(1, 5.0f, 0.0f);
    EXPECT_EQ(f.object->PosX, 0.0f);  // one key: only a forced evaluation applies it
    f.evaluate(1, 5.0f, 0.0f, true);
    EXPECT_EQ(f.object->PosX, 4.0f);
    f.evaluate(2, 5.0f, 0.0f);  // events apply with one key
    EXPECT_EQ(f.object->Fired, 1);
    f.evaluate(3, 5.0f, 0.0f);
    EXPECT_EQ(f.object->LastEvent, 5u);  // the property's own number
    f.evaluate(4, 5.0f, 0.0f);
    EXPECT_EQ(f.object->LastEvent, 42u);
}

TEST(GUIParamTest, StaticParametersReachTheirSettersByType) {
    Param level = intParam("Level", 0x1FF);  // u8: the low byte
    Param visible = typedParam("Visible", 3);
    visible.bools = {3};
    Param byteInline = typedParam("Level", 17);
    byteInline.inlineValue = 0x1234;
    Param inlineInt = typedParam("Count", 18);
    inlineInt.inlineValue = static_cast<u32>(-5);
    Param colourWord = typedParam("Color", 7);
    colourWord.words = {0x11223344};
    Param eventStatic = typedParam("Fire", 15);  // nothing in static lists
    std::vector<Param> statics = {level, textParam("Text", "hello"), visible, vectorParam("Color", {1, 2, 3, 4}),
                                  floatParam("PosX", 2.5f), colourWord, eventStatic, byteInline, inlineInt,
                                  intParam("Unknown", 1)};
    ScopedGUI<> gui;
    LoadedLayout loaded(singleObjectLayout("cTestGUIObj", statics, {}));
    ASSERT_TRUE(loaded.ok);
    cTestGUIObj* object = kxNew<cTestGUIObj>();
    const nGUI::StaticParam* first = loaded.header().mpObjects[0].mpStatic;
    for (u32 i = 0; i < statics.size(); ++i) {
        nGUI::applyStaticParam(object, &first[i]);
        switch (i) {
        case 0: EXPECT_EQ(object->Level, 0xFF); break;
        case 1: EXPECT_STREQ(object->Text.text(), "hello"); break;
        case 2: EXPECT_TRUE(object->Visible); break;
        case 3: EXPECT_EQ(object->Color, 0x04030201u); break;
        case 4: EXPECT_EQ(object->PosX, 2.5f); break;
        case 5: EXPECT_EQ(object->Color, 0x11223344u); break;
        case 6: EXPECT_EQ(object->Fired, 0); break;
        case 7: EXPECT_EQ(object->Level, 0x34); break;
        case 8: EXPECT_EQ(object->Count, -5); break;
        default: EXPECT_EQ(first[i].mpProperty, nullptr); break;
        }
    }
    kxDelete(object);
}

}  // namespace
