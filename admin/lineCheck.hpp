// A table's lines as the program's loader splits them: what on each line the program reads
// otherwise than it is written, the texts it cuts, the bytes that a terminal would take as
// commands. The loader reads the table; these checks walk the same file with the store's line
// reader and fields, and take what the program kept of each field from the loaded records.
// Three parts: the columns that describe a table's fields, the faults of a line and their
// wording, and the walk of a file's lines.
#pragma once

#include "admin/columns.hpp"
#include "admin/lineFaults.hpp"
#include "admin/lineWalk.hpp"
