#include "gui/system/sGUI.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/property/KxPropertyList.h"
#include "gui/support/GUITestClasses.h"
#include "render/objects/DrawTexture.h"

namespace {

using Range = sGUI::Range;

TEST(sGUITest, TagPoolTakesZeroedTagsAndRefusesWhatItCannotGive) {
    ScopedGUI<> gui(sGUI::Settings{16, 1024, 1024, 0});
    nGUI::MTag* one = gui->takeMessageTag(5);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->mKind, 5u);
    EXPECT_EQ(one->mpNext, nullptr);
    EXPECT_EQ(gui->getFreeTagCount(), 15u);

    // 16 asked with 15 free: nothing taken, one empty-pool call.
    EXPECT_EQ(gui->takeMessageTags(16), nullptr);
    EXPECT_EQ(gui->mEmptyCalls, 1);
    EXPECT_EQ(gui->getFreeTagCount(), 15u);
    EXPECT_EQ(gui->takeMessageTags(0), nullptr);
    EXPECT_EQ(gui->mEmptyCalls, 1);

    nGUI::MTag* list = gui->takeMessageTags(15);
    u32 linked = 0;
    for (nGUI::MTag* tag = list; tag != nullptr; tag = tag->mpNext) {
        EXPECT_EQ(tag->mKind, 0u);
        ++linked;
    }
    EXPECT_EQ(linked, 15u);
    EXPECT_EQ(gui->takeMessageTag(1), nullptr);
    EXPECT_EQ(gui->mEmptyCalls, 2);

    // Only kind-23 tags hand their payload back.
    int payload = 0;
    list->mKind = nGUI::MTag::KIND_COMMAND | 0x100;
    list->setPayload(&payload);
    list->mpNext->mKind = 2;
    list->mpNext->setPayload(&linked);
    gui->releaseMessageTags(&list);
    EXPECT_EQ(list, nullptr);
    ASSERT_EQ(gui->mPayloads.size(), 1u);
    EXPECT_EQ(gui->mPayloads[0], &payload);
    gui->releaseMessageTag(one);
    gui->releaseMessageTag(nullptr);
    EXPECT_EQ(gui->getFreeTagCount(), 16u);
}

TEST(sGUITest, RangesAreFirstFitAndMarkTheSpaceBehindThem) {
    ScopedGUI<> gui(sGUI::Settings{4, 1024, 1024, 0});
    Range a, b, c, d;
    ASSERT_TRUE(gui->allocVertexRange(&a, 100));
    ASSERT_TRUE(gui->allocVertexRange(&b, 200));
    ASSERT_TRUE(gui->allocVertexRange(&c, 300));
    EXPECT_EQ(a.mOffset, 0u);
    EXPECT_EQ(b.mOffset, 100u);
    EXPECT_EQ(c.mOffset, 300u);
    EXPECT_EQ(gui->getVBBlankSize(), 424u);
    EXPECT_NE(c.mWord & Range::FREE_AFTER, 0u);  // 424 bytes up to the end

    // Exactly the freed gap: no space left behind; one byte less: some.
    gui->freeVertexRange(&b);
    EXPECT_FALSE(b.isAllocated());
    for (u32 size : {200u, 199u}) {
        ASSERT_TRUE(gui->allocVertexRange(&d, size)) << size;
        EXPECT_EQ(d.mOffset, 100u) << size;
        EXPECT_EQ((d.mWord & Range::FREE_AFTER) != 0, size == 199u) << size;
        EXPECT_EQ(d.getSetMask(), 7u);
        gui->freeVertexRange(&d);
    }

    // The same size again keeps the offset and re-stamps the sets.
    a.mWord &= ~Range::SET_MASK;
    ASSERT_TRUE(gui->allocVertexRange(&a, 100));
    EXPECT_EQ(a.mOffset, 0u);
    EXPECT_EQ(a.getSetMask(), 7u);

    // Sizes the word cannot hold, and a full buffer, change nothing.
    Range e;
    for (u32 size : {0u, 0x7FFFFFu, 0x800000u, 1000u}) EXPECT_FALSE(gui->allocVertexRange(&e, size)) << size;
    EXPECT_FALSE(e.isAllocated());
    EXPECT_EQ(gui->getVBBlankSize(), 624u);
    gui->freeVertexRange(&e);  // not allocated: nothing
    EXPECT_EQ(gui->getVBBlankSize(), 624u);

    // The index list is separate.
    Range i;
    ASSERT_TRUE(gui->allocIndexRange(&i, 1024));
    EXPECT_EQ(i.mOffset, 0u);
    EXPECT_EQ(i.mWord & Range::FREE_AFTER, 0u);
    EXPECT_EQ(gui->getIBBlankSize(), 0u);
}

