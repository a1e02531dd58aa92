// The lines of a scored table that its loader reads otherwise than they are written: each form
// of line judged alone, and the same judgement from the walk of a file, whose short lines take
// a quicker way.
#include "matchday/tableLines.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct LineCase {
    std::string line;
    bool readsAsWritten;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.line);
}

const LineCase lineCases[] = {
    {"01-002-5", true},
    {"01-002--5", true},
    {"1-2-3", true},
    {"001-0002-+3", true},
    {"+01-002-5", true},
    {" 01-002-5", true},
    {"01 -002-5 ", true},
    {"01-2147483647--2147483648", true},
    {"0000001-0000002-0000003", true},
    {"0000000001-2-3", true},
    {"01--002-5", false},
    {"-01-002-5", false},
    {"01-002-5-7", false},
    {"1--2--3", false},
    {"1-2---3", false},
    {"01-002", false},
    {"01-002-", false},
    {"01-002- ", false},
    {"", false},
    {"x", false},
    {"01-abc-5", false},
    {"01-002-5\r", false},
    {std::string("01-002-5\0", 9), false},
    {std::string("01-0\0"
                 "02-5",
                 9),
     false},
    {"01-9999999999-5", false},
    {"01-002-2147483648", false},
    {"\xEF\xBB\xBF"
     "01-002-5",
     false},
    {"01-002-5.5", false},
    {"01-0x2-5", false},
};

class ReadsAsWrittenTest : public testing::TestWithParam<LineCase> {};

TEST_P(ReadsAsWrittenTest, JudgesTheLine) {
    EXPECT_EQ(matchday::readsAsWritten(GetParam().line), GetParam().readsAsWritten);
}

INSTANTIATE_TEST_SUITE_P(Lines, ReadsAsWrittenTest, testing::ValuesIn(lineCases));

// A file in a scratch folder, removed with the test.
class TableFile {
  public:
    explicit TableFile(const std::string& text) {
        char name[] = "/tmp/tableLinesTest.XXXXXX";
        int fd = mkstemp(name);
        path_ = name;
        EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fd);
    }
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;
    ~TableFile() { std::remove(path_.c_str()); }

    const char* path() const { return path_.c_str(); }

  private:
    std::string path_;
};

// Every case a line of one file, between lines that read as written: the walk names the same
// lines as the judgement of each, whatever the quick way makes of the short ones.
TEST(FaultyLinesTest, NameTheLinesThatDoNotReadAsWritten) {
    std::string text;
    std::vector<int> expected;
    int number = 0;
    for (const LineCase& c : lineCases) {
        text += "01-001-1\n" + c.line + "\n";
        number += 2;
        if (!c.readsAsWritten) {
            expected.push_back(number);
        }
    }
    TableFile file(text);
    matchday::FaultyLines faulty = matchday::faultyLines(file.path());
    EXPECT_EQ(faulty.first, expected.front());
    EXPECT_EQ(faulty.count, static_cast<int>(expected.size()));
}

TEST(FaultyLinesTest, NameALastLineWithoutItsLineFeed) {
    TableFile file("01-001-1\n01-002-2");
    matchday::FaultyLines faulty = matchday::faultyLines(file.path());
    EXPECT_EQ(faulty.first, 2);
    EXPECT_EQ(faulty.count, 1);
}

// A line of two mebibytes that holds a NUL is one faulty line, though the reader keeps it only
// up to its NUL: the bytes it leaves out are no line after the last.
TEST(FaultyLinesTest, CountALongLineCutAtItsNulOnce) {
    std::string longLine = "01-002-5";
    longLine += '\0';
    longLine.append(std::size_t{2} << 20, 'x');
    TableFile file("01-001-1\n" + longLine + "\n01-003-5\n");
    matchday::FaultyLines faulty = matchday::faultyLines(file.path());
    EXPECT_EQ(faulty.first, 2);
    EXPECT_EQ(faulty.count, 1);
}

TEST(FaultyLinesTest, FindNoneInAWellWrittenFileOrOneThatCannotBeRead) {
    TableFile file("01-001-1\n01-002--2\n");
    EXPECT_EQ(matchday::faultyLines(file.path()).count, 0);
    EXPECT_EQ(matchday::faultyLines("/nonexistent/Puntos.txt").count, 0);
    EXPECT_EQ(matchday::faultyLines("/").count, 0);
}

TEST(FaultyLinesTest, SayWhichLinesInOneMessage) {
    EXPECT_EQ(matchday::faultyLinesText("data/Puntos.txt", {3, 1}),
              "cannot read line 3 of data/Puntos.txt; 'league-admin check' says why");
    EXPECT_EQ(matchday::faultyLinesText("data/Puntos.txt", {3, 2}),
              "cannot read line 3 of data/Puntos.txt (and 1 more line); 'league-admin check' "
              "says why");
    EXPECT_EQ(matchday::faultyLinesText("data/Jornadas.txt", {1, 5}),
              "cannot read line 1 of data/Jornadas.txt (and 4 more lines); 'league-admin check' "
              "says why");
}

}  // namespace
