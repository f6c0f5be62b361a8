#pragma once
// A read view of one JSON object in an authored file. Every accessor names the
// file and the field when the value is missing or of the wrong kind, so a bad
// asset gives one clear message.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Curve.h"

namespace tessarin {

class Record {
public:
    Record(const nlohmann::json& value, std::string file, std::string path = "");

    bool Has(const std::string& key) const;
    float Float(const std::string& key) const;
    float Float(const std::string& key, float fallback) const;
    int Int(const std::string& key) const;
    int Int(const std::string& key, int fallback) const;
    bool Bool(const std::string& key) const;
    bool Bool(const std::string& key, bool fallback) const;
    std::string String(const std::string& key) const;
    std::string String(const std::string& key, const std::string& fallback) const;
    glm::vec2 Vec2(const std::string& key) const;
    glm::vec3 Vec3(const std::string& key) const;
    glm::vec3 Vec3(const std::string& key, const glm::vec3& fallback) const;
    // "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1.
    Color ColorValue(const std::string& key) const;
    Color ColorValue(const std::string& key, const Color& fallback) const;
    // {"keys": [[time, value(, in, out)], ...]} or a bare array of keys; keys
    // without tangents get smooth ones.
    AnimationCurve Curve(const std::string& key) const;
    // {"colorKeys": [{"time", "color"}], "alphaKeys": [{"time", "alpha"}], "mode": "Blend"|"Fixed"}
    tessarin::Gradient GradientValue(const std::string& key) const;
    Record Child(const std::string& key) const;
    std::vector<Record> Array(const std::string& key) const;
    std::vector<std::string> StringArray(const std::string& key) const;

    const std::string& File() const { return _file; }
    // Field path for messages, e.g. "keys[2].time".
    std::string FieldPath(const std::string& key) const;
    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const;
    const nlohmann::json& Json() const { return *_value; }

private:
    const nlohmann::json& At(const std::string& key) const;
    const nlohmann::json* _value;
    std::string _file;
    std::string _path;
};

}  // namespace tessarin
