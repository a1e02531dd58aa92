// The one implementation of the table contract (load, write, add, remove) and of the line
// format, instantiated by each table module with a description of its table.
//
// A table description is a struct with:
//   using Record = ...;                       the record type
//   static int& count();                      the table's process-wide count
//   static void read(Fields&, Record&);       one line into one zero-filled record
//   static void write(LineWriter&, const Record&);   one record as one line
// and, where the table deviates from the contract:
//   static constexpr bool setsCount = false;  the load leaves the count alone
//   static constexpr bool releasesOnWrite = false;   the writer keeps the array
//   static int allocated(int lines);          records to allocate for a file of `lines` lines
//   static void loaded(Record*, int records, int lines);   after the lines are read
//   static int written();                     records to write, in place of the count
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "store/loadUtils.hpp"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace table {

// Running out of memory ends the program: no table operation can leave a usable state behind.
[[noreturn]] inline void outOfMemory() {
    std::fputs("league: out of memory\n", stderr);
    std::exit(1);
}

// Asks for huge pages in a large block that is about to be filled: its first touch then costs
// one fault and one zeroed page per 2 MiB instead of per 4 KiB, and its release as little. The
// kernel may decline; nothing depends on it.
inline void preferHugePages(void* block, std::size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr std::size_t huge = std::size_t{2} << 20;
    // The whole huge pages inside the block.
    std::size_t skipped = (huge - reinterpret_cast<std::uintptr_t>(block) % huge) % huge;
    if (size >= skipped + huge) {
        madvise(static_cast<char*>(block) + skipped, (size - skipped) / huge * huge, MADV_HUGEPAGE);
    }
#endif
}

// A zero-filled array of `n` records; null for none, which is a valid empty table.
template <class Record>
Record* allocateRecords(long long n) {
    if (n <= 0) {
        return nullptr;
    }
    void* block = std::calloc(static_cast<std::size_t>(n), sizeof(Record));
    if (block == nullptr) {
        outOfMemory();
    }
    preferHugePages(block, static_cast<std::size_t>(n) * sizeof(Record));
    return static_cast<Record*>(block);
}

// An empty text block of `size` bytes of its own, for the tables that keep texts outside
// their records.
inline char* allocateText(std::size_t size) {
    void* block = std::calloc(1, size);
    if (block == nullptr) {
        outOfMemory();
    }
    return static_cast<char*>(block);
}

// Owns a record array taken with calloc/realloc; the consoles hold their tables in these so
// that every path releases them.
template <class Record>
class Array {
  public:
    Array() = default;
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;
    ~Array() { std::free(records_); }

    Record* get() const { return records_; }
    Record** address() { return &records_; }
    // Hands the array to an operation that releases it (a writer that succeeded).
    Record* release() {
        Record* records = records_;
        records_ = nullptr;
        return records;
    }

  private:
    Record* records_ = nullptr;
};

// The positions of the records whose key is among `keys`, grouped by key, each group in table
// order. A listing that walks a table once per key walks it twice in all this way: once to
// size the groups, once to place the positions.
class Groups {
  public:
    template <class Record, class KeyOf>
    Groups(const std::vector<int>& keys, const Record* records, int count, KeyOf keyOf) {
        group_.reserve(keys.size());
        for (int key : keys) {
            group_.try_emplace(key, group_.size());
        }
        std::vector<std::size_t> groupOf(static_cast<std::size_t>(count > 0 ? count : 0), none);
        start_.assign(group_.size() + 1, 0);
        for (std::size_t i = 0; i < groupOf.size(); ++i) {
            auto found = group_.find(keyOf(records[i]));
            if (found != group_.end()) {
                groupOf[i] = found->second;
                ++start_[found->second + 1];
            }
        }
        for (std::size_t g = 1; g < start_.size(); ++g) {
            start_[g] += start_[g - 1];
        }
        positions_.resize(start_.back());
        std::vector<std::size_t> next(start_.begin(), start_.end() - 1);
        for (std::size_t i = 0; i < groupOf.size(); ++i) {
            if (groupOf[i] != none) {
                positions_[next[groupOf[i]]++] = static_cast<int>(i);
            }
        }
    }

    // The positions whose key is `key`, in table order; none for a key not asked for.
    std::span<const int> of(int key) const {
        auto found = group_.find(key);
        if (found == group_.end()) {
            return {};
        }
        std::size_t g = found->second;
        return std::span<const int>(positions_).subspan(start_[g], start_[g + 1] - start_[g]);
    }

  private:
    static constexpr std::size_t none = SIZE_MAX;
    std::unordered_map<int, std::size_t> group_;
    std::vector<std::size_t> start_;
    std::vector<int> positions_;
};

// The first `c` in [at, end), or `end`. Sixteen bytes are compared at once where the processor
// can: the ends of the text fields of the largest tables are found this way.
inline const char* find(const char* at, const char* end, char c) {
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi8(c);
    for (; end - at >= 16; at += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
        if (mask != 0) {
            return at + __builtin_ctz(mask);
        }
    }
#endif
    while (at < end && *at != c) {
        ++at;
    }
    return at;
}

inline unsigned digitAt(const char* at) {
    return static_cast<unsigned char>(*at) - unsigned{'0'};
}

// Reads a number as "%d" would, from `at` but never past `end`, and without overflow: leading
// white space is skipped, a sign accepted, reading stops at the first non-digit, no digits give
// 0, and values beyond 32 bits saturate. Inside a field that is not the last one, a '-' would
// have ended the field, so it is never a sign there. `*end` must be readable and no digit, as
// the line feed or NUL after a line is: it ends every run of digits without a bound check.
// Returns where reading stopped.
inline const char* parseNumber(const char* at, const char* end, bool minusIsSign, int& number) {
    bool negative = false;
    if (digitAt(at) > 9) {
        while (at < end && (*at == ' ' || (*at >= '\t' && *at <= '\r'))) {
            ++at;
        }
        if (at < end && (*at == '+' || (minusIsSign && *at == '-'))) {
            negative = *at == '-';
            ++at;
        }
    }
    // Nine digits always fit in 32 bits; only a longer run needs the saturating loop.
    unsigned value = 0;
    int digits = 0;
    for (unsigned digit; digits < 9 && (digit = digitAt(at)) <= 9; ++digits, ++at) {
        value = value * 10 + digit;
    }
    constexpr unsigned long long limit = 1ULL << 31;
    unsigned long long magnitude = value;
    for (unsigned digit; (digit = digitAt(at)) <= 9; ++at) {
        magnitude = magnitude * 10 + digit;
        magnitude = magnitude > limit ? limit : magnitude;
    }
    long long signedValue =
        negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    number = signedValue > INT_MAX ? INT_MAX : static_cast<int>(signedValue);
    return at;
}

// Copies `size` bytes, `size` up to 32, as two overlapping fixed-size copies: a library call per
// field would cost more than the copy.
inline void copyShort(char* to, const char* from, std::size_t size) {
    if (size >= 16) {
        std::memcpy(to, from, 16);
        std::memcpy(to + size - 16, from + size - 16, 16);
    } else if (size >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + size - 4, from + size - 4, 4);
    } else {
        for (std::size_t i = 0; i < size; ++i) {
            to[i] = from[i];
        }
    }
}

