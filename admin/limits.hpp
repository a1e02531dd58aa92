// What a field of a table can hold, and the one wording of it for every league-admin command
// that takes a text or a number for a table (the user commands, import) and for what check finds
// of one table's records naming another's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace admin {

// A number field: a whole number from `least` to 2147483647. A field other than a line's last
// cannot keep a minus sign, so there `least` is 0.
struct NumberRule {
    const char* label;
    int least;
};

// A text field: 1 to `width` bytes of UTF-8 without control characters; a field other than a
// line's last (`last` false) cannot hold '-', which would end it. A `secret` text is never
// shown in a message.
struct TextRule {
    const char* label;
    std::size_t width;
    bool last;
    bool secret = false;
};

// The limit as a message ends on it: "; a name is 1 to 23 bytes of UTF-8 text, without \"-\" or
// control characters", "; an id is a whole number from 0 to 2147483647".
std::string limitOf(const NumberRule& rule);
std::string limitOf(const TextRule& rule);

// What keeps a text from its field, the first fault found in this order.
enum class TextFault { none, empty, tooLong, nul, control, notUtf8, dash };

// The fault of `text`, `size` bytes long (more than text.size() when only its first bytes are
// at hand), in a field of `rule`. Judges without allocating: it runs on every imported line.
TextFault textFault(const TextRule& rule, std::string_view text, std::uint64_t size);

// A text as a message shows it: quoted and escaped (admin/text.hpp), its first bytes and "..."
// when it is long or when `whole` is false (only its first bytes are at hand).
std::string shownText(std::string_view text, bool whole = true);

// How a message names a text given for a field of `rule`: "the name \"Ada\"", or "the password"
// for a secret one.
std::string namedText(const TextRule& rule, std::string_view text, bool whole = true);

// "24 bytes", "1 byte".
std::string sizeInBytes(std::uint64_t size);

// What a field other than a line's last says of a '-' in it.
inline constexpr std::string_view holdsDash = " holds \"-\", which ends a field of the table";

// Why a field of `rule` cannot hold a text with `fault` (not none), which `named` names and
// which is `size` bytes long (`more`: longer than that, uncounted), ending on the limit.
std::string unstorable(const TextRule& rule, TextFault fault, std::string_view named,
                       std::uint64_t size, bool more = false);

// Why a field of `rule` cannot hold `text` whole, or empty when it can.
std::string whyUnstorable(const TextRule& rule, std::string_view text);

// A footballer's teamId that no team holds, as check reports it and import warns of it.
std::string teamOfNoTeam(int teamId);

}  // namespace admin