TEST(sGUITest, CompactionMovesRangesDownUnlessPinned) {
    ScopedGUI<> gui(sGUI::Settings{4, 1024, 1024, 0});
    Range a, b, c, d;
    for (Range* r : {&a, &b, &c, &d}) ASSERT_TRUE(gui->allocVertexRange(r, 100));
    gui->freeVertexRange(&a);  // gap 0-100 in front of b
    gui->freeVertexRange(&c);  // gap 200-300 in front of d
    b.mWord |= Range::PINNED;
    for (Range* r : {&b, &d}) r->mWord &= ~Range::SET_MASK;
    const u32 blank = gui->getVBBlankSize();
    gui->compactRanges(gui->getVertexRangeHead());
    EXPECT_EQ(b.mOffset, 100u);  // pinned: it and the gap in front stay
    EXPECT_EQ(b.getSetMask(), 0u);
    EXPECT_NE(gui->getVertexRangeHead()->mWord & Range::FREE_AFTER, 0u);
    EXPECT_EQ(d.mOffset, 200u);  // moved down over the gap
    EXPECT_EQ(d.getSetMask(), 7u);
    EXPECT_EQ(b.mWord & Range::FREE_AFTER, 0u);
    EXPECT_NE(d.mWord & Range::FREE_AFTER, 0u);
    EXPECT_EQ(gui->getVBBlankSize(), blank);

    // Through the "Compaction" event and the frame: the next frame compacts
    // the index list too, and the sets rotate.
    Range x, y;
    ASSERT_TRUE(gui->allocIndexRange(&x, 10));
    ASSERT_TRUE(gui->allocIndexRange(&y, 10));
    gui->freeIndexRange(&x);
    KxPropertyList list;
    gui->buildPropertyList(list);
    list.findByName("Compaction")->mEvent(gui.gui, 0);
    EXPECT_NE(gui->getFlags() & sGUI::FLAG_COMPACTION, 0u);
    const u32 set = gui->getCurrentSet();
    gui->prepareFrame();
    gui->finishFrame();
    EXPECT_EQ(y.mOffset, 0u);
    EXPECT_EQ(gui->getFlags() & sGUI::FLAG_COMPACTION, 0u);
    EXPECT_EQ(gui->getCurrentSet(), (set + 1) % 3);
    EXPECT_EQ(gui->getCurrentSetBit(), 1u << gui->getCurrentSet());
}

