// Line utilities shared by the table loaders: measuring a table file before it is read.
#pragma once

#include <cstdio>

// Counts the lines of `file` (its line feeds) and stores through `lineBufferSize` one more than
// the length, line feed included, of its longest line that ends in a line feed (0 when there is
// none). `file` must be open for reading at its start; it is left rewound to its start. When a
// read fails, the lines before it are counted and the file's error indicator stays set, with
// errno telling why.
int getFileInfo(FILE* file, int* lineBufferSize);

// `base` raised to `exponent` in wrapping 32-bit arithmetic; an exponent of 1 or less gives
// `base` itself.
int pow1(int base, int exponent);
