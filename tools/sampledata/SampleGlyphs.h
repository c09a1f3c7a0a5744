#pragma once
// The glyphs the sample data's fonts draw their characters beyond ASCII
// with: GNU Unifont's Japanese hex file (Debian package "unifont"), named
// by the build and read once a process. Without it the data set is not
// written, rather than written with unreadable text.
#include <cstdint>
#include <string>
#include <vector>

#include "gui_text/GuiTextFixture.h"

namespace nSampleData {

// The main font's size in pixels, in both languages: a text of another
// size shows its glyphs scaled.
inline constexpr uint32_t kMainFontSize = 20;

// The glyph file the build names.
std::string sampleGlyphFile();

// The file's glyphs, or null with `error` saying what is wrong and where
// the file comes from.
const nGuiTextFixture::GlyphBitmaps* sampleGlyphs(std::string& error);

// nGuiTextFixture::generateFont with the sample glyphs (which the caller
// has made sure of through sampleGlyphs); the codes they lack are kept for
// missingSampleGlyphs.
nGuiTextFixture::GeneratedFont sampleFont(const std::string& baseName, const std::vector<uint32_t>& codes,
                                          uint32_t fontSize, uint32_t pageSize, uint16_t texVersion);

// The codes a sample font asked for and the glyph file lacks, so far in
// this process, sorted.
std::vector<uint32_t> missingSampleGlyphs();

}  // namespace nSampleData
