// kx_gui_text_fixture FOLDER: writes the sample message sets ("sample_jpn.gmd",
// "sample_eng.gmd"), a generated font for each language ("font_jpn.gfd",
// "font_eng.gfd", static, with their pages "font_xxx_00.tex" ...), a dynamic
// font whose glyphs are all resident ("font_dynamic.gfd"), an icon table
// ("icons.gii") and a style table ("styles.gst"): fixtures for a person to
// look at and fuzz seeds.
#include <cstdio>
#include <string>
#include <vector>

#include "GuiTextFixture.h"

namespace {

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* out = std::fopen(path.c_str(), "wb");
    const bool written = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out == nullptr || std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "kx_gui_text_fixture: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace nGuiTextFixture;
    if (argc != 2) {
        std::fprintf(stderr, "usage: kx_gui_text_fixture FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    bool ok = true;
    for (const char* language : {"jpn", "eng"}) {
        const MessageSet set = sampleMessages(language);
        ok = ok && writeFile(folder + "sample_" + language + ".gmd", writeGmd(set));
        std::vector<uint32_t> codes = basicCodes();
        for (const std::string& message : set.messages) {
            for (uint32_t code : codesOf(message)) codes.push_back(code);
        }
        const std::string name = std::string("font_") + language;
        const GeneratedFont font = generateFont(name, codes, 20, 256, 0x90A3);
        ok = ok && writeFile(folder + name + ".gfd", writeGfd(font.font));
        for (size_t i = 0; i < font.pages.size(); ++i) {
            char page[32];
            std::snprintf(page, sizeof(page), "_%02zu.tex", i);
            ok = ok && writeFile(folder + name + page, font.pages[i]);
        }
        if (std::string(language) == "eng") {
            ok = ok && writeFile(folder + "font_dynamic.gfd", writeGfd(residentDynamicFont(font)));
        }
    }
    ok = ok && writeFile(folder + "icons.gii", writeGii({{"A", 0x41}, {"OK", 0x3001}}));
    StyleFile styles;
    styles.styles = {{1, std::string("RED"), 0xFF0000FF, {}}, {2, std::string("NAME"), 0xFF40C0FF, {}}, {7, {}, 0, {}}};
    ok = ok && writeFile(folder + "styles.gst", writeGst(styles));
    return ok ? 0 : 1;
}
