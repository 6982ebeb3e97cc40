// A small open-addressing hash map for the declaration analyser's indexes, which are keyed by the
// addresses of interned texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Interned texts are unique, so an address identifies a text: keys hash and compare addresses,
// never characters.
inline std::size_t address_hash(const void *a, std::uintptr_t b)
{
    std::uint64_t h = (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(a)) ^
                       (static_cast<std::uint64_t>(b) * 0xc2b2ae3d27d4eb4fULL)) * 0x9e3779b97f4a7c15ULL;
    h ^= h >> 32;
    return static_cast<std::size_t>(h);
}

// The key of a map indexed by one interned name.
struct NameKey {
    const char *name = nullptr;
    bool operator==(const NameKey &other) const { return name == other.name; }
    bool operator!=(const NameKey &other) const { return !(*this == other); }
    bool empty() const { return name == nullptr; }
    std::size_t hash() const { return address_hash(name, 0); }
};

// Linear probing with backward-shift deletion; slots hold keys and values inline, so a lookup in
// a map of millions of names touches one or two cache lines. Key: default-constructible, with ==,
// != and hash(), and empty() for the default key, which marks a free slot and is never stored.
template <typename Key, typename Value>
class FlatMap {
public:
    Value *find(const Key &key)
    {
        if (count_ == 0)
            return nullptr;
        for (std::size_t i = home(key);; i = (i + 1) & mask()) {
            Slot &slot = slots_[i];
            if (slot.key.empty())
                return nullptr;
            if (slot.key == key)
                return &slot.value;
        }
    }
    const Value *find(const Key &key) const { return const_cast<FlatMap *>(this)->find(key); }

    // The value of `key`, default-made when absent; `added` tells which.
    Value &get(const Key &key, bool *added = nullptr)
    {
        if (2 * (count_ + 1) > slots_.size())
            grow();
        std::size_t i = home(key);
        for (; !slots_[i].key.empty(); i = (i + 1) & mask())
            if (slots_[i].key == key) {
                if (added)
                    *added = false;
                return slots_[i].value;
            }
        slots_[i].key = key;
        ++count_;
        if (added)
            *added = true;
        return slots_[i].value;
    }

    void erase(const Key &key)
    {
        if (count_ == 0)
            return;
        std::size_t i = home(key);
        for (; slots_[i].key != key; i = (i + 1) & mask())
            if (slots_[i].key.empty())
                return;
        if (slots_[i].key.empty())
            return;
        // Later slots of the same probe run move back into the hole.
        for (std::size_t j = (i + 1) & mask(); !slots_[j].key.empty(); j = (j + 1) & mask()) {
            const std::size_t wanted = home(slots_[j].key);
            if (((j - wanted) & mask()) >= ((j - i) & mask())) {
                slots_[i] = std::move(slots_[j]);
                i = j;
            }
        }
        slots_[i] = Slot();
        --count_;
    }

private:
    struct Slot {
        Key key{};
        Value value{};
    };

    std::size_t mask() const { return slots_.size() - 1; }
    std::size_t home(const Key &key) const { return key.hash() & mask(); }

    void grow()
    {
        std::vector<Slot> old(slots_.empty() ? 64 : 2 * slots_.size());
        old.swap(slots_);
        for (Slot &slot : old) {
            if (slot.key.empty())
                continue;
            std::size_t i = home(slot.key);
            while (!slots_[i].key.empty())
                i = (i + 1) & mask();
            slots_[i] = std::move(slot);
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};
