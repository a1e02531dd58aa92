// The walk of a table's lines when a read fails: it claims nothing of a file that it could not
// read whole, neither what the lines before the failure hold nor that the last line lacks its
// line feed, so that the table is reported as one that cannot be read.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "admin/lineCheck.hpp"
#include "admin/report.hpp"
#include "storeFiles.hpp"

namespace {

struct Pair {
    int id;
    char name[8];
};

constexpr admin::Column<Pair> pairColumns[] = {
    admin::numberColumn<&Pair::id>("id"),
    admin::textColumn<&Pair::name>("name"),
};

// A finding on each of the first lines: a carriage return before the line feed, a number that
// is none, a text that the record cuts, a missing field; the records that the loader makes of
// them; and plain lines behind, so that a read fails after lines were handed out.
const std::string findings = "01-Alba\r\n0x-Bram\n03-Cassandra\n04\n";
const Pair loaded[] = {{1, "Alba\r"}, {0, "Bram"}, {3, "Cassand"}, {4, ""}};

std::string table() {
    std::string text = findings;
    for (int i = 0; i < 20000; ++i) {
        text += "05-Dove\n";
    }
    return text;
}

struct Walked {
    int error;
    std::string report;
};

Walked walk(FILE* file) {
    admin::Report report;
    admin::LineWalk<pairColumns> walk("t.txt", report);
    int count = std::min(walk.walk(file), static_cast<int>(std::size(loaded)));
    std::vector<Pair> records(std::begin(loaded), std::end(loaded));
    walk.finish(records.data(), count);
    char* text = nullptr;
    std::size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    report.print(out);
    std::fclose(out);
    std::string printed(text, size);
    std::free(text);
    return {walk.error(), printed};
}

TEST(LineWalkReadErrorTest, AReadThatFailsAnywhereLeavesNoFinding) {
    const std::string lines = table();
    FailingStream whole(lines, 2 * lines.size());
    Walked read = walk(whole.file);
    EXPECT_EQ(read.error, 0);
    EXPECT_EQ(read.report,
              "t.txt:1: error: the line ends in a carriage return and a line feed (CRLF); the "
              "program keeps the carriage return in the last field\n"
              "t.txt:2: error: id \"0x\" is not a number; the program reads 0\n"
              "t.txt:3: warning: name \"Cassandra\" is 9 bytes; the program keeps \"Cassand\"\n"
              "t.txt:4: error: too few fields (1 of 2): the program reads no name\n");
    // At the start, halfway (past the reader's first block), and at the end of the file.
    for (std::size_t budget : {std::size_t{0}, std::size_t{1}, lines.size() / 2, lines.size()}) {
        FailingStream failing(lines, budget);
        Walked cut = walk(failing.file);
        EXPECT_EQ(cut.error, EIO) << "budget " << budget;
        EXPECT_EQ(cut.report, "") << "budget " << budget;
    }
}

// A file of some size whose first read fails holds no last line without its line feed.
TEST(LineWalkReadErrorTest, AFileWhoseReadFailsHasNoUnfinishedLastLine) {
    ScratchDir dir;
    FILE* folder = std::fopen(dir.path().c_str(), "r");
    ASSERT_NE(folder, nullptr);
    Walked read = walk(folder);
    std::fclose(folder);
    EXPECT_EQ(read.error, EISDIR);
    EXPECT_EQ(read.report, "");
}

}  // namespace
