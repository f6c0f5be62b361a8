/*
 * Reads typed values out of one JSON object and turns any mismatch into an AssetError that carries
 * the file and the full field path. The typed accessors fetch their value through At, check its
 * kind, then convert it; Fail builds the message and throws. Child and Array make further Records
 * that carry a longer path, so errors deep in a file still name the whole route. A Record holds
 * only a pointer to the JSON, so the parsed document must outlive it and the Records made from it.
 */
#include "engine/assets/Record.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Errors.h"

namespace tessarin {

using nlohmann::json;

namespace {
// A number beyond float range would silently read as infinity.
float FloatOf(const Record& record, const std::string& key, const json& v, const std::string& what) {
    // Callers check is_number first, because get<double> on another kind would throw the JSON
    // library's own error, without the file and field.
    const auto wide = v.get<double>();
    // Written as a negated "<=" so that NaN, which fails every comparison, is refused too. 1e39
    // fits a double but not a float, whose limit is about 3.4e38.
    if (!(std::fabs(wide) <= std::numeric_limits<float>::max()))
        record.Fail(key, what + " is out of range: " + v.dump());
    return static_cast<float>(wide);
}
}  // namespace

Record::Record(const json& value, std::string file, std::string path)
    : _value(&value), _file(std::move(file)), _path(std::move(path)) {
    // The message uses the members because the parameters have already been moved from. With this
    // check done, the accessors can look up keys without asking again whether the value is an
    // object.
    if (!value.is_object())
        throw AssetError(_file + ": " + (_path.empty() ? "the file" : "field '" + _path + "'") +
                         " must be a JSON object, not " + value.type_name());
}

// Paths grow by one step per level: in a record at "tint.colorKeys[1]", the key "time" gives
// "tint.colorKeys[1].time".
std::string Record::FieldPath(const std::string& key) const {
    return _path.empty() ? key : _path + "." + key;
}

void Record::Fail(const std::string& key, const std::string& problem) const {
    throw AssetError(_file + ": field '" + FieldPath(key) + "': " + problem);
}

// A key whose value is null counts as present. The overloads with a fallback rely on this test, so
// they use the fallback only when the key is absent; null or a wrong type still throws.
bool Record::Has(const std::string& key) const {
    return _value->contains(key);
}

// Fail does not return, so the iterator is valid at the dereference. The reference points into the
// parsed document, not into this Record.
const json& Record::At(const std::string& key) const {
    auto it = _value->find(key);
    if (it == _value->end()) Fail(key, "missing");
    return *it;
}

float Record::Float(const std::string& key) const {
    const json& v = At(key);
    if (!v.is_number()) Fail(key, std::string("expected a number, got ") + v.type_name());
    return FloatOf(*this, key, v, "the number");
}
float Record::Float(const std::string& key, float fallback) const {
    return Has(key) ? Float(key) : fallback;
}

int Record::Int(const std::string& key) const {
    const json& v = At(key);
    // The test is on how the number is written: 2 passes, but 2.0 is parsed as a floating-point
    // value and refused.
    if (!v.is_number_integer()) Fail(key, std::string("expected an integer, got ") + v.dump());
    const auto wide = v.get<long long>();
    if (wide < INT32_MIN || wide > INT32_MAX) Fail(key, "integer out of range: " + v.dump());
    return static_cast<int>(wide);
}
int Record::Int(const std::string& key, int fallback) const {
    return Has(key) ? Int(key) : fallback;
}

bool Record::Bool(const std::string& key) const {
    const json& v = At(key);
    if (!v.is_boolean()) Fail(key, std::string("expected true or false, got ") + v.type_name());
    return v.get<bool>();
}
bool Record::Bool(const std::string& key, bool fallback) const {
    return Has(key) ? Bool(key) : fallback;
}

std::string Record::String(const std::string& key) const {
    const json& v = At(key);
    if (!v.is_string()) Fail(key, std::string("expected a string, got ") + v.type_name());
    return v.get<std::string>();
}
std::string Record::String(const std::string& key, const std::string& fallback) const {
    return Has(key) ? String(key) : fallback;
}

namespace {
// The length must match exactly; a longer array is refused rather than cut short. Errors name the
// element by its zero-based position.
template <int N>
glm::vec<N, float> Vector(const Record& record, const std::string& key, const json& v) {
    if (!v.is_array() || v.size() != N)
        record.Fail(key, "expected an array of " + std::to_string(N) + " numbers");
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i) {
        if (!v[static_cast<std::size_t>(i)].is_number())
            record.Fail(key, "element " + std::to_string(i) + " is not a number");
        out[i] = FloatOf(record, key, v[static_cast<std::size_t>(i)], "element " + std::to_string(i));
    }
    return out;
}

// Returns -1 for a character that is not a hex digit, which the caller must check before using the
// result.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

glm::vec2 Record::Vec2(const std::string& key) const {
    return Vector<2>(*this, key, At(key));
}
glm::vec3 Record::Vec3(const std::string& key) const {
    return Vector<3>(*this, key, At(key));
}
glm::vec3 Record::Vec3(const std::string& key, const glm::vec3& fallback) const {
    return Has(key) ? Vec3(key) : fallback;
}

Color Record::ColorValue(const std::string& key) const {
    const json& v = At(key);
    if (v.is_string()) {
        const std::string text = v.get<std::string>();
        // The two lengths are "#" plus six or eight digits, which also keeps the paired indexing
        // below inside the string.
        if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
            Color color(1.0f);
            bool ok = true;
            // Each pass reads one channel from two digits. "#FF8000" gives 255, 128 and 0, so 1.0,
            // about 0.502 and 0.0; the loop ends after three passes and alpha keeps its initial 1.
            // A bad digit only clears ok, and the value computed from it is dropped.
            for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
                const int hi = HexDigit(text[1 + i * 2]), lo = HexDigit(text[2 + i * 2]);
                if (hi < 0 || lo < 0) ok = false;
                color[static_cast<int>(i)] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) return color;
        }
        Fail(key, "expected a colour like \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + text + "\"");
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Starting from 1 leaves alpha at 1 when the array has three elements.
        Color color(1.0f);
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) Fail(key, "colour element " + std::to_string(i) + " is not a number");
            color[static_cast<int>(i)] = FloatOf(*this, key, v[i], "colour element " + std::to_string(i));
        }
        return color;
    }
    Fail(key, "expected a colour string or an array of 3 or 4 numbers");
}
Color Record::ColorValue(const std::string& key, const Color& fallback) const {
    return Has(key) ? ColorValue(key) : fallback;
}

