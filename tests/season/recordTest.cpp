// The season's text files: a carry's record, a carry's intent and the operator's settings, each
// written and read back (any name or account comes back as it was), and the texts that must not
// read as one.
#include "season/record.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "season/settings.hpp"

namespace {

using season::Author;
using season::Fingerprint;
using season::Record;

// The base that the cases below vary. Its numbers sit where a narrower type would spoil them:
// 18446744073709551615 is the largest unsigned 64-bit value, and the final 1 of
// 1766620800000000001 would be lost in a double.
Record plainCarry() {
    Record record;
    record.id = 7;
    record.from = 6;
    record.time = 1766620800;
    record.author = Author::user("mira");
    record.replaced = {"Plantillas.txt", "Jugadores_Plantillas.txt"};
    record.tables = {{"Jugadores_Plantillas.txt", 18, 1766620800123456789LL, 4242},
                     {"Plantillas.txt", 66, 1766620800000000001LL, 18446744073709551615ULL}};
    return record;
}

struct RoundTrip {
    const char* name;
    Record record;
};

class RecordRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(RecordRoundTripTest, ReadsBackAsItWasWritten) {
    const Record& record = GetParam().record;
    std::string text = season::formatRecord(record);
    std::optional<Record> read = season::parseRecord(text);
    ASSERT_TRUE(read.has_value()) << text;
    EXPECT_EQ(*read, record) << text;
    // One line per field, whatever the texts held.
    for (char c : text) {
        // Without the cast, a byte such as 0xc3 is negative where char is signed and would fail as
        // a control byte. Only the newline that ends a line may appear below 0x20.
        EXPECT_TRUE(c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)) << text;
    }
}

// Each lambda is called on the spot, so a case can change a few fields of a record inside the
// initializer. The names become test names, so they must be unique and hold no spaces.
const RoundTrip roundTrips[] = {
    {"APlainCarry", plainCarry()},
    {"ARestoreByTheOperator",
     [] {
         Record record = plainCarry();
         record.author = {Author::Kind::operator_, "root"};
         record.restores = 3;
         record.undoes = {3, 4, 6};
         return record;
     }()},
    {"TablesChangedOutside",
     [] {
         Record record = plainCarry();
         record.outside = {"Futbolistas.txt", "Equipos.txt"};
         return record;
     }()},
    {"NamesWithSpacesPercentsAndControlBytes",
     [] {
         // The account mixes what could break a line-based format: a space, an escape byte, a
         // newline, and a literal %41 that would come back as A if its percent sign were written
         // unescaped.
         Record record = plainCarry();
         record.author = Author::user("m ra\x1b[2J%41\n");
         record.replaced = {"my notes.txt", "100%.txt", "tab\there", "caf\xc3\xa9.txt"};
         record.tables = {{"my notes.txt", 0, 0, 1}, {"\x7f%", 1, -5, 2}};
         return record;
     }()},
    {"AnEmptyAccountAndNoTables",
     [] {
         // An account that is empty must survive the trip, which differs from having no author at
         // all: the NoAuthor text below is refused.
         Record record;
         record.author = {Author::Kind::operator_, ""};
         return record;
     }()},
};

