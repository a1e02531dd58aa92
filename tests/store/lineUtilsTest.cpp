// The line utilities: measuring a file, cleaning a typed line, pow1, and the console readers.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "console/input.hpp"
#include "store/cleanScan.hpp"
#include "store/loadUtils.hpp"

namespace {

// A read-only stream over `text`, NUL bytes included.
struct MemoryFile {
    // The stream reads straight out of `bytes`, so the object keeps its own copy of the text; the
    // caller's string may be a temporary, as in the tests that pass one in.
    explicit MemoryFile(const std::string& text) : bytes(text) {
        file = fmemopen(bytes.empty() ? nullptr : bytes.data(), bytes.size(), "r");
        if (bytes.empty()) {
            file = std::tmpfile();
        }
    }
    // A copy would hold the same FILE and close it a second time, so copying is ruled out.
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile() { std::fclose(file); }
    // Reads from the stream's current position, not from the start, so it shows where the function
    // under test left off. The call uses up the stream.
    std::string rest() const {
        std::string left;
        // An int, because a char could not tell the byte 0xFF from EOF.
        int c;
        while ((c = std::getc(file)) != EOF) {
            left.push_back(static_cast<char>(c));
        }
        return left;
    }
    std::string bytes;
    FILE* file;
};

// `bufferSize` is the longest line that ends in a line feed, counted with its feed, plus one:
// "ab\n" gives 3 + 1 = 4. A tail without a feed adds neither to `lines` nor to `bufferSize`, so
// "no line feed" expects 0 and 0.
struct FileInfoCase {
    std::string text;
    int lines;
    int bufferSize;
};

class GetFileInfoTest : public testing::TestWithParam<FileInfoCase> {};

TEST_P(GetFileInfoTest, CountsLineFeedsAndLongestLineAndRewinds) {
    const FileInfoCase& c = GetParam();
    MemoryFile in(c.text);
    // Starts at -1 so that a size left unwritten fails even the cases that expect 0.
    int size = -1;
    EXPECT_EQ(getFileInfo(in.file, &size), c.lines);
    EXPECT_EQ(size, c.bufferSize);
    // Getting the whole text back proves that the stream was returned to its start after the
    // measuring.
    EXPECT_EQ(in.rest(), c.text);
}

// A line of `length` characters and its feed measures length + 2, so the 200000 below becomes
// 200002.
std::string longLine(std::size_t length) {
    return std::string(length, 'x') + "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Files, GetFileInfoTest,
    testing::Values(FileInfoCase{"ab\ncd\n", 2, 4}, FileInfoCase{"ab\ncde", 1, 4},
                    FileInfoCase{"\n\n", 2, 2}, FileInfoCase{"", 0, 0},
                    FileInfoCase{"no line feed", 0, 0}, FileInfoCase{"a\nlonger\nb\n", 3, 8},
                    FileInfoCase{std::string("a\0b\n", 4), 1, 5},
                    // Lines that straddle the reader's blocks.
                    FileInfoCase{longLine(70000) + "x\n" + longLine(200000), 3, 200002}));

// Against the measure taken one character at a time, on files of many short lines, where
// several end in one 64-byte window, mixed with long ones that cross windows and blocks.
TEST(FileInfoReferenceTest, AgreesWithACharacterByCharacterCountOnMixedFiles) {
    // A fixed seed gives the same forty files on every run, so the round number in a failure
    // message is enough to find the file again.
    unsigned seed = 7;
    auto next = [&seed](unsigned bound) {
        seed = seed * 1103515245U + 12345U;
        // The low bits of such a generator repeat after a short period, so the lowest eight are
        // dropped before the remainder is taken.
        return (seed >> 8) % bound;
    };
    for (int round = 0; round < 40; ++round) {
        std::string text;
        auto size = static_cast<std::size_t>(next(300000));
        // Out of eight lines, 0 to 3 on average are drawn long. A draw of 0 leaves a file of short
        // lines throughout, under 40 characters in even rounds and under 70 in odd ones.
        unsigned longLines = next(4);
        unsigned shortLength = round % 2 == 0 ? 40 : 70;  // all lines short in some files
        while (text.size() < size) {
            unsigned length = next(8) < longLines ? next(5000) : next(shortLength);
            text += std::string(length, 'x');
            text += '\n';
        }
        if (next(2) == 0) {
            text += std::string(next(100), 'y');  // a last line without its line feed
        }
        int lines = 0;
        int longest = 0;
        int current = 0;
        for (char c : text) {
            ++current;
            if (c == '\n') {
                // `longest` already holds length + 1, so `current >= longest` means a strictly
                // longer line. After "ab\n" it is 4: another line of 3 changes nothing, one of 4
                // makes it 5. The tail without a feed does not get here.
                longest = current >= longest ? current + 1 : longest;
                ++lines;
                current = 0;
            }
        }
        MemoryFile in(text);
        int bufferSize = -1;
        EXPECT_EQ(getFileInfo(in.file, &bufferSize), lines) << "round " << round;
        EXPECT_EQ(bufferSize, longest) << "round " << round;
    }
}

struct CleanCase {
    std::string text;
    std::string cleaned;
};

class CleanStringTest : public testing::TestWithParam<CleanCase> {};

TEST_P(CleanStringTest, DropsOnlyTheFinalLineFeedOfALongerText) {
    // cleanString edits its argument in place, so it gets a writable copy. The string's own size
    // stays as it was, hence the comparison as C strings below.
    std::string buffer = GetParam().text;
    cleanString(buffer.data());
    EXPECT_STREQ(buffer.c_str(), GetParam().cleaned.c_str());
}

// A feed goes when at least one character stands before it: "x\n" becomes "x", while "\n" alone
// stays. One feed at most is dropped, and a carriage return is kept.
INSTANTIATE_TEST_SUITE_P(Texts, CleanStringTest,
                         testing::Values(CleanCase{"abc\n", "abc"}, CleanCase{"ab\n\n", "ab\n"},
                                         CleanCase{"\n", "\n"}, CleanCase{"", ""},
                                         CleanCase{"abc", "abc"}, CleanCase{"a\r\n", "a\r"},
                                         CleanCase{"x\n", "x"}));

TEST(Pow1Test, MultipliesInWrapping32BitArithmetic) {
    struct Case {
        int base, exponent, result;
    };
    // Exponents of 1 and below give the base itself, so 5^0 is 5 here. Larger results keep their
    // low 32 bits: 2^31 is INT_MIN, 2^32 is 0, and 3^21 = 10460353203 less twice 2^32 is
    // 1870418611.
    for (const Case& c :
         {Case{2, 3, 8}, Case{5, 1, 5}, Case{5, 0, 5}, Case{5, -4, 5}, Case{-3, 3, -27},
          Case{2, 31, INT_MIN}, Case{2, 32, 0},
          Case{3, 21, static_cast<int>(10460353203LL - 2LL * 4294967296LL)}, Case{1, INT_MAX, 1}}) {
        EXPECT_EQ(pow1(c.base, c.exponent), c.result) << c.base << "^" << c.exponent;
    }
}

struct NumberCase {
    std::string input;
    console::Input status;
    int value;
    std::string left;  // what the next read meets
};

class ReadNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumberTest, ReadsLikeADecimalScanAndConsumesOneCharacterMore) {
    const NumberCase& c = GetParam();
    MemoryFile in(c.input);
    // A value that no case expects: a read that finds no number must leave it in place, and the
    // `value` of those cases is ignored.
    int value = -12345;
    EXPECT_EQ(console::readNumber(in.file, &value), c.status);
    EXPECT_EQ(value, c.status == console::Input::ok ? c.value : -12345);
    EXPECT_EQ(in.rest(), c.left);
}

