// A set of byte values built at compile time from the characters of a string, for scans that
// pass over every character but a few: one table lookup per character.
#pragma once

#include <cstddef>
#include <string_view>

class CharSet {
public:
    constexpr explicit CharSet(const char *characters)
    {
        for (; *characters != '\0'; ++characters)
            members_[static_cast<unsigned char>(*characters)] = true;
    }

    constexpr bool contains(char c) const { return members_[static_cast<unsigned char>(c)]; }

    // The first position of [p, end) that holds a member, or end.
    template <typename Char>
    Char *find_in(Char *p, Char *end) const
    {
        while (p < end && !contains(*p))
            ++p;
        return p;
    }

    // The first position from p that holds a member or the terminating NUL.
    template <typename Char>
    Char *find_in(Char *p) const
    {
        while (*p != '\0' && !contains(*p))
            ++p;
        return p;
    }

    // The index of the first member of `text` at or after `from`, or the text's size.
    std::size_t find_in(std::string_view text, std::size_t from) const
    {
        return static_cast<std::size_t>(find_in(text.data() + from, text.data() + text.size()) - text.data());
    }

private:
    bool members_[256] = {};
};
