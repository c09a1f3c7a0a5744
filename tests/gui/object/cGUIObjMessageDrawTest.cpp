// A message object's glyph vertices in the GUI system's shared buffers, on
// the headless device: the colours of characters and icons under each
// IconColorType, and a text colour change that writes the vertices again.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gui/draw/GUIDraw.h"
#include "gui/font/rGUIIconInfo.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/support/TextTestSupport.h"
#include "render/support/HeadlessRender.h"

namespace {

struct Vertex {
    f32 x, y, z;
    u32 colour;
    f32 u, v;
};
static_assert(sizeof(Vertex) == 24);

class MessageDrawTest : public HeadlessRender {
protected:
    // Draws `text` without a draw context and returns the vertices of its base pass.
    std::vector<Vertex> drawnVertices(sGUI& gui, cGUIObjMessage& text) {
        nGUI::Draw draw;
        gui.prepareFrame();
        text.draw(draw);
        std::vector<Vertex> out;
        const sGUI::Range& range = text.getPass(0).mVertices;
        const u8* base = static_cast<const u8*>(gui.getLockedVertices());
        if (base != nullptr && range.isAllocated()) {
            out.resize(range.getSize() / sizeof(Vertex));
            std::memcpy(out.data(), base + range.mOffset, out.size() * sizeof(Vertex));
        }
        gui.finishFrame();
        return out;
    }
};

TEST_F(MessageDrawTest, IconColourTypesAndTextColours) {
    ScopedGUI<TextTestGUI> gui(sGUI::Settings{4096, 0x4000, 0x4000, 1});
    LoadedResource<rGUIFont> font(nGuiTextFixture::writeGfd(layoutFont({'A', 'B'})));
    LoadedResource<rGUIIconInfo> icons(nGuiTextFixture::writeGii({{"DOT", 'B'}}));
    ASSERT_TRUE(font.ok);
    ASSERT_TRUE(icons.ok);
    gui->setFontSlot(font.resource, 0);
    gui->setIconInfo(icons.resource);
    gui->setIconFont(font.resource);

    constexpr u32 kText = 0x80402010;
    struct Case {
        u32 type;
        u32 icon;  // the icon's vertex colour
    };
    const Case cases[] = {{0, 0xFFFFFFFF}, {1, 0x80FFFFFF}, {2, kText}, {3, 0x00000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        cGUIObjMessage* text = kxNew<cGUIObjMessage>();
        text->setSize({200, 40});
        text->setFontSize(KxSize{20, 20});
        text->setColor(kText);
        text->setIconColorType(c.type);
        text->setText("A<ICON DOT>");
        ASSERT_TRUE(text->hasText());
        const std::vector<Vertex> vertices = drawnVertices(*gui.gui, *text);
        ASSERT_EQ(vertices.size(), 8u) << "one quad for the character, one for the icon";
        for (u32 i = 0; i < 4; ++i) {
            EXPECT_EQ(vertices[i].colour, kText) << "the character, vertex " << i;
            EXPECT_EQ(vertices[4 + i].colour, c.icon) << "the icon, vertex " << i;
        }
        if (c.type == 3) {
            // A colour change is written into the next buffer set's copy; icons stay transparent.
            text->setColor(0xFF00FF00);
            const std::vector<Vertex> again = drawnVertices(*gui.gui, *text);
            ASSERT_EQ(again.size(), 8u);
            EXPECT_EQ(again[0].colour, 0xFF00FF00u);
            EXPECT_EQ(again[4].colour, 0u);
        }
        kxDelete(text);
    }
    gui->setIconFont(nullptr);
    gui->setIconInfo(nullptr);
    gui->setFontSlot(nullptr, 0);
}

}  // namespace
