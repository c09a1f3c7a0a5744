#include "sampledata/DetectiveSamples.h"

#include <initializer_list>

#include "sampledata/EvidenceSamples.h"
#include "stage_writer/StageWriter.h"

namespace nSampleData {

namespace {

std::string command(uint32_t code, std::initializer_list<uint32_t> words) { return scriptCommand(code, words); }

// A page of speaker 1 whose line `text` ends in `wait`; read, it jumps to `next`.
std::string page(const std::string& before, const std::string& text, const std::string& wait, uint32_t next) {
    return before + "<S041 1 1>" + text + wait + "<S196><PAGE>" + command(4, {next});
}

}  // namespace

std::vector<std::string> detectivePassageTexts(bool qk, const std::string& language) {
    const bool japanese = language == "jpn";
    const std::string where = japanese ? "どこ?" : "Where?";
    const uint32_t leftFlag = uint32_t(nStageWriter::kPointOutLeftFlag) + pointOutFlagRow(qk);
    const uint32_t afterThrust = qk ? kDialLabel : kPassageEndLabel;
    std::vector<std::string> texts;
    texts.push_back(page(command(306, {kPointOutId, 1}), where,
                         command(307, {nStageWriter::kPointOutFlagType, leftFlag, 1}), kThrustLabel));
    // A present not yet solved asks again on player 1; a solved one (flag
    // 31, which the present sets) jumps on.
    const uint32_t evidence = evidenceSampleId(qk);
    texts.push_back(page(command(292, {evidence}) + command(275, {evidenceSpotRow(qk)}) + command(276, {}), where,
                         command(293, {kThrustLabel, afterThrust, 0, evidence, 0}) + command(291, {}), afterThrust));
    texts.push_back(qk ? page(command(250, {}), where, command(251, {kDialFlagType, kDialFlagIndex}) + command(252, {}),
                              kPassageEndLabel)
                       : std::string("<S041 1 1>") + where);
    texts.push_back(std::string("<S041 1 1>") + (japanese ? "おわり。" : "The end."));
    return texts;
}

namespace {

// A line of speaker 1 whose window closes at once (563), and the players'
// stage with it, so that the 3D views show and not the talk.
std::string closedLine(const std::string& text) { return "<S041 1 1>" + text + command(563, {}); }

}  // namespace

std::string evidenceChapterPassage(bool qk, const std::string& language) {
    const uint32_t evidence = evidenceSampleId(qk);
    return command(292, {evidence}) + command(275, {evidenceSpotRow(qk)}) + command(276, {}) +
           closedLine(language == "jpn" ? "どこ?" : "Where?") +
           command(293, {kEvidenceLabelMoved, kEvidenceLabelMoved, 0, evidence, 0}) + command(291, {});
}

std::vector<std::string> evidenceChapterLabelTexts(bool qk, const std::string& language) {
    const bool japanese = language == "jpn";
    const std::string end = std::string("<S041 1 1>") + (japanese ? "おわり。" : "The end.");
    const std::string moved = command(218, {kEvidenceMoveView, 1, 1, 0});
    // The reply ends its label with no page break: a page end of player 1,
    // which the check leaves in sub-panel state 3, would never be read.
    if (!qk) return {moved, command(291, {}) + end, command(563, {})};
    const std::string ended = command(291, {}) + command(250, {}) + closedLine(japanese ? "どこ?" : "Where?") +
                              command(251, {kDialFlagType, kDialFlagIndex}) + command(252, {}) +
                              command(30, {kDialFlagType, kDialFlagIndex, 0, kEvidenceLabelUnsolved}) + end;
    return {moved, ended, command(563, {})};
}

}  // namespace nSampleData