// Copies `text` into a buffer of `size` bytes, cut to the buffer's size minus one.
inline void copyText(char* buffer, std::size_t size, std::string_view text) {
    std::size_t n = std::min(text.size(), size - 1);
    if (n <= 32) {
        copyShort(buffer, text.data(), n);
    } else {
        std::memcpy(buffer, text.data(), n);
    }
    buffer[n] = '\0';
}

// A text field outside the record: a buffer of `size` bytes.
struct Bounded {
    char* text;
    std::size_t size;
};

// A number written zero-filled to `width` characters, as "%0<width>d".
struct Padded {
    int value;
    int width;
};

inline Padded padded(int value, int width) {
    return {value, width};
}

// The fields of one line, taken in order. Every field but the last is a run of characters other
// than '-', after any '-' before it; the last field is the rest of the line after the '-' that
// ended the field before it. A field the line lacks is empty. The line must be followed by its
// line feed or by a NUL, as LineReader's lines are.
class Fields {
  public:
    explicit Fields(std::string_view line) : at_(line.data()), end_(line.data() + line.size()) {}

    std::string_view next() {
        skipSeparators();
        const char* start = at_;
        at_ = find(at_, end_, '-');
        std::string_view field(start, static_cast<std::size_t>(at_ - start));
        endField();
        return field;
    }

