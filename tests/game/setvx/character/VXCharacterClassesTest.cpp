// The VX set's per-character classes: each record creates a character with
// its own number; the numbers without a class have no record.
#include <gtest/gtest.h>

#include <set>

#include "game/setqk/character/CharacterClasses.h"
#include "game/setvx/character/VXCharacterClasses.h"

namespace {

TEST(VXCharacterClasses, RecordsGiveTheirNumbers) {
    const struct {
        const char* name;
        s32 number;
    } cases[] = {{"nVX::uChrNULL", 0}, {"nVX::uChr000", 1}, {"nVX::uChr001", 8},
                 {"nVX::uChr022", 34}, {"nVX::uChr423", 103}, {"nVX::uChr553", 107}};
    for (const auto& c : cases) {
        KxDTI* record = KxObject::DTI.findByName(c.name);
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_EQ(record->getParent(), &nVX::uCharacter::DTI) << c.name;
        KxObject* object = record->newInstance();
        ASSERT_NE(object, nullptr) << c.name;
        EXPECT_EQ(object->getDTI(), record);
        EXPECT_EQ(static_cast<nVX::uCharacter*>(object)->mId, c.number) << c.name;
        EXPECT_EQ(nVX::getCharacterClass(u32(c.number)), record);
        kxDelete(object);
    }
    EXPECT_EQ(nQK::uChr001::NUMBER, 105) << "the same suffix stands for another number in the QK set";
}

TEST(VXCharacterClasses, NinetySevenNumbersHaveOneClassEach) {
    std::set<const KxDTI*> records;
    for (u32 number = 0; number < nVX::CHARACTER_CLASS_RANGE + 2; ++number) {
        if (const KxDTI* record = nVX::getCharacterClass(number)) records.insert(record);
    }
    EXPECT_EQ(records.size(), 97u);
    for (u32 missing : {35u, 40u, 46u, 60u, 61u, 67u, 79u, 86u, 87u, 89u, 104u, 108u}) {
        EXPECT_EQ(nVX::getCharacterClass(missing), nullptr) << missing;
    }
    EXPECT_EQ(KxObject::DTI.findByName("nVX::uChr035"), nullptr);
}

}  // namespace