TEST(sGUITest, PathsGetTheLanguageAndPlatformOfTheirTokens) {
    ScopedGUI<> gui;
    KxPropertyList list;
    gui->buildPropertyList(list);
    KxProperty* language = list.findByName("Language");
    ASSERT_NE(language, nullptr);
    language->setU32(1);
    language->mIndex = 1;
    language->setU32(22);  // ignored
    EXPECT_EQ(gui->getLanguage(0), 1u);
    EXPECT_EQ(gui->getLanguage(1), 0u);

    struct Case {
        const char* path;
        const char* language;
        const char* platform;
    };
    const Case cases[] = {
        {"msg_jpn\\title_jpn.gmd", "msg_eng\\title_eng.gmd", "msg_jpn\\title_jpn.gmd"},
        {"jpn01", "eng01", "jpn01"},
        {"jpnx\\jp\\ita", "jpnx\\jp\\eng", "jpnx\\jp\\ita"},
        {"tex_ps3\\a_360", "tex_ps3\\a_360", "tex_win\\a_win"},
        {"ps301-wii.n64", "ps301-wii.n64", "ps301-win.win"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        char out[sGUI::PATH_SIZE];
        gui->replaceLanguageCode(out, c.path, 0);
        EXPECT_STREQ(out, c.language) << c.path;
        sGUI::replacePlatformCode(out, c.path);
        EXPECT_STREQ(out, c.platform) << c.path;
    }
    // In place, and cut at 259 characters.
    char path[sGUI::PATH_SIZE] = "a_jpn";
    gui->replaceLanguageCode(path, path, 0);
    EXPECT_STREQ(path, "a_eng");
    const std::string longPath(400, 'x');
    char out[sGUI::PATH_SIZE];
    sGUI::replacePlatformCode(out, longPath.c_str());
    EXPECT_EQ(std::strlen(out), sGUI::PATH_SIZE - 1);
}

TEST(sGUITest, ClassTablesHoldTheSettersOfEveryClassThatCanBeMade) {
    ScopedGUI<> gui;
    const sGUI::ClassEntry* object = sGUI::findClassProperties(gui->getObjectClassTable(), cTestGUIObj::DTI.getId());
    ASSERT_NE(object, nullptr);
    // Markers and read-only properties are left out.
    EXPECT_EQ(object->mPropertyCount, 10u);
    EXPECT_EQ(sGUI::findClassProperty(object, "ReadOnly"), nullptr);
    EXPECT_EQ(sGUI::findClassProperty(object, "group"), nullptr);
    EXPECT_EQ(sGUI::findClassProperty(object, "posx"), nullptr);
    const sGUI::PropertyEntry* posX = sGUI::findClassProperty(object, "PosX");
    ASSERT_NE(posX, nullptr);
    EXPECT_EQ(posX->mType, KX_PROP_TYPE_F32);
    EXPECT_NE(posX->mSetter, nullptr);
    const sGUI::PropertyEntry* event = sGUI::findClassProperty(object, "Event05");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->mType, KX_PROP_TYPE_EVENT32);
    EXPECT_EQ(event->mCount, 5u);
    EXPECT_NE(event->mEvent, nullptr);

    EXPECT_NE(sGUI::findClassProperties(gui->getObjectClassTable(), cTestGUIConcreteObj::DTI.getId()), nullptr);
    for (const KxDTI* absent : {&cTestGUIAbstractObj::DTI, &cTestGUIStandInObj::DTI, &cTestGUIInst::DTI}) {
        EXPECT_EQ(sGUI::findClassProperties(gui->getObjectClassTable(), absent->getId()), nullptr) << absent->getName();
    }
    const sGUI::ClassEntry* instance =
        sGUI::findClassProperties(gui->getInstanceClassTable(), cTestGUIInst::DTI.getId());
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(sGUI::findClassProperty(instance, "Priority"), nullptr);
    EXPECT_EQ(sGUI::findClassProperties(nullptr, cTestGUIInst::DTI.getId()), nullptr);
}

