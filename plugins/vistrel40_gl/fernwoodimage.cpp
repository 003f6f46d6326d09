/*
 * Describes the fernwood glade twice: once as GLSL fragment source for the GPU, and once as a CPU
 * ray tracer with the same formulas, whose picture psnrDb can compare against a GPU read-back.
 * fernwoodCrowns yields the same sphere list on every call. renderFernwoodImage calls it itself,
 * while the shader expects that list in its `spheres` and `colors` uniforms. The fragment source
 * uses CROWNS without defining it, so whoever compiles it must define it to match kFernwoodCrowns.
 */
#include "fernwoodimage.h"

#include <algorithm>
#include <cmath>

#include "mat4.h"

namespace vistrel40 {

// The camera circles the origin at radius 30 and height 6, turning 0.00005 radians per unit of
// `time`, and looks at (0, 2, 0); at time 0 the eye is at (30, 6, 0). A ray going down meets the
// ground plane y = 0. Spheres are hit with the unit-direction quadratic, keeping the nearer root.
const char* const kFernwoodImageFragment = R"(
in vec2 uv;
uniform vec4 spheres[CROWNS];
uniform vec4 colors[CROWNS];
uniform float time;
uniform float aspect;
layout(location = 0) out vec4 fragColor;

void main() {
    float angle = time * 0.00005;
    vec3 eye = vec3(cos(angle) * 30.0, 6.0, sin(angle) * 30.0);
    vec3 forward = normalize(vec3(0.0, 2.0, 0.0) - eye);
    vec3 right = normalize(cross(forward, vec3(0.0, 1.0, 0.0)));
    vec3 up = cross(right, forward);
    vec2 p = (uv * 2.0 - 1.0) * vec2(aspect, 1.0) * 0.6;
    vec3 dir = normalize(forward + right * p.x + up * p.y);
    vec3 sun = normalize(vec3(0.5, 0.7, 0.25));

    float nearest = 1e9;
    vec3 color = mix(vec3(0.75, 0.82, 0.9), vec3(0.3, 0.5, 0.85), clamp(dir.y * 2.0, 0.0, 1.0));
    if (dir.y < 0.0) {
        nearest = -eye.y / dir.y;
        vec3 hit = eye + dir * nearest;
        float rolling = 0.5 + 0.5 * sin(hit.x * 0.7) * sin(hit.z * 0.7);
        color = mix(vec3(0.2, 0.35, 0.12), vec3(0.3, 0.45, 0.18), rolling) * (0.35 + 0.65 * sun.y);
    }
    for (int i = 0; i < CROWNS; ++i) {
        vec3 offset = eye - spheres[i].xyz;
        float b = dot(offset, dir);
        float c = dot(offset, offset) - spheres[i].w * spheres[i].w;
        float disc = b * b - c;
        if (disc > 0.0) {
            float d = -b - sqrt(disc);
            if (d > 0.0 && d < nearest) {
                nearest = d;
                vec3 normal = (offset + dir * d) / spheres[i].w;
                color = colors[i].rgb * (0.3 + 0.7 * max(dot(normal, sun), 0.0));
            }
        }
    }
    float fog = exp(-min(nearest, 1000.0) * 0.02);
    fragColor = vec4(mix(vec3(0.7, 0.78, 0.85), color, fog), 1.0);
}
)";

// A linear congruential generator with a fixed seed, so every call returns the same crowns. `next`
// keeps the top 24 bits, giving values in [0, 1). The order of the `next` calls fixes every crown,
// so reordering them changes the whole scene. Centres x and z fall in [-22, 22) and radii in [1.5,
// 3.5). The centre's y is the radius plus 1 to 3, so each crown floats 1 to 3 above the ground.
// The unused fourth colour stays 0 from the value-initialisation.
FernwoodCrowns fernwoodCrowns() {
    FernwoodCrowns crowns{};
    unsigned int state = 2024u;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    for (int i = 0; i < kFernwoodCrowns; ++i) {
        const float radius = 1.5f + 2.0f * next();
        crowns.spheres[i * 4 + 0] = -22 + 44 * next();
        crowns.spheres[i * 4 + 2] = -22 + 44 * next();
        crowns.spheres[i * 4 + 1] = radius + 1.0f + 2.0f * next();
        crowns.spheres[i * 4 + 3] = radius;
        crowns.colors[i * 4 + 0] = 0.08f + 0.15f * next();
        crowns.colors[i * 4 + 1] = 0.3f + 0.3f * next();
        crowns.colors[i * 4 + 2] = 0.05f + 0.1f * next();
    }
    return crowns;
}

