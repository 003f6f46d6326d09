// The results page (history with grouped results, and with a test's
// description) and its detail view with a result's two charts, built from
// stored result groups through the same cursors the service hands out.
#include <QApplication>
#include <QDir>
#include <QWheelEvent>

#include <cmath>
#include <memory>

#include "chartwidget.h"
#include "cursorlistmodel.h"
#include "cursorsource.h"
#include "gallery.h"
#include "resultdetailpage.h"
#include "resultservice.h"
#include "resultspage.h"
#include "selectablescrollwidget.h"
#include "session.h"
#include "testwidget.h"

namespace {

const long long kNewestSession = 1765703700000LL;
const long long kOlderSession = 1765617300000LL;

// Deterministic noise, so that every run draws the same lines.
class Noise {
public:
    double next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
    }

private:
    unsigned long long state = 42;
};

tfw::Samples samples(const std::string& name, std::vector<double> values) {
    tfw::Samples made;
    made.name = name;
    made.values = std::move(values);
    return made;
}

// A minute of a scene that slows down in its heavy middle part: frames per
// second over time, and CPU and GPU time per frame over the same seconds.
std::vector<tfw::Chart> sceneCharts() {
    Noise noise;
    std::vector<double> seconds, fps, cpu, gpu;
    for (int i = 0; i <= 120; ++i) {
        const double t = i * 0.5;
        const double load = 1.0 + 0.45 * std::exp(-std::pow((t - 34) / 7.0, 2));
        const double gpuMs = 29.0 * load + 1.6 * noise.next();
        const double cpuMs = 6.5 + 0.8 * noise.next() + (i % 37 == 0 ? 9.0 : 0.0);
        seconds.push_back(t);
        gpu.push_back(gpuMs);
        cpu.push_back(cpuMs);
        fps.push_back(1000.0 / std::max(gpuMs, cpuMs));
    }
    tfw::Chart rate;
    rate.chart_id = "fps";
    rate.domain_axis = "s";
    rate.sample_axis = "FPS";
    rate.domain = samples("Time (s)", seconds);
    rate.values = {samples("FPS", fps)};
    tfw::Chart frameTimes;
    frameTimes.chart_id = "frame_times";
    frameTimes.domain_axis = "s";
    frameTimes.sample_axis = "Frame time (ms)";
    frameTimes.domain = samples("Time (s)", seconds);
    frameTimes.values = {samples("GPU", gpu), samples("CPU", cpu)};
    return {rate, frameTimes};
}

// A test of one frame: a single sample at a tenth of a second.
std::vector<tfw::Chart> oneFrameCharts() {
    tfw::Chart rate;
    rate.chart_id = "fps";
    rate.domain_axis = "s";
    rate.sample_axis = "FPS";
    rate.domain = samples("Time (s)", {0.1});
    rate.values = {samples("FPS", {8.3})};
    return {rate};
}

tfw::ResultGroup resultGroup(long long rowId, const std::string& testId, tfw::Result::Status status,
                             double score, double fps) {
    tfw::Result result;
    result.benchmark_version = "4.0.13";
    result.test_id = testId;
    result.result_id = testId;
    result.status = status;
    result.score = score;
    result.unit = "Frames";
    result.gfx_result.fps = fps;
    result.gfx_result.vendor = "Mesa";
    result.gfx_result.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
    result.gfx_result.graphics_version = "4.5 (Core Profile) Mesa 22.3.6";
    if (status == tfw::Result::FAILED) {
        result.error_string = "GL_OUT_OF_MEMORY";
    }
    tfw::ResultGroup group;
    group.rowId = rowId;
    group.test_id = testId;
    group.configuration = "llvmpipe";
    group.results = {result};
    return group;
}

ResultItem resultRow(const std::string& name, const std::string& group, int variant,
                     const tfw::ResultGroup* stored) {
    ResultItem item;
    item.test_name = name;
    item.group_name = group;
    item.variant_postfixes = {"", "_off"};
    item.results = {ResultInfo{"", "Frames"}};
    item.setVariantIndex(variant);
    item.imageDirectory =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../images").toStdString();
    if (stored != nullptr) {
        item.setResultGroup(*stored);
    }
    return item;
}

Session session(long long id) {
    Session made;
    made.setId(id);
    made.setFinished(true);
    return made;
}