    std::string_view last() const {
        return ended_ ? std::string_view{}
                      : std::string_view(at_, static_cast<std::size_t>(end_ - at_));
    }

    // Reads the line into `out...` in order, the last of them taking the last field.
    template <class... Out>
    void read(Out&&... out) {
        std::size_t remaining = sizeof...(Out);
        (take(out, --remaining == 0), ...);
    }

  private:
    // The character after the line is no '-', so it stops the run.
    void skipSeparators() {
        while (*at_ == '-') {
            ++at_;
        }
    }

    // A number usually ends its field; only other characters behind it need a search.
    void skipField() {
        if (*at_ != '-') {
            at_ = find(at_, end_, '-');
        }
    }

    // Steps over the '-' that ends a field; a field that ends the line has no field after it.
    void endField() {
        if (at_ < end_) {
            ++at_;
        } else {
            ended_ = true;
        }
    }

    // A number is read where its field starts, in the same pass that finds the field's end.
    void take(int& number, bool isLast) {
        if (isLast) {
            number = 0;
            if (!ended_) {
                parseNumber(at_, end_, true, number);
            }
            return;
        }
        skipSeparators();
        at_ = parseNumber(at_, end_, false, number);
        skipField();
        endField();
    }

    template <std::size_t N>
    void take(char (&text)[N], bool isLast) {
        copyText(text, N, isLast ? last() : next());
    }

    void take(Bounded text, bool isLast) {
        std::string_view field = isLast ? last() : next();
        if (text.text != nullptr && text.size > 0) {
            copyText(text.text, text.size, field);
        }
    }

    const char* at_;
    const char* end_;
    bool ended_ = false;
};

// Writes a file whole or not at all: the text goes to a temporary file beside the target, which
// replaces the target only once every byte is written and the file is closed, so that a full
// disk or a crash mid-write never leaves a truncated table behind.
class AtomicFile {
  public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile() { discard(); }

    bool open(const char* target) {
        target_ = target;
        std::size_t slash = target_.rfind('/');
        std::size_t base = slash == std::string::npos ? 0 : slash + 1;
        temp_ = target_.substr(0, base) + "." + target_.substr(base) + ".XXXXXX";
        fd_ = mkstemp(temp_.data());
        if (fd_ < 0) {
            temp_.clear();
            return false;
        }
        // mkstemp makes the file private; a table file gets the mode a plain fopen would give.
        mode_t mask = umask(0);
        umask(mask);
        if (fchmod(fd_, 0666 & ~mask) != 0) {
            return fail();
        }
        return true;
    }

    bool write(const char* data, std::size_t size) {
        while (size > 0) {
            ssize_t n = ::write(fd_, data, size);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return fail();
            }
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    bool commit() {
        int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0 || std::rename(temp_.c_str(), target_.c_str()) != 0) {
            return fail();
        }
        temp_.clear();
        return true;
    }

  private:
    bool fail() {
        int saved = errno;
        discard();
        errno = saved;
        return false;
    }

    void discard() {
        if (fd_ >= 0) {
            close(fd_);
            fd_ = -1;
        }
        if (!temp_.empty()) {
            unlink(temp_.c_str());
            temp_.clear();
        }
    }

    std::string target_;
    std::string temp_;
    int fd_ = -1;
};

// Formats lines into a buffer and hands it to the file in whole blocks.
class LineWriter {
  public:
    explicit LineWriter(AtomicFile& file) : file_(file), buffer_(allocateText(block + slack)) {}
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;
    ~LineWriter() { std::free(buffer_); }

    // Writes `fields...` as one line: separated by '-', ended by a line feed. A line starts
    // inside the block, so the fields of a fixed-size record fit in the slack unchecked.
    template <class... Field>
    void line(const Field&... fields) {
        constexpr std::size_t fixed = (roomOf<Field>() + ...) + sizeof...(Field);
        static_assert(fixed <= slack, "the fixed-size fields of a line fit in the slack");
        if (used_ >= block) {
            emitBlock();
        }
        char* out = buffer_ + used_;
        bool first = true;
        ((first ? void(first = false) : void(*out++ = '-'), out = field(out, fields)), ...);
        *out++ = '\n';
        used_ = offset(out);
    }

