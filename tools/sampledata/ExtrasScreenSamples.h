#pragma once
// The texts of the extras' extra-editions list, medal screen (with the
// sub-goal lists of its progress window) and changing room, by message
// number, in Japanese ("jpn") or English (any other language).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nSampleData {

// 0 the caption, 1-8 the editions' names, 9-16 their descriptions.
std::vector<std::pair<uint32_t, std::string>> extraEditionMessages(const std::string& language);
// The medal screen's share of the medal file: 0 the caption, 1-30 the
// medals' names, 31 the secret name, 32-61 the descriptions, 62 the secret
// description, 63-90 the sub-goals.
std::vector<std::pair<uint32_t, std::string>> medalListMessages(const std::string& language);
// 0 the caption, 1-3 the name lists, 4-6 the panels' names, 7 and 8 the
// costumes, 9 the help line.
std::vector<std::pair<uint32_t, std::string>> dressingMessages(const std::string& language);
// Every character code of the three, for the main font.
std::vector<uint32_t> extrasScreenCodes(const std::string& language);

}  // namespace nSampleData
