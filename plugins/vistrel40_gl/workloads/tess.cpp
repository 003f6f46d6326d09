// Tessellation: a terrain of quad patches that the tessellator splits finely
// and the evaluation shader displaces with a procedural height field.

#include "workload.h"

#include "mat4.h"

namespace vistrel40 {

namespace {

// Eight patches a side make 8 × 8 = 64 patches, drawn as eight rows of eight instances.
const int kPatchesPerSide = 8;
// The world width of the whole terrain; each patch is 40 / 8 = 5 units, and the vertex shader
// centres the grid, so it spans -20 to 20 on x and z.
const float kTerrainSize = 40.0f;

// One instance per patch, its corners in the order the evaluation expects;
// each draw covers the rows of patches from `firstRow`.
const char* const kTerrainVertex = R"(
const vec2 kCorners[4] = vec2[4](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1));
uniform int patchesPerSide;
uniform int firstRow;
uniform float patchSize;
out vec2 controlPosition;
void main() {
    vec2 cell = vec2(float(gl_InstanceID % patchesPerSide), float(firstRow + gl_InstanceID / patchesPerSide));
    controlPosition = (cell + kCorners[gl_VertexID]) * patchSize - float(patchesPerSide) * patchSize * 0.5;
}
)";

// Passes the four corners through unchanged; only invocation 0 writes the levels, once per patch,
// and with level 32 every edge and the interior get 32 segments, so each patch becomes 32 × 32
// quads.
const char* const kTerrainControl = R"(
layout(vertices = 4) out;
in vec2 controlPosition[];
out vec2 evaluationPosition[];
uniform float level;
void main() {
    evaluationPosition[gl_InvocationID] = controlPosition[gl_InvocationID];
    if (gl_InvocationID == 0) {
        gl_TessLevelOuter[0] = level;
        gl_TessLevelOuter[1] = level;
        gl_TessLevelOuter[2] = level;
        gl_TessLevelOuter[3] = level;
        gl_TessLevelInner[0] = level;
        gl_TessLevelInner[1] = level;
    }
}
)";

// Interpolates corners 0→1 and 3→2 along x, then blends those along y, which matches the corner
// order in kTerrainVertex. The height moves with time scaled by 0.0004, and the normal comes from
// central differences with e = 0.05, so its y part 2e keeps it pointing up.
const char* const kTerrainEvaluation = R"(
layout(quads, equal_spacing, ccw) in;
in vec2 evaluationPosition[];
uniform mat4 viewProjection;
uniform float time;
out vec3 worldPosition;
out vec3 worldNormal;

float height(vec2 p) {
    float t = time * 0.0004;
    return 2.2 * sin(p.x * 0.35 + t) * cos(p.y * 0.3 - t * 0.7) + 0.6 * sin(p.x * 1.3 + p.y * 1.1 + t * 2.0) +
           0.25 * sin(p.x * 3.1 - p.y * 2.7);
}

void main() {
    vec2 a = mix(evaluationPosition[0], evaluationPosition[1], gl_TessCoord.x);
    vec2 b = mix(evaluationPosition[3], evaluationPosition[2], gl_TessCoord.x);
    vec2 p = mix(a, b, gl_TessCoord.y);
    float h = height(p);
    float e = 0.05;
    worldNormal = normalize(vec3(height(p - vec2(e, 0.0)) - height(p + vec2(e, 0.0)), 2.0 * e,
                                 height(p - vec2(0.0, e)) - height(p + vec2(0.0, e))));
    worldPosition = vec3(p.x, h, p.y);
    gl_Position = viewProjection * vec4(worldPosition, 1.0);
}
)";

