// The round trip that every loader target runs: the input bytes as a table file, loaded, checked
// line by line against a reference reading, written, loaded and written again.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// A broken promise is a crash, so that libFuzzer keeps the input that shows it.
inline void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// One scratch directory per process, so that parallel jobs never share a file.
class Scratch {
  public:
    Scratch() {
        const char* tmp = std::getenv("TMPDIR");
        dir_ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/leaguefuzz.XXXXXX";
        require(mkdtemp(dir_.data()) != nullptr, "cannot make a scratch directory");
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() {
        for (const char* name : {"A", "B", "C", "D"}) {
            unlink(path(name).c_str());
        }
        rmdir(dir_.c_str());
    }

    std::string path(const char* name) const { return dir_ + "/" + name; }

  private:
    std::string dir_;
};

inline const Scratch& scratch() {
    static Scratch instance;
    return instance;
}

inline void writeFile(const std::string& path, std::string_view bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    require(file != nullptr, "cannot create the input file");
    require(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(), "short input write");
    require(std::fclose(file) == 0, "cannot close the input file");
}

inline std::string readFile(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    require(file != nullptr, "a written table file is missing");
    std::string bytes;
    char block[4096];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) {
        bytes.append(block, n);
    }
    std::fclose(file);
    return bytes;
}

// The lines of a file that end in a line feed, each without it and cut at its first NUL.
inline std::vector<std::string_view> fileLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t feed; (feed = bytes.find('\n', start)) != std::string_view::npos;
         start = feed + 1) {
        std::string_view line = bytes.substr(start, feed - start);
        lines.push_back(line.substr(0, line.find('\0')));
    }
    return lines;
}

// A line split as a table line is: `middle` fields, each a run without '-' after any '-' before
// it, then the last field, the rest of the line after the '-' that ended the field before it.
// Written apart from the store's parser so that the two check each other.
struct SplitLine {
    std::string_view middle[4];
    std::string_view last;
};

inline SplitLine split(std::string_view line, std::size_t middle) {
    SplitLine split;
    require(middle <= std::size(split.middle), "a table of more fields than a line can split");
    std::size_t at = 0;
    bool ended = false;
    for (std::size_t k = 0; k < middle; ++k) {
        while (at < line.size() && line[at] == '-') {
            ++at;
        }
        std::size_t from = at;
        while (at < line.size() && line[at] != '-') {
            ++at;
        }
        split.middle[k] = line.substr(from, at - from);
        if (at == line.size()) {
            ended = true;
        } else {
            ++at;
        }
    }
    if (!ended) {
        split.last = line.substr(at);
    }
    return split;
}