// The results tab as the main window sets it up, over a service that
// answers from stored result groups.
struct ResultsScene {
    explicit ResultsScene(const QSize& window) : sessions({session(-1), session(kNewestSession), session(kOlderSession)}) {
        tfw::ResultGroup offscreen = resultGroup(102, "gl_nightgrid_off", tfw::Result::OK, 1874, 31.2);
        offscreen.charts = sceneCharts();
        offscreen.flags = {"VSYNC_LIMITED"};
        const tfw::ResultGroup onscreen = resultGroup(101, "gl_nightgrid", tfw::Result::OK, 3521, 58.7);
        tfw::ResultGroup fernwood = resultGroup(103, "gl_fernwood_off", tfw::Result::OK, 7210, 120.2);
        fernwood.charts = oneFrameCharts();
        const tfw::ResultGroup alu = resultGroup(104, "gl_alu2_off", tfw::Result::OK, 15232, 253.9);
        const tfw::ResultGroup tess = resultGroup(105, "gl_tess_off", tfw::Result::CANCELLED, -1, -1);
        const tfw::ResultGroup driver = resultGroup(106, "gl_driver2_off", tfw::Result::FAILED, -1, -1);
        for (const tfw::ResultGroup* group : std::initializer_list<const tfw::ResultGroup*>{
                 &offscreen, &onscreen, &fernwood, &alu, &tess, &driver}) {
            service.groups[group->rowId] = *group;
        }
        service.sessions[-1] = {resultRow("gl_nightgrid", "group_high_level", 0, &onscreen),
                                resultRow("gl_nightgrid", "group_high_level", 1, &offscreen),
                                resultRow("gl_nightgrid31", "group_high_level", 1, nullptr),
                                resultRow("gl_fernwood", "group_high_level", 1, &fernwood),
                                // A group whose first test has no result keeps its heading.
                                resultRow("gl_alu", "group_low_level", 1, nullptr),
                                resultRow("gl_alu2", "group_low_level", 1, &alu),
                                resultRow("gl_tess", "group_low_level", 1, &tess),
                                resultRow("gl_driver2", "group_low_level", 1, &driver),
                                resultRow("gl_fill2", "group_special", 1, nullptr)};
        service.sessions[kNewestSession] = service.sessions[-1];

        sessionModel.setCursor(sessions.open());
        page = new QtUI::ResultsPage;
        page->setSessionModel(&sessionModel);
        page->setResultModel(&resultModel);
        page->setResultDetailsModel(&detailsModel);
        page->setService(&service);
        resultModel.setCursor(adoptCursor(service.getResultForSessionPointer(-1)));
        page->resize(pageSize(window));
        page->show();
        settle();
    }

    TestWidget* row(int index) const { return page->findChildren<TestWidget*>().at(index); }

    ResultService service;
    CursorSource<Session> sessions;
    CursorListModel sessionModel;
    CursorListModel resultModel;
    CursorListModel detailsModel;
    // Deleted by grabShown, before the models it uses.
    QtUI::ResultsPage* page = nullptr;
};

void sendWheel(QWidget* widget, QPointF position, int delta, Qt::KeyboardModifiers modifiers) {
    QWheelEvent wheel(position, QPointF(widget->mapToGlobal(position.toPoint())), QPoint(), QPoint(0, delta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

void sendDrag(QWidget* widget, QPoint from, QPoint to) {
    QMouseEvent press(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent move(QEvent::MouseMove, to, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

}  // namespace

GALLERY_WINDOW_PAGE(results_page, window) {
    ResultsScene scene(window);
    return grabShown(scene.page, pageSize(window));
}

GALLERY_WINDOW_PAGE(results_page_description, window) {
    ResultsScene scene(window);
    scene.row(1)->clickDescription();
    return grabShown(scene.page, pageSize(window));
}

GALLERY_WINDOW_PAGE(results_page_session, window) {
    ResultsScene scene(window);
    scene.page->findChild<SelectableScrollWidget*>("resultsHistoryScrollWidget")->setCurrentRow(1);
    return grabShown(scene.page, pageSize(window));
}

GALLERY_WINDOW_PAGE(result_detail, window) {
    ResultsScene scene(window);
    scene.row(1)->clickResultOnscreen();
    settle();
    // The second chart zoomed four notches along x about its middle, then
    // dragged a little to the right.
    const QList<ChartWidget*> charts = scene.page->findChildren<ChartWidget*>();
    if (charts.size() == 2) {
        ChartWidget* zoomed = charts.at(1);
        const QPointF middle(zoomed->width() * 0.5, zoomed->height() * 0.5);
        sendWheel(zoomed, middle, 4 * 120 * 3, Qt::ControlModifier);
        sendDrag(zoomed, middle.toPoint(), middle.toPoint() + QPoint(60, 0));
    }
    return grabShown(scene.page, pageSize(window));
}

// A result of one frame: its chart shows the lone sample as a dot.
GALLERY_WINDOW_PAGE(result_detail_one_sample, window) {
    ResultsScene scene(window);
    scene.row(3)->clickResultOnscreen();  // Fernwood Offscreen
    settle();
    return grabShown(scene.page, pageSize(window));
}

// A cancelled result: its status in place of a score, and no chart.
GALLERY_WINDOW_PAGE(result_detail_cancelled, window) {
    ResultsScene scene(window);
    scene.row(6)->clickResultOnscreen();  // Tessellation Offscreen
    settle();
    return grabShown(scene.page, pageSize(window));
}
