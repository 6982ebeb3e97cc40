#include "generator/update_merge.h"

#include "generator/keywords.h"

#include <cstddef>
#include <map>
#include <set>
#include <utility>

namespace {

// ---------------------------------------------------------------------------------------------
// Lines and words

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_word(const std::string &word, const char *keyword)
{
    std::size_t i = 0;
    for (; i < word.size() && keyword[i] != '\0'; ++i)
        if (upper(word[i]) != upper(keyword[i]))
            return false;
    return i == word.size() && keyword[i] == '\0';
}

bool starts_with(const std::string &text, const std::string &prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// The text with runs of blanks, tabs and line ends made one blank and none at either end: lines
// are compared this way, so that the user's re-indenting changes nothing.
std::string loose(const std::string &text)
{
    std::string result;
    result.reserve(text.size());
    bool pending = false;
    for (char c : text) {
        if (is_blank(c)) {
            pending = !result.empty();
            continue;
        }
        if (pending)
            result += ' ';
        pending = false;
        result += c;
    }
    return result;
}

// The first `count` blank-separated words of a line.
std::vector<std::string> words(const std::string &line, std::size_t count)
{
    std::vector<std::string> found;
    std::size_t i = 0;
    while (found.size() < count) {
        while (i < line.size() && is_blank(line[i]))
            ++i;
        if (i == line.size())
            break;
        const std::size_t start = i;
        while (i < line.size() && !is_blank(line[i]))
            ++i;
        found.push_back(line.substr(start, i - start));
    }
    return found;
}

// One line of the script and the continuation lines ("&...") that follow it, joined by line ends.
using LogicalLine = std::string;

bool is_continuation(const std::string &physical)
{
    std::size_t i = 0;
    while (i < physical.size() && (physical[i] == ' ' || physical[i] == '\t'))
        ++i;
    return i < physical.size() && physical[i] == '&';
}

std::vector<LogicalLine> logical_lines(const std::string &text)
{
    std::vector<LogicalLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string physical = text.substr(start, end - start);
        if (!lines.empty() && is_continuation(physical))
            lines.back() += '\n' + physical;
        else
            lines.push_back(std::move(physical));
        start = end + 1;
    }
    return lines;
}

// Every physical line of a logical one with "-- " before it.
LogicalLine commented(const LogicalLine &line)
{
    std::string result = "-- ";
    for (char c : line) {
        result += c;
        if (c == '\n')
            result += "-- ";
    }
    return result;
}

bool is_comment(const std::string &looseText) { return starts_with(looseText, "--"); }

// ---------------------------------------------------------------------------------------------
// Blocks

enum class BlockKind { none, service, environment, stub };

struct Item {
    BlockKind kind = BlockKind::none;
    std::string name;
    std::vector<LogicalLine> lines;  // a block: its opening line first, its END line last if closed
    bool closed = false;
    bool retired = false;  // text outside blocks after the banner of the retired blocks
};

// The kind and name of the block that the line opens, if it opens one.
BlockKind block_start(const LogicalLine &line, std::string &name)
{
    const std::vector<std::string> w = words(line, 3);
    if (w.size() >= 2 && same_word(w[0], "SERVICE")) {
        name = w[1];
        return BlockKind::service;
    }
    if (w.size() >= 2 && (same_word(w[0], "ENVIRONMENT") || same_word(w[0], "ENVIRONNEMENT"))) {
        name = w[1];
        return BlockKind::environment;
    }
    if (w.size() >= 3 && (same_word(w[0], "DEFINE") || same_word(w[0], "DEFINIR")) &&
        (same_word(w[1], "STUB") || same_word(w[1], "MUET"))) {
        name = w[2];
        return BlockKind::stub;
    }
    return BlockKind::none;
}

bool is_end_word(const std::string &word) { return same_word(word, "END") || same_word(word, "FIN"); }

bool block_end(const LogicalLine &line, BlockKind kind)
{
    const std::vector<std::string> w = words(line, 2);
    if (w.size() < 2 || !is_end_word(w[0]))
        return false;
    switch (kind) {
    case BlockKind::service:
        return same_word(w[1], "SERVICE");
    case BlockKind::environment:
        return same_word(w[1], "ENVIRONMENT") || same_word(w[1], "ENVIRONNEMENT");
    case BlockKind::stub:
        return same_word(w[1], "DEFINE") || same_word(w[1], "DEFINIR");
    case BlockKind::none:
        break;
    }
    return false;
}

// The banner text of the retired blocks, in any language.
bool is_retired_banner(const LogicalLine &line)
{
    static const std::string banners[] = {loose(CMT_RETIRED_BLOCKS.columns[0]), loose(CMT_RETIRED_BLOCKS.columns[1]),
                                          loose(CMT_RETIRED_BLOCKS.columns[2])};
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line.compare(first, 2, "--") != 0)
        return false;
    const std::string text = loose(line);
    for (const std::string &banner : banners)
        if (text == banner)
            return true;
    return false;
}

