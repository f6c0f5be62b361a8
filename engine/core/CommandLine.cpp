/*
 * Turns the argument list into a CommandLineOptions in one left-to-right pass, and holds the
 * matching help text. Each flag that needs a value pulls the next argument through a local helper,
 * numbers go through one strict parser, and ranges are checked on the spot. Checks that depend on
 * a second flag wait until the pass is over. The first problem found throws, so a caller never
 * receives half-filled options.
 */
#include "engine/core/CommandLine.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <type_traits>
#include <version>

namespace tessarin {
namespace {

// Held as a float like the parsed step, so the text 0.001 equals the limit and is accepted.
constexpr float kMinFixedStep = 0.001f;

// Accepts the text only if all of it is one number that fits T: "12" parses, while "12abc", "" and
// an overflowing value throw with the flag's name in the message.
template <typename T>
T ParseNumber(const std::string& flag, const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    bool parsed = false;
#if !defined(__cpp_lib_to_chars)
    // libc++ 14 (the web build's) has no floating-point from_chars; strtod in
    // the C locale, held to the same whole-text form from_chars accepts.
    if constexpr (std::is_floating_point_v<T>) {
        // strtod would skip leading blanks and take a plus sign, both of which from_chars refuses,
        // so they are ruled out beforehand.
        const bool plainStart =
            !text.empty() && !std::isspace(static_cast<unsigned char>(text[0])) && text[0] != '+';
        char* stop = nullptr;
        // strtod reports a range error only through errno and never clears it, so an old error
        // would otherwise reject a good number.
        errno = 0;
        if constexpr (std::is_same_v<T, float>)
            value = std::strtof(text.c_str(), &stop);
        else
            value = static_cast<T>(std::strtod(text.c_str(), &stop));
        parsed = plainStart && stop == end && errno == 0;
    } else
#endif
    {
        // from_chars stops at the first character it can't use, so the end pointer has to be
        // compared as well: for "12abc" it reports success with ptr at the "a". For an unsigned T
        // a minus sign is an error, not a wrap-around.
        auto [ptr, ec] = std::from_chars(text.data(), end, value);
        parsed = ec == std::errc() && ptr == end;
    }
    if (!parsed) throw std::invalid_argument(flag + " expects a number, got '" + text + "'");
    return value;
}

}  // namespace

CommandLineOptions ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineOptions options;
    std::string givenForAutoplay;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& flag = arguments[i];
        // "--prefs --headless" lacks its folder: no value starts like a flag.
        auto value = [&]() -> const std::string& {
            // Only a double dash marks a flag, so "--frames -5" gets past this point and is
            // refused by the range check on the count.
            if (i + 1 >= arguments.size() || arguments[i + 1].rfind("--", 0) == 0)
                throw std::invalid_argument(flag + " expects a value");
            // Advancing the loop's own index consumes the value, so it isn't read as a flag next.
            // A branch must therefore call this once at most per value.
            return arguments[++i];
        };
        if (flag == "--help" || flag == "-h") {
            // Parsing goes on after help, so a bad flag further along still throws.
            options.help = true;
        } else if (flag == "--headless") {
            options.headless = true;
        } else if (flag == "--frames") {
            options.frames = ParseNumber<std::int64_t>(flag, value());
            if (options.frames < 0) throw std::invalid_argument("--frames expects a count of 0 or more");
        } else if (flag == "--fixed-step") {
            // The parser can return infinity or NaN. NaN compares false against both limits, which
            // is why finiteness is tested separately.
            options.fixedStep = ParseNumber<float>(flag, value());
            // Below a millisecond a second of play is thousands of frames: the splash alone would not end.
            if (!std::isfinite(options.fixedStep) || options.fixedStep < kMinFixedStep ||
                options.fixedStep > 1.0f)
                throw std::invalid_argument("--fixed-step expects seconds per frame, from 0.001 to 1");
        } else if (flag == "--seed") {
            // The option is an optional, so an explicit seed of 0 stays distinct from no seed.
            options.seed = ParseNumber<std::uint64_t>(flag, value());
        } else if (flag == "--prefs") {
            options.prefsDirectory = value();
            if (options.prefsDirectory.empty()) throw std::invalid_argument("--prefs expects a folder");
        } else if (flag == "--size") {
            const std::string& text = value();
            // The first x splits the text: "1280x720" gives cross = 4, then "1280" and "720". A
            // second x, as in "1x2x3", stays in the height part "2x3" and fails there as a number.
            const auto cross = text.find_first_of("xX");
            if (cross == std::string::npos)
                throw std::invalid_argument("--size expects WIDTHxHEIGHT, got '" + text + "'");
            options.width = ParseNumber<int>(flag, text.substr(0, cross));
            options.height = ParseNumber<int>(flag, text.substr(cross + 1));
            if (options.width < 1 || options.height < 1 || options.width > 16384 || options.height > 16384)
                throw std::invalid_argument("--size expects a width and height from 1 to 16384, got '" +
                                            text + "'");
        } else if (flag == "--screenshot") {
            options.screenshot = value();
            if (options.screenshot.empty()) throw std::invalid_argument("--screenshot expects a file name");
        } else if (flag == "--test-hook") {
            options.testHook = true;
        } else if (flag == "--autoplay") {
            options.autoplay = true;
        } else if (flag == "--fail-share") {
            options.failShare = ParseNumber<double>(flag, value());
            // Written as a negated range so that NaN, for which both comparisons are false, is
            // refused too.
            if (!(options.failShare >= 0.0 && options.failShare <= 1.0))
                throw std::invalid_argument("--fail-share expects a share from 0 to 1");
            // Remembered rather than checked here, because --autoplay may come later in the list.
            // If several such flags are given, the last one is named in the message.
            givenForAutoplay = flag;
        } else if (flag == "--levels" || flag == "--levels-per-game") {
            const int count = ParseNumber<int>(flag, value());
            if (count < 1) throw std::invalid_argument(flag + " expects a count of 1 or more");
            (flag == "--levels" ? options.levels : options.levelsPerGame) = count;
            givenForAutoplay = flag;
        } else {
            throw std::invalid_argument("unknown option '" + flag + "'");
        }
    }
    if (!givenForAutoplay.empty() && !options.autoplay)
        throw std::invalid_argument(givenForAutoplay + " only applies with --autoplay");
    return options;
}

// The limits and defaults in this text are written out by hand, so a change to a flag in
// ParseCommandLine has to be repeated here.
std::string CommandLineUsage(const std::string& program) {
    return "usage: " + program +
           " [options]\n"
           "  --help             show this help\n"
           "  --headless         run without a visible window (offscreen video, silent audio)\n"
           "  --frames N         stop after N frames\n"
           "  --fixed-step S     advance time by S seconds per frame instead of the real clock\n"
           "  --seed N           seed the shared random source, to replay a run\n"
           "  --prefs DIR        keep preferences in DIR instead of $XDG_CONFIG_HOME/tessarin\n"
           "  --size WxH         open the window at W x H pixels (default 1280x720, or what fits the "
           "display)\n"
           "  --screenshot FILE  write the last frame drawn to FILE as PNG\n"
           "  --test-hook        in the browser: window.tessarinHook holds the test hook's text each frame\n"
           "  --autoplay         let the automatic player play (human pace; every frame with --fixed-step)\n"
           "  --fail-share S     with --autoplay: fail this share (0 to 1) of the levels on purpose\n"
           "  --levels N         with --autoplay: quit after N levels\n"
           "  --levels-per-game N  with --autoplay: leave each game for the next setup after N levels\n";
}

}  // namespace tessarin
