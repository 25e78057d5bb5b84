#pragma once
// A value or the error that took its place: the one result shape of the link's set-up calls, the
// workbook readers and the settings layer.
#include <type_traits>
#include <utility>
#include <variant>

namespace zelvo {

// Holds exactly one of the two; asking for the one it does not hold is a fault of the caller's
// (std::bad_variant_access). Each layer names its own error type; the workbook readers declare
// theirs as the default next to it.
template <class T, class E> class Expected {
    static_assert(!std::is_same_v<T, E>, "a value and its error must be told apart");

public:
    Expected(T value) : m_v(std::in_place_index<0>, std::move(value)) {}
    Expected(E error) : m_v(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_v.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_v); }
    const T& value() const& { return std::get<0>(m_v); }
    T&& value() && { return std::get<0>(std::move(m_v)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const E& error() const { return std::get<1>(m_v); }

private:
    std::variant<T, E> m_v;
};

// The value of a function that only does something.
struct Done {};

} // namespace zelvo
