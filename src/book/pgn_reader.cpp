#include "book/pgn_reader.h"

#include <algorithm>

namespace morvane {
namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xef\xbb\xbf";

// The classes of <cctype> would need a cast for every byte above 127.
constexpr bool is_blank(char c) { return c >= '\0' && c <= ' '; }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_alphanumeric(char c) { return is_letter(c) || is_digit(c); }
constexpr bool is_space(char c) { return c == ' ' || c == '\t'; }
constexpr bool is_line_end(char c) { return c == '\n' || c == '\r'; }

constexpr bool is_one_of(char c, std::string_view set) { return set.find(c) != set.npos; }

std::string_view take(std::string_view& text, std::size_t count) {
    const std::string_view taken = text.substr(0, count);
    text.remove_prefix(taken.size());
    return taken;
}

std::string_view take_while(std::string_view& text, auto test) {
    return take(text, std::ranges::find_if_not(text, test) - text.begin());
}

bool take_prefix(std::string_view& text, std::string_view prefix) {
    return text.starts_with(prefix) && !take(text, prefix.size()).empty();
}

// Whether an empty line was among the blanks.
bool skip_blanks(std::string_view& text) {
    std::ptrdiff_t line_feeds = 0;
    do {
        line_feeds += std::ranges::count(take_while(text, is_blank), '\n');
    } while (take_prefix(text, BYTE_ORDER_MARK));
    return line_feeds > 1;
}

// Tags.

// The name of the tag that the text begins with, which is taken off; else empty.
std::string_view take_tag_name(std::string_view& text) {
    std::string_view rest = text;
    if (!take_prefix(rest, "[")) return {};
    take_while(rest, is_space);
    if (rest.empty() || !is_letter(rest[0])) return {};
    text = rest;
    return take_while(text, [](char c) { return is_alphanumeric(c) || c == '_'; });
}

std::string_view next_tag_name(std::string_view text) { return take_tag_name(text); }

// Takes off the rest of a tag, which ends with its line at the latest. Real files leave quotes
// inside a value unescaped, so only one that a bracket follows closes it.
std::optional<std::string_view> take_tag_value(std::string_view& text) {
    take_while(text, [](char c) { return c != '"' && c != ']' && !is_line_end(c); });
    if (take_prefix(text, "]") || !take_prefix(text, "\"")) return std::nullopt;

    const std::string_view value = text;
    while (!text.empty() && !is_line_end(text[0])) {
        const std::size_t length = value.size() - text.size();
        if (take_prefix(text, "\\\\") || take_prefix(text, "\\\"") || take(text, 1) != "\"")
            continue;
        take_while(text, is_space);
        if (take_prefix(text, "]")) return value.substr(0, length);
    }
    const std::string_view line = value.substr(0, value.size() - text.size());
    return line.substr(0, line.find('"'));
}

// Comments.

void skip_line(std::string_view& text) {
    take_while(text, [](char c) { return !is_line_end(c); });
}

// A comment that is never closed ends where the next game seems to begin, and false is returned.
bool skip_brace_comment(std::string_view& text) {
    for (;;) {
        take_while(text, [](char c) { return c != '}' && !is_line_end(c); });
        if (text.empty()) return false;
        if (take_prefix(text, "}")) return true;
        const bool after_empty_line = skip_blanks(text);
        const std::string_view tag = next_tag_name(text);
        if (tag == "Event" || (tag == "Result" && after_empty_line)) return false;
    }
}

// Skips one comment if the text begins with one.
bool skip_comment(std::string_view& text, pgn_game& game) {
    if (text.starts_with(';') || text.starts_with('%')) {
        skip_line(text);
    } else if (text.starts_with('{')) {
        if (!skip_brace_comment(text)) game.malformed = true;
    } else {
        return false;
    }
    return true;
}

// The movetext.

// At least one character.
std::string_view take_word(std::string_view& text) {
    const auto ends_word = [](char c) { return is_blank(c) || is_one_of(c, "{()[;$*"); };
    return take(text, std::find_if(text.begin() + 1, text.end(), ends_word) - text.begin());
}

// Takes "12", "12." or "12..." off the front of a word and gives the digits.
std::string_view take_move_number(std::string_view& word) {
    std::string_view rest = word;
    const std::string_view digits = take_while(rest, is_digit);
    if (take_while(rest, [](char c) { return c == '.'; }).empty() && !rest.empty()) return {};
    word = rest;
    return digits;
}

// Without the signs that follow a move; empty for a word that is only an annotation.
std::string_view bare_move(std::string_view word) {
    while (!word.empty() && !is_alphanumeric(word.back())) word.remove_suffix(1);
    if (word.ends_with("e.p")) word.remove_suffix(3);
    while (word.ends_with('+')) word.remove_suffix(1);
    return word.starts_with('$') || word == "N" ? std::string_view() : word;
}

// A result, or anything else with a hyphen that is not castling: a null move, "0-0".
bool ends_the_moves(std::string_view word) {
    if (word.starts_with('*') || word == "--") return true;
    const std::string_view move = bare_move(word);
    return is_one_of('-', move) && !is_one_of('O', move);
}

void read_tags(std::string_view& text, pgn_game& game) {
    bool has_event = false;
    std::string_view after_gap;  // from the first empty line behind the result
    for (bool first = true;; first = false) {
        bool after_empty_line = skip_blanks(text);
        while (skip_comment(text, game)) after_empty_line |= skip_blanks(text);
        const std::string_view name = next_tag_name(text);
        if (name.empty()) return;
        if (after_empty_line && game.result && after_gap.empty()) after_gap = text;

        // A game without moves runs straight into the tags of the next, which gets back those that
        // were read already: its FEN may be among them.
        if ((name == "Event" && (has_event || (after_empty_line && !first))) ||
            (name == "Result" && game.result)) {
            if (!after_gap.empty()) text = after_gap;
            return;
        }

        take_tag_name(text);
        const auto value = take_tag_value(text);
        if (name == "Event") has_event = true;
        if (name == "Result") game.result = value;
        if (name == "FEN") game.fen = value;
        if (name == "Variant") game.variant = value;
    }
}

// Reads up to the end of the moves or to the next tag, whichever comes first.
void read_moves(std::string_view& text, pgn_game& game) {
    std::size_t open_variations = 0;
    for (skip_blanks(text); !text.empty() && next_tag_name(text).empty(); skip_blanks(text)) {
        if (skip_comment(text, game)) continue;
        if (take_prefix(text, "(")) {
            ++open_variations;
        } else if (take_prefix(text, ")")) {
            if (open_variations == 0) game.malformed = true;
            if (open_variations > 0) --open_variations;
        } else if (std::string_view word = take_word(text); open_variations == 0) {
            const std::string_view number = take_move_number(word);
            if (game.moves.empty() && !number.empty() && number != "1") game.malformed = true;
            if (ends_the_moves(word)) return;
            if (const std::string_view move = bare_move(word); !move.empty())
                game.moves.push_back(move);
        }
    }
    if (open_variations > 0) game.malformed = true;
}

void skip_to_next_tag(std::string_view& text) {
    pgn_game between_games;
    for (skip_blanks(text); !text.empty() && next_tag_name(text).empty(); skip_blanks(text))
        if (!skip_comment(text, between_games)) take_word(text);
}

}  // namespace

std::optional<pgn_game> read_pgn_game(std::string_view& text) {
    skip_to_next_tag(text);
    if (text.empty()) return std::nullopt;
    pgn_game game;
    game.text = text;
    read_tags(text, game);
    read_moves(text, game);
    return game;
}

}  // namespace morvane
