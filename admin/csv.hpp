// CSV as RFC 4180 has it, read in bounded memory and written for a spreadsheet: quoted fields
// that hold commas, quotes and line breaks, CRLF or LF line ends, a UTF-8 byte-order mark
// skipped.
//
// Contract: a Reader hands out the records of its input in order, each with the line it begins
// on. It keeps at most `fieldBytes` bytes of a field and `fields` fields of a record, and counts
// the rest without keeping it, so that a line of any length is read in pieces of one block. A
// line that holds nothing at all is no record. A read that fails ends the records, and error()
// then gives its errno; the input stays the caller's.
#pragma once

#include <sys/types.h>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace csv {

struct Field {
    std::string_view text;   // its first bytes, quotes undone; valid until the next record
    std::uint64_t size = 0;  // all of its bytes
    bool quoted = false;

    bool whole() const { return size == text.size(); }
};

struct Record {
    long long line = 0;  // the line it begins on, from 1
    std::vector<Field> fields;
    std::uint64_t fieldCount = 0;  // every field, kept or not
    // The line of a quote that the input ends inside, else 0.
    long long unclosedQuote = 0;
    // The first field that goes on after its closing quote ("ab"c), from 1, and its line; 0 for
    // none.
    std::uint64_t strayField = 0;
    long long strayLine = 0;
};

// A part of a file, by byte offsets: a reader over one starts at `from` as at a line's start,
// and hands out the records that begin before `to`, the last of them read whole.
struct Range {
    long long from = 0;
    long long to = -1;  // -1: the end of the input
};

class Reader {
  public:
    // What is kept of a field and of a record, unless a reader is told otherwise.
    static constexpr std::size_t keptBytes = 256;
    static constexpr std::size_t keptFields = 4096;

    // A reader of the input from where it stands, with read(2).
    explicit Reader(int fd, std::size_t fieldBytes = keptBytes, std::size_t fields = keptFields);
    // A reader of part of a file, with pread(2), which leaves the file's offset alone.
    Reader(int fd, Range range, std::size_t fieldBytes = keptBytes,
           std::size_t fields = keptFields);
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader();

    // The next record, or false at the end of the input or after a read that failed.
    bool next(Record& record);

    // An input that has no writer when it is first read (a FIFO nobody has opened yet) is
    // waited on for up to `milliseconds` for one; unwritten() is true when none came.
    void waitForWriter(int milliseconds) { writerWait_ = milliseconds; }
    bool unwritten() const { return unwritten_; }

    // A record of more than `bytes` bytes ends the records, as a failed read would, with
    // tooLong() true: for a reader that reads ahead of where it is sure to begin at a record.
    void limitRecords(long long bytes) { recordLimit_ = bytes; }
    bool tooLong() const { return tooLong_; }

    // Records after this one keep at most `fields` fields, and no more than the first ones did.
    void keepFields(std::size_t fields) { fieldLimit_ = std::min(fields, fieldLimit_); }

    // 0 while every read succeeded, else the errno of the read that failed.
    int error() const { return error_; }
    // The lines begun so far.
    long long lines() const { return line_; }
    // The offset in the input of the next record, past those handed out.
    long long offset() const { return base_ + static_cast<long long>(at_); }

  private:
    enum class State { fieldStart, unquoted, quoted, quoteSeen, stray };
    bool fill();
    ssize_t readSome(std::size_t room);
    bool readable(int milliseconds) const;
    void skipByteOrderMark();
    bool step(Record& record);
    bool unquotedRun(Record& record);
    bool plainLine(Record& record);
    void begin(Record& record);
    void keep(const char* from, std::size_t size);
    void endField(Record& record);
    bool endRecord(Record& record);
    bool finishInput(Record& record);

    // The input, and where the reader stands in it.
    Range range_;
    long long base_ = 0;  // the offset of the buffer's first byte in the input
    char* buffer_;
    std::size_t at_ = 0;
    std::size_t filled_ = 0;
    long long line_ = 1;
    long long recordStart_ = 0;
    long long recordLimit_ = -1;
    std::size_t byteLimit_;
    std::size_t fieldLimit_;
    int fd_;
    int error_ = 0;
    int writerWait_ = 0;
    bool ranged_;
    bool atEnd_ = false;
    bool started_ = false;
    bool tooLong_ = false;
    bool unwritten_ = false;

    // The record being read: its kept bytes and fields, and the field under way.
    std::vector<char> bytes_;  // room for every byte that is kept, so that none ever moves
    std::size_t used_ = 0;
    std::size_t fieldStart_ = 0;
    std::uint64_t fieldSize_ = 0;
    long long quoteLine_ = 0;
    State state_ = State::fieldStart;
    bool pendingReturn_ = false;  // a carriage return not yet known to end a line
    bool keeping_ = true;
    bool fieldQuoted_ = false;
};

// `text` as one CSV field: quoted where it holds a comma, a quote or a line break. A text field
// (`isText`) that a spreadsheet would take for a formula (it starts with =, +, -, @, a tab or a
// carriage return) gets a leading apostrophe, as spreadsheets themselves mark text; unguarded()
// takes it off again, so that every text comes back as it was.
void appendField(std::string& out, std::string_view text, bool isText);

// A text field as a spreadsheet-safe export wrote it, without the apostrophe that appendField
// put before it.
std::string_view unguarded(std::string_view text);

}  // namespace csv
