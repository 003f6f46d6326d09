#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "framegate.h"
#include "glhelpers.h"
#include "runsettings.h"

namespace vistrel40 {

// What the frame loop measured, for the workloads' scores.
struct RunStats {
    // Frames drawn and finished.
    int frames = 0;
    // The frames within the measured time: as `frames`, but when the play
    // time ended the run, the frame that crossed it counts for its share
    // inside it and the measured time is the play time.
    double countedFrames = 0;
    double measuredMs = 0;
    int width = 0;
    int height = 0;
    // The last frame as RGBA8, bottom row first; only filled for workloads
    // that ask for it.
    std::vector<unsigned char> lastFrame;
};

// One family of GPU work. The engine owns the context, the frame loop and the
// render target; a workload only draws.
class Workload {
public:
    virtual ~Workload() = default;

    // Empty when the current context can run the workload, otherwise why not.
    virtual std::string missingFeature(const GlInfo& gl) const = 0;
    // Compiles and links every shader and makes the GL objects through
    // `pool`; on failure returns false with the reason in `error`. May stop
    // early, returning true, when `cancelled` turns true.
    virtual bool load(GlPool& pool, const GlInfo& gl, int width, int height,
                      const std::atomic<bool>& cancelled, std::string& error) = 0;
    // Draws one frame at the given animation time into the bound
    // framebuffer, ending a piece at `gate` every so often, and stops drawing
    // when the gate says the run is cancelled.
    virtual void render(double timeMs, int width, int height, FrameGate& gate) = 0;

    // May stop early, with any figure, when `cancelled` turns true.
    virtual double score(const RunStats& stats, const std::atomic<bool>& /*cancelled*/) const {
        return stats.countedFrames;
    }
    virtual const char* unit() const { return "Frames"; }
    virtual bool wantsLastFrame() const { return false; }
};

// The workload families; `variant` picks the heavier second version of a family.
std::unique_ptr<Workload> makeAluWorkload(int variant);
std::unique_ptr<Workload> makeBlendWorkload();
std::unique_ptr<Workload> makeDriverWorkload(int variant, int drawCount);
std::unique_ptr<Workload> makeFillWorkload(int variant);
std::unique_ptr<Workload> makeTessWorkload();
enum class SceneTier { Fernwood, Nightgrid, Nightgrid31, Four };
std::unique_ptr<Workload> makeSceneWorkload(SceneTier tier);
std::unique_ptr<Workload> makeQualityWorkload(bool highp);

// The reason text for a context below the versions a workload needs.
std::string needsVersion(const GlInfo& gl, int desktopVersion, int esVersion, const char* feature);
// The same for the simple workloads, which also run on OpenGL 3.0 with the
// extensions their V130 shaders and the frame loop's fences need.
std::string needsSimpleShading(const GlInfo& gl, const char* feature);

}  // namespace vistrel40