INSTANTIATE_TEST_SUITE_P(Records, RecordRoundTripTest, ::testing::ValuesIn(roundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

struct Broken {
    const char* name;
    const char* text;
};

class BrokenRecordTest : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenRecordTest, IsNoRecord) {
    EXPECT_EQ(season::parseRecord(GetParam().text), std::nullopt);
}

// Apart from the empty text, each has one thing wrong, so a failing case points at one check.
// 4294967298 is 2^32 + 2: cut to 32 bits it would pass for the id 2. The fingerprint line gives a
// name and two numbers where three are needed.
const Broken brokenRecords[] = {
    {"Empty", ""},
    {"NoId", "from 1\ntime 0\nauthor user mira\n"},
    {"NoFrom", "id 2\ntime 0\nauthor user mira\n"},
    {"NoTime", "id 2\nfrom 1\nauthor user mira\n"},
    {"NoAuthor", "id 2\nfrom 1\ntime 0\n"},
    {"AnIdThatIsNoNumber", "id 2x\nfrom 1\ntime 0\nauthor user mira\n"},
    {"ANegativeId", "id -2\nfrom 1\ntime 0\nauthor user mira\n"},
    {"AnIdBeyond32Bits", "id 4294967298\nfrom 1\ntime 0\nauthor user mira\n"},
    {"AnAuthorOfNoKind", "id 2\nfrom 1\ntime 0\nauthor robot mira\n"},
    {"AnEscapeCutShort", "id 2\nfrom 1\ntime 0\nauthor user mi%4\n"},
    {"AnEscapeOfNoHex", "id 2\nfrom 1\ntime 0\nauthor user mi%G1\n"},
    {"AFingerprintWithAFieldMissing", "id 2\nfrom 1\ntime 0\nauthor user m\ntable a 1 2\n"},
    {"AnUndoneThatIsNoNumber", "id 2\nfrom 1\ntime 0\nauthor user m\nrestores 1\nundoes 1 x\n"},
};

INSTANTIATE_TEST_SUITE_P(Texts, BrokenRecordTest, ::testing::ValuesIn(brokenRecords),
                         [](const auto& info) { return std::string(info.param.name); });

// Records of the earlier season (user, tables, restored) read as the fields that took their
// place; a key that no record knows is passed over.
TEST(RecordTest, ReadsAnEarlierRecordAndPassesOverUnknownKeys) {
    // The old key "tables" lists names and fills replaced, while the present key "table" holds one
    // fingerprint. Mixing them up would put something in tables, which must stay empty here.
    std::optional<Record> read = season::parseRecord(
        "id 4\nfrom 3\ntime 99\nuser bram\ntables Plantillas.txt\nrestored 2\nlater field\n");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->author, Author::user("bram"));
    EXPECT_EQ(read->replaced, std::vector<std::string>{"Plantillas.txt"});
    EXPECT_EQ(read->restores, 2);
    EXPECT_TRUE(read->tables.empty());
}

// The second intent holds an optional 0, which must not come back as an absent value. Among the
// refused texts, a base without a carry is not enough.
TEST(IntentTest, ReadsBackAndRefusesWhatIsNone) {
    for (const season::Intent& intent : {season::Intent{12, std::nullopt}, season::Intent{1, 0}}) {
        EXPECT_EQ(season::parseIntent(season::formatIntent(intent)), intent);
    }
    for (const char* text : {"", "base 0\n", "carry x\n", "carry 1\nbase -1\n", "carr"}) {
        EXPECT_EQ(season::parseIntent(text), std::nullopt) << text;
    }
}

TEST(SettingsTest, ReadsTheHistoryLengthAndKeepsOtherLines) {
    struct Case {
        const char* text;
        std::optional<int> history;
    };
    // An empty text gives the default of 200, and the last line needs no newline. A case with
    // nullopt must be refused with a reason; 0 is refused, so 1 is the shortest history.
    const Case cases[] = {
        {"", 200},
        {"history 5\n", 5},
        {"history 1", 1},
        {"colour blue\nhistory 40\n", 40},
        {"history 0\n", std::nullopt},
        {"history -3\n", std::nullopt},
        {"history many\n", std::nullopt},
        {"history 5 carries\n", std::nullopt},
        {"history\n", std::nullopt},
    };
    for (const Case& c : cases) {
        // Declared afresh for each case, so a reason left by an earlier text cannot satisfy the
        // check below.
        std::string why;
        std::optional<season::Settings> settings = season::parseSettings(c.text, why);
        EXPECT_EQ(settings.has_value(), c.history.has_value()) << c.text;
        if (settings && c.history) {
            EXPECT_EQ(settings->history, *c.history) << c.text;
        } else if (!settings) {
            EXPECT_NE(why.find("is not a number of carries, 1 or more"), std::string::npos) << why;
        }
    }
    // The new history line goes first and replaces the old 40, the unrelated colour line is kept,
    // and the blank line at the end is dropped.
    EXPECT_EQ(season::formatSettings({12}, "colour blue\nhistory 40\n\n"),
              "history 12\ncolour blue\n");
}

}  // namespace