// "%d" on a field, clamped to 32 bits and never past the field.
inline int number(std::string_view field) {
    std::size_t at = 0;
    while (at < field.size() && (field[at] == ' ' || (field[at] >= '\t' && field[at] <= '\r'))) {
        ++at;
    }
    int sign = 1;
    if (at < field.size() && (field[at] == '-' || field[at] == '+')) {
        sign = field[at] == '-' ? -1 : 1;
        ++at;
    }
    long long value = 0;
    for (; at < field.size() && field[at] >= '0' && field[at] <= '9'; ++at) {
        value = std::min(value * 10 + (field[at] - '0'), 10'000'000'000LL);
    }
    return static_cast<int>(
        std::clamp(sign * value, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

// The length of the UTF-8 character at `at`, decoded to its value, or 0 when the bytes there are
// none: a stray or missing continuation byte, an overlong form, a surrogate, past U+10FFFF.
inline std::size_t decodedLength(std::string_view text, std::size_t at) {
    auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = (lead & 0xE0U) == 0xC0U   ? 2
                         : (lead & 0xF0U) == 0xE0U ? 3
                         : (lead & 0xF8U) == 0xF0U ? 4
                                                   : 0;
    if (length == 0 || at + length > text.size()) {
        return 0;
    }
    std::uint32_t value = lead & (0x7FU >> length);
    for (std::size_t i = 1; i < length; ++i) {
        auto byte = static_cast<unsigned char>(text[at + i]);
        if ((byte & 0xC0U) != 0x80U) {
            return 0;
        }
        value = value << 6U | (byte & 0x3FU);
    }
    static constexpr std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    bool valid = value >= least[length] && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    return valid ? length : 0;
}

// How much of `source` a field of `width` bytes keeps: all of it when it fits, else width - 1
// bytes, or the UTF-8 characters before the one that cut would split while all before it are
// UTF-8.
inline std::size_t kept(std::string_view source, std::size_t width) {
    std::size_t cut = width - 1;
    if (source.size() <= cut) {
        return source.size();
    }
    for (std::size_t at = 0; at < cut;) {
        std::size_t length = decodedLength(source, at);
        if (length == 0) {
            return cut;
        }
        if (at + length > cut) {
            return at;
        }
        at += length;
    }
    return cut;
}

// A text as a field of `width` bytes holds it: cut as `kept` says, NUL-filled behind.
template <std::size_t N>
void text(char (&field)[N], std::string_view source) {
    std::memset(field, 0, N);
    source.copy(field, kept(source, N));
}

template <std::size_t N>
void requireTerminated(const char (&field)[N], const char* what) {
    require(std::memchr(field, '\0', N) != nullptr, what);
}

// A record's line is short: its texts have fixed widths.
template <class... Arg>
std::string formatted(const char* format, Arg... args) {
    char line[512];
    int length = std::snprintf(line, sizeof line, format, args...);
    require(length >= 0 && static_cast<std::size_t>(length) < sizeof line, "a line too long");
    return std::string(line, static_cast<std::size_t>(length));
}

// What a table target states about its table:
//   Record, Plain (a comparable copy of a record, zero-filled, texts inline)
//   load(path, Record**), write(path, Record*), count(), releases (the writer frees the array)
//   entries(lines): records in a loaded array; written(lines): records the writer writes
//   plain(record, owned): checks a record's invariants, copies it, collects the blocks it owns
//   expected(line): the record a line must load as
//   line(plain): the line the writer must write, by the table's printf format
//   representable(plain): the line format can carry the record whole
template <class Table>
struct Loaded {
    std::vector<typename Table::Plain> records;
    std::vector<void*> owned;
};

template <class Table>
bool same(const std::vector<typename Table::Plain>& a, const std::vector<typename Table::Plain>& b,
          std::size_t n) {
    require(a.size() >= n && b.size() >= n, "fewer records than written");
    return n == 0 || std::memcmp(a.data(), b.data(), n * sizeof(typename Table::Plain)) == 0;
}

// Loads `path`, which holds `lines` line feeds, checks the count and each record's invariants,
// and writes the table to `out`, which must then hold the writer's lines for those records.
template <class Table>
Loaded<Table> loadAndWrite(const std::string& path, int lines, const std::string& out) {
    using Record = typename Table::Record;
    Loaded<Table> loaded;
    Record* array = nullptr;
    require(Table::load(path.c_str(), &array) == 0, "a load failed");
    require(Table::count() == Table::countAfterLoad(lines), "the count is not the line feeds");
    int entries = Table::entries(lines);
    require((entries == 0) == (array == nullptr), "array and count disagree");
    for (int i = 0; i < entries; ++i) {
        loaded.records.push_back(Table::plain(array[i], loaded.owned));
    }
    std::string expected;
    for (int i = 0; i < Table::written(lines); ++i) {
        expected += Table::line(loaded.records[static_cast<std::size_t>(i)]);
    }
    require(Table::write(out.c_str(), array) == 0, "a write failed");
    if (!Table::releases) {
        std::free(array);
    }
    require(readFile(out) == expected, "the writer's lines are not the table's format");
    return loaded;
}

template <class Table>
void release(Loaded<Table>& loaded) {
    for (void* block : loaded.owned) {
        std::free(block);
    }
    loaded.owned.clear();
}

// The table file an input stands for. An input that starts with 0x01 stands for the rest of it
// repeated past 72 KiB, and one that starts with 0x02 for the same with a line feed after it:
// small inputs that reach the reader's and the writer's block boundaries, and lines longer than
// a block.
inline std::string tableBytes(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size < 2 || (data[0] != 0x01 && data[0] != 0x02)) {
        return bytes;
    }
    std::string_view unit = std::string_view(bytes).substr(1);
    std::string repeated;
    while (repeated.size() <= (72U << 10)) {
        repeated += unit;
    }
    if (data[0] == 0x02) {
        repeated += '\n';
    }
    return repeated;
}

// load A -> write B -> load B -> write C -> load C -> write D. Every record is the reference
// reading of its line; B reads back as A's records wherever the line format can carry them
// (an empty text before a number cannot be: "05" loads as a nameless footballer, written
// "05-000--0-0", which reads back with the name "0"); and the writer's output is a fixed point
// after at most one more round: C and D byte for byte, records(B) and records(C) alike.
template <class Table>
void roundTrip(const std::uint8_t* data, std::size_t size) {
    std::string bytes = tableBytes(data, size);
    std::string_view input(bytes);
    const Scratch& dir = scratch();
    writeFile(dir.path("A"), input);
    std::vector<std::string_view> lines = fileLines(input);
    int count = static_cast<int>(lines.size());

    Loaded<Table> a = loadAndWrite<Table>(dir.path("A"), count, dir.path("B"));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        typename Table::Plain expected = Table::expected(lines[i]);
        require(std::memcmp(&a.records[i], &expected, sizeof expected) == 0,
                "record i is not the reading of line i+1");
    }
    for (std::size_t i = lines.size(); i < a.records.size(); ++i) {
        typename Table::Plain empty{};
        require(std::memcmp(&a.records[i], &empty, sizeof empty) == 0,
                "an entry the file lacks is not empty");
    }

    int written = Table::written(count);
    bool representable = true;
    for (int i = 0; i < written; ++i) {
        representable =
            representable && Table::representable(a.records[static_cast<std::size_t>(i)]);
    }
    Loaded<Table> b = loadAndWrite<Table>(dir.path("B"), written, dir.path("C"));
    std::string fileB = readFile(dir.path("B"));
    std::string fileC = readFile(dir.path("C"));
    if (representable) {
        require(same<Table>(a.records, b.records, static_cast<std::size_t>(written)),
                "a written table does not read back as its records");
        require(fileB == fileC, "writing what was read back changed the file");
    }
    Loaded<Table> c = loadAndWrite<Table>(dir.path("C"), written, dir.path("D"));
    require(same<Table>(b.records, c.records, static_cast<std::size_t>(written)),
            "the second round trip changed the records");
    require(fileC == readFile(dir.path("D")), "the second round trip changed the file");
    release(a);
    release(b);
    release(c);
}

}  // namespace fuzz
