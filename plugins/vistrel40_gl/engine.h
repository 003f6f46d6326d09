#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "glhelpers.h"
#include "resultgroup.h"
#include "runsettings.h"
#include "testengine.h"
#include "workload.h"

namespace vistrel40 {

// The engine behind every factory: reads the descriptor, checks and prepares
// the context, runs the frame loop of one workload into an off-screen render
// target and builds the result group.
class Engine : public tfw::TestEngine {
public:
    using WorkloadFactory = std::function<std::unique_ptr<Workload>(const RunSettings&)>;

    explicit Engine(WorkloadFactory factory);
    // Never touches the context: GL objects are gone when run ends, and a
    // loaded but never run engine leaves them to the context's owner.
    ~Engine() override = default;

    void setDescriptor(const std::string& descriptorJson) override;
    bool init() override;
    void setGraphicsContext(GraphicsContext* context) override;
    void run() override;
    std::string getResult() override;
    void cancel() override;
    bool isCancelled() override;

private:
    using Clock = std::chrono::steady_clock;

    struct FrameLog {
        std::vector<int> frameTimesMs;
        // End of each frame since the loop began, in milliseconds.
        std::vector<double> frameEndsMs;
    };

    // Ends a failed init: records the outcome, frees the GL objects while the
    // context is current and detaches it.
    bool failInit(tfw::Result::Status status, const std::string& error);
    std::string incompatibility() const;
    RunStats frameLoop(FrameLog& log);
    void present(bool everyFrame, Clock::time_point& lastShown);
    void finishResults(const RunStats& stats, double score, const FrameLog& log, double batteryStart,
                       double batteryEnd);
    tfw::Result baseResult() const;

    WorkloadFactory factory_;
    GraphicsContext* context_ = nullptr;
    tfw::Descriptor descriptor_;
    std::string descriptorError_;
    RunSettings settings_;
    GlInfo gl_;
    GlPool pool_;
    RenderTarget target_;
    std::unique_ptr<Workload> workload_;
    std::unique_ptr<FrameGate> gate_;
    int surfaceWidth_ = 0;
    int surfaceHeight_ = 0;
    bool loaded_ = false;
    std::atomic<bool> cancelled_{false};

    tfw::Result::Status status_ = tfw::Result::FAILED;
    std::string error_;
    // How long the load's unmeasured frame took.
    double warmUpMs_ = -1;
    int loadTimeMs_ = -1;
    int elapsedTimeMs_ = -1;
    tfw::ResultGroup group_;
};

}  // namespace vistrel40