namespace {

// Matches GLSL mix, so the CPU and GPU colours follow the same formula.
Vec3 mix(Vec3 a, Vec3 b, float t) {
    return a * (1 - t) + b * t;
}

// Clamps, then rounds to the nearest byte: 0.5 becomes 127.5 and rounds to 128.
unsigned char toByte(float value) {
    return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// Row y = 0 has the smallest v, which the camera maps to the bottom of the view, so the rows come
// out in GL read-back order. A zero height gives an empty image, because the loops never run.
std::vector<unsigned char> renderFernwoodImage(int width, int height, float timeMs,
                                               const std::atomic<bool>* cancelled) {
    const FernwoodCrowns crowns = fernwoodCrowns();
    const float aspect = static_cast<float>(width) / height;
    const float angle = timeMs * 0.00005f;
    const Vec3 eye{std::cos(angle) * 30.0f, 6.0f, std::sin(angle) * 30.0f};
    const Vec3 forward = normalize(Vec3{0, 2, 0} - eye);
    const Vec3 right = normalize(cross(forward, {0, 1, 0}));
    const Vec3 up = cross(right, forward);
    const Vec3 sun = normalize({0.5f, 0.7f, 0.25f});

    // Zero-filled, so rows left undrawn after a cancel stay all zero, alpha included.
    std::vector<unsigned char> image(static_cast<size_t>(width) * height * 4);
    // Cancellation is checked once per row, so a cancel takes effect only after the current row is
    // finished.
    for (int y = 0; y < height && !(cancelled && *cancelled); ++y) {
        for (int x = 0; x < width; ++x) {
            // The pixel centre, as the rasterizer interpolates it.
            const float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
            // At unit distance along `forward`, the view spans ±0.6 vertically and ±0.6·aspect
            // horizontally, the same as the shader's `p`.
            const float px = (u * 2 - 1) * aspect * 0.6f, py = (v * 2 - 1) * 0.6f;
            const Vec3 dir = normalize(forward + right * px + up * py);
            float nearest = 1e9f;
            Vec3 color = mix({0.75f, 0.82f, 0.9f}, {0.3f, 0.5f, 0.85f}, std::clamp(dir.y * 2, 0.0f, 1.0f));
            if (dir.y < 0) {
                // The distance to the plane y = 0; `dir.y` is negative here, so the result is
                // positive.
                nearest = -eye.y / dir.y;
                const Vec3 hit = eye + dir * nearest;
                const float rolling = 0.5f + 0.5f * std::sin(hit.x * 0.7f) * std::sin(hit.z * 0.7f);
                color = mix({0.2f, 0.35f, 0.12f}, {0.3f, 0.45f, 0.18f}, rolling) * (0.35f + 0.65f * sun.y);
            }
            for (int i = 0; i < kFernwoodCrowns; ++i) {
                const float* s = &crowns.spheres[i * 4];
                const Vec3 offset = eye - Vec3{s[0], s[1], s[2]};
                const float b = dot(offset, dir);
                const float c = dot(offset, offset) - s[3] * s[3];
                const float disc = b * b - c;
                if (disc > 0) {
                    // The nearer root. Requiring d > 0 drops spheres behind the eye or around it.
                    const float d = -b - std::sqrt(disc);
                    if (d > 0 && d < nearest) {
                        nearest = d;
                        const Vec3 normal = (offset + dir * d) * (1.0f / s[3]);
                        const float* k = &crowns.colors[i * 4];
                        color = Vec3{k[0], k[1], k[2]} * (0.3f + 0.7f * std::max(dot(normal, sun), 0.0f));
                    }
                }
            }
            // At nearest = 50 fog is exp(-1) ≈ 0.37 of the scene colour. Sky pixels keep 1e9,
            // clamped to 1000, giving exp(-20), which is practically pure fog colour.
            const float fog = std::exp(-std::min(nearest, 1000.0f) * 0.02f);
            const Vec3 out = mix({0.7f, 0.78f, 0.85f}, color, fog);
            unsigned char* pixel = &image[(static_cast<size_t>(y) * width + x) * 4];
            pixel[0] = toByte(out.x), pixel[1] = toByte(out.y), pixel[2] = toByte(out.z), pixel[3] = 255;
        }
    }
    return image;
}

// Compares only the red, green and blue channels, skipping alpha. `n` rounds down to whole pixels.
// Pictures of different sizes, or with no pixels, give 0. For example, an MSE of 1 gives
// 10·log10(65025) ≈ 48.1 dB.
double psnrDb(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, double identicalDb) {
    const size_t n = std::min(a.size(), b.size()) / 4 * 4;
    double sum = 0;
    size_t samples = 0;
    for (size_t i = 0; i < n; i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            const double d = static_cast<double>(a[i + c]) - b[i + c];
            sum += d * d;
            ++samples;
        }
    }
    if (samples == 0 || a.size() != b.size()) {
        return 0;
    }
    const double mse = sum / samples;
    return mse == 0 ? identicalDb : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace vistrel40
