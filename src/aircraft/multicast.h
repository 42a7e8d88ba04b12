// SPDX-License-Identifier: MIT
#pragma once
// A callback list that subscribers join and leave by owner, as the kit's events expect
// (a subscriber may leave, or another may join, while the list is being invoked).
#include <functional>
#include <utility>
#include <vector>

namespace Aerokit {

template <class... Args> class Multicast {
  public:
    using Fn = std::function<void(Args...)>;

    void add(const void* owner, Fn fn) { entries_.push_back({owner, std::move(fn)}); }
    void remove(const void* owner) {
        for (auto& e : entries_)
            if (e.owner == owner) e.owner = nullptr;
        if (depth_ == 0) compact();
    }
    bool contains(const void* owner) const {
        for (auto& e : entries_)
            if (e.owner == owner && owner) return true;
        return false;
    }
    bool empty() const {
        for (auto& e : entries_)
            if (e.owner) return false;
        return true;
    }
    void clear() {
        for (auto& e : entries_)
            e.owner = nullptr;
        if (depth_ == 0) compact();
    }

    void operator()(Args... args) {
        ++depth_;
        // Entries added during the call wait for the next one.
        size_t n = entries_.size();
        for (size_t i = 0; i < n; ++i)
            if (entries_[i].owner) entries_[i].fn(args...);
        if (--depth_ == 0) compact();
    }

  private:
    struct Entry {
        const void* owner;
        Fn fn;
    };
    void compact() {
        std::erase_if(entries_, [](const Entry& e) { return e.owner == nullptr; });
    }
    std::vector<Entry> entries_;
    int depth_ = 0;
};

} // namespace Aerokit
