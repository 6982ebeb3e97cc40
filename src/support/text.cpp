#include "support/text.h"

#include "support/memory.h"

#include <cstdarg>
#include <cstring>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

const char *trim_bounds(const char *text, int *leading, int *length)
{
    const char *start = text;
    while (is_blank(*start))
        ++start;
    const char *end = start + std::strlen(start);
    while (end > start && is_blank(end[-1]))
        --end;
    *leading = static_cast<int>(start - text);
    *length = static_cast<int>(end - start);
    return start;
}

void copy_trimmed(const char *text, char *buffer)
{
    int leading = 0;
    int length = 0;
    const char *start = trim_bounds(text, &leading, &length);
    std::memmove(buffer, start, static_cast<std::size_t>(length));
    buffer[length] = '\0';
}

void pad_text(const char *text, char fill, int width, char *buffer)
{
    if (width <= 0) {
        buffer[0] = '\0';
        return;
    }
    int written = 0;
    while (written < width && text[written]) {
        buffer[written] = text[written];
        ++written;
    }
    while (written < width)
        buffer[written++] = fill;
    buffer[width] = '\0';
}

void upper_case_text(char *text)
{
    for (; *text; ++text)
        if (*text >= 'a' && *text <= 'z')
            *text = static_cast<char>(*text - 'a' + 'A');
}

char *xstrjoin(const char *first, ...)
{
    std::size_t total = 0;
    va_list texts;
    va_start(texts, first);
    for (const char *text = first; text; text = va_arg(texts, const char *))
        total += std::strlen(text);
    va_end(texts);

    auto *result = static_cast<char *>(xmalloc(total + 1));
    std::size_t length = 0;
    va_start(texts, first);
    for (const char *text = first; text; text = va_arg(texts, const char *))
        while (*text && length < static_cast<std::size_t>(CONCAT_LIMIT))
            result[length++] = *text++;
    va_end(texts);
    result[length] = '\0';
    return result;
}

int same_path_prefix(const char *a, const char *b, int n)
{
    if (*a != *b) {
        if (*a && a[1] == ':') {
            if (*b && b[1] == ':')
                return 1;
            a += 2;
            n -= 2;
        } else if (*b && b[1] == ':') {
            b += 2;
        }
    }
    while (n > 0) {
        const char c = *a;
        if (c == '\0')
            return *b == '\0' ? 0 : 1;
        if (is_separator(c)) {
            if (!is_separator(*b))
                return 1;
            const char b_separator = *b;
            while (*b == b_separator)
                ++b;
            while (n > 0 && *a == c) {
                ++a;
                --n;
            }
        } else {
            if (c != *b)
                return 1;
            ++a;
            ++b;
            --n;
        }
    }
    return 0;
}
