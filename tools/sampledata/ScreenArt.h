#pragma once
// The sample screens' pictures, drawn by code: panels and buttons (rounded
// boxes with a border and a vertical gradient), place backdrops (sky and
// floor over simple shapes in the place's colour) and speaker silhouettes.
// Texels are RGBA bytes, rows from the top; colours are KxColor words (red
// in the low byte, alpha in the high one).
#include <cstdint>
#include <string>
#include <vector>

#include "gui_text/GuiTextFixture.h"

namespace nSampleData {

struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> texels;
};

struct PanelStyle {
    uint32_t top = 0xFFFFFFFFu, bottom = 0xFFB0B0B0u, border = 0xFF404040u;
    uint32_t radius = 10, borderWidth = 3;
};
// A box filling the picture: corners rounded by `radius` (transparent
// outside), the border inside the edge, the fill shading from top to bottom.
Picture panelPicture(uint32_t width, uint32_t height, const PanelStyle& style);

// A place's backdrop: a sky shading to the horizon, a floor, a building's
// blocks and a sun in `colour`.
Picture backdropPicture(uint32_t width, uint32_t height, uint32_t colour);

// A speaker's silhouette (head and shoulders) in `colour` on transparency.
Picture silhouettePicture(uint32_t width, uint32_t height, uint32_t colour);

// A speaker's portrait, `size` texels square: head and shoulders with a
// face in `colour` inside a framed backdrop shading from its colour.
Picture portraitPicture(uint32_t size, uint32_t colour);

// Writes UTF-8 `text` with the generated font's glyph images onto the
// picture, its first line's top left at (x, y), in `colour` by the glyphs'
// coverage; characters the font lacks are skipped.
void drawText(Picture& picture, const nGuiTextFixture::GeneratedFont& font, const std::string& text, int x, int y,
              uint32_t colour);

// A backdrop with `lines` (UTF-8, at most two) written on a dark band at its foot.
Picture namedBackdrop(uint32_t width, uint32_t height, uint32_t colour, const std::vector<std::string>& lines);

// A silhouette with `name` under it, on a dark plate.
Picture namedSilhouette(uint32_t width, uint32_t height, uint32_t colour, const std::string& name);

// A plate of `width` x `height` (the panel's style) with `text` on it, left-aligned.
Picture namedPlate(uint32_t width, uint32_t height, const PanelStyle& style, const std::string& text);

// The next-page icon: a triangle pointing down in `colour`, edged darker.
Picture nextIconPicture(uint32_t size, uint32_t colour);

// The picture as a "tex" file of version `version`.
std::vector<uint8_t> textureOf(const Picture& picture, uint16_t version);

}  // namespace nSampleData
