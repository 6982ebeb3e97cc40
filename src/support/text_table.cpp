#include "support/text_table.h"

#include "support/memory.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int HASH_BUCKETS = 19997;
constexpr std::size_t INITIAL_POOL_SIZE = 100000;

// The first 256 prime numbers.
constexpr int PRIMES[256] = {
    2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53,
    59, 61, 67, 71, 73, 79, 83, 89, 97, 101, 103, 107, 109, 113, 127, 131,
    137, 139, 149, 151, 157, 163, 167, 173, 179, 181, 191, 193, 197, 199, 211, 223,
    227, 229, 233, 239, 241, 251, 257, 263, 269, 271, 277, 281, 283, 293, 307, 311,
    313, 317, 331, 337, 347, 349, 353, 359, 367, 373, 379, 383, 389, 397, 401, 409,
    419, 421, 431, 433, 439, 443, 449, 457, 461, 463, 467, 479, 487, 491, 499, 503,
    509, 521, 523, 541, 547, 557, 563, 569, 571, 577, 587, 593, 599, 601, 607, 613,
    617, 619, 631, 641, 643, 647, 653, 659, 661, 673, 677, 683, 691, 701, 709, 719,
    727, 733, 739, 743, 751, 757, 761, 769, 773, 787, 797, 809, 811, 821, 823, 827,
    829, 839, 853, 857, 859, 863, 877, 881, 883, 887, 907, 911, 919, 929, 937, 941,
    947, 953, 967, 971, 977, 983, 991, 997, 1009, 1013, 1019, 1021, 1031, 1033, 1039, 1049,
    1051, 1061, 1063, 1069, 1087, 1091, 1093, 1097, 1103, 1109, 1117, 1123, 1129, 1151, 1153, 1163,
    1171, 1181, 1187, 1193, 1201, 1213, 1217, 1223, 1229, 1231, 1237, 1249, 1259, 1277, 1279, 1283,
    1289, 1291, 1297, 1301, 1303, 1307, 1319, 1321, 1327, 1361, 1367, 1373, 1381, 1399, 1409, 1423,
    1427, 1429, 1433, 1439, 1447, 1451, 1453, 1459, 1471, 1481, 1483, 1487, 1489, 1493, 1499, 1511,
    1523, 1531, 1543, 1549, 1553, 1559, 1567, 1571, 1579, 1583, 1597, 1601, 1607, 1609, 1613, 1619,};

// Texts are packed into large blocks that are never freed or moved, so a returned text keeps its
// address for the whole run. The index is an open-addressing table of (hash, text, length) slots,
// so that a lookup usually costs one probe however many texts the run interns.
struct Slot {
    std::uint64_t hash;
    const char *text;  // null for an empty slot
    std::size_t length;
};

struct TextTable {
    bool initialised = false;
    std::vector<char *> blocks;
    char *pool = nullptr;
    std::size_t pool_used = 0;
    std::size_t pool_size = INITIAL_POOL_SIZE;
    std::vector<Slot> slots;  // a power of two, at most half full
    std::size_t count = 0;
};

TextTable &table()
{
    static TextTable *instance = new TextTable;  // lives for the process
    return *instance;
}

void start_block(TextTable &t)
{
    t.pool = static_cast<char *>(xmalloc(t.pool_size));
    t.blocks.push_back(t.pool);
    t.pool_used = 0;
}

// FNV-1a over 8 bytes at a time, then mixed: fast on long texts, well spread on short ones.
std::uint64_t index_hash(const char *text, std::size_t length)
{
    std::uint64_t h = 0xcbf29ce484222325ULL ^ length;
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + i, 8);
        h = (h ^ word) * 0x100000001b3ULL;
        h ^= h >> 29;
    }
    for (; i < length; ++i)
        h = (h ^ static_cast<unsigned char>(text[i])) * 0x100000001b3ULL;
    h ^= h >> 32;
    h *= 0xd6e8feb86659fd93ULL;
    h ^= h >> 32;
    return h;
}

void grow_index(TextTable &t)
{
    std::vector<Slot> old(t.slots.empty() ? 0 : t.slots.size() * 2);
    old.swap(t.slots);
    // A -PREPRO_ONLY run interns a few hundred texts, a template run some thousands: the index
    // starts small and doubles, so that no run fills pages it never uses.
    if (t.slots.empty())
        t.slots.resize(1 << 10);
    const std::size_t mask = t.slots.size() - 1;
    for (const Slot &slot : old) {
        if (!slot.text)
            continue;
        std::size_t i = slot.hash & mask;
        while (t.slots[i].text)
            i = (i + 1) & mask;
        t.slots[i] = slot;
    }
}

}  // namespace

void init_text_table()
{
    TextTable &t = table();
    if (t.initialised)
        return;
    t.initialised = true;
    start_block(t);
    grow_index(t);
}

const char *intern_text(const char *text)
{
    return text ? intern_text(text, std::strlen(text)) : nullptr;
}

const char *intern_text(const char *text, std::size_t length)
{
    if (!text || length == 0)
        return nullptr;
    TextTable &t = table();
    if (!t.initialised)
        init_text_table();

    const std::uint64_t hash = index_hash(text, length);
    std::size_t mask = t.slots.size() - 1;
    std::size_t i = hash & mask;
    for (; t.slots[i].text; i = (i + 1) & mask) {
        const Slot &slot = t.slots[i];
        if (slot.hash == hash && slot.length == length && std::memcmp(slot.text, text, length) == 0)
            return slot.text;
    }

    if (t.pool_used + length >= t.pool_size) {
        if (length + 1 > t.pool_size)
            t.pool_size += length;
        start_block(t);
    }
    char *copy = t.pool + t.pool_used;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    t.pool_used += length + 1;

    if (2 * (t.count + 1) > t.slots.size()) {
        grow_index(t);
        mask = t.slots.size() - 1;
        for (i = hash & mask; t.slots[i].text; i = (i + 1) & mask) {
        }
    }
    t.slots[i] = Slot{hash, copy, length};
    ++t.count;
    return copy;
}

int text_hash(const char *text)
{
    std::int64_t h = 128;
    for (; *text; ++text) {
        const int c = static_cast<signed char>(*text);
        h = h + c + PRIMES[h & 0xFF];
        h = h + PRIMES[h & 0xFF];
    }
    return static_cast<int>(((h % HASH_BUCKETS) + HASH_BUCKETS) % HASH_BUCKETS);
}