// Lighting is 0.25 ambient plus 0.75 diffuse. Height blends the colour from -2 to 2.5, and fract(y
// * 2) draws a contour every 0.5 units of height.
const char* const kTerrainFragment = R"(
in vec3 worldPosition;
in vec3 worldNormal;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 n = normalize(worldNormal);
    float light = 0.25 + 0.75 * max(dot(n, normalize(vec3(0.5, 0.8, 0.3))), 0.0);
    vec3 low = vec3(0.15, 0.35, 0.55);
    vec3 high = vec3(0.85, 0.8, 0.7);
    vec3 color = mix(low, high, smoothstep(-2.0, 2.5, worldPosition.y));
    // Contour lines show the displacement's detail.
    color *= 0.8 + 0.2 * smoothstep(0.0, 0.08, abs(fract(worldPosition.y * 2.0) - 0.5));
    fragColor = vec4(color * light, 1.0);
}
)";

class TessWorkload : public Workload {
public:
    // Reports whatever needsVersion returns for these numbers, naming tessellation shaders as the
    // feature.
    std::string missingFeature(const GlInfo& gl) const override {
        return needsVersion(gl, 40, 32, "Tessellation shaders");
    }

    bool load(GlPool& pool, const GlInfo& gl, int, int, const std::atomic<bool>&,
              std::string& error) override {
        // One header is prefixed to all four stages, so they compile against the same GLSL
        // version.
        const std::string header = glslHeader(gl, Glsl::V400);
        program_ = pool.program({{GL_VERTEX_SHADER, header + kTerrainVertex},
                                 {GL_TESS_CONTROL_SHADER, header + kTerrainControl},
                                 {GL_TESS_EVALUATION_SHADER, header + kTerrainEvaluation},
                                 {GL_FRAGMENT_SHADER, header + kTerrainFragment}},
                                error);
        // pool.program was handed `error` to report into, so a failure returns it to the caller
        // untouched.
        if (!program_) {
            return false;
        }
        // No attributes are bound; positions come only from gl_VertexID and gl_InstanceID, but a
        // core profile still needs a bound vertex array to draw.
        vertexArray_ = pool.vertexArray();
        return true;
    }

    void render(double timeMs, int width, int height, FrameGate& gate) override {
        glClearColor(0.55f, 0.65f, 0.8f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glUseProgram(program_);
        // The camera circles the origin at radius 26 and height 14; at 0.00015 rad per ms, one
        // turn takes about 41.9 s.
        const float angle = static_cast<float>(timeMs) * 0.00015f;
        const Vec3 eye{std::cos(angle) * 26, 14, std::sin(angle) * 26};
        const Mat4 viewProjection = Mat4::perspective(0.9f, static_cast<float>(width) / height, 0.5f, 200) *
                                    Mat4::lookAt(eye, {0, 0, 0}, {0, 1, 0});
        glUniformMatrix4fv(uniform(program_, "viewProjection"), 1, GL_FALSE, viewProjection.m);
        glUniform1f(uniform(program_, "time"), static_cast<float>(timeMs));
        glUniform1f(uniform(program_, "level"), 32.0f);
        glUniform1i(uniform(program_, "patchesPerSide"), kPatchesPerSide);
        glUniform1f(uniform(program_, "patchSize"), kTerrainSize / kPatchesPerSide);
        // Must be 4 to match layout(vertices = 4) and the four kCorners.
        glPatchParameteri(GL_PATCH_VERTICES, 4);
        glBindVertexArray(vertexArray_);
        // A row of patches per piece.
        for (int row = 0; row < kPatchesPerSide; ++row) {
            glUniform1i(uniform(program_, "firstRow"), row);
            // Eight instances of four vertices each; for example, row 3 and instance 5 give cell
            // (5, 3).
            glDrawArraysInstanced(GL_PATCHES, 0, 4, kPatchesPerSide);
            // When the gate refuses, the rows not yet drawn are skipped for this frame, and the
            // depth test is still switched off below.
            if (!gate.next()) {
                break;
            }
        }
        glDisable(GL_DEPTH_TEST);
    }

private:
    GLuint program_ = 0;
    GLuint vertexArray_ = 0;
};

}  // namespace

std::unique_ptr<Workload> makeTessWorkload() {
    return std::make_unique<TessWorkload>();
}

}  // namespace vistrel40
