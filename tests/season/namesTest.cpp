// The season's names read back: a generation folder's name, the data link's text, a table's
// name in data/ and a killed writer's temporary, each against the forms that must and must not
// be taken for one.
#include "season/names.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace names = season::names;

struct NameCase {
    const char* text;
    std::optional<int> id;
};

class GenerationNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(GenerationNameTest, ReadsOnlyWhatGenerationWrites) {
    const NameCase& c = GetParam();
    EXPECT_EQ(names::idOfName(c.text), c.id) << c.text;
    if (c.id) {
        EXPECT_EQ(names::generation(*c.id), c.text);
        EXPECT_EQ(names::idOfLink(names::linkText(*c.id)), c.id);
    }
}

const NameCase nameCases[] = {
    {"000000", 0},
    {"000012", 12},
    {"999999", 999999},
    {"1000000", 1000000},
    {"20240101", 20240101},
    {"999999999", 999999999},
    {"00012", std::nullopt},       // five digits
    {"0000012", std::nullopt},     // seven, one a leading zero that generation never writes
    {"1234567890", std::nullopt},  // ten
    {"00001a", std::nullopt},
    {"-00001", std::nullopt},
    {"+00001", std::nullopt},
    {" 000001", std::nullopt},
    {"", std::nullopt},
    {"locks", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Names, GenerationNameTest, ::testing::ValuesIn(nameCases));

struct LinkCase {
    const char* text;
    std::optional<int> id;
};

class DataLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(DataLinkTest, TakesOnlyTheExactTextOfOurs) {
    EXPECT_EQ(names::idOfLink(GetParam().text), GetParam().id) << GetParam().text;
}

const LinkCase linkCases[] = {
    {".season/000003/data", 3},
    {".season/12345678/data", 12345678},
    {"./.season/000003/data", std::nullopt},
    {".season/000003/data/", std::nullopt},
    {".season//000003/data", std::nullopt},
    {".season/000003/data/../../elsewhere", std::nullopt},
    {"/abs/.season/000003/data", std::nullopt},
    {".season/03/data", std::nullopt},
    {".season/data", std::nullopt},
    {"../other/.season/000003/data", std::nullopt},
    {"elsewhere", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Texts, DataLinkTest, ::testing::ValuesIn(linkCases));

TEST(TableNameTest, NamesOnlyAFileOfData) {
    const std::pair<const char*, const char*> cases[] = {
        {"data/Plantillas.txt", "Plantillas.txt"},
        {"Plantillas.txt", "Plantillas.txt"},
        {"data/", ""},
        {"data/..", ""},
        {"data/a/b", ""},
        {"outputfiles/newPlantillas.txt", ""},
        {"..", ""},
    };
    for (const auto& [table, name] : cases) {
        EXPECT_EQ(names::tableName(table), name) << table;
    }
}

TEST(TemporaryNameTest, IsAStoreWritersNameBesideATable) {
    const std::pair<const char*, bool> cases[] = {
        {".Usuarios.txt.Ab12Z9", true},
        {".Puntos.txt.Ab12Z9", true},         // a scored league's table
        {".Futbolistas.txt.0000000", false},  // seven letters
        {".Futbolistas.txt.00000", false},    // five
        // The writer of a transaction's own temporary makes one beside it.
        {"..Usuarios.txt.Ab12Z9.xY34Qq", true},
        {".Usuarios.txt.Ab-2Z9", false},
        {"Usuarios.txt.Ab12Z9", false},
        {".Notes.txt.Ab12Z9", false},  // no table of the league
        {".bashrc.backup", false},
        {".Usuarios.txt", false},
        {"Usuarios.txt", false},
    };
    for (const auto& [name, temporary] : cases) {
        EXPECT_EQ(names::isTemporary(name), temporary) << name;
    }
}

}  // namespace
