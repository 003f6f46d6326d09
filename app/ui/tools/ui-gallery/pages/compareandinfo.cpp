// The compare page over a compare database made by make-sync-tree, its duel
// view, and the information page over this machine's own system
// information, with the information rows on a page of their own.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "comparepage.h"
#include "comparewidget.h"
#include "cursorlistmodel.h"
#include "cursorsource.h"
#include "datagateway.h"
#include "duelitem.h"
#include "gallery.h"
#include "infodetailwidget.h"
#include "infopage.h"
#include "infowidget.h"
#include "recordingservice.h"
#include "resultitem.h"
#include "scrollwidget.h"
#include "synctree.h"
#include "systeminfogateway.h"
#include "testrows.h"

namespace {

// The tests the user has results for, with the share of the compare list's
// best score that the own device reached.
struct OwnResult {
    const char* testBase;
    double share;
};
// Blending first: on screen the frame-capped tests put most devices at the
// same score, blending spreads them.
const OwnResult kOwnResults[] = {
    {"blending", 0.4}, {"alu", 0.62}, {"driver", 0.9}, {"fill", 0.3}, {"nightgrid", 0.55}, {"tess", 0.7},
};

ResultItem resultItem(const std::string& testBase) {
    ResultItem item;
    item.test_name = "gl_" + testBase;
    item.test_base = testBase;
    item.test_prefix = "gl_";
    item.variant_postfixes = {"", "_off"};
    item.results = {ResultInfo{"", "Frames"}};
    item.setVariantIndex(0);
    item.setResultIndex(0);
    return item;
}

// A sync folder from make-sync-tree with its compare database attached to a
// results database of its own; built once per run.
class CompareData {
public:
    static CompareData& instance() {
        static CompareData data;
        return data;
    }

    std::vector<CompareResult> compareResults(const std::string& testId, const std::string& filter) {
        for (const OwnResult& own : kOwnResults) {
            if ("gl_" + std::string(own.testBase) == testId) {
                return withLocalIcons(gateway.getCompareResults(resultItem(own.testBase), filter, false));
            }
        }
        return {};
    }

    std::vector<CompareResult> deviceResults(const std::string& device) {
        return gateway.getDuelResults("gl", device);
    }

private:
    CompareData() {
        buildSyncTree(folder.path().toStdString(), 80);
        gateway.open(folder.path().toStdString());
        gateway.attachCompareDatabase(content() + "/compare/top-results.sqlite");
    }

    std::string content() const { return folder.path().toStdString() + "/content"; }

    // As the service does: the picture of each device from the sync folder.
    std::vector<CompareResult> withLocalIcons(std::vector<CompareResult> rows) const {
        for (CompareResult& row : rows) {
            const QString file = QFileInfo(QString::fromStdString(row.getIcon())).fileName();
            row.setIcon(content() + "/image/device/" + file.toStdString());
            row.setPrimaryUnit("Frames");
        }
        return rows;
    }

    QTemporaryDir folder;
    DataGateway gateway;
};

// The best-result rows the page lists, own scores placed among the devices.
std::vector<CellRow> bestResults() {
    CellRow::columns = {"title", "description", "icon", "primaryScore", "primaryUnit", "secondaryScore"};
    const QString images = QCoreApplication::applicationDirPath() + "/../images/";
    std::vector<CellRow> rows;
    for (const OwnResult& own : kOwnResults) {
        const std::string id = "gl_" + std::string(own.testBase);
        const std::vector<CompareResult> devices = CompareData::instance().compareResults(id, "");
        const double best = devices.empty() ? 1000 : devices.front().getPrimaryScore();
        const double score = best * own.share;
        rows.push_back(
            CellRow{{CellValue::fromString(id), CellValue::fromString(id + "_desc"),
                     CellValue::fromString((images + QString::fromStdString(id) + ".png").toStdString()),
                     CellValue::fromFloat(score), CellValue::fromString("Frames"),
                     CellValue::fromFloat(score / 60.0)}});
    }
    return rows;
}

// The duel rows of this device against `device`: its scores from the
// compare database, ours made to show a tie, a lead on either side and a
// test without an own result.
std::vector<DuelItem> duelRows(const std::string& device) {
    const double ownFactor[] = {1.02, 1.35, 0.55, -1, 3.1, 0.3};
    const QString images = QCoreApplication::applicationDirPath() + "/../images/";
    const std::vector<CompareResult> theirs = CompareData::instance().deviceResults(device);
    std::vector<DuelItem> rows;
    for (size_t i = 0; i < std::size(kOwnResults); ++i) {
        const ResultItem item = resultItem(kOwnResults[i].testBase);
        DuelItem row;
        row.title = item.getTitle();
        row.icon = (images + QString::fromStdString(row.title) + ".png").toStdString();
        // The fill-rate test counts texels, the longest unit of the tests.
        row.unit = kOwnResults[i].testBase == std::string("fill") ? "MTexel/s" : "Frames";
        for (const CompareResult& result : theirs) {
            if (result.getResultId() == item.getResultId()) {
                row.scoreB = result.getPrimaryScore();
            }
        }
        row.scoreA = ownFactor[i] < 0 || row.scoreB < 0 ? -1.0 : row.scoreB * ownFactor[i];
        rows.push_back(row);
    }
    return rows;
}

// Answers the page's queries from the compare data, as the service would.
class GalleryCompareService : public RecordingService {
public:
    Cursor* getCompareResultsPointer(const char* testId, const char* filter) override {
        compare.refresh(CompareData::instance().compareResults(testId, filter));
        return compare.create();
    }
    Cursor* getDuelResultsPointer(const char*, const char*, const char*, const char* nameB) override {
        duels.refresh(duelRows(nameB));
        return duels.create();
    }
    CursorSource<CompareResult> compare;
    CursorSource<DuelItem> duels;
};

// A compare page with its models and service, owned by the page's window.
struct ComparePageFixture {
    ComparePageFixture() : results(bestResults()) {
        page = new QtUI::ComparePage;
        page->setService(&service);
        page->setResultModel(&resultModel);
        page->setCompareModel(&compareModel);
        page->setDuelModel(&duelModel);
        resultModel.setCursor(results.open());
    }
    GalleryCompareService service;
    CursorSource<CellRow> results;
    CursorListModel resultModel;
    CursorListModel compareModel;
    CursorListModel duelModel;
    QtUI::ComparePage* page;
};

void click(QWidget* w) {
    const QPoint centre = w->rect().center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, centre, w->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(w, &event);
    }
}


