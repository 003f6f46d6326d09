// Device pictures as the compare page draws them: a compare row's icon through
// the list model's decoration role, drawn into the row's 62 x 62 label. Each
// case reports the process's peak resident memory so far, so the picture bomb
// (a PNG of 23000 x 23000 pixels, 2 MB on disk, 2 GiB once decoded) runs first,
// then a smaller one that stays under the 1 MiB a picture file may have.
//
//   bench/device_picture_bench [--benchmark_filter=...]
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "compareresult.h"
#include "cursorlistmodel.h"
#include "cursorsource.h"
#include "iconpixmap.h"

namespace {

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

void appendChunk(QByteArray& png, const char* kind, const QByteArray& data) {
    const auto be32 = [&png](uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            png.append(static_cast<char>((value >> shift) & 0xff));
        }
    };
    be32(static_cast<uint32_t>(data.size()));
    const QByteArray typed = QByteArray(kind, 4) + data;
    png.append(typed);
    be32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()),
                                     static_cast<uInt>(typed.size()))));
}

// RGBA, every pixel 0: deflate packs the 2 GiB of rows into about 2 MB.
QByteArray pictureBomb(uint32_t side) {
    QByteArray header;
    for (uint32_t value : {side, side}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            header.append(static_cast<char>((value >> shift) & 0xff));
        }
    }
    header.append("\x08\x06\x00\x00\x00", 5);
    z_stream stream = {};
    deflateInit(&stream, 9);
    std::vector<unsigned char> row(1 + side * 4, 0);
    std::vector<unsigned char> out(1 << 20);
    QByteArray data;
    for (uint32_t y = 0; y <= side; ++y) {
        const bool last = y == side;
        stream.next_in = last ? nullptr : row.data();
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            data.append(reinterpret_cast<const char*>(out.data()), static_cast<int>(out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", data);
    appendChunk(png, "IEND", QByteArray());
    return png;
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
}

// The pictures, made once: name -> path.
QString picture(const std::string& name) {
    static const bool made = [] {
        const QDir dir(folder().path());
        write(dir.filePath("bomb.png"), pictureBomb(23000));
        // Under 1 MiB on disk: only its header gives it away.
        write(dir.filePath("small-bomb.png"), pictureBomb(16000));
        QImage device(124, 124, QImage::Format_ARGB32);
        device.fill(Qt::darkBlue);
        device.save(dir.filePath("device.png"), "PNG");
        QFile whole(dir.filePath("device.png"));
        whole.open(QIODevice::ReadOnly);
        write(dir.filePath("truncated.png"), whole.readAll().left(200));
        write(dir.filePath("text.png"), "not a picture\n");
        return true;
    }();
    (void)made;
    return QDir(folder().path()).filePath(QString::fromStdString(name) + ".png");
}

double peakResidentMb() {
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void BM_DevicePicture(benchmark::State& state, const std::string& name) {
    CompareResult row;
    row.setTitle("Bench Device");
    row.setIcon(picture(name).toStdString());
    CursorSource<CompareResult> source({row});
    CursorListModel model;
    model.setCursor(source.open());
    int drawnWidth = 0;
    for (auto _ : state) {
        const QIcon icon = qvariant_cast<QIcon>(model.data(model.index(0), Qt::DecorationRole));
        const QPixmap drawn = iconPixmap(icon, QSize(62, 62), 1.0);
        drawnWidth = drawn.width();
        benchmark::DoNotOptimize(drawnWidth);
    }
    state.counters["drawn_width"] = drawnWidth;
    state.counters["peak_rss_MB"] = peakResidentMb();
    state.counters["file_KB"] = QFile(picture(name)).size() / 1024.0;
}

BENCHMARK_CAPTURE(BM_DevicePicture, bomb_23000x23000, std::string("bomb"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DevicePicture, bomb_16000x16000_under_1MiB, std::string("small-bomb"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DevicePicture, truncated_png, std::string("truncated"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DevicePicture, text_named_png, std::string("text"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DevicePicture, device_124x124, std::string("device"))->Unit(benchmark::kMillisecond);

}  // namespace
