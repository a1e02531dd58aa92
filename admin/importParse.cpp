// Reading an import's CSV file against its table, in order or in parts side by side.
#include "admin/importParse.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "admin/csv.hpp"
#include "admin/importLines.hpp"

namespace admin {
namespace {

// Reads the lines after the header in order, each finding reported as it is found.
template <class Import>
void readInOrder(csv::Reader& reader, const Layout& layout, Messages& messages, Progress& progress,
                 Parsed<Import>& parsed) {
    TextOutcome text;
    csv::Record record;
    while (reader.next(record)) {
        progress.update(reader.lines() - 1);
        typename Import::Record out = {};
        if (readLine<Import>(record, layout.places, layout.headerFields, layout.choices, messages,
                             text, out)) {
            parsed.records.push_back(out);
            parsed.lines.push_back(record.line);
        }
    }
}

// What a part read side by side says: nothing at all, or that the part is to be read in order.
class Silent : public LineSink {
  public:
    void error(long long /*line*/, const std::string& /*message*/) override { said = true; }
    void warning(long long /*line*/, const std::string& /*message*/) override { said = true; }
    void fileError(const std::string& /*message*/) override { said = true; }
    bool said = false;
};

// Lines are seldom shorter than this: room for the records of a range of the file is taken at
// once, so that they are not copied as they come. A record longer than the longest makes a part
// give up.
constexpr long long shortLine = 16;
constexpr long long longestRecord = 1 << 20;

// One part of the file: the lines that begin in its range, read as though the range began at a
// line's start. That holds unless a quoted field's line break came before the range: the part
// before it then stops past the range's start, and this part is read again from there.
template <class Import>
struct Part {
    csv::Range range;
    Parsed<Import> parsed;  // lines counted from the part's start
    long long stop = 0;     // where the part's reader stopped: the next record's start
    long long lineEnds = 0;
    bool clean = false;  // read whole, with nothing to say
    std::atomic<long long> read{0};
};

template <class Import>
void readPart(int fd, const Layout& layout, const std::atomic<bool>& given, Part<Import>& part) {
    csv::Reader reader(fd, part.range, csv::Reader::keptBytes,
                       std::max<std::size_t>(layout.used, 1));
    // A part that meets a record longer than any line gives up, so that the parts after it,
    // which begin inside that record, never read far.
    reader.limitRecords(longestRecord);
    csv::Record record;
    Silent silent;
    TextOutcome text;
    part.parsed = {};
    part.clean = false;
    if (part.range.to >= 0) {
        auto lines = static_cast<std::size_t>((part.range.to - part.range.from) / shortLine);
        part.parsed.records.reserve(lines);
        part.parsed.lines.reserve(lines);
    }
    while (reader.next(record)) {
        typename Import::Record out = {};
        if (given ||
            !readLine<Import>(record, layout.places, layout.headerFields, layout.choices, silent,
                              text, out) ||
            silent.said) {
            return;
        }
        part.parsed.records.push_back(out);
        part.parsed.lines.push_back(record.line);
        if ((part.parsed.records.size() & 4095) == 0) {
            part.read = reader.lines() - 1;
        }
    }
    part.stop = reader.offset();
    part.lineEnds = reader.lines() - 1;
    part.clean = reader.error() == 0 && !reader.tooLong();
}

// The start of the line after the one that holds `offset`, or -1 when none starts within a
// window of it: a file of such long lines is read in order.
long long nextLineStart(int fd, long long offset, long long size) {
    constexpr std::size_t window = 1 << 16;
    std::string block(window, '\0');
    ssize_t n = pread(fd, block.data(), block.size(), static_cast<off_t>(offset));
    const void* feed =
        n > 0 ? std::memchr(block.data(), '\n', static_cast<std::size_t>(n)) : nullptr;
    if (feed == nullptr) {
        return -1;
    }
    long long start = offset + (static_cast<const char*>(feed) - block.data()) + 1;
    return start < size ? start : -1;
}

// Only a file this large is read in parts; a smaller one is read in order at once.
constexpr long long partedBytes = 4LL << 20;
constexpr unsigned mostParts = 8;

unsigned partsFor(long long bytes) {
    unsigned cores = std::max(1U, std::thread::hardware_concurrency());
    return bytes < partedBytes ? 1 : std::clamp(cores / 2, 1U, mostParts);
}

// Reads the parts side by side, showing the lines read meanwhile; false when a part had to stop
// (a finding, a read that failed) or no thread could be had.
template <class Import>
bool readParts(int fd, const Layout& layout, Progress& progress, long long before,
               std::vector<std::unique_ptr<Part<Import>>>& parts) {
    std::atomic<bool> given{false};
    std::mutex lock;
    std::condition_variable ended;
    std::size_t done = 0;
    std::vector<std::thread> hands;
    for (auto& part : parts) {
        try {
            hands.emplace_back([&, p = part.get()] {
                readPart(fd, layout, given, *p);
                given = given || !p->clean;
                std::lock_guard<std::mutex> held(lock);
                ++done;
                ended.notify_one();
            });
        } catch (const std::system_error&) {
            given = true;
            break;
        }
    }
    {
        std::unique_lock<std::mutex> held(lock);
        while (done < hands.size()) {
            ended.wait_for(held, std::chrono::milliseconds(100));
            long long read = before;
            for (const auto& part : parts) {
                read += part->read;
            }
            progress.update(read);
        }
    }
    for (std::thread& hand : hands) {
        hand.join();
    }
    return !given && hands.size() == parts.size();
}

// Reads the lines after the header (which ends at `start`, after `before` line ends) in parts
// side by side; false when the file is to be read in order instead.
template <class Import>
bool readSideBySide(int fd, const Layout& layout, long long start, long long before,
                    Progress& progress, Parsed<Import>& parsed) {
    struct stat status = {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    long long size = status.st_size;
    unsigned count = partsFor(size - start);
    if (count < 2) {
        return false;
    }
    std::vector<std::unique_ptr<Part<Import>>> parts;
    long long from = start;
    for (unsigned i = 1; i <= count; ++i) {
        long long to =
            i == count ? -1 : nextLineStart(fd, start + (size - start) * i / count, size);
        if (i < count && to < from) {
            return false;
        }
        parts.push_back(std::make_unique<Part<Import>>());
        parts.back()->range = {from, to};
        from = to;
    }
    if (!readParts(fd, layout, progress, before, parts)) {
        return false;
    }
    std::atomic<bool> given{false};
    std::size_t records = 0;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i - 1]->stop != parts[i]->range.from) {
            parts[i]->range.from = parts[i - 1]->stop;
            readPart(fd, layout, given, *parts[i]);
            if (!parts[i]->clean) {
                return false;
            }
        }
    }
    for (const auto& part : parts) {
        records += part->parsed.records.size();
    }
    parsed.records.reserve(records);
    parsed.lines.reserve(records);
    long long lineEnds = before;
    for (auto& part : parts) {
        parsed.records.insert(parsed.records.end(), part->parsed.records.begin(),
                              part->parsed.records.end());
        for (long long line : part->parsed.lines) {
            parsed.lines.push_back(lineEnds + line);
        }
        lineEnds += part->lineEnds;
        part->parsed = {};
    }
    progress.finish(lineEnds);
    return true;
}

}  // namespace

