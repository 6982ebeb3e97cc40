// The analysers' single message path and the lexer contexts.
#include "support/lex_context.h"

#include "diagnostics/reporter.h"
#include "support/memory.h"

#include <cstdlib>
#include <cstring>

AnalyserCallback analyser_callback = nullptr;
int32_t message_seen = 0;

void silent_callback(int, const char *, const QString &, const char *, int)
{
    message_seen = 1;
}

void analyser_report(int kind, const char *code, const char *text, const char *fileName, int line)
{
    if (analyser_callback == nullptr)
        return;
    analyser_callback(kind, code, text_from_bytes(text_or_empty(text)), fileName, line);
}

namespace {
// Room left in a context's file name for a longer name given later by a line marker.
constexpr int FILE_NAME_SLACK = 2000;
}

LexContext *C_CPP_init_lex(LexContext *previous, const char *fileName, uint32_t line,
                           int textCapacity, int stackCapacity)
{
    const char *name = text_or_empty(fileName);
    const std::size_t room = std::strlen(name) + FILE_NAME_SLACK + 1;
    // Plain calloc: a context that cannot be had is reported as the analyser's internal error.
    auto *context = static_cast<LexContext *>(std::calloc(1, sizeof(LexContext) + room));
    if (context == nullptr) {
        analyser_report(MSG_INTERNAL, "ERRINTERN", "C_CPP_init_lex", fileName, static_cast<int>(line));
        return nullptr;
    }
    context->text = static_cast<char *>(xcalloc(static_cast<std::size_t>(textCapacity) + 2, 1));
    context->stack = static_cast<int32_t *>(
        xcalloc(static_cast<std::size_t>(stackCapacity) + 1, sizeof(int32_t)));
    context->line = line;
    context->previous = previous;
    context->next = nullptr;
    if (previous != nullptr)
        previous->next = context;
    context->fileNameRoom = static_cast<int32_t>(room);
    std::memcpy(context->fileName, name, std::strlen(name) + 1);
    return context;
}

void set_lex_file_name(LexContext *context, const char *name, int length)
{
    if (length >= context->fileNameRoom)
        length = context->fileNameRoom - 1;
    std::memmove(context->fileName, name, static_cast<std::size_t>(length));
    context->fileName[length] = '\0';
}

void release_lex_context(LexContext *context)
{
    if (context == nullptr)
        return;
    if (context->previous != nullptr)
        context->previous->next = context->next;
    if (context->next != nullptr)
        context->next->previous = context->previous;
    xrelease(context->text);
    xrelease(context->stack);
    std::free(context);
}