    // Hands the rest to the file; false once any write has failed.
    bool finish() {
        if (ok_ && used_ > 0) {
            ok_ = file_.write(buffer_, used_);
        }
        used_ = 0;
        return ok_;
    }

  private:
    // The file is written a whole block at a time, at offsets that are multiples of the block:
    // the page cache then takes it in large pages. Writes that end anywhere split it into
    // small ones, which cost half as much again to write and nearly twice as much to flush.
    static constexpr std::size_t block = std::size_t{1} << 20;
    // Room behind the block for the fixed-size fields of the line that crosses its end.
    static constexpr std::size_t slack = 256;
    static constexpr std::size_t numberRoom = 12;  // "-2147483648" and more
    static constexpr int widest = 8;               // widths beyond are never asked for
    // Two digits at a time halve the divisions.
    static constexpr char digitPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";

    template <class Field>
    static constexpr std::size_t roomOf() {
        if constexpr (std::is_same_v<Field, int>) {
            return numberRoom;
        } else if constexpr (std::is_same_v<Field, Padded>) {
            return numberRoom + widest;
        } else if constexpr (std::is_same_v<Field, Bounded>) {
            return 0;
        } else {
            return std::extent_v<Field>;
        }
    }

    // The fields of a line are appended at a cursor of the line's own: a store through a char
    // pointer could otherwise alias every member and force them to be reloaded byte by byte.
    // Each appender returns the cursor after its field.
    static char* field(char* out, int value) { return number(out, value, 0); }
    static char* field(char* out, Padded value) {
        return number(out, value.value, std::min(value.width, widest));
    }
    char* field(char* out, Bounded value) {
        used_ = offset(out);
        text(value.text, value.size);
        return buffer_ + used_;
    }
    template <std::size_t N>
    static char* field(char* out, const char (&value)[N]) {
        std::memcpy(out, value, N);
        return out + textLength(value);
    }

    // As strnlen over the whole buffer, sixteen bytes at a time where the processor can.
    template <std::size_t N>
    static std::size_t textLength(const char (&text)[N]) {
#ifdef __SSE2__
        if constexpr (N >= 16) {
            const __m128i nul = _mm_setzero_si128();
            for (std::size_t at = 0;; at += 16) {
                // The last block ends at the buffer's end, over bytes already looked at.
                std::size_t from = std::min(at, N - 16);
                __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
                auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, nul)));
                mask >>= at - from;
                if (mask != 0) {
                    return at + __builtin_ctz(mask);
                }
                if (at + 16 >= N) {
                    return N;
                }
            }
        }
#endif
        return strnlen(text, N);
    }

    // A tree of comparisons: three or four, each predictable within a column of a table, where
    // a loop would run once a digit.
    static int digitCount(unsigned magnitude) {
        if (magnitude < 100000) {
            if (magnitude < 100) {
                return magnitude < 10 ? 1 : 2;
            }
            return magnitude < 1000 ? 3 : (magnitude < 10000 ? 4 : 5);
        }
        if (magnitude < 10000000) {
            return magnitude < 1000000 ? 6 : 7;
        }
        return magnitude < 100000000 ? 8 : (magnitude < 1000000000 ? 9 : 10);
    }

    // As "%0<width>d": zero-filled to `width` characters, the sign included. The digits go
    // straight to their place, last first; fixed-size copies stay inline where a loop would
    // become a library call per field.
    static char* number(char* out, int value, int width) {
        unsigned magnitude =
            value < 0 ? 0U - static_cast<unsigned>(value) : static_cast<unsigned>(value);
        int digits = digitCount(magnitude);
        if (value < 0) {
            *out++ = '-';
        }
        int zeros = width - digits - (value < 0 ? 1 : 0);
        if (zeros > 0) {
            std::memcpy(out, "00000000", widest);
            out += zeros;
        }
        char* end = out + digits;
        while (magnitude >= 100) {
            unsigned pair = magnitude % 100;
            magnitude /= 100;
            end -= 2;
            std::memcpy(end, digitPairs + std::size_t{2} * pair, 2);
        }
        if (magnitude >= 10) {
            std::memcpy(end - 2, digitPairs + std::size_t{2} * magnitude, 2);
        } else {
            end[-1] = static_cast<char>('0' + magnitude);
        }
        return out + digits;
    }

    // A text as "%s": up to its NUL, never past `limit` bytes, of any length. It fills the
    // block at most, leaving the slack to the fields behind it.
    void text(const char* text, std::size_t limit) {
        if (text == nullptr) {
            return;
        }
        std::size_t length = strnlen(text, limit);
        while (length > 0) {
            if (used_ >= block) {
                emitBlock();
            }
            std::size_t n = std::min(length, block - used_);
            std::memcpy(buffer_ + used_, text, n);
            used_ += n;
            text += n;
            length -= n;
        }
    }

    std::size_t offset(const char* at) const {
        return static_cast<std::size_t>(at - buffer_);
    }

    // Writes the full block and moves what has run into the slack to the front.
    void emitBlock() {
        if (ok_) {
            ok_ = file_.write(buffer_, block);
        }
        std::memmove(buffer_, buffer_ + block, used_ - block);
        used_ -= block;
    }

    AtomicFile& file_;
    char* buffer_;
    std::size_t used_ = 0;
    bool ok_ = true;
};