// Accepts both curve forms by moving a pointer to the key array, so the loop below is the same for
// either. An empty array passes and gives a curve without keys.
AnimationCurve Record::Curve(const std::string& key) const {
    const json* keys = &At(key);
    if (keys->is_object()) {
        if (!keys->contains("keys")) Fail(key, "a curve object needs \"keys\"");
        // Looking up a missing key with [] on a const JSON object is undefined, so the contains
        // test has to come first.
        keys = &(*keys)["keys"];
    }
    if (!keys->is_array()) Fail(key, "expected an array of curve keys");
    std::vector<Keyframe> frames;
    bool anyTangentMissing = false;
    std::vector<std::pair<float, float>> points;
    for (std::size_t i = 0; i < keys->size(); ++i) {
        const json& k = (*keys)[i];
        const std::string where = "key " + std::to_string(i);
        if (!k.is_array() || (k.size() != 2 && k.size() != 4))
            Fail(key, where + " must be [time, value] or [time, value, in, out]");
        for (const auto& n : k)
            if (!n.is_number()) Fail(key, where + " holds a value that is not a number");
        Keyframe frame{FloatOf(*this, key, k[0], where + " time"),
                       FloatOf(*this, key, k[1], where + " value"), 0.0f, 0.0f};
        if (k.size() == 4) {
            frame.inTangent = FloatOf(*this, key, k[2], where + " in-tangent");
            frame.outTangent = FloatOf(*this, key, k[3], where + " out-tangent");
        } else {
            anyTangentMissing = true;
        }
        // Keys must come in time order and are not sorted here. Equal times are accepted, so two
        // keys may share a moment.
        if (!frames.empty() && frame.time < frames.back().time)
            Fail(key, where + " is earlier than the key before it");
        frames.push_back(frame);
        points.emplace_back(frame.time, frame.value);
    }
    // The choice covers the whole curve: a single [time, value] key sends only times and values to
    // Smooth, and tangents written on other keys are not used. Authored tangents count only when
    // each key has four numbers.
    if (anyTangentMissing) return AnimationCurve::Smooth(points);
    return AnimationCurve(std::move(frames));
}

// Reads through a child record, so errors name the full path inside the gradient. "colorKeys" must
// be present, while "alphaKeys" may be left out and then gives an empty list.
tessarin::Gradient Record::GradientValue(const std::string& key) const {
    const Record g = Child(key);
    std::vector<GradientColorKey> colors;
    for (const Record& k : g.Array("colorKeys")) colors.push_back({k.ColorValue("color"), k.Float("time")});
    std::vector<GradientAlphaKey> alphas;
    if (g.Has("alphaKeys"))
        for (const Record& k : g.Array("alphaKeys")) alphas.push_back({k.Float("alpha"), k.Float("time")});
    const std::string mode = g.String("mode", "Blend");
    if (mode != "Blend" && mode != "Fixed")
        g.Fail("mode", "expected \"Blend\" or \"Fixed\", got \"" + mode + "\"");
    return tessarin::Gradient(
        std::move(colors), std::move(alphas),
        mode == "Fixed" ? tessarin::Gradient::Mode::Fixed : tessarin::Gradient::Mode::Blend);
}

Record Record::Child(const std::string& key) const {
    const json& v = At(key);
    if (!v.is_object()) Fail(key, std::string("expected an object, got ") + v.type_name());
    // The child points into the same document as its parent and does not depend on the parent
    // Record staying alive.
    return Record(v, _file, FieldPath(key));
}

std::vector<Record> Record::Array(const std::string& key) const {
    const json& v = At(key);
    if (!v.is_array()) Fail(key, std::string("expected an array, got ") + v.type_name());
    std::vector<Record> items;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::string path = FieldPath(key) + "[" + std::to_string(i) + "]";
        // Thrown directly because the path already includes the index; Fail would build its path
        // from the key alone and lose which element is wrong.
        if (!v[i].is_object()) throw AssetError(_file + ": field '" + path + "': expected an object");
        items.emplace_back(v[i], _file, path);
    }
    return items;
}

// One element of another kind refuses the whole array; nothing is skipped or converted to text.
std::vector<std::string> Record::StringArray(const std::string& key) const {
    const json& v = At(key);
    if (!v.is_array()) Fail(key, std::string("expected an array of strings, got ") + v.type_name());
    std::vector<std::string> items;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_string()) Fail(key, "element " + std::to_string(i) + " is not a string");
        items.push_back(v[i].get<std::string>());
    }
    return items;
}

}  // namespace tessarin
