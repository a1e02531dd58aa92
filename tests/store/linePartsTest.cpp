// The parts of the line format on their own: fields read from one line, lines read through the
// block reader, lines written through the block writer to a file and to a stream, the
// all-or-nothing file, and the byte search.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "store/table/atomicFile.hpp"
#include "store/table/bytes.hpp"
#include "store/table/fields.hpp"
#include "store/table/lineReader.hpp"
#include "store/table/lineWriter.hpp"
#include "storeFiles.hpp"

namespace {

// One line read as number, text of 8 bytes, number.
struct FieldsCase {
    const char* line;
    const char* text;
    int first;
    int last;
};

const FieldsCase fieldsCases[] = {
    {"12-abc-34", "abc", 12, 34},
    {"--12--abc-34", "abc", 12, 34},         // runs of '-' separate like one
    {"12-abc--34", "abc", 12, -34},          // the last field keeps its sign
    {"-7-abc-1", "abc", 7, 1},               // another field's '-' is a separator
    {"007-x-0009", "x", 7, 9},               // leading zeros are decimal
    {"  +5-x-1", "x", 5, 1},                 // blanks and a plus sign before a number
    {"12-abcdefghijk-5", "abcdefg", 12, 5},  // a text is cut to its width minus one
    // A cut never splits a UTF-8 character of two, three or four bytes...
    {"1-abcdef\xc3\xb1-2", "abcdef", 1, 2},
    {"1-abcde\xe2\x82\xac-2", "abcde", 1, 2},
    {"1-abcdef\xf0\x9f\x98\x80-2", "abcdef", 1, 2},
    {"1-abcdefg\xc3\xb1-2", "abcdefg", 1, 2},  // one that starts at the cut
    // ...but text that is not UTF-8 is cut byte for byte.
    {"1-\xffxyzuv\xc3\xb1-2", "\xffxyzuv\xc3", 1, 2},
    {"1-abcdef\xe0\x80\x80-2", "abcdef\xe0", 1, 2},  // an overlong form is no character
    {"1-abcdef\xe2\x82", "abcdef\xe2", 1, 0},        // nor is one the text cuts short
    {"99999999999-x-99999999999", "x", INT_MAX, INT_MAX},
    {"1-x--99999999999", "x", 1, INT_MIN},
    {"12x9-t-3\r", "t", 12, 3},  // digits end a number; a carriage return is no digit
    {"abc-x-1", "x", 0, 1},      // no digits: 0, and the field still ends at its '-'
    {"12-abc", "abc", 12, 0},    // a field the line lacks is empty
    {"", "", 0, 0},
    {"5-a b c-x", "a b c", 5, 0},
};

void PrintTo(const FieldsCase& c, std::ostream* os) {
    *os << '"' << c.line << '"';
}

class FieldsTest : public testing::TestWithParam<FieldsCase> {};

TEST_P(FieldsTest, ReadsTheLineAsTheLoadersDo) {
    const FieldsCase& c = GetParam();
    std::string line = c.line;  // followed by its NUL, as a reader's line by its line feed
    int first = -1;
    char text[8] = "garbage";
    int last = -1;
    table::Fields(line).read(first, text, last);
    EXPECT_EQ(first, c.first);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(last, c.last);
}

INSTANTIATE_TEST_SUITE_P(Lines, FieldsTest, testing::ValuesIn(fieldsCases));

TEST(FieldsTest, TheLastTextFieldTakesTheRestOfTheLineDashesIncluded) {
    std::string line = "04-North-East United";
    int id = 0;
    char name[24];
    table::Fields(line).read(id, name);
    EXPECT_EQ(id, 4);
    EXPECT_STREQ(name, "North-East United");
}

TEST(FieldsTest, ABoundedTextIsCutToItsBufferAndANullBufferIsSkipped) {
    std::string line = "abcdefgh-ijklmnop";
    char small[4];
    table::Fields(line).read(table::Bounded{small, sizeof small}, table::Bounded{nullptr, 0});
    EXPECT_STREQ(small, "abc");
}

// What `writeLines` writes through a LineWriter into a table file, read back whole.
template <class WriteLines>
std::string writtenFile(WriteLines writeLines) {
    ScratchDir dir;
    std::string path = dir.file("table");
    table::AtomicFile file;
    EXPECT_TRUE(file.open(path.c_str()));
    {
        table::LineWriter writer(file);
        writeLines(writer);
        EXPECT_TRUE(writer.finish());
    }
    EXPECT_TRUE(file.commit());
    return readFile(path);
}

// A number written as "%0<width>d", against the C library's own formatting.
// Lines through the block reader: whole, NUL bytes included, except that a long line (a
// mebibyte or more) is kept only up to its first NUL, the rest counted as not kept; the next
// line comes whole after it, and next() gives every line's text up to its NUL.
struct ReaderCase {
    const char* name;
    std::string line;
    std::size_t kept;  // of the line, its first bytes that nextWhole hands out
};

void PrintTo(const ReaderCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr std::size_t mebibyte = 1 << 20;

std::string withNulAt(std::size_t at, std::size_t size) {
    std::string line(size, 'x');
    line[at] = '\0';
    return line;
}

const ReaderCase readerCases[] = {
    {"ShortLineWithNuls", std::string("ab\0cd\0e", 7), 7},
    {"LongLineWithoutNul", std::string(3 * mebibyte, 'x'), 3 * mebibyte},
    {"LongLineWithANulNearItsStart", withNulAt(2, 3 * mebibyte), 3},
    {"LongLineWithANulDeepInside", withNulAt(2 * mebibyte, 4 * mebibyte), 2 * mebibyte + 1},
    {"LongLineOfNuls", std::string(5 * mebibyte, '\0'), 1},
    {"LongLineWithTwoNuls",
     withNulAt(10, 3 * mebibyte).replace(2 * mebibyte, 1, std::string(1, '\0')), 11},
};

class LineReaderTest : public testing::TestWithParam<ReaderCase> {};

TEST_P(LineReaderTest, KeepsALongLineOnlyUpToItsFirstNul) {
    const ReaderCase& c = GetParam();
    std::string text = "first\n" + c.line + "\nlast\n";
    for (bool whole : {true, false}) {
        FILE* file = fmemopen(text.data(), text.size(), "r");
        ASSERT_NE(file, nullptr);
        table::LineReader reader(file);
        std::string_view line;
        std::vector<std::string> lines;
        std::vector<unsigned long long> notKept;
        while (whole ? reader.nextWhole(line) : reader.next(line)) {
            lines.emplace_back(line);
            notKept.push_back(reader.notKept());
        }
        EXPECT_EQ(reader.error(), 0);
        std::fclose(file);
        std::string expected = c.line.substr(0, whole ? c.kept : c.line.find('\0'));
        ASSERT_EQ(lines.size(), 3U) << (whole ? "nextWhole" : "next");
        EXPECT_EQ(lines[0], "first");
        EXPECT_TRUE(lines[1] == expected) << "a line of " << lines[1].size() << " bytes";
        EXPECT_EQ(lines[2], "last");
        EXPECT_EQ(notKept, (std::vector<unsigned long long>{0, c.line.size() - c.kept, 0}));
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, LineReaderTest, testing::ValuesIn(readerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineWriterTest, NumbersAreWrittenAsPrintfWritesThem) {
    const int values[] = {0, 1, -1, 7, 42, -42, 99, 100, 999, 1000, 123456789, INT_MAX, INT_MIN};
    const int widths[] = {0, 2, 3};
    std::string expected;
    std::string written = writtenFile([&](table::LineWriter& writer) {
        for (int value : values) {
            for (int width : widths) {
                writer.line(table::padded(value, width), value);
                char line[64];
                std::snprintf(line, sizeof line, "%0*d-%d\n", width, value, value);
                expected += line;
            }
        }
    });
    EXPECT_EQ(written, expected);
}

// Many lines and one text longer than a block: the blocks join without a byte lost or doubled.
TEST(LineWriterTest, LinesAndTextsAcrossBlocksComeOutWhole) {
    std::string huge(3 * 1024 * 1024 + 17, 'x');
    char name[24] = "Ada Stone";
    std::string expected;
    std::string written = writtenFile([&](table::LineWriter& writer) {
        for (int i = 0; i < 60000; ++i) {
            int last = i % 7 == 3 ? -i : i;
            writer.line(table::padded(i, 2), name, last);
            expected += (i < 10 ? "0" : "") + std::to_string(i) + "-Ada Stone-" +
                        std::to_string(last) + "\n";
            if (i == 30000) {
                writer.line(table::Bounded{huge.data(), huge.size() + 1}, 5);
                expected += huge + "-5\n";
            }
        }
    });
    EXPECT_EQ(written, expected);
}

TEST(LineWriterTest, AppendJoinsLiteralsTextsAndNumbersInOrderWithTheStreamsOtherOutput) {
    ScratchDir dir;
    std::string path = dir.file("listing");
    FILE* stream = std::fopen(path.c_str(), "w");
    ASSERT_NE(stream, nullptr);
    std::fputs("Available players:", stream);
    char name[24] = "Ben Hale";
    {
        table::LineWriter out(stream);
        out.append("Player ID:", 2, "\nName:", name, "\nPrice:", -120, "\n\n");
        out.append("Roster ID:", table::padded(7, 3), "\n");
        EXPECT_TRUE(out.finish());
    }
    std::fputs("end\n", stream);
    ASSERT_EQ(std::fclose(stream), 0);
    EXPECT_EQ(readFile(path),
              "Available players:Player ID:2\nName:Ben Hale\nPrice:-120\n\nRoster ID:007\nend\n");
}

TEST(LineWriterTest, AStreamThatTakesNothingIsReportedByFinish) {
    FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::setvbuf(full, nullptr, _IONBF, 0);
    {
        table::LineWriter out(full);
        out.append("text\n");
        EXPECT_FALSE(out.finish());
    }
    std::fclose(full);
}

TEST(AtomicFileTest, ACommitReplacesTheTargetWithAFileOfTheUsualMode) {
    ScratchDir dir;
    std::string target = dir.write("table", "old\n");
    table::AtomicFile file;
    ASSERT_TRUE(file.open(target.c_str()));
    ASSERT_TRUE(file.write("new\n", 4));
    EXPECT_EQ(readFile(target), "old\n");
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readFile(target), "new\n");
    EXPECT_EQ(dir.listing(), "table\n");
    mode_t mask = umask(0);
    umask(mask);
    struct stat status = {};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
}

// The mask does not narrow a mode the user gave the file; the set-id bits are never carried.
TEST(AtomicFileTest, ACommitKeepsThePermissionsOfTheFileItReplaces) {
    ScratchDir dir;
    std::string target = dir.write("table", "old\n");
    for (mode_t mode : {0600U, 0640U, 0604U, 0444U, 0755U, 04755U}) {
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        table::AtomicFile file;
        ASSERT_TRUE(file.open(target.c_str()));
        ASSERT_TRUE(file.write("new\n", 4));
        ASSERT_TRUE(file.commit());
        struct stat status = {};
        ASSERT_EQ(stat(target.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode & 0777) << std::oct << mode;
    }
    EXPECT_EQ(readFile(target), "new\n");
}

// A mode asked for is a new file's alone, and the mask does not narrow it; a file replaced keeps
// its own.
TEST(AtomicFileTest, AModeAskedForIsThatOfANewFileOnly) {
    ScratchDir dir;
    std::string target = dir.file("table");
    mode_t mask = umask(022);
    auto written = [&](const char* text) {
        table::AtomicFile file;
        EXPECT_TRUE(file.open(target.c_str(), 0660) && file.write(text, std::strlen(text)) &&
                    file.commit());
        struct stat status = {};
        EXPECT_EQ(stat(target.c_str(), &status), 0);
        return status.st_mode & 0777;
    };
    EXPECT_EQ(written("new\n"), 0660U);
    EXPECT_EQ(chmod(target.c_str(), 0604), 0);
    EXPECT_EQ(written("again\n"), 0604U);
    umask(mask);
    EXPECT_EQ(readFile(target), "again\n");
    EXPECT_EQ(dir.listing(), "table\n");
}

TEST(AtomicFileTest, AFileNeverCommittedLeavesTheTargetAndNoTemporary) {
    ScratchDir dir;
    std::string target = dir.write("table", "old\n");
    {
        table::AtomicFile file;
        ASSERT_TRUE(file.open(target.c_str()));
        ASSERT_TRUE(file.write("partial", 7));
    }
    EXPECT_EQ(readFile(target), "old\n");
    EXPECT_EQ(dir.listing(), "table\n");
}

TEST(AtomicFileTest, AMissingFolderFailsAtOpenWithItsReason) {
    ScratchDir dir;
    std::string target = dir.file("missing/table");
    table::AtomicFile file;
    errno = 0;
    EXPECT_FALSE(file.open(target.c_str()));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(dir.listing(), "");
}

// Writers of one target side by side, and a removal of dead writers' temporaries running all the
// while (as each session does at its start): no live writer's temporary is ever taken for a dead
// one's, between its making and its lock or between its close and its rename, and every commit
// stands.
TEST(AtomicFileTest, LiveWritersKeepTheirTemporariesFromARemovalOfDeadOnes) {
    ScratchDir dir;
    std::string target = dir.file("table");
    std::atomic<bool> writing = true;
    std::thread remover([&] {
        while (writing) {
            table::removeAbandoned(target.c_str());
        }
    });
    std::atomic<int> failed = 0;
    std::vector<std::thread> writers;
    writers.reserve(4);
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                table::AtomicFile file;
                if (!file.open(target.c_str()) || !file.write("line\n", 5) || !file.commit()) {
                    ++failed;
                }
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    writing = false;
    remover.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(readFile(target), "line\n");
    EXPECT_EQ(dir.listing(), "table\n");
}

// The byte search against a plain scan, at every offset and length around the 16-byte steps.
TEST(BytesTest, FindAndMasksAgreeWithAPlainScan) {
    std::string text(100, '.');
    for (std::size_t at : {0U, 5U, 15U, 16U, 17U, 31U, 63U, 64U, 99U}) {
        text[at] = '-';
    }
    for (std::size_t from = 0; from < 40; ++from) {
        for (std::size_t to = from; to <= text.size(); ++to) {
            std::size_t plain = text.find('-', from);
            const char* expected =
                text.data() + (plain == std::string::npos || plain >= to ? to : plain);
            ASSERT_EQ(table::find(text.data() + from, text.data() + to, '-'), expected)
                << from << ".." << to;
        }
    }
    std::uint64_t mask = table::matches64(text.data(), '-');
    for (std::size_t i = 0; i < 64; ++i) {
        EXPECT_EQ((mask >> i) & 1U, text[i] == '-' ? 1U : 0U) << i;
    }
}

template <std::size_t N>
std::size_t lengthWithNulAt(std::size_t at) {
    char text[N];
    std::fill(text, text + N, 'a');
    if (at < N) {
        text[at] = '\0';
    }
    return table::textLength(text);
}

TEST(BytesTest, TextLengthIsStrnlenOverTheWholeField) {
    for (std::size_t at = 0; at <= 32; ++at) {
        EXPECT_EQ(lengthWithNulAt<6>(at), std::min<std::size_t>(at, 6)) << at;
        EXPECT_EQ(lengthWithNulAt<24>(at), std::min<std::size_t>(at, 24)) << at;
        EXPECT_EQ(lengthWithNulAt<32>(at), std::min<std::size_t>(at, 32)) << at;
    }
}

}  // namespace
