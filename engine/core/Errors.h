#pragma once
// The named failures of the game. Raised, never returned as codes; the frame
// loop catches what escapes a handler, logs it and carries on.

#include <stdexcept>
#include <string>

namespace tessarin {

class NullReferenceError : public std::runtime_error {
public:
    explicit NullReferenceError(
        const std::string& what = "Object reference not set to an instance of an object")
        : std::runtime_error(what) {}
};

class IndexOutOfRangeError : public std::out_of_range {
public:
    explicit IndexOutOfRangeError(const std::string& what = "Index was outside the bounds of the array")
        : std::out_of_range(what) {}
};

class NotImplementedError : public std::logic_error {
public:
    explicit NotImplementedError(const std::string& what = "The method or operation is not implemented")
        : std::logic_error(what) {}
};

class ArgumentOutOfRangeError : public std::out_of_range {
public:
    ArgumentOutOfRangeError(std::string paramName, const std::string& value)
        : std::out_of_range("Specified argument was out of the range of valid values (parameter '" +
                            paramName + "', actual value " + value + ")"),
          _paramName(std::move(paramName)),
          _value(value) {}
    const std::string& ParamName() const { return _paramName; }
    const std::string& Value() const { return _value; }

private:
    std::string _paramName;
    std::string _value;
};

// A data file that is missing or malformed: names the file, the field and the problem.
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tessarin
