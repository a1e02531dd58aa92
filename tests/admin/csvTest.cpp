// The CSV reader and writer on their own: each case's bytes against the records an independent
// reading of RFC 4180 gives (fields, their sizes and quotes, the line each record begins on,
// the faults), read whole, a byte at a time through a pipe, and in parts of a file; and every
// text through the writer and back.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "admin/csv.hpp"

namespace {

// A record as the cases write it down: the fields' texts, kept whole, and where it begins.
struct Expected {
    long long line;
    std::vector<std::string> fields;
    long long unclosedQuote = 0;
    std::uint64_t strayField = 0;
};

struct ReadCase {
    const char* name;
    std::string input;
    std::vector<Expected> records;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

const ReadCase readCases[] = {
    {"PlainLines", "id,name\n1,Lakeside\n", {{1, {"id", "name"}}, {2, {"1", "Lakeside"}}}},
    {"CrlfLines", "a,b\r\nc,d\r\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
    {"MixedLineEnds", "a\r\nb\nc\r\n", {{1, {"a"}}, {2, {"b"}}, {3, {"c"}}}},
    {"LastLineWithoutLineEnd", "a,b\nc,d", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
    {"CarriageReturnEndsTheInput", "a,b\r", {{1, {"a", "b"}}}},
    {"ByteOrderMarkSkipped", "\xEF\xBB\xBFid,name\n", {{1, {"id", "name"}}}},
    {"ByteOrderMarkOnlyAtTheStart", "a\n\xEF\xBB\xBF\n", {{1, {"a"}}, {2, {"\xEF\xBB\xBF"}}}},
    {"EmptyLinesAreNoRecords", "\na\n\n\r\nb\n", {{2, {"a"}}, {5, {"b"}}}},
    {"EmptyFields", ",a,,\n", {{1, {"", "a", "", ""}}}},
    {"QuotedEmptyFieldIsARecord", "\"\"\n", {{1, {""}}}},
    {"QuotedCommaAndQuote",
     "\"Hale, Ben\",\"Cal \"\"Q\"\" Ruiz\"\n",
     {{1, {"Hale, Ben", "Cal \"Q\" Ruiz"}}}},
    {"QuotedLineBreaksCountAsLines",
     "\"a\nb\",c\r\n\"d\r\ne\"\nf\n",
     {{1, {"a\nb", "c"}}, {3, {"d\r\ne"}}, {5, {"f"}}}},
    {"QuoteInsideAnUnquotedFieldIsText", "O\"Brien,x\n", {{1, {"O\"Brien", "x"}}}},
    {"LoneCarriageReturnIsText", "a\rb,c\n", {{1, {"a\rb", "c"}}}},
    {"NulBytesAreText", std::string("a\0b,c\n", 6), {{1, {std::string("a\0b", 3), "c"}}}},
    {"TextAfterAClosingQuote", "\"ab\"c,d\n\"x\"\n", {{1, {"abc", "d"}, 0, 1}, {2, {"x"}}}},
    {"QuoteThatNeverCloses", "a\n\"b,c\nd\n", {{1, {"a"}}, {2, {"b,c\nd\n"}, 2}}},
    {"QuoteOpenedOnALaterLine", "a,\"x\ny\",\"z\n", {{1, {"a", "x\ny", "z\n"}, 2}}},
};

std::vector<csv::Record> readAll(csv::Reader& reader) {
    std::vector<csv::Record> records;
    csv::Record record;
    while (reader.next(record)) {
        records.push_back(record);
        // The texts are views of the reader's bytes: keep copies of them.
        records.back().fields.clear();
        for (const csv::Field& f : record.fields) {
            records.back().fields.push_back(f);
        }
    }
    return records;
}

// Reads `input` through `reader` and compares it with `expected`, the texts while they are
// valid.
void expectRecords(csv::Reader& reader, const std::vector<Expected>& expected) {
    csv::Record record;
    std::size_t i = 0;
    for (; reader.next(record); ++i) {
        ASSERT_LT(i, expected.size()) << "a record too many, on line " << record.line;
        const Expected& e = expected[i];
        EXPECT_EQ(record.line, e.line) << "record " << i;
        EXPECT_EQ(record.unclosedQuote, e.unclosedQuote) << "record " << i;
        EXPECT_EQ(record.strayField, e.strayField) << "record " << i;
        ASSERT_EQ(record.fields.size(), e.fields.size()) << "record " << i;
        EXPECT_EQ(record.fieldCount, e.fields.size()) << "record " << i;
        for (std::size_t f = 0; f < e.fields.size(); ++f) {
            EXPECT_EQ(record.fields[f].text, e.fields[f]) << "record " << i << " field " << f;
            EXPECT_TRUE(record.fields[f].whole()) << "record " << i << " field " << f;
        }
    }
    EXPECT_EQ(i, expected.size());
    EXPECT_EQ(reader.error(), 0);
}

// A scratch file holding `text`, removed when it goes.
class ScratchFile {
  public:
    explicit ScratchFile(const std::string& text) {
        char name[] = "/tmp/league-csv-XXXXXX";
        fd_ = mkstemp(name);
        path_ = name;
        EXPECT_EQ(write(fd_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        lseek(fd_, 0, SEEK_SET);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile() {
        close(fd_);
        unlink(path_.c_str());
    }
    int fd() const { return fd_; }

  private:
    int fd_ = -1;
    std::string path_;
};

class CsvReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(CsvReadTest, FromAFile) {
    ScratchFile file(GetParam().input);
    csv::Reader reader(file.fd());
    expectRecords(reader, GetParam().records);
}

// A pipe that hands the reader one byte at a time: every state meets the end of a read.
TEST_P(CsvReadTest, ByteByByteThroughAPipe) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        close(ends[0]);
        for (char c : GetParam().input) {
            if (write(ends[1], &c, 1) != 1) {
                _exit(1);
            }
            usleep(200);
        }
        _exit(0);
    }
    close(ends[1]);
    csv::Reader reader(ends[0]);
    expectRecords(reader, GetParam().records);
    close(ends[0]);
    waitpid(writer, nullptr, 0);
}

// Read in two parts split at each line start, the records are those of the whole; a part that
// begins inside a quoted field is what its reader's stop shows.
TEST_P(CsvReadTest, InTwoPartsAtEachLineStart) {
    const std::string& input = GetParam().input;
    ScratchFile file(input);
    csv::Reader whole(file.fd(), csv::Range{});
    std::vector<csv::Record> all = readAll(whole);
    for (std::size_t at = 0; at <= input.size(); ++at) {
        if (at > 0 && input[at - 1] != '\n') {
            continue;
        }
        csv::Reader first(file.fd(), csv::Range{0, static_cast<long long>(at)});
        std::vector<csv::Record> records = readAll(first);
        long long lineEnds = first.lines() - 1;
        csv::Reader second(file.fd(), csv::Range{first.offset(), -1});
        for (csv::Record r : readAll(second)) {
            r.line += lineEnds;
            r.unclosedQuote += r.unclosedQuote != 0 ? lineEnds : 0;
            records.push_back(r);
        }
        ASSERT_EQ(records.size(), all.size()) << "split at byte " << at;
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(records[i].line, all[i].line) << "split at " << at << ", record " << i;
            EXPECT_EQ(records[i].fieldCount, all[i].fieldCount) << "split at " << at;
            EXPECT_EQ(records[i].unclosedQuote, all[i].unclosedQuote) << "split at " << at;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CsvReadTest, testing::ValuesIn(readCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A field longer than what is kept is counted whole and kept by its first bytes; fields past
// those kept are counted alone; a field that crosses the reader's blocks is whole.
TEST(CsvLimitTest, KeepsTheFirstBytesAndCountsTheRest) {
    const std::string longField(200000, 'n');
    const std::string crossing(70000, 'c');
    std::string input = "a," + longField + ",b,c,d\n\"" + crossing + "\",x\n";
    ScratchFile file(input);
    csv::Reader reader(file.fd(), 16, 3);
    csv::Record record;
    ASSERT_TRUE(reader.next(record));
    EXPECT_EQ(record.fieldCount, 5U);
    ASSERT_EQ(record.fields.size(), 3U);
    EXPECT_EQ(record.fields[1].size, longField.size());
    EXPECT_EQ(record.fields[1].text, std::string(16, 'n'));
    EXPECT_FALSE(record.fields[1].whole());
    EXPECT_EQ(record.fields[2].text, "b");
    ASSERT_TRUE(reader.next(record));
    EXPECT_EQ(record.line, 2);
    EXPECT_EQ(record.fields[0].size, crossing.size());
    EXPECT_TRUE(record.fields[0].quoted);
    EXPECT_EQ(record.fields[1].text, "x");
    EXPECT_FALSE(reader.next(record));
}

// A reader that reads ahead of where it is sure of a record's start gives up on a record longer
// than any line, at the block where it grows past the limit, and says so.
TEST(CsvLimitTest, ARecordPastTheLimitEndsTheRecords) {
    std::string input = "a,b\n\"" + std::string(300000, 'q') + "\"\nc\n";
    ScratchFile file(input);
    csv::Reader reader(file.fd(), csv::Range{});
    reader.limitRecords(1 << 17);
    csv::Record record;
    ASSERT_TRUE(reader.next(record));
    EXPECT_FALSE(reader.next(record));
    EXPECT_TRUE(reader.tooLong());
    EXPECT_EQ(reader.error(), 0);
    csv::Reader unlimited(file.fd(), csv::Range{});
    EXPECT_TRUE(unlimited.next(record) && unlimited.next(record) && unlimited.next(record));
    EXPECT_FALSE(unlimited.tooLong());
}

TEST(CsvLimitTest, AReadThatFailsEndsTheRecordsWithItsError) {
    int fd = open("/proc/self/mem", O_RDONLY);
    ASSERT_GE(fd, 0);
    csv::Reader reader(fd);
    csv::Record record;
    EXPECT_FALSE(reader.next(record));
    EXPECT_EQ(reader.error(), EIO);
    close(fd);
}

struct WriteCase {
    const char* text;
    bool isText;
    const char* field;
};

// Each text as a field, and back: quoted where RFC 4180 needs it, guarded against a
// spreadsheet's formulas where it is a text.
const WriteCase writeCases[] = {
    {"Lakeside", true, "Lakeside"},
    {"", true, ""},
    {"Hale, Ben", true, "\"Hale, Ben\""},
    {"Cal \"Q\" Ruiz", true, "\"Cal \"\"Q\"\" Ruiz\""},
    {"two\r\nlines", true, "\"two\r\nlines\""},
    {"-Rovers", true, "'-Rovers"},
    {"=SUM(A1:A9)", true, "'=SUM(A1:A9)"},
    {"+1", true, "'+1"},
    {"@home", true, "'@home"},
    {"\tTab", true, "'\tTab"},
    {"'-Rovers", true, "''-Rovers"},
    {"''=x", true, "'''=x"},
    {"'quoted'", true, "'quoted'"},
    {"=a,b", true, "\"'=a,b\""},
    {"-5", false, "-5"},
    {"Jean-Pierre", true, "Jean-Pierre"},
};

TEST(CsvWriteTest, EachTextComesBackAsItWas) {
    for (const WriteCase& c : writeCases) {
        std::string out;
        csv::appendField(out, c.text, c.isText);
        EXPECT_EQ(out, c.field) << c.text;
        std::string line = out + "\r\n";
        ScratchFile file(line);
        csv::Reader reader(file.fd());
        csv::Record record;
        ASSERT_TRUE(reader.next(record) || std::string(c.text).empty()) << c.text;
        if (!std::string(c.text).empty()) {
            ASSERT_EQ(record.fields.size(), 1U) << c.text;
            std::string_view read = record.fields[0].text;
            EXPECT_EQ(c.isText ? csv::unguarded(read) : read, c.text);
        }
    }
}

// Random texts of the bytes that matter to the writer, written as fields of lines and read back
// in order: a reference check of the quoting against the reader.
TEST(CsvWriteTest, RandomTextsComeBackThroughTheReader) {
    std::mt19937 random(7);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same texts every run
    const std::string alphabet = "a,\"\r\n'=-+@ \t";
    std::vector<std::vector<std::string>> lines;
    std::string file;
    for (int l = 0; l < 300; ++l) {
        std::vector<std::string> fields;
        std::string line;
        for (int f = 0; f < 3; ++f) {
            std::string text;
            for (int n = static_cast<int>(random() % 6); n > 0; --n) {
                text += alphabet[random() % alphabet.size()];
            }
            // A line of one empty field is no record: give it something.
            text += f == 0 ? "x" : "";
            line += f > 0 ? "," : "";
            csv::appendField(line, text, true);
            fields.push_back(text);
        }
        lines.push_back(fields);
        file += line + "\r\n";
    }
    ScratchFile scratch(file);
    csv::Reader reader(scratch.fd());
    csv::Record record;
    for (const auto& fields : lines) {
        ASSERT_TRUE(reader.next(record));
        ASSERT_EQ(record.fields.size(), fields.size());
        for (std::size_t f = 0; f < fields.size(); ++f) {
            EXPECT_EQ(csv::unguarded(record.fields[f].text), fields[f]);
        }
    }
    EXPECT_FALSE(reader.next(record));
}

}  // namespace
