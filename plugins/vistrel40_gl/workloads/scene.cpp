// The procedural 3D scenes, of rising cost by tier: a lit forest of instanced
// trees (fernwood); a night city of instanced buildings with a shadow map and
// a bloom post-process (nightgrid); the city with drones that a compute
// shader moves every frame (nightgrid31); and all of it denser (tier four).

#include "workload.h"

#include <algorithm>
#include <cmath>

#include "mat4.h"

namespace vistrel40 {

namespace {

// Per instance: placement (xyz, unused w), scale (xyz, pattern in w), colour.
struct Instance {
    // World position of the instance's mesh origin; w is padding so the struct matches the three
    // vec4s read by the shaders.
    float placement[4];
    // Per-axis scale of the unit mesh; w carries a Pattern value as a float, which the vertex
    // shader rounds with int(w + 0.5).
    float scale[4];
    // Base colour; the glow pattern also doubles it as emitted light.
    float color[4];
};

// Instances per draw call between gate checks; for example, 4096 drones take 8 calls and 800
// buildings take 512 + 288.
const int kInstancesPerPiece = 512;

// Values match the fragment shader's pattern branches 1 to 3; kPlain takes none of them.
enum Pattern { kPlain = 0, kWindows = 1, kStreets = 2, kGlow = 3 };

// Attribute locations 0-4 match the pointers set in addBatch and pointInstances. Dividing the
// normal by the scale keeps it perpendicular to the surface under non-uniform scaling; the
// fragment shader renormalises it.
const char* const kSceneVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 placement;
layout(location = 3) in vec4 scale;
layout(location = 4) in vec4 color;
uniform mat4 viewProjection;
out vec3 worldPosition;
out vec3 worldNormal;
out vec3 localPosition;
out vec4 tint;
flat out int pattern;

void main() {
    localPosition = position * scale.xyz;
    worldPosition = placement.xyz + localPosition;
    worldNormal = normal / scale.xyz;
    tint = color;
    pattern = int(scale.w + 0.5);
    gl_Position = viewProjection * vec4(worldPosition, 1.0);
}
)";

// With SHADOWS on, the light-space depth minus a 0.003 bias is compared in the shadow sampler.
// Windows are lit on about half the facade cells and fade out on roofs through 1 - |n.y|. Fog
// blends towards fogColor by exp(-density * distance to eye).
const char* const kSceneFragment = R"(
in vec3 worldPosition;
in vec3 worldNormal;
in vec3 localPosition;
in vec4 tint;
flat in int pattern;
uniform vec3 toLight;
uniform vec3 lightColor;
uniform vec3 ambient;
uniform vec3 fogColor;
uniform float fogDensity;
uniform vec3 eye;
uniform mat4 lightViewProjection;
uniform sampler2DShadow shadowMap;
layout(location = 0) out vec4 fragColor;

float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

void main() {
    vec3 n = normalize(worldNormal);
    float shadow = 1.0;
#if SHADOWS
    vec4 light = lightViewProjection * vec4(worldPosition, 1.0);
    vec3 s = light.xyz / light.w * 0.5 + 0.5;
    shadow = texture(shadowMap, vec3(s.xy, s.z - 0.003));
#endif
    vec3 base = tint.rgb;
    vec3 emissive = vec3(0.0);
    if (pattern == 1) {
        vec2 facade = vec2(localPosition.x + localPosition.z, localPosition.y) * 1.2;
        vec2 cell = fract(facade);
        float lit = step(0.35, cell.x) * step(0.3, cell.y) * step(0.55, hash(floor(facade) + tint.xy * 7.0));
        emissive = vec3(1.0, 0.75, 0.4) * lit * (1.0 - abs(n.y)) * 1.2;
    } else if (pattern == 2) {
        vec2 g = abs(fract(worldPosition.xz / 12.0) - 0.5);
        float street = 1.0 - step(0.08, min(g.x, g.y));
        base = mix(base, vec3(0.25), street);
        emissive = vec3(0.9, 0.6, 0.2) * street * step(0.9, fract(worldPosition.x * 0.5 + worldPosition.z * 0.5)) * 0.6;
    } else if (pattern == 3) {
        emissive = tint.rgb * 2.0;
    }
    float diffuse = max(dot(n, toLight), 0.0);
    vec3 color = base * (ambient + lightColor * diffuse * shadow) + emissive;
    float fog = exp(-fogDensity * length(worldPosition - eye));
    fragColor = vec4(mix(fogColor, color, fog), 1.0);
}
)";

