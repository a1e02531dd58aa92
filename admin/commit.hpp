// How an operator's change of a table reaches data/: one transaction by the operator's account
// (a carry in a season league, with its history; the table written in place, whole or not at
// all, in a league that never carried), with the signals that end a command held while it is
// made, and what went wrong said in one voice. The user commands, import and edit commit alike.
#pragma once

#include <optional>
#include <string>

#include "season/season.hpp"
#include "store/equiposLoad.hpp"
#include "store/futbolistasLoad.hpp"
#include "store/table/records.hpp"
#include "store/usersLoad.hpp"

namespace admin {

// Runs `work` as one transaction by the operator. SIGINT, SIGTERM and SIGHUP wait while it
// runs: one that came before it stops it with nothing changed; one that comes during it is
// taken once it stands. Returns the outcome, or nothing, with the reason on standard error
// ending in "; `unchanged`" (a failure that names a path of the season says so itself). A
// carry whose finish failed, or a table written whose flush to the disk failed, stands: it is
// said, and its outcome returned with `unfinished`.
std::optional<season::CarryOutcome> commit(const season::Work& work, const char* unchanged);

// The failure of a work that has said why on standard error itself: commit adds nothing.
season::Failure saidAlready();

// A refusal that a work gives back at `table`: a whole sentence of its own, said as it stands.
season::Failure refusalOf(const char* table, std::string sentence);

// Inside a work: the data table `table` (store/leagueFiles.hpp's path) replaced by the `count`
// records of `records`, through the store's writer. On success `records` is released.
season::Result<season::Done> writeTable(season::Transaction& transaction, const char* table,
                                        table::Array<Futbolista>& records, int count);
season::Result<season::Done> writeTable(season::Transaction& transaction, const char* table,
                                        table::Array<Equipo>& records, int count);
season::Result<season::Done> writeTable(season::Transaction& transaction, const char* table,
                                        table::Array<User>& records, int count);

}  // namespace admin