TEST(sGUITest, WrapPointsNamedValuesAndEnumerations) {
    ScopedGUI<> gui;
    ASSERT_EQ(gui->getWrapPoints().getLength(), 3u);
    for (u32 code : {46u, 9u, 32u}) {
        nGUI::WrapPoint* point = gui->findWrapPoint(code);
        ASSERT_NE(point, nullptr) << code;
        EXPECT_TRUE(point->mStartNewLine && point->mValid);
    }
    gui->addWrapPoint(46, false, false);  // the first entry stays
    EXPECT_EQ(gui->getWrapPoints().getLength(), 3u);
    EXPECT_TRUE(gui->findWrapPoint(46)->mValid);
    gui->addWrapPoint(0x3001, true, false);
    ASSERT_NE(gui->findWrapPoint(0x3001), nullptr);
    EXPECT_FALSE(gui->findWrapPoint(0x3001)->mValid);
    EXPECT_EQ(gui->findWrapPoint(65), nullptr);
    nGUI::WrapPoint* fresh = kxNew<nGUI::WrapPoint>();
    EXPECT_EQ(fresh->mCode, 32u);
    EXPECT_TRUE(fresh->mStartNewLine && fresh->mValid);
    kxDelete(fresh);

    const sGUI::NamedValue table[] = {{"icon_a", 7}, {"icon_b", 9}, {nullptr, 0}};
    EXPECT_EQ(gui->findNamedValue(table, "icon_b"), 9u);
    EXPECT_EQ(gui->findNamedValue(table, "icon_c"), 0xFFFFFFFFu);
    EXPECT_EQ(gui->findNamedValue(nullptr, "icon_a"), 0xFFFFFFFFu);

    EXPECT_STREQ(nGUI::getLanguageCode(21), "ptB");
    EXPECT_EQ(nGUI::getLanguageCode(22), nullptr);
    EXPECT_EQ(nGUI::getFrameRate(0), 60.0f);
    EXPECT_EQ(nGUI::getFrameRate(1), 30.0f);
    EXPECT_EQ(nGUI::getFrameRate(2), 60.0f);
}

TEST(sGUITest, SharedResourcesAndStamps) {
    ScopedGUI<> gui;
    // The alpha mask: one texture while referenced.
    nDraw::Texture* mask = gui->acquireAlphaMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(gui->acquireAlphaMask(), mask);
    EXPECT_EQ(mask->getRefCount(), 2);
    gui->releaseAlphaMask();
    EXPECT_EQ(gui->getAlphaMask(), mask);
    gui->releaseAlphaMask();
    EXPECT_EQ(gui->getAlphaMask(), nullptr);
    gui->releaseAlphaMask();

    // Without a path or a resource manager no filter resource comes.
    EXPECT_FALSE(gui->loadFontFilterResource(nullptr));
    EXPECT_FALSE(gui->loadFontFilterResource("gui\\filter"));
    EXPECT_EQ(gui->getFontFilter(1), nullptr);
    gui->setFontSlot(nullptr, 9);  // past the slots: ignored
    EXPECT_EQ(gui->getFontSlot(9), nullptr);

    // A screen change stamps every range of both lists for every set.
    Range v, i;
    ASSERT_TRUE(gui->allocVertexRange(&v, 8));
    ASSERT_TRUE(gui->allocIndexRange(&i, 8));
    v.mWord &= ~Range::SET_MASK;
    i.mWord &= ~Range::SET_MASK;
    gui->restampRanges();
    EXPECT_EQ(v.getSetMask(), 7u);
    EXPECT_EQ(i.getSetMask(), 7u);
}

TEST(sGUITest, TheClassRecordMakesAnEmptyShell) {
    sGUI* shell = kxNew<sGUI>();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->getTagCount(), 0u);
    EXPECT_EQ(shell->takeMessageTag(1), nullptr);
    EXPECT_EQ(shell->getCreatedSetMask(), 0u);
    EXPECT_EQ(shell->getObjectClassTable(), nullptr);
    sGUI::Range range;
    EXPECT_FALSE(shell->allocVertexRange(&range, 16));
    EXPECT_EQ(sGUI::getInstance(), nullptr);
    kxDelete(shell);

    ScopedGUI<> gui;
    EXPECT_EQ(sGUI::getInstance(), gui.gui);
    EXPECT_EQ(gui->getTagCount(), 64u);
    KxPropertyList list;
    gui->buildPropertyList(list);
    EXPECT_EQ(list.findByName("VBBlankSize")->getU32(), 1024u);
    EXPECT_EQ(list.findByName("TempMTagBufferCount")->getU32(), 64u);
    EXPECT_EQ(list.findByName("RubyAlignment")->getU32(), 3u);
    EXPECT_EQ(list.findByName("RubyRatio")->getF32(), 0.5f);
}

}  // namespace