// The shadow pass only needs depth, and its framebuffer has no colour buffer to write.
const char* const kDepthFragment = R"(
void main() {}
)";

// Bloom of the bright parts, a vignette and a soft tone curve.
const char* const kPostFragment = R"(
in vec2 uv;
uniform sampler2D scene;
uniform vec2 texel;
uniform int taps;
layout(location = 0) out vec4 fragColor;

void main() {
    vec3 color = texture(scene, uv).rgb;
    vec3 bloom = vec3(0.0);
    for (int y = -taps; y <= taps; ++y) {
        for (int x = -taps; x <= taps; ++x) {
            bloom += max(texture(scene, uv + vec2(x, y) * texel * 4.0).rgb - 0.6, 0.0);
        }
    }
    float count = float((2 * taps + 1) * (2 * taps + 1));
    color += bloom / count * 2.0;
    vec2 centre = uv - 0.5;
    color *= 1.0 - dot(centre, centre) * 0.8;
    fragColor = vec4(color / (1.0 + color * 0.25) * 1.1, 1.0);
}
)";

// Drones circle the blocks; each frame the compute pass places them anew.
const char* const kDroneCompute = R"(
layout(local_size_x = 64) in;
struct Instance {
    vec4 placement;
    vec4 scale;
    vec4 color;
};
layout(std430, binding = 0) buffer Drones { Instance drones[]; };
uniform float time;
uniform int count;

void main() {
    int i = int(gl_GlobalInvocationID.x);
    if (i >= count) {
        return;
    }
    float f = float(i);
    float lane = floor(f / 64.0);
    float speed = 0.0004 + 0.0002 * fract(f * 0.618);
    float radius = 6.0 + mod(lane, 16.0) * 5.0;
    float angle = time * speed + f * 2.3999;
    float height = 6.0 + 10.0 * fract(f * 0.137) + sin(time * 0.001 + f) * 1.5;
    drones[i].placement = vec4(cos(angle) * radius, height, sin(angle) * radius, 0.0);
    drones[i].scale = vec4(0.35, 0.15, 0.35, 3.0);
    drones[i].color = vec4(0.5 + 0.5 * cos(f + vec3(0.0, 2.1, 4.2)), 1.0);
}
)";

// Per-tier instance counts and pass options; a zero count adds no batch of that kind.
struct TierSettings {
    int trees;
    int buildings;
    int drones;
    int shadowSize;  // 0: no shadows
    int bloomTaps;   // -1: no post-process
};

// Fernwood has trees only and no post pass; the night tiers add buildings, shadows and bloom;
// drones appear from Nightgrid31 on.
TierSettings settingsOf(SceneTier tier) {
    switch (tier) {
        case SceneTier::Fernwood:
            return {700, 0, 0, 0, -1};
        case SceneTier::Nightgrid:
            return {0, 500, 0, 1024, 1};
        case SceneTier::Nightgrid31:
            return {0, 500, 2048, 1024, 1};
        case SceneTier::Four:
            return {300, 800, 4096, 2048, 2};
    }
    return {};
}

// A closed n-sided prism from radius r0 at y 0 to r1 at y 1: a cone, a
// cylinder or (four sides) a box, with flat-shaded normals.
void addPrism(std::vector<float>& v, int sides, float r0, float r1, float rotation) {
    const float pi2 = 6.2831853f;
    auto put = [&v](Vec3 p, Vec3 n) { v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z}); };
    // Each side adds 12 vertices (72 floats): two side triangles, one top-cap triangle and one
    // bottom-cap triangle, all sharing one flat normal per face. A box thus has 48 vertices, the
    // cone 120 and the trunk 72.
    for (int i = 0; i < sides; ++i) {
        const float a0 = rotation + pi2 * i / sides, a1 = rotation + pi2 * (i + 1) / sides;
        const Vec3 b0{std::cos(a0) * r0, 0, std::sin(a0) * r0}, b1{std::cos(a1) * r0, 0, std::sin(a1) * r0};
        const Vec3 t0{std::cos(a0) * r1, 1, std::sin(a0) * r1}, t1{std::cos(a1) * r1, 1, std::sin(a1) * r1};
        const float mid = (a0 + a1) / 2;
        // The normal leans up by the drop in radius: a cylinder's normal is horizontal, while the
        // cone (1 to 0) gets (cos, 1, sin) normalised, 45 degrees up.
        const Vec3 n = normalize({std::cos(mid), r0 - r1, std::sin(mid)});
        put(b0, n), put(t0, n), put(b1, n);
        put(b1, n), put(t0, n), put(t1, n);
        put({0, 1, 0}, {0, 1, 0}), put(t1, {0, 1, 0}), put(t0, {0, 1, 0});
        put({0, 0, 0}, {0, -1, 0}), put(b0, {0, -1, 0}), put(b1, {0, -1, 0});
    }
}

