#pragma once

#include <QString>

#include <optional>
#include <utility>

// A value or the one-sentence reason it could not be had. Platform calls that can fail in
// ways the caller must show (a store that will not open, a refused hotkey) return this.
template <typename T> class Result {
public:
    Result(T value)
        : m_value(std::move(value)) {}
    static Result failure(QString error) { return Result(std::move(error), 0); }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() { return *m_value; }
    const T& value() const { return *m_value; }
    T& operator*() { return *m_value; }
    const T& operator*() const { return *m_value; }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }
    const QString& error() const { return m_error; }

private:
    Result(QString error, int)
        : m_error(std::move(error)) {}
    std::optional<T> m_value;
    QString m_error;
};

// Success, or the one-sentence reason an operation that gives nothing back failed.
template <> class Result<void> {
public:
    static Result success() { return Result(std::nullopt); }
    static Result failure(QString error) { return Result(std::move(error)); }

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    // Empty on success.
    const QString& error() const;

private:
    explicit Result(std::optional<QString> error)
        : m_error(std::move(error)) {}
    std::optional<QString> m_error;
};

inline const QString& Result<void>::error() const {
    static const QString none;
    return m_error ? *m_error : none;
}
