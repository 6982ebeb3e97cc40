// A set of byte values built at compile time from the characters of a string, for scans that
// pass over every character but a few: one table lookup per character.
#pragma once

#include <cstddef>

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

private:
    bool members_[256] = {};
};