using console::Input;
// The character after the number is consumed whatever it is: the space of "1 Quick", the x of
// "+007x". Input that is no number costs the rest of its line, but for "-\n4\n" that line ends at
// the first feed and the 4 remains. Numbers out of range stop at INT_MAX or INT_MIN.
INSTANTIATE_TEST_SUITE_P(Inputs, ReadNumberTest,
                         testing::Values(NumberCase{"3\n", Input::ok, 3, ""},
                                         NumberCase{"  \n\n 12\nX", Input::ok, 12, "X"},
                                         NumberCase{"1 Quick\n", Input::ok, 1, "Quick\n"},
                                         NumberCase{"-1\n", Input::ok, -1, ""},
                                         NumberCase{"+007x\n", Input::ok, 7, "\n"},
                                         NumberCase{"5", Input::ok, 5, ""},
                                         NumberCase{"99999999999\n", Input::ok, INT_MAX, ""},
                                         NumberCase{"-99999999999\n", Input::ok, INT_MIN, ""},
                                         NumberCase{"abc def\n2\n", Input::notNumber, 0, "2\n"},
                                         NumberCase{"-\n4\n", Input::notNumber, 0, "4\n"},
                                         NumberCase{"x", Input::notNumber, 0, ""},
                                         NumberCase{"", Input::end, 0, ""},
                                         NumberCase{" \n\t\n", Input::end, 0, ""}));

// A line is kept up to the limit, its line feed included when it fits; the rest of a longer line
// is gone, and the next line is read as usual.
TEST(ReadLineTest, KeepsTheLimitOfEachLineAndDropsTheRest) {
    std::string longText(100000, 'p');
    // With a limit of 16, "fifteen chars..\n" is exactly 16 bytes and keeps its feed, while
    // "sixteen chars..." fills the limit and loses it. Of the two feeds after the long text, the
    // first ends that line and the second is an empty line of its own.
    MemoryFile in("short\n" + longText + "\n\nfifteen chars..\nsixteen chars...\nlast");
    std::string line;
    for (const std::string& expected :
         {std::string("short\n"), longText.substr(0, 16), std::string("\n"),
          std::string("fifteen chars..\n"), std::string("sixteen chars..."), std::string("last")}) {
        ASSERT_TRUE(console::readLine(in.file, line, 16));
        EXPECT_EQ(line, expected);
    }
    // At the end of the input the string is emptied too, so "last" does not linger in it.
    EXPECT_FALSE(console::readLine(in.file, line, 16));
    EXPECT_EQ(line, "");
}

}  // namespace
