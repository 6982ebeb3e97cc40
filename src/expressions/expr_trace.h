// The parser traces that YYDEBUG (a digit 1 to 9) turns on: one line per move of the parser on
// standard output, each beginning with "C_tvexp_debug: ". The generated parser's own trace format
// differs, so the moves are replayed over its tables with the tokens the parse read.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

namespace expr {

// Whether YYDEBUG asks for traces (read at every parse).
bool parser_trace_wanted();
// Tokens of the current parse, recorded while traces are wanted.
void record_trace_token(int token);
std::vector<int> take_trace_tokens();
// parse_expression calls this once the parse is over, with the tokens recorded during it, so the
// trace lines come out together after the parse and not between its steps.
void print_parser_trace(const int *tokens, std::size_t count);  // in the grammar

// The generated tables (byacc's layout) the replay reads.
template <typename Int>
struct ParserTables {
    // lhs and len are indexed by rule, defred by state, dgoto by left-side symbol. The three index
    // arrays give offsets into table, which is shared: offset 10 with symbol 5 leads to slot 15,
    // and that entry counts only if check[15] is 5.
    const Int *lhs, *len, *defred, *dgoto, *sindex, *rindex, *gindex, *table, *check;
    const char *const *name;
    const char *const *rule;
    // tableSize is the last usable index of table and check, not their length, which is why the
    // range tests below use <=.
    int tableSize, finalState, errorCode, maxToken, maxDepth;
};

// Replays the moves on a stack of states alone: no grammar action runs and no node is built. The
// result matches the real parse only if the tokens are those it read, in the same order.
template <typename Int>
void replay_parser_trace(const ParserTables<Int> &t, const int *tokens, std::size_t count)
{
    static const char prefix[] = "C_tvexp_";
    std::size_t next = 0;
    // Past the last recorded token this yields 0, the end of the text, so a recording without a
    // final 0 still comes to an end.
    const auto read = [&]() { return next < count ? tokens[next++] : 0; };
    const auto name_of = [&](int token) {
        if (token == 0)
            return "end-of-file";  // the classic name of the end of the text
        const char *name = token >= 0 && token <= t.maxToken ? t.name[token] : nullptr;
        return name != nullptr ? name : "illegal-symbol";
    };
    // An offset of 0 means the state shifts nothing. target is written only on success, so callers
    // must test the result first.
    const auto shifts = [&](int state, int symbol, int &target) {
        int n = t.sindex[state];
        if (n != 0 && (n += symbol) >= 0 && n <= t.tableSize && t.check[n] == symbol) {
            target = t.table[n];
            return true;
        }
        return false;
    };

    std::vector<int> states{0};
    int state = 0;
    // -1 means that no token is held. Reading waits until a state has no default reduction, which
    // keeps the "reading" lines in the parser's order.
    int lookahead = -1;
    int errorFlag = 0;
    for (;;) {
        int rule = t.defred[state];
        if (rule == 0) {
            if (lookahead < 0) {
                lookahead = read();
                std::printf("%sdebug: state %d, reading %d (%s)\n", prefix, state, lookahead, name_of(lookahead));
            }
            int target = 0;
            if (shifts(state, lookahead, target)) {
                std::printf("%sdebug: state %d, shifting to state %d\n", prefix, state, target);
                // Tested before the push, so the stack never grows beyond maxDepth here; the shift
                // that did not fit has already been printed.
                if (static_cast<int>(states.size()) >= t.maxDepth)
                    return;  // yacc stack overflow
                states.push_back(target);
                state = target;
                lookahead = -1;
                if (errorFlag > 0)
                    --errorFlag;
                continue;
            }
            // A reduction chosen by the token does not consume it: lookahead stays set for the
            // states that follow.
            int n = t.rindex[state];
            if (n != 0 && (n += lookahead) >= 0 && n <= t.tableSize && t.check[n] == lookahead) {
                rule = t.table[n];
            } else {
                // The flag is 3 right after an error and drops with each shifted token. An error
                // at 3 means nothing was shifted since the last recovery, so the token is dropped
                // instead of recovering on it again.
                if (errorFlag < 3) {
                    errorFlag = 3;
                    for (;;) {
                        if (shifts(states.back(), t.errorCode, target)) {
                            std::printf("%sdebug: state %d, error recovery shifting to state %d\n", prefix,
                                        states.back(), target);
                            if (static_cast<int>(states.size()) >= t.maxDepth)
                                return;
                            states.push_back(target);
                            state = target;
                            break;
                        }
                        std::printf("%sdebug: error recovery discarding state %d\n", prefix, states.back());
                        // State 0 stays on the stack, as states.back() needs at least one entry;
                        // with nothing left to discard, the replay ends.
                        if (states.size() <= 1)
                            return;
                        states.pop_back();
                    }
                } else {
                    // The end of the text cannot be discarded: read would return 0 again and the
                    // loop would not end.
                    if (lookahead == 0)
                        return;
                    std::printf("%sdebug: state %d, error recovery discards token %d (%s)\n", prefix, state,
                                lookahead, name_of(lookahead));
                    lookahead = -1;
                }
                continue;
            }
        }
        std::printf("%sdebug: state %d, reducing by rule %d (%s)\n", prefix, state, rule, t.rule[rule]);
        // Pops one state per right-side symbol: a rule of length 3 on a stack of 5 leaves 2. An
        // empty rule pops nothing and goes on from the same state.
        states.resize(states.size() - static_cast<std::size_t>(t.len[rule]));
        state = states.back();
        const int left = t.lhs[rule];
        // Symbol 0 reduced back onto state 0 is the whole text recognised. The replay stops if the
        // next token is 0, otherwise it goes on from finalState.
        if (state == 0 && left == 0) {
            std::printf("%sdebug: after reduction, shifting from state 0 to state %d\n", prefix, t.finalState);
            state = t.finalState;
            states.push_back(state);
            if (lookahead < 0) {
                lookahead = read();
                std::printf("%sdebug: state %d, reading %d (%s)\n", prefix, state, lookahead, name_of(lookahead));
            }
            if (lookahead == 0)
                return;
            continue;
        }
        // The same lookup as for tokens, but checked against the state: table holds the exceptions
        // and dgoto the usual target for this symbol.
        int n = t.gindex[left];
        const int target = (n != 0 && (n += state) >= 0 && n <= t.tableSize && t.check[n] == state)
                               ? t.table[n]
                               : t.dgoto[left];
        std::printf("%sdebug: after reduction, shifting from state %d to state %d\n", prefix, state, target);
        if (static_cast<int>(states.size()) >= t.maxDepth)
            return;
        states.push_back(target);
        state = target;
    }
}

}  // namespace expr