// A small deterministic generator, so that every run builds the same scene.
struct Random {
    // Seeded in buildGeometry; the same seed gives the same sequence, hence the same scene.
    unsigned int state;
    float next() {
        // A linear congruential step; the unsigned multiply and add wrap modulo 2^32.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits over 2^24 give a value in [0, 1) that a float holds exactly.
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    // Uniform in [low, high).
    float range(float low, float high) { return low + (high - low) * next(); }
};

class SceneWorkload : public Workload {
public:
    // Settings are fixed at construction; every pass is chosen from them.
    explicit SceneWorkload(SceneTier tier) : tier_(tier), settings_(settingsOf(tier)) {}

    std::string missingFeature(const GlInfo& gl) const override {
        // Drone tiers need compute shaders and storage buffers, so they ask for a higher version
        // than the other tiers.
        if (settings_.drones > 0) {
            return needsVersion(gl, 43, 31, "The compute pass of this scene");
        }
        return needsVersion(gl, 33, 30, "The scene");
    }

    bool load(GlPool& pool, const GlInfo& gl, int width, int height, const std::atomic<bool>& cancelled,
              std::string& error) override {
        // One dialect for every shader, because the same header feeds the compute shader.
        const Glsl dialect = settings_.drones > 0 ? Glsl::V430 : Glsl::V330;
        const std::string header =
            glslHeader(gl, dialect) + "#define SHADOWS " + (settings_.shadowSize > 0 ? "1\n" : "0\n");
        sceneProgram_ = pool.program(
            {{GL_VERTEX_SHADER, header + kSceneVertex}, {GL_FRAGMENT_SHADER, header + kSceneFragment}},
            error);
        // A failed compile returns false with error set; a cancel after a successful compile
        // returns true, stopping the load without reporting an error.
        if (!sceneProgram_ || cancelled) {
            return sceneProgram_ != 0;
        }
        if (settings_.shadowSize > 0) {
            depthProgram_ = pool.program(
                {{GL_VERTEX_SHADER, header + kSceneVertex}, {GL_FRAGMENT_SHADER, header + kDepthFragment}},
                error);
            // depthProgram_ and the shadow framebuffer exist only when shadowSize is above zero;
            // render keys the shadow pass on depthProgram_.
            if (!depthProgram_ || !createShadowMap(pool, error)) {
                return false;
            }
        }
        // Each program takes a while to compile; a cancel need not wait for all.
        if (cancelled) {
            // A cancelled load returns true with the later passes unbuilt.
            return true;
        }
        // bloomTaps of 1 samples a 3x3 grid per pixel (9 fetches) and 2 a 5x5 grid (25); -1 skips
        // the pass entirely.
        if (settings_.bloomTaps >= 0) {
            postProgram_ = pool.program({{GL_VERTEX_SHADER, header + kFullscreenVertexShader},
                                         {GL_FRAGMENT_SHADER, header + kPostFragment}},
                                        error);
            if (!postProgram_) {
                return false;
            }
            // The intermediate target is sized at load, from the width and height given here.
            if (!sceneTarget_.create(pool, width, height)) {
                error = "The scene's intermediate render target is incomplete";
                return false;
            }
            fullscreenArray_ = pool.vertexArray();
        }
        if (cancelled) {
            return true;
        }
        if (settings_.drones > 0) {
            computeProgram_ = pool.program({{GL_COMPUTE_SHADER, header + kDroneCompute}}, error);
            if (!computeProgram_) {
                return false;
            }
        }
        // Geometry comes last, so a cancel above skips the slowest CPU work as well.
        buildGeometry(pool);
        return true;
    }

