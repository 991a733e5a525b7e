// Failures of the serialiser and of Base64, as values (Result) or as exceptions (SerialError).
// The kinds follow what a caller has to tell apart: bad Base64 text, a bad stream, a stored value
// of another type than the one asked for, a buffer too long for a 32-bit length, a file that
// cannot be read or written.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace engine::serial {

enum class ErrorKind { Format, Serialization, InvalidCast, Overflow, Io };

const char* ToString(ErrorKind kind);

struct Error {
  ErrorKind kind = ErrorKind::Serialization;
  std::string message;
};

class SerialError : public std::runtime_error {
 public:
  SerialError(ErrorKind kind, const std::string& message)
      : std::runtime_error(std::string(ToString(kind)) + ": " + message), kind_(kind), message_(message) {}
  explicit SerialError(const Error& e) : SerialError(e.kind, e.message) {}
  ErrorKind kind() const { return kind_; }
  Error error() const { return {kind_, message_}; }

 private:
  ErrorKind kind_;
  std::string message_;
};

// A value or the error that kept it from being made. value() on an error throws SerialError.
template <class T>
class Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  const T& value() const& {
    Check();
    return std::get<0>(v_);
  }
  T& value() & {
    Check();
    return std::get<0>(v_);
  }
  T&& value() && {
    Check();
    return std::get<0>(std::move(v_));
  }
  T value_or(T fallback) const& { return ok() ? std::get<0>(v_) : std::move(fallback); }

  // Only valid when !ok().
  const Error& error() const { return std::get<1>(v_); }

 private:
  void Check() const {
    if (!ok()) throw SerialError(std::get<1>(v_));
  }
  std::variant<T, Error> v_;
};

}  // namespace engine::serial