// Hands out the lines of a file that end in a line feed, reading it in large blocks. A line's
// text stops at its first NUL byte, as a C string would.
class LineReader {
  public:
    explicit LineReader(FILE* file) : file_(file) {}
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    ~LineReader() { std::free(buffer_); }

    // The next line, without its line feed, which follows it in the buffer (a NUL does for a
    // line that holds one).
    bool next(std::string_view& line) {
        while (feeds_ == 0) {
            window_ += window;
            if (window_ >= filled_ && !refill()) {
                return false;
            }
            feeds_ = feedsAt(buffer_ + window_);
        }
        std::size_t feed = window_ + static_cast<std::size_t>(__builtin_ctzll(feeds_));
        feeds_ &= feeds_ - 1;
        std::size_t length = feed - start_;
        std::size_t text = hasNul_ ? strnlen(buffer_ + start_, length) : length;
        line = std::string_view(buffer_ + start_, text);
        start_ = feed + 1;
        return true;
    }

  private:
    // Line feeds are found a window of 64 bytes at a time, as a mask of their positions:
    // one search per window instead of one per line, each line then costing one bit scan.
    static constexpr std::size_t window = 64;

    static std::uint64_t feedsAt(const char* at) {
        std::uint64_t mask = 0;
#ifdef __SSE2__
        const __m128i feed = _mm_set1_epi8('\n');
        for (std::size_t i = 0; i < window; i += 16) {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
            auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feed)));
            mask |= std::uint64_t{bits} << i;
        }
#else
        for (std::size_t i = 0; i < window; ++i) {
            mask |= std::uint64_t{at[i] == '\n'} << i;
        }
#endif
        return mask;
    }

    // Keeps the unfinished line at the front and reads a whole block behind it, so that every
    // read starts at a multiple of the block and goes to the file in one call. The unfinished
    // line holds no line feed, so the search goes on from the window it ends in.
    bool refill() {
        if (atEnd_) {
            return false;
        }
        std::size_t pending = filled_ - start_;
        if (start_ > 0 && pending > 0) {
            std::memmove(buffer_, buffer_ + start_, pending);
        }
        start_ = 0;
        filled_ = pending;
        if (capacity_ - filled_ < blockSize + window) {
            std::size_t capacity = std::max(capacity_ * 2, filled_ + blockSize + window);
            void* grown = std::realloc(buffer_, capacity);
            if (grown == nullptr) {
                outOfMemory();
            }
            buffer_ = static_cast<char*>(grown);
            capacity_ = capacity;
        }
        std::size_t n = std::fread(buffer_ + filled_, 1, blockSize, file_);
        if (n == 0) {
            atEnd_ = true;
            return false;
        }
        // Most files hold no NUL at all: look for one once per block, not once per line.
        hasNul_ = hasNul_ || std::memchr(buffer_ + filled_, '\0', n) != nullptr;
        filled_ += n;
        // The last window reaches past the data: its padding must hold no line feed.
        std::memset(buffer_ + filled_, 0, window);
        window_ = pending - pending % window;
        return true;
    }

    static constexpr std::size_t blockSize = 1 << 16;
    FILE* file_;
    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t start_ = 0;
    std::size_t filled_ = 0;
    std::size_t window_ = 0;   // the start of the window that `feeds_` describes
    std::uint64_t feeds_ = 0;  // its line feeds at or after start_
    bool atEnd_ = false;
    bool hasNul_ = false;
};

