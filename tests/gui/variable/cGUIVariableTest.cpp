#include "gui/variable/cGUIVariable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/property/KxPropertyList.h"

namespace {

template <class T>
struct Owned {
    T* p = kxNew<T>();
    ~Owned() { kxDelete(p); }
    T* operator->() { return p; }
};

TEST(cGUIVariableTest, IntegersClampOrWrapOnceAndFlagChanges) {
    struct Case {
        bool loop;
        s32 start;
        s32 candidate;
        s32 stored;
    };
    const Case cases[] = {{true, 0, 12, 2}, {true, 0, 25, 15}, {true, 5, -3, 7}, {true, 5, -20, -10},
                          {false, 5, 12, 9}, {false, 5, -3, 0}};
    for (const Case& c : cases) {
        Owned<cGUIVarInt> v;
        v->MinValue = 0;
        v->MaxValue = 9;
        v->setLoopValue(c.loop);
        v->Value = c.start;
        v->setValue(c.candidate, false);
        EXPECT_EQ(v->Value, c.stored) << c.candidate;
        EXPECT_EQ(v->OldValue, c.start) << c.candidate;
        EXPECT_TRUE(v->isChanged()) << c.candidate;
    }

    Owned<cGUIVarInt> v;
    v->MaxValue = 9;
    v->setLoopValue(true);
    v->Value = 9;
    v->increment();
    EXPECT_EQ(v->Value, 0);
    EXPECT_EQ(v->OldValue, 9);
    EXPECT_TRUE(v->isChanged());
    v->clearChanged();
    v->decrement();
    EXPECT_EQ(v->Value, 9);

    // Without wrapping the end holds and nothing changes.
    v->setLoopValue(false);
    v->clearChanged();
    v->increment();
    EXPECT_EQ(v->Value, 9);
    EXPECT_FALSE(v->isChanged());
    // Forced: a change to the same value.
    v->setValue(9, true);
    EXPECT_TRUE(v->isChanged());
    EXPECT_EQ(v->OldValue, 9);

    // The "Value" property changes the value but not the flag.
    v->clearChanged();
    KxPropertyList list;
    v->buildPropertyList(list);
    list.findByName("Value")->setU32(3);
    EXPECT_EQ(v->Value, 3);
    EXPECT_EQ(v->OldValue, 9);
    EXPECT_FALSE(v->isChanged());
    EXPECT_EQ(list.findByName("Id")->mAttr & KX_PROP_READONLY, KX_PROP_READONLY);
    EXPECT_EQ(list.findByName("OldValue")->mSetter, nullptr);

    // The widest range cannot overflow.
    v->MinValue = static_cast<s32>(0x80000000u);
    v->MaxValue = 0x7FFFFFFF;
    v->setLoopValue(true);
    v->Value = 0x7FFFFFFF;
    v->increment();
    EXPECT_EQ(v->Value, static_cast<s32>(0x80000000u));
}

TEST(cGUIVariableTest, FloatsTruncateTowardZeroAndCountNaNAsAChange) {
    Owned<cGUIVarFloat> f;
    f->MinValue = -10.0f;
    f->MaxValue = 10.0f;
    for (auto [value, integer] : {std::pair{2.7f, 2}, std::pair{-2.7f, -2}}) {
        f->setValue(value, false);
        EXPECT_EQ(f->getIntegerValue(), integer) << value;
    }
    f->clearChanged();
    f->setValue(NAN, false);
    EXPECT_TRUE(f->isChanged());
    EXPECT_EQ(f->getIntegerValue(), 0);
    EXPECT_EQ(f->getEventCaptions(), nullptr);
    EXPECT_EQ(f->MaxValue, 10.0f);
    EXPECT_EQ(cGUIVarFloat().MaxValue, 100000.0f);
}

TEST(cGUIVariableTest, IntegerEventsAndTheirCaptions) {
    Owned<cGUIVarInt> v;
    EXPECT_EQ(v->mId, 0xFFFFFFFFu);
    EXPECT_EQ(v->MaxValue, 100000);
    KxPropertyList events;
    v->buildEventList(events);
    ASSERT_EQ(events.count(), 2u);
    EXPECT_STREQ(events.get(0)->mName, "increment");
    events.findByName("increment")->mEvent(v.p, 0);
    events.findByName("increment")->mEvent(v.p, 0);
    events.findByName("decrement")->mEvent(v.p, 0);
    EXPECT_EQ(v->Value, 1);
    const char* const* captions = v->getEventCaptions();
    ASSERT_NE(captions, nullptr);
    const unsigned char plus[] = {0x8C, 0xBB, 0x8D, 0xDD, 0x82, 0xCC, 0x92, 0x6C, 0x82, 0xF0,
                                  0x81, 0x7B, 0x82, 0x50, 0x82, 0xB7, 0x82, 0xE9, 0};
    EXPECT_EQ(std::memcmp(captions[0], plus, sizeof(plus)), 0);
    EXPECT_EQ(static_cast<u8>(captions[1][11]), 0x7C);
    EXPECT_EQ(std::strlen(captions[1]), 18u);
}

}  // namespace