// A template as blocks and the text between them. A block that is never closed ends before the
// next block of its own kind opens, or with the file.
std::vector<Item> parse_template(const std::string &text)
{
    std::vector<LogicalLine> lines = logical_lines(text);
    std::vector<Item> items;
    bool retired = false;
    Item outside;
    auto flush_outside = [&] {
        if (!outside.lines.empty())
            items.push_back(std::move(outside));
        outside = Item{};
        outside.retired = retired;
    };
    for (std::size_t i = 0; i < lines.size();) {
        std::string name;
        const BlockKind kind = block_start(lines[i], name);
        if (kind == BlockKind::none) {
            if (!retired && is_retired_banner(lines[i])) {
                flush_outside();
                retired = true;
                outside.retired = true;
                // The banner's own closing lines are the tool's.
                ++i;
                if (i < lines.size() && loose(lines[i]) == "--")
                    ++i;
                if (i < lines.size() && lines[i] == SEPARATOR_LINE)
                    ++i;
                if (i < lines.size() && loose(lines[i]).empty())
                    ++i;
                continue;
            }
            outside.lines.push_back(std::move(lines[i++]));
            continue;
        }
        flush_outside();
        Item block;
        block.kind = kind;
        block.name = name;
        block.lines.push_back(std::move(lines[i++]));
        while (i < lines.size()) {
            std::string other;
            if (block_start(lines[i], other) == kind)
                break;
            block.lines.push_back(std::move(lines[i++]));
            if (block_end(block.lines.back(), kind)) {
                block.closed = true;
                break;
            }
        }
        items.push_back(std::move(block));
    }
    flush_outside();
    return items;
}

// ---------------------------------------------------------------------------------------------
// Comparison of a new block with the previous one

// The declaration part of a native line: up to its initialiser, its body or its ";", so that the
// user's values and stub bodies do not count as a change of declaration.
std::string declaration_head(const std::string &looseText)
{
    const std::size_t end = looseText.find_first_of("={;");
    return loose(looseText.substr(0, end));
}

// A line of the previous block that stands for a generated line: the same line, or for a native
// line the same declaration with another initialiser or a body. A generated comment line (the
// commented prototype of a stub) also stands when the user uncommented it.
bool stands_for(const std::string &generated, const std::string &previous)
{
    if (generated == previous)
        return true;
    std::string code = generated;
    if (is_comment(generated))
        code = loose(generated.substr(2));
    if (is_comment(previous))
        return false;
    return code == previous || (!code.empty() && code[0] == '#' && !previous.empty() && previous[0] == '#' &&
                                declaration_head(code) == declaration_head(previous));
}

// A comment of the tool's that holds no code (a banner, the stub's instruction): it declares
// nothing, so the user may have removed it.
bool is_plain_comment(const std::string &looseText)
{
    return is_comment(looseText) && loose(looseText.substr(2)).compare(0, 1, "#") != 0;
}

// Every line of `generated` that declares something stands, in order, for a line of `previous`.
bool appears_in_order(const std::vector<LogicalLine> &generated, const std::vector<LogicalLine> &previous)
{
    std::size_t p = 0;
    for (const LogicalLine &line : generated) {
        const std::string wanted = loose(line);
        if (wanted.empty() || is_plain_comment(wanted))
            continue;
        while (p < previous.size() && !stands_for(wanted, loose(previous[p])))
            ++p;
        if (p == previous.size())
            return false;
        ++p;
    }
    return true;
}

bool is_test_line(const LogicalLine &line)
{
    const std::vector<std::string> w = words(line, 1);
    return !w.empty() && same_word(w[0], "TEST");
}

