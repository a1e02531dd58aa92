// A session's journal carried onto the current tables.
#include "season/merge.hpp"

namespace season {

Result<CarryOutcome> carryJournal(const Author& author, Mode mode, Journal& journal) {
    if (journal.tables().empty()) {
        return CarryOutcome{};
    }
    return transact(author, mode,
                    [&journal](Transaction& transaction) { return journal.replay(transaction); });
}

Result<Done> writeReplacement(Transaction& transaction, const char* table,
                              const std::function<int(const char* path)>& write) {
    std::string path = transaction.replacement(table);
    if (path.empty()) {
        // The transaction holds the failure that kept it from giving a path.
        return Done{};
    }
    if (write(path.c_str()) != 0) {
        return failureAt(table);
    }
    return Done{};
}

}  // namespace season
