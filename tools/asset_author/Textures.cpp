/*
 * Computes the PNG pictures from formulas: a marbled tile per theme, the node dish, a picture per
 * gem, the sparkle and the application icons. Each picture is a Painter, a function from a point
 * to a colour with no state that changes between calls; WritePng samples it over the pixel grid
 * and saves the result. Painters work in coordinates relative to the picture, so only the icon's
 * needs the pixel size, for its edge softness. Noise comes from fixed integer seeds, so repeated
 * runs give the same marbling.
 */
#include "Textures.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "Themes.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace author {
namespace {

// RGBA in 0..1 for a point in 0..1 (u right, v down the picture).
using Painter = std::function<glm::vec4(glm::vec2)>;

void WritePng(const std::filesystem::path& path, int size, const Painter& paint) {
    std::filesystem::create_directories(path.parent_path());
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Four samples a pixel keep thin lines smooth.
            glm::vec4 sum(0.0f);
            for (int s = 0; s < 4; ++s) {
                // The samples sit at the centres of the pixel's four quarters: (0.25, 0.25),
                // (0.75, 0.25), (0.25, 0.75) and (0.75, 0.75).
                const glm::vec2 offset((s % 2) * 0.5f + 0.25f, (s / 2) * 0.5f + 0.25f);
                sum += paint((glm::vec2(x, y) + offset) / static_cast<float>(size));
            }
            // Painters may overshoot 0..1; the clamp keeps the byte conversion below in range.
            const glm::vec4 c = glm::clamp(sum * 0.25f, 0.0f, 1.0f);
            for (int k = 0; k < 4; ++k)
                pixels[static_cast<std::size_t>((y * size + x) * 4 + k)] =
                    static_cast<std::uint8_t>(std::lround(c[k] * 255.0f));
        }
    // Rows are packed without padding, hence the stride of size * 4 bytes. The writer returns 0 on
    // failure.
    if (!stbi_write_png(path.string().c_str(), size, size, 4, pixels.data(), size * 4))
        throw std::runtime_error("cannot write " + path.string());
}

// Smooth value noise that tiles with period `period`.
float Hash(int x, int y, int seed) {
    // The sums are unsigned so that overflow wraps, which is well defined, where signed overflow
    // would not be.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2147483647u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Keeps 24 bits, as many as a float holds exactly, giving a value from 0 to 1 with both ends
    // possible.
    return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / static_cast<float>(0xffffff);
}

