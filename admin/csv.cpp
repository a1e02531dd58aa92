// CSV as RFC 4180 has it, read in bounded memory and written for a spreadsheet.
#include "admin/csv.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "store/table/bytes.hpp"
#include "store/table/fields.hpp"
#include "store/table/records.hpp"

namespace csv {
namespace {

constexpr std::size_t blockSize = std::size_t{1} << 16;
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// The bytes that end a run of an unquoted field's text.
constexpr std::array<bool, 256> endsUnquoted = [] {
    std::array<bool, 256> ends{};
    ends[static_cast<unsigned char>(',')] = true;
    ends[static_cast<unsigned char>('\n')] = true;
    ends[static_cast<unsigned char>('\r')] = true;
    return ends;
}();

bool endsRun(char c) {
    return endsUnquoted[static_cast<unsigned char>(c)];
}

// The first byte of [at, end) that ends a run of an unquoted field: a comma or a line end.
const char* runEnd(const char* at, const char* end) {
    for (; end - at >= 16; at += 16) {
        unsigned mask =
            table::matches16(at, ',') | table::matches16(at, '\n') | table::matches16(at, '\r');
        if (mask != 0) {
            return at + __builtin_ctz(mask);
        }
    }
    while (at < end && !endsRun(*at)) {
        ++at;
    }
    return at;
}

}  // namespace

Reader::Reader(int fd, std::size_t fieldBytes, std::size_t fields)
    : Reader(fd, Range{}, fieldBytes, fields) {
    ranged_ = false;
}

Reader::Reader(int fd, Range range, std::size_t fieldBytes, std::size_t fields)
    : range_(range),
      base_(range.from),
      buffer_(table::allocateText(blockSize)),
      byteLimit_(fieldBytes),
      fieldLimit_(fields),
      fd_(fd),
      ranged_(true),
      bytes_(fieldBytes * fields) {}

Reader::~Reader() {
    std::free(buffer_);
}

// One read into the buffer after what it holds: the bytes read, 0 at the end of the input, or -1
// with errno. A read that was interrupted, or that found a descriptor that does not wait with
// nothing to read yet, is made again; a FIFO that nobody has opened to write to yet is waited on
// as waitForWriter says, once.
ssize_t Reader::readSome(std::size_t room) {
    for (;;) {
        ssize_t n = ranged_ ? pread(fd_, buffer_ + filled_, room,
                                    static_cast<off_t>(base_ + static_cast<long long>(filled_)))
                            : read(fd_, buffer_ + filled_, room);
        if (n < 0 &&
            (errno == EINTR || ((errno == EAGAIN || errno == EWOULDBLOCK) && readable(-1)))) {
            continue;
        }
        if (n == 0 && base_ == 0 && filled_ == 0 && writerWait_ > 0) {
            int wait = writerWait_;
            writerWait_ = 0;
            if (readable(wait)) {
                continue;
            }
            unwritten_ = true;
        }
        return n;
    }
}

// Reads the next block; everything before it has been taken into the record.
bool Reader::fill() {
    if (atEnd_) {
        return false;
    }
    base_ += static_cast<long long>(filled_);
    at_ = 0;
    filled_ = 0;
    // The first read of an input goes on until it holds a whole byte-order mark or it ends.
    std::size_t wanted = started_ || base_ > 0 ? 1 : byteOrderMark.size();
    while (filled_ < wanted) {
        ssize_t n = readSome(blockSize - filled_);
        if (n <= 0) {
            error_ = n < 0 ? errno : 0;
            atEnd_ = true;
            break;
        }
        filled_ += static_cast<std::size_t>(n);
    }
    if (!started_) {
        started_ = true;
        if (base_ == 0) {
            skipByteOrderMark();
        }
        // A block that held the mark alone: the input goes on after it.
        if (at_ == filled_) {
            return fill();
        }
    }
    return at_ < filled_;
}

// Whether the input has something to read, or has ended, within `milliseconds` (-1: however
// long that takes).
bool Reader::readable(int milliseconds) const {
    pollfd input = {fd_, POLLIN, 0};
    int ready = 0;
    while ((ready = poll(&input, 1, milliseconds)) < 0 && errno == EINTR) {
    }
    return ready > 0;
}

void Reader::skipByteOrderMark() {
    if (std::string_view(buffer_, filled_).starts_with(byteOrderMark)) {
        at_ = byteOrderMark.size();
    }
}

// Counts `size` bytes of the current field and keeps what the limits allow.
void Reader::keep(const char* from, std::size_t size) {
    fieldSize_ += size;
    std::size_t kept = used_ - fieldStart_;
    std::size_t n = keeping_ && byteLimit_ > kept ? std::min(size, byteLimit_ - kept) : 0;
    char* to = bytes_.data() + used_;
    if (n <= 32) {
        table::copyShort(to, from, n);
    } else {
        std::memcpy(to, from, n);
    }
    used_ += n;
}

// The kept bytes never move, so a field's text is set as soon as it ends.
void Reader::endField(Record& record) {
    if (keeping_) {
        record.fields.push_back({std::string_view(bytes_.data() + fieldStart_, used_ - fieldStart_),
                                 fieldSize_, fieldQuoted_});
    }
    ++record.fieldCount;
    fieldStart_ = used_;
    keeping_ = record.fields.size() < fieldLimit_;
    fieldSize_ = 0;
    fieldQuoted_ = false;
    state_ = State::fieldStart;
}

// False for a line that holds nothing, which is no record.
bool Reader::endRecord(Record& record) {
    ++line_;
    bool empty = record.fieldCount == 1 && record.fields.size() == 1 &&
                 record.fields[0].size == 0 && !record.fields[0].quoted && record.strayField == 0;
    if (empty) {
        begin(record);
    }
    return !empty;
}

void Reader::begin(Record& record) {
    recordStart_ = offset();
    record.line = line_;
    record.fields.clear();
    record.fieldCount = 0;
    record.unclosedQuote = 0;
    record.strayField = 0;
    record.strayLine = 0;
    used_ = 0;
    fieldStart_ = 0;
    keeping_ = fieldLimit_ > 0;
    fieldSize_ = 0;
    fieldQuoted_ = false;
    state_ = State::fieldStart;
}

// The input ended: the record under way, if one began, is the last.
bool Reader::finishInput(Record& record) {
    if (pendingReturn_) {
        // A carriage return that ends the input ends its last line.
        pendingReturn_ = false;
    } else if (state_ == State::fieldStart && record.fieldCount == 0) {
        return false;
    } else if (state_ == State::quoted) {
        record.unclosedQuote = quoteLine_;
    }
    endField(record);
    return endRecord(record);
}

// Reads unquoted fields one after another, as most lines hold nothing else, until a line ends,
// a quoted field begins or the block ends. Returns true when a record ended.
bool Reader::unquotedRun(Record& record) {
    const char* end = buffer_ + filled_;
    for (;;) {
        const char* p = buffer_ + at_;
        const char* stop = runEnd(p, end);
        keep(p, static_cast<std::size_t>(stop - p));
        at_ += static_cast<std::size_t>(stop - p);
        if (stop == end) {
            return false;
        }
        ++at_;
        if (*stop == '\r') {
            pendingReturn_ = true;
            return false;
        }
        endField(record);
        if (*stop == '\n') {
            return endRecord(record);
        }
        if (at_ == filled_ || buffer_[at_] == '"') {
            return false;
        }
        state_ = State::unquoted;
    }
}

// Steps through the bytes of one block, a run of a field's text at a time. Returns true when
// a record ended.
bool Reader::step(Record& record) {
    const char* p = buffer_ + at_;
    const char* end = buffer_ + filled_;
    if (pendingReturn_) {
        pendingReturn_ = false;
        if (*p == '\n') {
            ++at_;
            endField(record);
            return endRecord(record);
        }
        // A carriage return alone is a byte of the field.
        keep("\r", 1);
        return false;
    }
    switch (state_) {
        case State::fieldStart:
            if (*p == '"') {
                state_ = State::quoted;
                fieldQuoted_ = true;
                quoteLine_ = line_;
                ++at_;
            } else {
                state_ = State::unquoted;
            }
            return false;
        case State::unquoted:
        case State::stray:
            return unquotedRun(record);
        case State::quoted: {
            const char* stop = p;
            while (stop < end && *stop != '"' && *stop != '\n') {
                ++stop;
            }
            keep(p, static_cast<std::size_t>(stop - p));
            at_ += static_cast<std::size_t>(stop - p);
            if (stop == end) {
                return false;
            }
            ++at_;
            if (*stop == '\n') {
                keep("\n", 1);
                ++line_;
            } else {
                state_ = State::quoteSeen;
            }
            return false;
        }
        case State::quoteSeen:
            if (*p == '"') {
                keep("\"", 1);
                ++at_;
                state_ = State::quoted;
            } else if (endsRun(*p)) {
                state_ = State::unquoted;
            } else {
                if (record.strayField == 0) {
                    record.strayField = record.fieldCount + 1;
                    record.strayLine = line_;
                }
                state_ = State::stray;
            }
            return false;
    }
    return false;
}

// A line that lies whole in the block and holds no quote and no carriage return but the one
// before its line feed, as most lines do, is split where it stands: its fields are views of the
// block, valid until the next record. False, having taken nothing, for any other line.
bool Reader::plainLine(Record& record) {
    const char* p = buffer_ + at_;
    const char* end = buffer_ + filled_;
    const auto* feed =
        static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (feed == nullptr) {
        return false;
    }
    const char* lineEnd = feed > p && feed[-1] == '\r' ? feed - 1 : feed;
    auto size = static_cast<std::size_t>(lineEnd - p);
    if (std::memchr(p, '"', size) != nullptr || std::memchr(p, '\r', size) != nullptr) {
        return false;
    }
    for (const char* field = p;;) {
        const char* comma = table::find(field, lineEnd, ',');
        if (record.fields.size() < fieldLimit_) {
            auto length = static_cast<std::size_t>(comma - field);
            record.fields.push_back(
                {std::string_view(field, std::min(length, byteLimit_)), length, false});
        }
        ++record.fieldCount;
        if (comma == lineEnd) {
            break;
        }
        field = comma + 1;
    }
    at_ = static_cast<std::size_t>(feed + 1 - buffer_);
    return true;
}

bool Reader::next(Record& record) {
    begin(record);
    for (;;) {
        if (state_ == State::fieldStart && record.fieldCount == 0 && range_.to >= 0 &&
            offset() >= range_.to) {
            return false;
        }
        if (at_ == filled_ && recordLimit_ >= 0 && offset() - recordStart_ > recordLimit_) {
            tooLong_ = true;
            return false;
        }
        if (at_ == filled_ && !fill()) {
            return finishInput(record);
        }
        if (state_ == State::fieldStart && record.fieldCount == 0 && !pendingReturn_ &&
            plainLine(record)) {
            if (endRecord(record)) {
                return true;
            }
            continue;
        }
        if (step(record)) {
            return true;
        }
    }
}

}  // namespace csv
