// The line utility that the loaders and the consoles share: cleaning a typed line. The
// delivered cleanScan.o also carries the console's input and reports (console/), joined into it
// so that participantMenu.o links with the delivered objects alone.
#pragma once

// Drops the final line feed of `text` when the text is longer than one character; a lone line
// feed, the empty text and a text without a final line feed stay as they are.
void cleanString(char* text);
