#include "sound/preset/rSoundEQ.h"
#include "sound/preset/rSoundReverb.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/io/KxMemoryStream.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "sound/preset/SoundPresetFiles.h"

namespace {

template <class T>
struct Owned {
    T* p = kxNew<T>();
    ~Owned() { kxDelete(p); }
    T* operator->() { return p; }
};

template <class T>
bool loadBytes(T* resource, std::vector<u8> bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    return resource->load(stream);
}

TEST(rSoundReverbTest, LoadsRecordsAndFindsThemById) {
    PresetFileBuilder file("REVR", 2, 3, 77);
    file.put(5u).put(-3.0f).put(-1000).put(-100).put(1.5f).put(0.8f).put(-2000).put(0.01f).put(200).put(0.03f);
    file.put(90.0f).put(80.0f).put(4000.0f).put(50.0f).put(10000.0f).put(-200.0f);
    file.record(0xFFFFFFFFu, 15, 0.0f); // no id: loads, cannot be found
    file.record(2u, 15, 1.0f);
    Owned<rSoundReverb> reverb;
    ASSERT_TRUE(loadBytes(reverb.p, file.bytes));
    EXPECT_EQ(reverb->getCount(), 3u);
    EXPECT_EQ(reverb->getHeaderWord(), 77u);
    rSoundReverb::cSoundReverbData* five = reverb->findData(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->mOutputLevel, -3.0f);
    EXPECT_EQ(five->mRoom, -1000);
    EXPECT_EQ(five->mReverb, 200);
    EXPECT_EQ(five->mRoomLF, -200.0f);
    EXPECT_NE(reverb->findData(2), nullptr);
    for (u32 id : {0u, 1u, 3u, 6u, 0xFFFFFFFFu}) EXPECT_EQ(reverb->findData(id), nullptr) << id;

    // The presets come first in the property list, as an array of class values.
    KxPropertyList list;
    reverb->buildPropertyList(list);
    KxProperty* presets = list.first();
    ASSERT_NE(presets, nullptr);
    EXPECT_STREQ(presets->mName, "mReverb");
    EXPECT_EQ(presets->getType(), KX_PROP_TYPE_CLASS);
    EXPECT_EQ(presets->getArrayCount(), 3u);
    EXPECT_EQ(presets->getObject(), five);
    presets->mIndex = 2;
    EXPECT_EQ(presets->getObject(), reverb->findData(2));
    EXPECT_GT(list.count(), 1u); // the resource's own follow

    // Defaults, and a null record changes nothing.
    rSoundReverb::cSoundReverbData* fresh = kxNew<rSoundReverb::cSoundReverbData>();
    fresh->set(nullptr, 9, 1.0f);
    EXPECT_EQ(fresh->mId, 0xFFFFFFFFu);
    EXPECT_EQ(fresh->mOutputLevel, 0.0f);
    EXPECT_EQ(fresh->mRoom, -10000);
    EXPECT_EQ(fresh->mLFreference, 20000.0f);
    kxDelete(fresh);
}

TEST(rSoundReverbTest, BadFilesFail) {
    PresetFileBuilder good("REVR", 2, 1);
    good.record(1u, 15, 0.0f);
    PresetFileBuilder magic("REVX", 2, 1), version("REVR", 1, 1), overlong("REVR", 2, 2);
    magic.record(1u, 15, 0.0f);
    version.record(1u, 15, 0.0f);
    overlong.record(1u, 15, 0.0f); // two records announced, one present
    PresetFileBuilder bigId("REVR", 2, 1);
    bigId.record(0x10000u, 15, 0.0f); // a number table past 65,536 slots
    std::vector<u8> shortHeader(good.bytes.begin(), good.bytes.begin() + 10);
    for (const std::vector<u8>* bytes : {&magic.bytes, &version.bytes, &overlong.bytes, &bigId.bytes, &shortHeader}) {
        Owned<rSoundReverb> reverb;
        EXPECT_FALSE(loadBytes(reverb.p, *bytes));
        EXPECT_EQ(reverb->getCount(), 0u);
    }
    Owned<rSoundReverb> empty;
    EXPECT_FALSE(loadBytes(empty.p, {}));
    Owned<rSoundReverb> reverb;
    EXPECT_TRUE(loadBytes(reverb.p, good.bytes));
}

TEST(rSoundEQTest, LoadsRecordsAndFallsBackToSearch) {
    PresetFileBuilder file("EQUR", 1, 2);
    file.put(3u).put(7u).put(0x9u).put(1u).put(4u);
    for (int i = 0; i < 12; ++i) file.put(static_cast<f32>(i));
    file.record(0x20000u, 16, 0u); // too large for the table: found by search
    Owned<rSoundEQ> eq;
    ASSERT_TRUE(loadBytes(eq.p, file.bytes));
    rSoundEQ::cEQData* three = eq->findData(3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->mCategory, 7u);
    EXPECT_EQ(three->mEnable, 0x9u);
    EXPECT_EQ(three->mHighType, 4u);
    EXPECT_EQ(three->mLowFreq, 0.0f);
    EXPECT_EQ(three->mHighQ, 11.0f);
    EXPECT_NE(eq->findData(0x20000u), nullptr);
    EXPECT_EQ(eq->findData(4), nullptr);

    PresetFileBuilder shortFile("EQUR", 1, 1);
    shortFile.record(1u, 15, 0u); // 64 of 68 bytes
    Owned<rSoundEQ> bad;
    EXPECT_FALSE(loadBytes(bad.p, shortFile.bytes));
    rSoundEQ::cEQData* fresh = kxNew<rSoundEQ::cEQData>();
    EXPECT_EQ(fresh->mLowQ, 0.70710700f);
    EXPECT_EQ(fresh->mMidHighFreq, 1000.0f);
    kxDelete(fresh);
}

} // namespace
