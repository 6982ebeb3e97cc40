// The analyser's message path (preprocessor, declaration and expression analysers) and the lexer
// context shared by the declaration and expression lexers.
#pragma once

#include <QString>

#include <cstdint>

// Same form as report_message of the reporter: (kind, code, argument, file name, line).
using AnalyserCallback = void (*)(int kind, const char *code, const QString &argument,
                                  const char *fileName, int line);

// Installed by the entry points that start an analysis; while null, analyser messages are dropped.
extern AnalyserCallback analyser_callback;

// For trial analyses: reports nothing and sets message_seen to 1.
void silent_callback(int kind, const char *code, const QString &argument, const char *fileName,
                     int line);
extern int32_t message_seen;

// The message entry of every analyser: `text` (source bytes) becomes the argument and the
// callback is called; nothing happens without a callback.
void analyser_report(int kind, const char *code, const char *text, const char *fileName, int line);

struct LexContext {
    char *text;            // token text buffer of textCapacity + 2 bytes, initially ""
    int32_t *stack;        // stackCapacity + 1 entries
    uint32_t line;         // current line
    LexContext *previous;  // the context current when this one was created, or null
    LexContext *next;      // the context created after this one, or null
    int32_t fileNameRoom;  // bytes available in fileName, NUL included
    char fileName[];       // the file name, with room for its length plus 2000 more bytes
};

// A new context linked after `previous` (which may be null). When the record cannot be obtained,
// ERRINTERN is reported (MSG_INTERNAL, "C_CPP_init_lex") at (fileName, line) and null returned.
LexContext *C_CPP_init_lex(LexContext *previous, const char *fileName, uint32_t line,
                           int textCapacity, int stackCapacity);
// Stores a new file name in place, cut to the room of the record.
void set_lex_file_name(LexContext *context, const char *name, int length);
// Unlinks the context from its neighbours and frees it with its buffers.
void release_lex_context(LexContext *context);