// The generated call of a service: the native line just before its first END ELEMENT.
std::string call_line(const Item &block)
{
    for (std::size_t i = 1; i < block.lines.size(); ++i) {
        const std::vector<std::string> w = words(block.lines[i], 2);
        if (w.size() == 2 && is_end_word(w[0]) && same_word(w[1], "ELEMENT")) {
            const std::string before = loose(block.lines[i - 1]);
            return !before.empty() && before[0] == '#' ? before : std::string();
        }
    }
    return std::string();
}

// The previous block still declares what the new one does. For a service: the lines before its
// first TEST, and its call, which also tells a parameter that was removed.
bool declarations_unchanged(const Item &fresh, const Item &previous)
{
    if (fresh.kind == BlockKind::stub)
        return appears_in_order(fresh.lines, previous.lines);
    std::vector<LogicalLine> head;
    for (const LogicalLine &line : fresh.lines) {
        if (is_test_line(line))
            break;
        head.push_back(line);
    }
    if (!appears_in_order(head, previous.lines))
        return false;
    const std::string call = call_line(fresh);
    if (call.empty())
        return true;
    for (const LogicalLine &line : previous.lines)
        if (loose(line) == call)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Environments

// "VAR", "ARRAY" (or "TAB") or "STRUCTURE" and the variable's name, or empty for another line.
std::string variable_key(const LogicalLine &line)
{
    const std::vector<std::string> w = words(line, 2);
    if (w.size() < 2)
        return std::string();
    std::string keyword;
    if (same_word(w[0], "VAR"))
        keyword = "VAR";
    else if (same_word(w[0], "ARRAY") || same_word(w[0], "TAB"))
        keyword = "ARRAY";
    else if (same_word(w[0], "STRUCTURE"))
        keyword = "STRUCTURE";
    else
        return std::string();
    const std::string name = w[1].substr(0, w[1].find(','));
    return name.empty() ? std::string() : keyword + ' ' + name;
}

struct Merger {
    MergeResult result;
    std::vector<LogicalLine> out;

    void write(const std::vector<LogicalLine> &lines)
    {
        out.insert(out.end(), lines.begin(), lines.end());
    }

    // A message about the logical line `at` of the merged text (made a physical line number at
    // the end).
    void warn(const char *code, const std::string &argument, std::size_t at)
    {
        result.messages.push_back({code, argument, static_cast<int>(at)});
    }

    // A block whose declarations changed: the new one, with the previous block commented out
    // before its END line, where a later update finds it again inside the block.
    void write_changed(const Item &fresh, const Item &previous)
    {
        const std::size_t body = fresh.closed ? fresh.lines.size() - 1 : fresh.lines.size();
        out.insert(out.end(), fresh.lines.begin(), fresh.lines.begin() + static_cast<std::ptrdiff_t>(body));
        for (const LogicalLine &line : previous.lines)
            out.push_back(commented(line));
        if (fresh.closed)
            out.push_back(fresh.lines.back());
    }

    void merge_block(const Item &fresh, const Item &previous)
    {
        const std::size_t at = out.size();
        if (declarations_unchanged(fresh, previous)) {
            write(previous.lines);
            if (fresh.kind == BlockKind::service)
                ++result.servicesKept;
            return;
        }
        write_changed(fresh, previous);
        if (fresh.kind == BlockKind::service) {
            ++result.servicesChanged;
            warn("MAJSERMOD", fresh.name, at);
        } else {
            warn("MAJMUEMOD", fresh.name, at);
        }
    }

    // Variable by variable: the previous line of each variable the new block still has, the new
    // line of a new one; then the user's other lines, then the variables that are gone, commented.
    void merge_environment(const Item &fresh, const Item &previous)
    {
        const std::size_t freshEnd = fresh.closed ? fresh.lines.size() - 1 : fresh.lines.size();
        const std::size_t previousEnd = previous.closed ? previous.lines.size() - 1 : previous.lines.size();

        std::set<std::string> freshKeys;
        for (std::size_t i = 1; i < freshEnd; ++i)
            freshKeys.insert(variable_key(fresh.lines[i]));
        // The previous lines of each variable: the n-th new line of a variable takes the n-th one.
        std::map<std::string, std::vector<std::size_t>> previousLines;
        for (std::size_t i = previousEnd; i-- > 1;) {
            const std::string key = variable_key(previous.lines[i]);
            if (!key.empty())
                previousLines[key].push_back(i);
        }
        std::set<std::string> previousLoose;
        for (std::size_t i = 1; i < previousEnd; ++i)
            previousLoose.insert(loose(previous.lines[i]));

        std::vector<bool> taken(previous.lines.size(), false);
        out.push_back(previous.lines.front());
        for (std::size_t i = 1; i < freshEnd; ++i) {
            const std::string key = variable_key(fresh.lines[i]);
            std::vector<std::size_t> *waiting = key.empty() ? nullptr : &previousLines[key];
            if (waiting != nullptr && !waiting->empty()) {
                taken[waiting->back()] = true;
                out.push_back(previous.lines[waiting->back()]);
                waiting->pop_back();
            } else if (!key.empty() || previousLoose.count(loose(fresh.lines[i])) == 0) {
                out.push_back(fresh.lines[i]);
            }
        }
        std::set<std::string> warned;
        std::vector<std::size_t> gone;
        for (std::size_t i = 1; i < previousEnd; ++i) {
            if (taken[i])
                continue;
            const std::string key = variable_key(previous.lines[i]);
            if (key.empty() || freshKeys.count(key) != 0) {
                out.push_back(previous.lines[i]);
                continue;
            }
            gone.push_back(i);
        }
        for (std::size_t i : gone) {
            const std::string key = variable_key(previous.lines[i]);
            if (warned.insert(key).second)
                warn("MAJVARSUP", key.substr(key.find(' ') + 1) + " (" + fresh.name + ")", out.size());
            out.push_back(commented(previous.lines[i]));
        }
        if (previous.closed)
            out.push_back(previous.lines.back());
        else if (fresh.closed)
            out.push_back(fresh.lines.back());
    }
};

// How the block is named in a message: its opening words as the user left them.
std::string block_title(const Item &block)
{
    const std::vector<std::string> w = words(block.lines.front(), block.kind == BlockKind::stub ? 3 : 2);
    std::string title;
    for (const std::string &word : w)
        title += (title.empty() ? "" : " ") + word;
    return title;
}

const char *column(const KeywordRow &row, int language)
{
    return row.columns[language >= 0 && language <= 2 ? language : 2];
}

// ---------------------------------------------------------------------------------------------
// Language of a previous template

enum Evidence { NO_EVIDENCE = 0, ENGLISH = 1, FRENCH_PLAIN = 2, FRENCH_ACCENTED = 4, FRENCH = 8 };

// The comments that the two French columns write differently.
const KeywordRow *const ACCENTED_ROWS[] = {&CMT_SERVICE, &CMT_PARAMETERS,      &CMT_RETURN_TYPE,
                                           &CMT_GLOBALS, &CMT_INTEGRATED_FILE, &CMT_SIMULATED_FILE};

// The three columns of each such comment, compared loosely.
struct AccentedTexts {
    std::string columns[3];
};

const std::vector<AccentedTexts> &accented_texts()
{
    static const std::vector<AccentedTexts> texts = [] {
        std::vector<AccentedTexts> all;
        for (const KeywordRow *row : ACCENTED_ROWS)
            all.push_back({{loose(row->columns[0]), loose(row->columns[1]), loose(row->columns[2])}});
        return all;
    }();
    return texts;
}

int language_evidence(const std::string &text)
{
    int evidence = NO_EVIDENCE;
    bool headerSeen = false;
    for (const LogicalLine &line : logical_lines(text)) {
        if (!headerSeen) {
            const std::vector<std::string> w = words(line, 1);
            if (!w.empty() && (w[0] == "HEADER" || w[0] == "ENTETE")) {
                evidence |= w[0] == "HEADER" ? ENGLISH : FRENCH;
                headerSeen = true;
            }
        }
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line.compare(first, 3, "-- ") != 0)
            continue;  // only the tool's comments tell the two French columns apart
        const std::string trimmed = loose(line);
        for (const AccentedTexts &row : accented_texts()) {
            if (starts_with(trimmed, row.columns[1]))
                evidence |= FRENCH_ACCENTED;
            else if (starts_with(trimmed, row.columns[0]))
                evidence |= FRENCH_PLAIN;
            else if (starts_with(trimmed, row.columns[2]))
                evidence |= ENGLISH;
        }
    }
    return evidence;
}

}  // namespace

