// A set of byte values built at compile time from the characters of a string, for scans that
// pass over every character but a few: one table lookup per character.
#pragma once

#include <cstddef>
#include <string_view>

class CharSet {
public:
    constexpr explicit CharSet(const char *characters)
    {
        for (; *characters != '\0'; ++characters) {
            members_[static_cast<unsigned char>(*characters)] = true;
            stops_[static_cast<unsigned char>(*characters)] = true;
        }
        stops_[0] = true;
    }

    constexpr bool contains(char c) const { return members_[static_cast<unsigned char>(c)]; }

    // The first position of [p, end) that holds a member, or end. The scans are the tool's
    // innermost loops: four characters are looked at per step.
    template <typename Char>
    Char *find_in(Char *p, Char *end) const
    {
        for (; end - p >= 4; p += 4) {
            if (contains(p[0]))
                return p;
            if (contains(p[1]))
                return p + 1;
            if (contains(p[2]))
                return p + 2;
            if (contains(p[3]))
                return p + 3;
        }
        while (p < end && !contains(*p))
            ++p;
        return p;
    }

    // The first position from p that holds a member or the terminating NUL.
    template <typename Char>
    Char *find_in(Char *p) const
    {
        for (;; p += 4) {
            if (stops(p[0]))
                return p;
            if (stops(p[1]))
                return p + 1;
            if (stops(p[2]))
                return p + 2;
            if (stops(p[3]))
                return p + 3;
        }
    }

    // The index of the first member of `text` at or after `from`, or the text's size.
    std::size_t find_in(std::string_view text, std::size_t from) const
    {
        return static_cast<std::size_t>(find_in(text.data() + from, text.data() + text.size()) - text.data());
    }

private:
    constexpr bool stops(char c) const { return stops_[static_cast<unsigned char>(c)]; }

    bool members_[256] = {};
    bool stops_[256] = {};  // the members and NUL
};