    void render(double timeMs, int width, int height, FrameGate& gate) override {
        // The engine's target; the shadow and scene passes bind their own.
        GLint target = 0;
        // Queried every frame, so the post pass or the scene pass can draw back into whatever
        // framebuffer the caller had bound.
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        const float t = static_cast<float>(timeMs);
        if (computeProgram_) {
            glUseProgram(computeProgram_);
            glUniform1f(uniform(computeProgram_, "time"), t);
            glUniform1i(uniform(computeProgram_, "count"), settings_.drones);
            glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, droneBuffer_);
            // One group per 64 drones, rounded up: 2048 drones take 32 groups and 4096 take 64.
            // The shader returns early for i >= count.
            glDispatchCompute((settings_.drones + 63) / 64, 1, 1);
            // Instance attributes read the storage buffer, so compute writes must be visible to
            // vertex fetch before the drone batch draws.
            glMemoryBarrier(GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT);
            if (!gate.next()) {
                return;
            }
        }
        const bool night = tier_ != SceneTier::Fernwood;
        const Vec3 toLight = normalize(night ? Vec3{-0.4f, 0.8f, 0.35f} : Vec3{0.5f, 0.7f, 0.25f});
        // The light camera sits 150 units out along toLight and looks at the origin through a
        // 90x90 orthographic box with depth from 1 to 300.
        const Mat4 lightViewProjection =
            Mat4::orthographic(90, 90, 1, 300) * Mat4::lookAt(toLight * 150, {0, 0, 0}, {0, 1, 0});
        glEnable(GL_DEPTH_TEST);
        // The shadow pass leaves out the ground (drawObjects with false), so only the objects on
        // it cast shadows.
        if (depthProgram_) {
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
            glViewport(0, 0, settings_.shadowSize, settings_.shadowSize);
            glClear(GL_DEPTH_BUFFER_BIT);
            glUseProgram(depthProgram_);
            glUniformMatrix4fv(uniform(depthProgram_, "viewProjection"), 1, GL_FALSE, lightViewProjection.m);
            if (!drawObjects(false, gate)) {
                return;
            }
        }

        // With the post pass, the scene goes to the intermediate target and is later filtered into
        // the saved framebuffer.
        if (postProgram_) {
            sceneTarget_.bind();
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, target);
            glViewport(0, 0, width, height);
        }
        // The orbit turns at 0.00012 rad per ms, one full circle in about 52 s.
        const float angle = t * 0.00012f;
        const float radius = night ? 70.0f : 55.0f;
        const Vec3 eye{std::cos(angle) * radius, night ? 28.0f + 6 * std::sin(t * 0.0003f) : 14.0f,
                       std::sin(angle) * radius};
        const Mat4 viewProjection = Mat4::perspective(0.95f, static_cast<float>(width) / height, 0.5f, 400) *
                                    Mat4::lookAt(eye, {0, night ? 6.0f : 3.0f, 0}, {0, 1, 0});
        const Vec3 fog = night ? Vec3{0.03f, 0.04f, 0.09f} : Vec3{0.62f, 0.74f, 0.85f};
        glClearColor(fog.x, fog.y, fog.z, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(sceneProgram_);
        glUniformMatrix4fv(uniform(sceneProgram_, "viewProjection"), 1, GL_FALSE, viewProjection.m);
        glUniformMatrix4fv(uniform(sceneProgram_, "lightViewProjection"), 1, GL_FALSE, lightViewProjection.m);
        glUniform3f(uniform(sceneProgram_, "toLight"), toLight.x, toLight.y, toLight.z);
        glUniform3f(uniform(sceneProgram_, "lightColor"), night ? 0.35f : 1.0f, night ? 0.4f : 0.95f,
                    night ? 0.6f : 0.85f);
        glUniform3f(uniform(sceneProgram_, "ambient"), night ? 0.08f : 0.35f, night ? 0.09f : 0.4f,
                    night ? 0.15f : 0.45f);
        glUniform3f(uniform(sceneProgram_, "fogColor"), fog.x, fog.y, fog.z);
        glUniform1f(uniform(sceneProgram_, "fogDensity"), night ? 0.008f : 0.012f);
        glUniform3f(uniform(sceneProgram_, "eye"), eye.x, eye.y, eye.z);
        // In tiers without shadows, shadowTexture_ is 0, which is harmless because SHADOWS 0
        // compiles the sampling out.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        glUniform1i(uniform(sceneProgram_, "shadowMap"), 0);
        // Depth testing is switched off before the early return, so a cancelled frame does not
        // leave it on.
        const bool drawn = drawObjects(true, gate);
        glDisable(GL_DEPTH_TEST);
        if (!drawn) {
            return;
        }

        // Bloom reads the scene colour on unit 0; texel is one screen pixel in uv units, and the
        // shader steps 4 texels per tap.
        if (postProgram_) {
            glBindFramebuffer(GL_FRAMEBUFFER, target);
            glViewport(0, 0, width, height);
            glUseProgram(postProgram_);
            glBindTexture(GL_TEXTURE_2D, sceneTarget_.color);
            glUniform1i(uniform(postProgram_, "scene"), 0);
            glUniform2f(uniform(postProgram_, "texel"), 1.0f / width, 1.0f / height);
            glUniform1i(uniform(postProgram_, "taps"), settings_.bloomTaps);
            gate.inBands(width, height, [this] { drawFullscreenTriangle(fullscreenArray_); });
        }
    }

private:
    // One instanced draw source: vertices is the mesh's vertex count and instances the number of
    // entries in instanceBuffer.
    struct Batch {
        GLuint vertexArray;
        GLuint instanceBuffer;
        int vertices;
        int instances;
    };

