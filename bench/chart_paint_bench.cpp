// One paint of a result's chart as the detail page of a window filling a
// 1920x1080 screen shows it (1920 x 600 px), over a run of 1,000,000 frames
// (30 s at 33,000 FPS, one sample a frame): unzoomed, and zoomed a
// hundredfold along x about the middle, then along both axes. A paint must
// fit in a frame of a 60 Hz screen, 16 ms. The counters give the points of
// the line a paint draws and the plot's pixel columns, which tell how it is
// drawn: up to 256 points in one piece, up to a point a column in pieces,
// beyond that as column segments. This benchmark counted 1,004 points over
// 1,841 columns for the run of 100,000 frames zoomed a hundredfold, so drawn
// in pieces, and 6,031 to 7,354 for the run of 1,000,000 frames, drawn as
// column segments.
//
//   build/bench/chart_paint_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <QImage>

#include <cmath>

#include "chartline.h"
#include "chartplot.h"

namespace {

// Frames per second that wander slowly, with noise and a spike now and then.
QVector<QPointF> longRun(int samples) {
    QVector<QPointF> points;
    points.reserve(samples);
    unsigned state = 12345;
    for (int i = 0; i < samples; ++i) {
        state = state * 1103515245u + 12345u;
        const double noise = ((state >> 16) & 0x7fff) / 32768.0 - 0.5;
        const double t = i * 30.0 / samples;
        const double spike = i % 50021 == 0 ? -20000 : 0;
        points.append(QPointF(t, 33000 + 3000 * std::sin(t / 3) + 4000 * noise + spike));
    }
    return points;
}

void BM_PaintChart(benchmark::State& state) {
    const QVector<QPointF> points = longRun(static_cast<int>(state.range(0)));
    QImage image(1920, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    ChartPlot plot(&image);
    plot.setXTitle("Time (s)");
    plot.setYTitle("FPS");
    plot.addSeries(points, "FPS");
    plot.paint();
    const QPointF middle = plot.plotRect().center();
    plot.zoom(middle, static_cast<double>(state.range(1)), static_cast<double>(state.range(2)));
    for (auto _ : state) {
        plot.paint();
    }
    // The line as the plot asks for it, pen's width (2) included.
    const ChartSeries& series = plot.seriesList().front();
    const QRect area = plot.plotRect();
    state.counters["points"] = visibleLine(series.points, plot.dataTransform(), area.left() - 2,
                                           area.left() + area.width() + 2, series.ascending)
                                   .size();
    state.counters["columns"] = area.width();
}
BENCHMARK(BM_PaintChart)
    ->ArgNames({"samples", "zoomX", "zoomY"})
    ->Args({1000000, 1, 1})
    ->Args({1000000, 100, 1})
    ->Args({1000000, 100, 100})
    ->Args({100000, 100, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
