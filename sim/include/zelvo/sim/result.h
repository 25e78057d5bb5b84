#pragma once
// What a step of the simulated gateway gives back: its value, or why it failed.
#include <QString>
#include <type_traits>
#include <utility>
#include <variant>

namespace zelvo::sim {

// Why a step failed, as one sentence for whoever started the gateway.
struct Failure {
    QString why;
};

// A value of type T, or the Failure that took its place; `Result<>` is a step that gives
// nothing back but may fail.
template <class T = std::monostate> class Result {
public:
    Result() requires std::is_same_v<T, std::monostate>
    = default;
    Result(T value) : m_v(std::move(value)) {}
    Result(Failure failure) : m_v(std::move(failure)) {}

    bool ok() const { return m_v.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(m_v); }
    const T& value() const { return std::get<0>(m_v); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    // Why it failed; empty when it did not.
    QString error() const { return ok() ? QString() : std::get<1>(m_v).why; }

private:
    std::variant<T, Failure> m_v;
};

} // namespace zelvo::sim