    // Depth-compare mode lets the sampler2DShadow lookup return the result of the LEQUAL test
    // instead of the stored depth.
    bool createShadowMap(GlPool& pool, std::string& error) {
        shadowTexture_ = pool.texture();
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, settings_.shadowSize, settings_.shadowSize, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        setSampling(GL_LINEAR, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        shadowFramebuffer_ = pool.framebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
        // A depth-only framebuffer draws to and reads from no colour buffer, which keeps it
        // complete without a colour attachment.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "The shadow map's framebuffer is incomplete";
            return false;
        }
        return true;
    }

    // One batch: a mesh drawn once per instance of `instanceBuffer`.
    void addBatch(GlPool& pool, const std::vector<float>& mesh, GLuint instanceBuffer, int instances) {
        // Each batch gets its own mesh buffer holding interleaved position and normal, 6 floats
        // (24 bytes) per vertex, read by attributes 0 and 1.
        const GLuint vertexArray = pool.vertexArray();
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, pool.buffer());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.size() * sizeof(float)), mesh.data(),
                     GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        // Instance attributes 2-4 start at instance 0 here; drawObjects re-points them for each
        // run.
        pointInstances(instanceBuffer, 0);
        for (int i = 0; i < 3; ++i) {
            glVertexAttribDivisor(2 + i, 1);
            glEnableVertexAttribArray(2 + i);
        }
        // The count of 6-float vertices, e.g. 48 for the box.
        batches_.push_back({vertexArray, instanceBuffer, static_cast<int>(mesh.size() / 6), instances});
    }

    // Points the bound vertex array's instance attributes at the instances
    // from `first` on.
    static void pointInstances(GLuint instanceBuffer, int first) {
        // Draws have no base-instance parameter, so a run starting at `first` is reached by
        // offsetting the pointers: 48 bytes per instance, e.g. 24576 bytes for first = 512. This
        // changes the currently bound vertex array, so the batch's array must be bound first.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        for (int i = 0; i < 3; ++i) {
            glVertexAttribPointer(
                2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                reinterpret_cast<const void*>(first * sizeof(Instance) + i * 4 * sizeof(float)));
        }
    }

    // A static buffer filled once from the CPU-built list; render never changes it.
    GLuint instanceBuffer(GlPool& pool, const std::vector<Instance>& instances) {
        const GLuint buffer = pool.buffer();
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                     instances.data(), GL_STATIC_DRAW);
        return buffer;
    }

    // The ground batch is added first, and drawObjects depends on that, since it skips index 0 to
    // leave out the ground.
    void buildGeometry(GlPool& pool) {
        std::vector<float> box, cone, trunk;
        // Radius 0.7071 rotated by a quarter of pi puts the corners at ±0.5, giving a unit box
        // from y 0 to 1.
        addPrism(box, 4, 0.7071f, 0.7071f, 0.7853982f);
        addPrism(cone, 10, 1, 0, 0);
        addPrism(trunk, 6, 0.15f, 0.12f, 0);
        // The fixed seed builds the same city and forest on every run.
        Random random{12345u};
        const bool night = tier_ != SceneTier::Fernwood;

        // Scaled 240 x 0.5 x 240 and lowered by 0.5, the box's top lies at y 0, where buildings
        // and trunks stand.
        std::vector<Instance> ground{
            {{0, -0.5f, 0, 0},
             {240, 0.5f, 240, static_cast<float>(night ? kStreets : kPlain)},
             {night ? 0.12f : 0.28f, night ? 0.12f : 0.45f, night ? 0.14f : 0.18f, 1}}};
        addBatch(pool, box, instanceBuffer(pool, ground), 1);

        if (settings_.buildings > 0) {
            std::vector<Instance> buildings;
            for (int i = 0; i < settings_.buildings; ++i) {
                // Blocks between streets every 12 units.
                const float x = (std::floor(random.range(-8, 8)) + 0.5f) * 12 + random.range(-3, 3);
                const float z = (std::floor(random.range(-8, 8)) + 0.5f) * 12 + random.range(-3, 3);
                const float grey = random.range(0.15f, 0.35f);
                buildings.push_back({{x, 0, z, 0},
                                     {random.range(2, 5), random.range(4, 26), random.range(2, 5), kWindows},
                                     {grey, grey, grey * 1.2f, 1}});
            }
            addBatch(pool, box, instanceBuffer(pool, buildings), settings_.buildings);
        }
        if (settings_.trees > 0) {
            std::vector<Instance> crowns, trunks;
            for (int i = 0; i < settings_.trees; ++i) {
                const float x = random.range(-100, 100), z = random.range(-100, 100);
                const float height = random.range(3, 8);
                // The cone is height tall with its base at a quarter of the height, so the crown
                // spans y 0.25h to 1.25h and sits over the trunk's top at 0.3h.
                crowns.push_back(
                    {{x, height * 0.25f, z, 0},
                     {height * 0.3f, height, height * 0.3f, kPlain},
                     {random.range(0.05f, 0.15f), random.range(0.3f, 0.5f), random.range(0.05f, 0.15f), 1}});
                // The trunk mesh's radius of 0.15 times 0.5h gives a base radius of 0.075h.
                trunks.push_back({{x, 0, z, 0},
                                  {height * 0.5f, height * 0.3f, height * 0.5f, kPlain},
                                  {0.35f, 0.22f, 0.1f, 1}});
            }
            addBatch(pool, cone, instanceBuffer(pool, crowns), settings_.trees);
            addBatch(pool, trunk, instanceBuffer(pool, trunks), settings_.trees);
        }
        if (settings_.drones > 0) {
            // Left unfilled: the compute pass writes every drone before the drone batch draws each
            // frame. Each Instance is 48 bytes, so 4096 drones take 196608 bytes.
            droneBuffer_ = pool.buffer();
            glBindBuffer(GL_SHADER_STORAGE_BUFFER, droneBuffer_);
            glBufferData(GL_SHADER_STORAGE_BUFFER,
                         static_cast<GLsizeiptr>(settings_.drones * sizeof(Instance)), nullptr,
                         GL_DYNAMIC_DRAW);
            // The drone batch reads the storage buffer directly as its instance buffer.
            addBatch(pool, box, droneBuffer_, settings_.drones);
        }
    }

    // Each batch in runs of instances, a piece each: one call for thousands
    // of instances would keep a cancel waiting for all of them. False once
    // the run is cancelled.
    bool drawObjects(bool withGround, FrameGate& gate) {
        // Index 0 is the ground; the shadow pass starts at 1.
        for (size_t i = withGround ? 0 : 1; i < batches_.size(); ++i) {
            const Batch& batch = batches_[i];
            glBindVertexArray(batch.vertexArray);
            // Each run draws at most kInstancesPerPiece instances, then asks the gate whether to
            // go on.
            for (int first = 0; first < batch.instances; first += kInstancesPerPiece) {
                pointInstances(batch.instanceBuffer, first);
                glDrawArraysInstanced(GL_TRIANGLES, 0, batch.vertices,
                                      std::min(kInstancesPerPiece, batch.instances - first));
                if (!gate.next()) {
                    return false;
                }
            }
        }
        return true;
    }

    // Read by render to choose the night or day light, fog and camera.
    SceneTier tier_;
    TierSettings settings_;
    GLuint sceneProgram_ = 0;
    GLuint depthProgram_ = 0;
    GLuint postProgram_ = 0;
    GLuint computeProgram_ = 0;
    GLuint shadowTexture_ = 0;
    GLuint shadowFramebuffer_ = 0;
    GLuint fullscreenArray_ = 0;
    // Storage buffer the compute shader writes and the drone batch reads; 0 in tiers without
    // drones.
    GLuint droneBuffer_ = 0;
    // Off-screen colour target for the scene when the post pass runs.
    RenderTarget sceneTarget_;
    // Drawn in order; the first entry is always the ground.
    std::vector<Batch> batches_;
};

}  // namespace

// The scene's tier is fixed for the workload's lifetime.
std::unique_ptr<Workload> makeSceneWorkload(SceneTier tier) {
    return std::make_unique<SceneWorkload>(tier);
}

}  // namespace vistrel40
