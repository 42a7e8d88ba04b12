// SPDX-License-Identifier: MIT
#pragma once
// Checked handles. A scene object or behaviour owns a Life token; a Ref keeps the token
// and reads as absent once its target has been destroyed, so a stored reference, timed
// call or tween aimed at a destroyed object does nothing instead of crashing.
#include <memory>
#include <type_traits>

namespace sky {

struct Life {
    bool alive = true;
};
using LifeToken = std::shared_ptr<Life>;

template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? p->lifeToken() : nullptr) {}
    Ref(T& p) : Ref(&p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.get()), life_(o.get() ? o.get()->lifeToken() : nullptr) {}

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

  private:
    T* ptr_ = nullptr;
    LifeToken life_;
};

} // namespace sky
