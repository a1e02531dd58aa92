// Record arrays: how the tables take their memory, and the holder that releases it.
//
// Contract: arrays are plain calloc'd blocks, so that any holder may release them with free; a
// null pointer is a valid empty table. Running out of memory ends the program with a message on
// standard error: no allocation here ever returns null.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace table {

// The name that the store's messages start with: league's, unless another program that uses
// the tables names itself here before it does.
inline const char* programName = "league";

// Running out of memory ends the program: no table operation can leave a usable state behind.
[[noreturn]] inline void outOfMemory() {
    std::fprintf(stderr, "%s: out of memory\n", programName);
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

// Owns a text block of its own, released on every path.
class TextBlock {
  public:
    explicit TextBlock(std::size_t size) : text_(allocateText(size)) {}
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;
    ~TextBlock() { std::free(text_); }

    char* get() const { return text_; }

  private:
    char* text_;
};

// A text field outside the record: a buffer of `size` bytes.
struct Bounded {
    char* text;
    std::size_t size;
};

// Releases a record array whose records hold nothing of their own.
template <class Record>
void freeRecords(Record* records) {
    std::free(records);
}

// Owns a record array taken with calloc/realloc; the consoles hold their tables in these so
// that every path releases them. `Release` releases the array with whatever its records took
// (the configuration's name buffers, say).
template <class Record, void (*Release)(Record*) = freeRecords<Record>>
class Array {
  public:
    Array() = default;
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;
    ~Array() { Release(records_); }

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

}  // namespace table