// This machine's information, collected once: the program's own probes.
const std::vector<SystemInfoItem>& machineItems() {
    static const std::vector<SystemInfoItem> items = [] {
        SystemInfoGateway gateway;
        gateway.collectDeviceInfo();
        return gateway.getSystemInfoItems("asset:");
    }();
    return items;
}

class GalleryInfoService : public RecordingService {
public:
    Cursor* getSystemInfoAttributesPointer(long long itemIndex) override {
        for (const SystemInfoItem& item : machineItems()) {
            if (item.id == itemIndex) {
                sources.push_back(std::make_unique<CursorSource<SystemInfoAttribute>>(item.attributes));
                return sources.back()->create();
            }
        }
        return nullptr;
    }
    std::vector<std::unique_ptr<CursorSource<SystemInfoAttribute>>> sources;
};

}  // namespace

GALLERY_WINDOW_PAGE(compare_page, window) {
    ComparePageFixture f;
    return grabShown(f.page, pageSize(window));
}

GALLERY_WINDOW_PAGE(compare_page_duel, window) {
    ComparePageFixture f;
    f.page->resize(pageSize(window));
    f.page->show();
    settle();
    auto* list = f.page->findChild<ScrollWidget*>("compareScrollWidget");
    click(list->widgetAt(2));
    return grabShown(f.page, pageSize(window));
}

GALLERY_WINDOW_PAGE(info_page, window) {
    GalleryInfoService service;
    CursorSource<SystemInfoItem> items(machineItems());
    CursorListModel model;
    model.setCursor(items.open());
    auto* page = new QtUI::InfoPage;
    page->setService(&service);
    page->setSystemInfoModel(&model);
    page->resize(pageSize(window));
    page->show();
    settle();
    // Open the OpenGL row, or else the first row that opens.
    auto* list = page->findChild<ScrollWidget*>("systemInfoScrollWidget");
    InfoWidget* open = nullptr;
    for (int i = 0; i < list->count(); ++i) {
        auto* row = qobject_cast<InfoWidget*>(list->widgetAt(i));
        if (row->isOpenArrowVisible() && (open == nullptr || row->index().data().toString() == "gl")) {
            open = row;
        }
    }
    if (open != nullptr) {
        QMetaObject::invokeMethod(open, "clicked");
    }
    // The wrapping lines take a few rounds of layout requests to settle.
    settle(10);
    return grabShown(page, pageSize(window));
}

GALLERY_PAGE(info_widgets) {
    std::vector<SystemInfoAttribute> features;
    const char* names[] = {"Camera_HDR",       "Camera_Flash",
                           "Camera_Autofocus", "GL_ARB_compute_shader",
                           "GL_KHR_debug",     "GL_ARB_tessellation_shader"};
    for (size_t i = 0; i < std::size(names); ++i) {
        features.push_back({names[i], CellValue::fromInteger(i % 3 == 1 ? 0 : 1)});
    }
    static CursorSource<SystemInfoAttribute> gadgets;
    gadgets.refresh(features);

    auto* gadgetRow = new InfoWidget("features", QIcon(":/features.png"), "", "");
    gadgetRow->setCursor(gadgets.open());
    auto* openRow = new InfoWidget("cpu", QIcon(":/cpu.png"), "AMD EPYC", "Number of cores: 8");
    openRow->setOpenArrowVisible(true);
    auto* textRow = new InfoWidget("memory", QIcon(":/ram.png"), "23 GiB", "");
    auto* line = InfoDetailWidget::create("GL_RENDERER", "llvmpipe (LLVM 15.0.6, 256 bits)");
    auto* longLine = InfoDetailWidget::create(
        "GL_EXTENSIONS",
        "GL_ARB_compute_shader GL_ARB_debug_output GL_ARB_draw_indirect GL_ARB_gpu_shader5 "
        "GL_ARB_shader_storage_buffer_object GL_ARB_tessellation_shader GL_ARB_texture_storage <b>not "
        "bold</b>");
    return grabShown(column({{"gadgets, six of them", gadgetRow},
                             {"opens", openRow},
                             {"major only", textRow},
                             {"detail line", line},
                             {"detail line that wraps", longLine}}),
                     QSize(760, 640));
}
