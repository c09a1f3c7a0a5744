// Message text layout: a generated two-page text in Japanese and English
// with colour, size, wrap and page tags, analysed and laid out into a
// 400 x 300 box with wrapping at the wrap points (BM_GUITextLayout), against
// a baseline that only decodes the text's UTF-8, looks each character's
// glyph up and sums the advances (BM_GUITextBaseline). Both report
// characters of the text per millisecond; BM_GUITextLayout also reports its
// "ratio" of that rate to the baseline's, measured in the same run (at
// least 0.1 is wanted).
#include <benchmark/benchmark.h>

#include <chrono>
#include <new>
#include <string>
#include <vector>

#include "BenchHeaps.h"
#include "core/io/KxMemoryStream.h"
#include "gui/font/rGUIFont.h"
#include "gui/message/cGUIMessageAnalyzer.h"
#include "gui/system/sGUI.h"
#include "tools/gui_text/GuiTextFixture.h"

namespace {

class BenchTarget : public nGUI::TextTarget {
public:
    void getTextSettings(nGUI::TextSettings& out) const override { out = mSettings; }
    rGUIFont* findTextFont(u32 id) const override { return id == 0 ? mpFont : nullptr; }
    uGUI* getTextOwner() const override { return nullptr; }
    nGUI::TextSettings mSettings;
    rGUIFont* mpFont = nullptr;
};

struct TextBench {
    std::string mText;
    u32 mCharacters = 0;
    BenchTarget mTarget;
    std::vector<uint8_t> mFontBytes;
};

std::string pageText() {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        text += "<COL FF8000FF>The defence</COL> looks at the <SIZE 24>evidence</SIZE> once more. "
                "\xE8\xA8\xBC\xE6\x8B\xA0\xE5\x93\x81\xE3\x82\x92\xE7\xA2\xBA\xE8\xAA\x8D\xE3\x81\x97\xE3\x81\xBE"
                "\xE3\x81\x99\xE3\x80\x82<WW>Then he raises his hand: objection! "
                "\xE7\x95\xB0\xE8\xAD\xB0\xE3\x81\x82\xE3\x82\x8A\xEF\xBC\x81\n";
    }
    return text;
}

TextBench& bench() {
    static TextBench state = [] {
        kxBenchSetUpHeaps();
        void* block = kxAllocatorOf(&sGUI::DTI)->allocTagged(sizeof(sGUI), 16, sGUI::DTI.getId());
        ::new (block) sGUI(sGUI::Settings{});
        TextBench made;
        made.mText = pageText() + "<PAGE>" + pageText();
        std::vector<uint32_t> codes = nGuiTextFixture::basicCodes();
        const std::vector<uint32_t> textCodes = nGuiTextFixture::codesOf(made.mText);
        codes.insert(codes.end(), textCodes.begin(), textCodes.end());
        made.mCharacters = u32(textCodes.size());
        const nGuiTextFixture::GeneratedFont font = nGuiTextFixture::generateFont("font\\bench", codes, 20, 256, 0x90A3);
        made.mFontBytes = nGuiTextFixture::writeGfd(nGuiTextFixture::residentDynamicFont(font));
        rGUIFont* loaded = kxNew<rGUIFont>();
        KxMemoryStream stream;
        stream.attach(made.mFontBytes.data(), u32(made.mFontBytes.size()), KxMemoryStream::READABLE);
        if (!loaded->load(stream)) abort();
        made.mTarget.mpFont = loaded;
        nGUI::TextSettings& settings = made.mTarget.mSettings;
        settings.mSizeX = 400;
        settings.mSizeY = 300;
        settings.mLetterSpace = 1;
        settings.mLineSpace = 4;
        settings.mAutoWrap = 2;
        settings.mTypes = true;
        return made;
    }();
    return state;
}

// Decodes the text, looks every character up and sums the advances.
f32 sumAdvances(const std::string& text, const rGUIFont& font) {
    f32 sum = 0;
    for (size_t i = 0; i < text.size();) {
        const u8 lead = u8(text[i]);
        const size_t count = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
        u32 code = count == 1 ? lead : lead & (0x7Fu >> count);
        for (size_t k = 1; k < count && i + k < text.size(); ++k) code = code << 6 | (u8(text[i + k]) & 0x3F);
        if (const rGUIFont::Glyph* glyph = font.findGlyph(code)) sum += glyph->AdvanceX;
        i += count;
    }
    return sum;
}

u32 layOut(TextBench& state) {
    cGUIMessageAnalyzer analyzer(&state.mTarget, -1);
    nGUI::MTag* list = analyzer.analyze(state.mText.c_str(), u32(state.mText.size()));
    const u32 laidOut = cGUIMessageAnalyzer::countChars(list, nullptr, true);
    sGUI::getInstance()->releaseMessageTags(&list);
    return laidOut;
}

double secondsOf(std::chrono::steady_clock::duration span) { return std::chrono::duration<double>(span).count(); }

void BM_GUITextBaseline(benchmark::State& run) {
    TextBench& state = bench();
    for (auto _ : run) benchmark::DoNotOptimize(sumAdvances(state.mText, *state.mTarget.mpFont));
    run.counters["chars_per_ms"] =
        benchmark::Counter(double(state.mCharacters) * 1e-3, benchmark::Counter::kIsIterationInvariantRate);
}

// Each iteration times one baseline pass and one analysis and layout with
// the same clock, so the ratio compares the two under the same load; the
// reported time holds both, the counters only the layout's.
void BM_GUITextLayout(benchmark::State& run) {
    TextBench& state = bench();
    double baseline = 0;
    double seconds = 0;
    for (auto _ : run) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(sumAdvances(state.mText, *state.mTarget.mpFont));
        auto middle = std::chrono::steady_clock::now();
        const u32 laidOut = layOut(state);
        auto end = std::chrono::steady_clock::now();
        baseline += secondsOf(middle - start);
        seconds += secondsOf(end - middle);
        if (laidOut == 0) {
            run.SkipWithError("nothing was laid out");
            break;
        }
    }
    if (seconds <= 0) return;
    run.counters["chars_per_ms"] = double(state.mCharacters) * double(run.iterations()) / (seconds * 1e3);
    // The layout's rate over the baseline's: baseline time over layout time.
    run.counters["ratio"] = baseline / seconds;
}

}  // namespace

BENCHMARK(BM_GUITextBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUITextLayout)->Unit(benchmark::kMicrosecond);
