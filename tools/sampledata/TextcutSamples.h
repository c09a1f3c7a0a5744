#pragma once
// The text pages of the sample data set: the slot layout
// "UI\2_doc\23_txtcut\txtcut" ("Null" over "i_txtcut" with "Null_move",
// "m_title00" and the two captions, "i_page_no", and the arrows "i_arrow_L"
// and "i_arrow_R" with hit object 22), the TEXTCUT rows of both sets, the
// five text-page files of a language and the add-on files 8 and 9.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"
#include "table_writer/TableWriter.h"

namespace nSampleData {

inline constexpr const char* kTextcutLayout = "UI\\2_doc\\23_txtcut\\txtcut";
inline constexpr uint32_t kTextcutFileCount = 5;
// Row 1 has no title, row 2 has one; both read text-page file 0.
inline constexpr uint32_t kTextcutUntitledRow = 1;
inline constexpr uint32_t kTextcutTitledRow = 2;
// The rows the court record's sample evidence 1-9 name as text details.
inline constexpr uint32_t kTextcutDetailRows[] = {3, 4, 6, 7, 9};
// Where the arrows and the page number stand (layout pixels); each arrow's
// hit square is kTextcutArrowSize wide, centred there.
inline constexpr float kTextcutArrowLeftX = 160.0f, kTextcutArrowRightX = 1760.0f, kTextcutArrowY = 540.0f;
inline constexpr float kTextcutArrowSize = 96.0f;
inline constexpr float kTextcutPageNoX = 960.0f, kTextcutPageNoY = 1000.0f;
// The page's title and caption boxes (layout pixels, the data set's copy
// on the 1920 x 1080 design screen), left-aligned at kTextcutTextX.
inline constexpr float kTextcutTextX = 240.0f, kTextcutTextWidth = 1440.0f;
inline constexpr float kTextcutTitleY = 120.0f, kTextcutTitleHeight = 80.0f, kTextcutTitleSize = 48.0f;
inline constexpr float kTextcutCaptionY = 240.0f, kTextcutCaptionHeight = 600.0f, kTextcutCaptionSize = 36.0f;

nGuiLayoutFixture::Layout textcutLayout();
// TEXTCUT rows of either set; empty for another table.
std::vector<nTableWriter::Row> textcutRows(const std::string& tableName);
// The messages of text-page file "txtcut<file>_<language>": 0 and 1 are
// page texts, 2 a title.
std::vector<std::pair<uint32_t, std::string>> textcutMessages(uint32_t file, const std::string& language);
// The add-on file's four pages, "<name> page <i>".
std::vector<std::pair<uint32_t, std::string>> textcutAddOnMessages(const std::string& name);
inline constexpr const char* kTextcutAddOnFiles[] = {"txtcut8_jpn", "txtcut9_jpn"};

}  // namespace nSampleData