class FileCloser {
  public:
    explicit FileCloser(FILE* file) : file_(file) {}
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
    ~FileCloser() { std::fclose(file_); }

  private:
    FILE* file_;
};

template <class Table>
constexpr bool setsCount() {
    if constexpr (requires { Table::setsCount; }) {
        return Table::setsCount;
    } else {
        return true;
    }
}

template <class Table>
constexpr bool releasesOnWrite() {
    if constexpr (requires { Table::releasesOnWrite; }) {
        return Table::releasesOnWrite;
    } else {
        return true;
    }
}

// Load: count and measure the file, allocate the array once at its final size, read each line
// into its record. Record i comes from line i+1 however the line is malformed.
template <class Table>
int load(const char* path, typename Table::Record** array) {
    using Record = typename Table::Record;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return 1;
    }
    FileCloser closer(file);
    int lineBufferSize = 0;
    int lines = getFileInfo(file, &lineBufferSize);
    int records = lines;
    if constexpr (requires { Table::allocated(lines); }) {
        records = Table::allocated(lines);
    }
    Record* loaded = allocateRecords<Record>(records);
    LineReader reader(file);
    std::string_view line;
    for (int i = 0; i < lines && reader.next(line); ++i) {
        Fields fields(line);
        Table::read(fields, loaded[i]);
    }
    if constexpr (requires { Table::loaded(loaded, records, lines); }) {
        Table::loaded(loaded, records, lines);
    }
    if constexpr (setsCount<Table>()) {
        Table::count() = lines;
    }
    *array = loaded;
    return 0;
}

// Write: the whole table to a temporary file, then over the target. The array is released only
// when the target holds the new table.
template <class Table>
int write(const char* path, typename Table::Record* array) {
    int records = Table::count();
    if constexpr (requires { Table::written(); }) {
        records = Table::written();
    }
    if (array == nullptr) {
        records = 0;
    }
    AtomicFile file;
    if (!file.open(path)) {
        return 1;
    }
    {
        LineWriter writer(file);
        for (int i = 0; i < records; ++i) {
            Table::write(writer, array[i]);
        }
        if (!writer.finish()) {
            return 1;
        }
    }
    if (!file.commit()) {
        return 1;
    }
    if constexpr (releasesOnWrite<Table>()) {
        std::free(array);
    }
    return 0;
}

// Add: grow the array by exactly one record and copy the new one into the last slot.
template <class Table>
void add(const typename Table::Record& record, typename Table::Record** array) {
    using Record = typename Table::Record;
    int& count = Table::count();
    if (count < 0 || count == INT_MAX) {
        outOfMemory();
    }
    void* grown = std::realloc(*array, (static_cast<std::size_t>(count) + 1) * sizeof(Record));
    if (grown == nullptr) {
        outOfMemory();
    }
    Record* records = static_cast<Record*>(grown);
    std::memcpy(&records[count], &record, sizeof(Record));
    ++count;
    *array = records;
}

// Remove: a new array one record shorter, holding the others in their order.
template <class Table>
void remove(int index, typename Table::Record** array) {
    using Record = typename Table::Record;
    int& count = Table::count();
    if (index < 0 || index >= count) {
        return;
    }
    Record* old = *array;
    Record* records = allocateRecords<Record>(count - 1);
    if (index > 0) {
        std::memcpy(records, old, static_cast<std::size_t>(index) * sizeof(Record));
    }
    if (index < count - 1) {
        std::memcpy(records + index, old + index + 1,
                    static_cast<std::size_t>(count - 1 - index) * sizeof(Record));
    }
    --count;
    std::free(old);
    *array = records;
}

}  // namespace table