template <class Import>
void parseInput(Input& input, const ImportOptions& options, Messages& messages, Progress& progress,
                Parsed<Import>& parsed) {
    struct stat status = {};
    bool isFile = fstat(input.fd, &status) == 0 && S_ISREG(status.st_mode);
    // A file is read with reads of its own, which the parts may share, from where its offset
    // stands: standard input may be a file that something before the import has read from.
    std::optional<csv::Reader> reader;
    if (isFile) {
        off_t offset = lseek(input.fd, 0, SEEK_CUR);
        reader.emplace(input.fd, csv::Range{offset > 0 ? static_cast<long long>(offset) : 0, -1});
    } else {
        reader.emplace(input.fd);
        if (input.owned && S_ISFIFO(status.st_mode)) {
            reader->waitForWriter(fifoWaitMilliseconds);
        }
    }
    Layout layout;
    if (readHeader<Import>(*reader, options, messages, layout)) {
        long long start = reader->offset();
        long long before = reader->lines() - 1;
        if (readSideBySide(input.fd, layout, start, before, progress, parsed)) {
            return;
        }
        // The reader stands where the header ended: the parts had readers of their own.
        parsed = {};
        readInOrder(*reader, layout, messages, progress, parsed);
    }
    progress.finish(reader->lines() - 1);
    if (reader->error() != 0) {
        messages.fileError(std::string("cannot read: ") + std::strerror(reader->error()));
    }
}

template void parseInput<FootballerImport>(Input&, const ImportOptions&, Messages&, Progress&,
                                           Parsed<FootballerImport>&);
template void parseInput<TeamImport>(Input&, const ImportOptions&, Messages&, Progress&,
                                     Parsed<TeamImport>&);

}  // namespace admin
