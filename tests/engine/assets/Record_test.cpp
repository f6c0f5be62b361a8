/*
 * Checks how JSON becomes typed values, and how bad data is reported. The Record tests parse JSON
 * in memory, wrap it in a Record with a file name and read fields from it; that name and the
 * field's path must then head the message of an AssetError. The curve tests evaluate
 * AnimationCurve directly. The last test goes through Assets instead, writing files under a
 * temporary root and loading them by resource path. FailureOf turns an expected exception into a
 * string that can be compared.
 */
#include "engine/assets/Record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Errors.h"

namespace tessarin {
namespace {

// Returns the text of the AssetError, or "(no failure)" when the read succeeds, which matches none
// of the expected messages. Exceptions of other types pass through and fail the test.
std::string FailureOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const AssetError& e) {
        return e.what();
    }
    return "(no failure)";
}

TEST(RecordTest, ReadsTypedFieldsCurvesAndGradients) {
    const auto json = nlohmann::json::parse(R"({
        "name": "Easy", "levels": 3, "scale": 1.5, "on": true,
        "tint": "#FF800080", "offset": [0, 0.08, 0],
        "height": {"keys": [[0, 0], [1, 2, 0, 0]]},
        "fade": {"colorKeys": [{"time": 0, "color": [1, 0, 0]}, {"time": 1, "color": "#0000FF"}],
                 "alphaKeys": [{"time": 0, "alpha": 1}, {"time": 1, "alpha": 0}]}
    })");
    const Record r(json, "Easy.json");
    EXPECT_EQ(r.String("name"), "Easy");
    EXPECT_EQ(r.Int("levels"), 3);
    EXPECT_FLOAT_EQ(r.Float("scale"), 1.5f);
    // A second argument is the default for a missing field; without one, a missing field is an
    // error, as the next test shows.
    EXPECT_FLOAT_EQ(r.Float("missing", 4.0f), 4.0f);
    EXPECT_TRUE(r.Bool("on"));
    // The second pair of hex digits is green: 80 is 128, so 128 / 255.
    EXPECT_NEAR(r.ColorValue("tint").g, 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(r.Vec3("offset").y, 0.08f);
    // The first key has only time and value, the second also gives two tangents of 0. The midpoint
    // of 1 holds only if the tangents left out count as flat too. Before the first key and after
    // the last, the curve keeps the end value.
    const AnimationCurve height = r.Curve("height");
    EXPECT_FLOAT_EQ(height.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(height.Evaluate(0.5f), 1.0f);  // symmetric flat-tangent ease
    EXPECT_FLOAT_EQ(height.Evaluate(5.0f), 2.0f);
    // Halfway, red has gone from 1 to 0 and blue from 0 to 1, so both are 0.5. One colour is
    // written as an array and the other as hex, and the alpha keys blend separately.
    const Color mid = r.GradientValue("fade").Evaluate(0.5f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.b, 0.5f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
}

TEST(RecordTest, BadFieldsNameTheFileTheFieldAndTheProblem) {
    const auto json = nlohmann::json::parse(R"({"levels": "three", "big": 9999999999, "tint": "#XYZ123",
        "curve": [[1, 0], [0, 1]], "items": [{"a": 1}, 5], "child": {"deep": []},
        "huge": 1e39, "hugeKey": [[0, 1e39]], "hugeTint": [1, 0, -1e39], "hugeAt": [0, 1e39, 0]})");
    // Positions in the messages count from 0: 'items[1]' is the 5 after the object, and key 1 is
    // the second one. Array checks its elements itself, so the bad item is reported before the
    // caller reads it. 9999999999 is above 2147483647, the largest 32-bit int.
    const Record r(json, "Bad.json");
    struct Case {
        std::function<void()> read;
        std::string expected;
    } cases[] = {
        {[&] { r.Int("levels"); }, "Bad.json: field 'levels': expected an integer"},
        {[&] { r.Int("big"); }, "Bad.json: field 'big': integer out of range"},
        {[&] { r.Float("nothing"); }, "Bad.json: field 'nothing': missing"},
        {[&] { r.ColorValue("tint"); }, "Bad.json: field 'tint': expected a colour"},
        {[&] { r.Curve("curve"); }, "Bad.json: field 'curve': key 1 is earlier"},
        {[&] { r.Array("items"); }, "Bad.json: field 'items[1]': expected an object"},
        {[&] { r.Child("child").Float("deep"); }, "Bad.json: field 'child.deep': expected a number"},
        // Beyond float range a number would read as infinity.
        {[&] { r.Float("huge"); }, "Bad.json: field 'huge': the number is out of range"},
        {[&] { r.Curve("hugeKey"); }, "Bad.json: field 'hugeKey': key 0 value is out of range"},
        {[&] { r.ColorValue("hugeTint"); }, "Bad.json: field 'hugeTint': colour element 2 is out of range"},
        {[&] { r.Vec3("hugeAt"); }, "Bad.json: field 'hugeAt': element 1 is out of range"},
    };
    // rfind(expected, 0) looks at position 0 only, so this is a "starts with" test and the message
    // may go on. The read is repeated for the printout only when the check fails.
    for (const auto& c : cases) EXPECT_EQ(FailureOf(c.read).rfind(c.expected, 0), 0u) << FailureOf(c.read);
}

TEST(RecordTest, EmptyCurveIsZeroAndOneKeyIsConstant) {
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
    // The only key is at time 2, yet the value at -10 is still 5.
    EXPECT_FLOAT_EQ(AnimationCurve({{2.0f, 5.0f, 0, 0}}).Evaluate(-10.0f), 5.0f);
    // From (0, 0) to (2, 4) the slope is 2, so 0.5 gives 1.
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1.0f);
}

TEST(AssetsTest, LoadsByResourcePathAndReportsBadFiles) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / "tessarin-assets-test";
    // The folder's name is fixed, so files left by an earlier run have to go first.
    fs::remove_all(root);
    fs::create_directories(root / "Tessarin");
    std::ofstream(root / "Tessarin/Good.json") << R"({"value": 2})";
    std::ofstream(root / "Tessarin/Broken.json") << R"({"value": )";
    // 1e400 is too large even for a double. The JSON library reports that with another exception
    // type than a syntax error, and both must arrive as an AssetError.
    std::ofstream(root / "Tessarin/Huge.json") << R"({"value": 1e400})";
    Assets::SetRoot(root);
    EXPECT_EQ(Assets::LoadRecord("Tessarin/Good").Int("value"), 2);
    EXPECT_NE(FailureOf([] { Assets::LoadJson("Tessarin/Broken"); }).find("Broken.json: not valid JSON"),
              std::string::npos);
    EXPECT_NE(FailureOf([] { Assets::LoadJson("Tessarin/Huge"); }).find("Huge.json: not valid JSON"),
              std::string::npos);
    EXPECT_NE(FailureOf([] { Assets::LoadJson("Tessarin/Missing"); }).find("Missing.json: cannot open"),
              std::string::npos);
    // The complaint must be about the path itself, not about a file that couldn't be opened.
    EXPECT_NE(FailureOf([] { Assets::LoadJson("../etc/passwd"); }).find("must not climb out"),
              std::string::npos);
    EXPECT_NE(FailureOf([] { Assets::LoadJson("/etc/passwd"); }).find("must be relative"), std::string::npos);
    // The checks above are EXPECTs, which don't leave the test when they fail, so this cleanup
    // still runs.
    Assets::SetRoot({});
    fs::remove_all(root);
}

}  // namespace
}  // namespace tessarin