// Blends the hashed values of the four lattice points around p; the result stays in 0..1. period
// must be positive.
float Noise(glm::vec2 p, int period, int seed) {
    const glm::ivec2 i(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
    const glm::vec2 f = p - glm::floor(p);
    // The curve is flat at 0 and 1, so the slope does not jump at lattice lines and no grid shows.
    const glm::vec2 u = f * f * (3.0f - 2.0f * f);
    const auto at = [&](int dx, int dy) {
        // % keeps the sign of a negative operand, so the period is added and the remainder taken
        // again: -1 with period 4 gives -1, then 3. Point 4 wraps to 0, which makes opposite edges
        // meet.
        return Hash(((i.x + dx) % period + period) % period, ((i.y + dy) % period + period) % period, seed);
    };
    return glm::mix(glm::mix(at(0, 0), at(1, 0), u.x), glm::mix(at(0, 1), at(1, 1), u.x), u.y);
}

// Adds five layers of noise, each twice as fine and half as strong; the weights sum to 0.96875,
// the largest possible result. The seed step stops the layers from sharing one pattern.
float Fbm(glm::vec2 p, int period, int seed) {
    float sum = 0.0f, amplitude = 0.5f;
    for (int octave = 0; octave < 5; ++octave) {
        sum += amplitude * Noise(p, period, seed + octave * 17);
        p *= 2.0f;
        // Must double along with p, or the finer layers would repeat within the picture.
        period *= 2;
        amplitude *= 0.5f;
    }
    return sum;
}

glm::vec4 Opaque(glm::vec3 c) {
    return glm::vec4(c, 1.0f);
}

// Layers are applied in order: shading, veins, grain, then the inset line last so that the
// marbling does not break it up.
Painter TilePainter(const Theme& theme, int seed) {
    return [theme, seed](glm::vec2 uv) {
        const glm::vec2 c = uv - 0.5f;
        // Lighter in the middle, deeper toward the rim.
        const float radial = glm::smoothstep(0.15f, 0.75f, glm::length(c) * 1.25f);
        glm::vec3 color = glm::mix(theme.plateLight, theme.plateDark, radial * 0.7f);
        // Marbling: bands bent by turbulence.
        const float turbulence = Fbm(uv * 4.0f, 4, seed);
        const float band = std::abs(std::sin((uv.x * 1.3f + uv.y * 0.7f) * 9.0f + turbulence * 9.0f));
        // The power leaves thin veins where the sine crosses zero: a band of 0 gives 1, 0.1 gives
        // about 0.35 and 0.5 about 0.001.
        const float vein = std::pow(1.0f - band, 10.0f);
        color = glm::mix(color, theme.vein, vein * 0.55f);
        color *= 0.96f + 0.06f * Fbm(uv * 16.0f, 16, seed + 99);
        // A fine inset line near the rim.
        const float edge = 0.5f - std::max(std::abs(c.x), std::abs(c.y));
        // A soft line centred 0.055 in from the edge, about 14 pixels at size 256.
        const float line = std::exp(-std::pow((edge - 0.055f) / 0.006f, 2.0f));
        color = glm::mix(color, theme.vein, line * 0.5f);
        return Opaque(color);
    };
}

glm::vec4 NodePainter(glm::vec2 uv) {
    // A shallow dish: bright floor, a soft darker ring inside the rim, a lit lip.
    const glm::vec2 c = glm::abs(uv - 0.5f) * 2.0f;
    // In these doubled units 0.28 is 0.14 of the square, the corner radius of the Node mesh in
    // Pieces.cpp.
    const float r = 0.28f;
    const glm::vec2 q = glm::max(c - (1.0f - r), 0.0f);
    // Rounded square distance: -1 at the centre and 0 at the middle of an edge, where 0.28 + 0 -
    // 0.28 cancels.
    const float d = (glm::length(q) + std::min(std::max(c.x, c.y) - (1.0f - r), 0.0f) - r);  // < 0 inside
    const float ring = std::exp(-std::pow((d + 0.12f) / 0.07f, 2.0f));
    const float lip = std::exp(-std::pow((d + 0.03f) / 0.03f, 2.0f));
    const float light = 0.9f - 0.3f * ring + 0.15f * lip - 0.05f * (uv.y - 0.5f);
    return Opaque(glm::vec3(light));
}

Painter GemPainter(const GemLook& gem) {
    return [gem](glm::vec2 uv) {
        const glm::vec2 p = (uv - 0.5f) * 2.0f;
        const float angle = std::atan2(p.y, p.x);
        // Eight sectors of 45 degrees. An angle of exactly pi gives 8 instead of 7, but only odd
        // or even matters and 8 pairs with 0.
        const float sector = std::floor((angle + glm::pi<float>()) / (glm::two_pi<float>() / 8.0f));
        // Octagonal distance: 1 at the girdle.
        const float oct = std::max(std::max(std::abs(p.x), std::abs(p.y)),
                                   (std::abs(p.x) + std::abs(p.y)) * 0.7071f / 0.92f);
        float light;
        if (oct < 0.42f) {
            light = 0.85f - 0.25f * (p.x + p.y) * 0.5f;  // the table
        } else {
            const bool odd = static_cast<int>(sector) % 2 == 1;
            const bool outer = oct > 0.72f;
            // Before the slope, odd sectors get 0.74 outside and 0.57 inside, even ones 0.50 and
            // 0.33. Subtracting p.x + p.y lights the upper left, as v runs down.
            light = (odd ? 0.62f : 0.38f) + (outer ? 0.12f : -0.05f) - 0.2f * (p.x + p.y) * 0.5f;
        }
        light -= 0.35f * glm::smoothstep(0.85f, 1.05f, oct);
        glm::vec3 color = glm::mix(gem.dark, gem.light, glm::clamp(light, 0.0f, 1.0f));
        // A glint on the upper left facet.
        const glm::vec2 g = p - glm::vec2(-0.32f, -0.34f);
        // A round spot plus two thin crossed streaks; they add up to 2 at the centre, so the sum
        // is clamped before mixing.
        const float glint = std::exp(-glm::dot(g, g) / 0.01f) +
                            0.5f * std::exp(-(g.x * g.x) / 0.0004f - (g.y * g.y) / 0.02f) +
                            0.5f * std::exp(-(g.y * g.y) / 0.0004f - (g.x * g.x) / 0.02f);
        color = glm::mix(color, glm::vec3(1.0f), glm::clamp(glint, 0.0f, 1.0f) * 0.9f);
        return Opaque(color);
    };
}

glm::vec4 SparklePainter(glm::vec2 uv) {
    const glm::vec2 p = (uv - 0.5f) * 2.0f;
    const float glow = std::exp(-glm::dot(p, p) * 9.0f);
    const float rays = std::exp(-std::abs(p.x) * 28.0f) * std::max(0.0f, 1.0f - std::abs(p.y)) +
                       std::exp(-std::abs(p.y) * 28.0f) * std::max(0.0f, 1.0f - std::abs(p.x));
    // The axes turned by 45 degrees and stretched by the square root of 2, so the diagonal rays
    // fade out near p = (0.56, 0.56).
    const glm::vec2 d(p.x + p.y, p.x - p.y);
    const float diagonals =
        0.35f * (std::exp(-std::abs(d.x) * 30.0f) * std::max(0.0f, 1.0f - std::abs(d.y) * 0.9f) +
                 std::exp(-std::abs(d.y) * 30.0f) * std::max(0.0f, 1.0f - std::abs(d.x) * 0.9f));
    return {1.0f, 1.0f, 1.0f, glm::clamp(glow + rays + diagonals, 0.0f, 1.0f)};
}

// Rounded box distance: negative inside, in the units of p.
float RoundBox(glm::vec2 p, glm::vec2 half, float radius) {
    // half includes the rounding. With half 0.88 and radius 0.24, the point (0.88, 0) gives q.x =
    // 0.24 and a distance of 0.
    const glm::vec2 q = glm::abs(p) - half + radius;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// A player tile seen from the front: a Lagoon frame with three by three holes,
// an L of gems showing through four of them. `size` sets the edge softness, a
// pixel wide at every size, so small icons stay crisp.
Painter IconPainter(int size) {
    // Picks by position, so reordering Themes() or Gems() changes the icon, and at least six gems
    // are needed. The painter copies the theme but keeps pointers to the gems, which must outlive
    // it.
    const Theme& theme = Themes()[1];
    const GemLook* gems[] = {&Gems()[1], &Gems()[2], &Gems()[1], &Gems()[5]};
    // Pairs of column and row, matched by index with gems: down the left column, then one step
    // right.
    const glm::ivec2 gemCells[] = {{0, 0}, {0, 1}, {0, 2}, {1, 2}};
    // One pixel in the -1..1 units used below: 0.125 at size 16.
    const float pixel = 2.0f / static_cast<float>(size);
    return [=](glm::vec2 uv) {
        const glm::vec2 p = (uv - 0.5f) * 2.0f;  // -1..1, y down
        const float frame = RoundBox(p, glm::vec2(0.88f), 0.24f);
        const float shadow = RoundBox(p - glm::vec2(0.02f, 0.05f), glm::vec2(0.88f), 0.24f);
        glm::vec4 out(theme.shade, 0.45f * (1.0f - glm::smoothstep(-0.02f, 0.08f, shadow)));
        // Beyond one pixel outside the frame its coverage is 0, so the shadow alone is the result.
        if (frame > pixel) return out;
        // The frame: lit from the upper left, its rim in the wall colour.
        const float lightness = glm::clamp(0.6f - 0.25f * (p.x + p.y), 0.0f, 1.0f);
        glm::vec3 color = glm::mix(theme.plateDark, theme.plateLight, lightness);
        color = glm::mix(color, theme.wall, glm::smoothstep(-0.1f, -0.02f, frame) * 0.8f);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) {
                // Holes reach 0.2 from centres 0.52 apart, which leaves bars 0.12 wide between
                // them.
                const glm::vec2 centre(static_cast<float>(column - 1) * 0.52f,
                                       static_cast<float>(row - 1) * 0.52f);
                const glm::vec2 local = p - centre;
                const float hole = RoundBox(local, glm::vec2(0.2f), 0.07f);
                if (hole > pixel) continue;
                // The game tile behind: dark at the top edge of the hole, where the frame shades it.
                glm::vec3 inside = glm::mix(theme.wall * 0.55f, theme.chainTop,
                                            glm::smoothstep(-0.2f, 0.2f, local.y) * 0.6f);
                for (int g = 0; g < 4; ++g) {
                    if (gemCells[g] != glm::ivec2(column, row)) continue;
                    // Puts the gem's girdle at 1, slightly inside the hole's half width of 0.2.
                    const glm::vec2 q = local / 0.17f;
                    const float oct = std::max(std::max(std::abs(q.x), std::abs(q.y)),
                                               (std::abs(q.x) + std::abs(q.y)) * 0.7071f / 0.92f);
                    // GemPainter expects 0..1, so q is mapped back. It paints opaque right into
                    // the corners; the mix below cuts out the octagon.
                    const glm::vec4 gem = GemPainter(*gems[g])(q * 0.5f + 0.5f);
                    inside = glm::mix(inside, glm::vec3(gem),
                                      1.0f - glm::smoothstep(1.0f - pixel / 0.17f, 1.0f, oct));
                }
                color = glm::mix(color, inside, 1.0f - glm::smoothstep(-pixel, pixel, hole));
            }
        const float coverage = 1.0f - glm::smoothstep(-pixel, pixel, frame);
        return glm::mix(out, glm::vec4(color, 1.0f), coverage);
    };
}

}  // namespace

void WriteIcons(const std::filesystem::path& assets) {
    // Each size is painted afresh instead of scaled down, so its edges stay one of its own pixels
    // soft.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
        WritePng(assets / "icons" / ("tessarin-" + std::to_string(size) + ".png"), size, IconPainter(size));
}

void WriteTextures(const std::filesystem::path& assets) {
    // Each theme gets the next seed and so its own veins; reordering the themes changes their
    // marbling.
    int seed = 11;
    for (const auto& theme : Themes())
        WritePng(assets / "textures" / theme.name / "Tile.png", 256, TilePainter(theme, seed++));
    WritePng(assets / "textures" / "Common" / "Node.png", 64, NodePainter);
    for (const auto& gem : Gems())
        WritePng(assets / "textures" / "Gems" / (gem.name + ".png"), 128, GemPainter(gem));
    WritePng(assets / "textures" / "Particles" / "Sparkle.png", 64, SparklePainter);
}

}  // namespace author