PreviousTemplate classify_previous_template(const std::string &text, int language)
{
    const std::size_t first = text.find('\n');
    const std::size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
    const std::vector<LogicalLine> lines = logical_lines(text.substr(0, second));
    const std::string stars = "--" + std::string(80, '*');
    if (lines.size() < 2 || loose(lines[0]) != stars || !starts_with(loose(lines[1]), "-- tool : C Source Code Parser"))
        return PreviousTemplate::not_generated;
    const int evidence = language_evidence(text);
    const bool english = (evidence & ENGLISH) != 0;
    const bool french = (evidence & (FRENCH | FRENCH_PLAIN | FRENCH_ACCENTED)) != 0;
    if (language == 2)
        return french ? PreviousTemplate::other_language : PreviousTemplate::usable;
    if (english)
        return PreviousTemplate::other_language;
    const int other = language == 0 ? FRENCH_ACCENTED : FRENCH_PLAIN;
    return (evidence & other) != 0 ? PreviousTemplate::other_language : PreviousTemplate::usable;
}

MergeResult merge_previous_template(const std::string &previous, const std::string &fresh, int language,
                                    bool servicesRestricted)
{
    const std::vector<Item> before = parse_template(previous);
    const std::vector<Item> after = parse_template(fresh);

    // The previous blocks of each kind and name, in file order: the n-th new block of a name
    // meets the n-th previous one.
    std::map<std::pair<BlockKind, std::string>, std::vector<std::size_t>> waiting;
    for (std::size_t i = before.size(); i-- > 0;)
        if (before[i].kind != BlockKind::none)
            waiting[{before[i].kind, before[i].name}].push_back(i);
    std::vector<bool> used(before.size(), false);

    Merger merger;
    for (const Item &item : after) {
        if (item.kind == BlockKind::none) {
            merger.write(item.lines);
            continue;
        }
        std::vector<std::size_t> &candidates = waiting[{item.kind, item.name}];
        if (candidates.empty()) {
            merger.write(item.lines);
            if (item.kind == BlockKind::service)
                ++merger.result.servicesNew;
            continue;
        }
        const std::size_t match = candidates.back();
        candidates.pop_back();
        used[match] = true;
        if (item.kind == BlockKind::environment)
            merger.merge_environment(item, before[match]);
        else
            merger.merge_block(item, before[match]);
    }

    // What the new template no longer has, with the messages about it (their lines counted from
    // the start of the retired part).
    std::vector<LogicalLine> retired;
    std::vector<MergeMessage> retiredMessages;
    for (const Item &item : before)
        if (item.kind == BlockKind::none && item.retired)
            retired.insert(retired.end(), item.lines.begin(), item.lines.end());
    for (std::size_t i = 0; i < before.size(); ++i) {
        const Item &item = before[i];
        if (item.kind == BlockKind::none || used[i])
            continue;
        if (item.kind == BlockKind::service && servicesRestricted) {
            merger.write(item.lines);
            merger.write({""});
            ++merger.result.servicesKept;
            continue;
        }
        retiredMessages.push_back({"MAJBLCSUP", block_title(item), static_cast<int>(retired.size())});
        for (const LogicalLine &line : item.lines)
            retired.push_back(commented(line));
        retired.push_back("");
        if (item.kind == BlockKind::service)
            ++merger.result.servicesRemoved;
    }
    if (!retired.empty()) {
        merger.write({SEPARATOR_LINE, "--", column(CMT_RETIRED_BLOCKS, language), "--", SEPARATOR_LINE, ""});
        for (const MergeMessage &message : retiredMessages)
            merger.warn(message.code, message.argument, merger.out.size() + static_cast<std::size_t>(message.line));
        merger.write(retired);
    }

    // The text, and the physical line where each logical line starts.
    MergeResult result = std::move(merger.result);
    std::vector<int> physical;
    int line = 1;
    for (const LogicalLine &logical : merger.out) {
        physical.push_back(line);
        for (char c : logical)
            line += c == '\n';
        ++line;
        result.text += logical;
        result.text += '\n';
    }
    for (MergeMessage &message : result.messages)
        message.line = physical.at(static_cast<std::size_t>(message.line));
    return result;
}
