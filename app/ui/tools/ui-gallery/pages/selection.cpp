// The home page's test-selection list over its real models and cursors, the
// test rows of the results and compare pages, and the description panel.
#include <QCoreApplication>
#include <QIcon>

#include "descriptionwidget.h"
#include "fullpicturepath.h"
#include "gallery.h"
#include "groupwidget.h"
#include "itemscrollwidget.h"
#include "selectionmodels.h"
#include "testrows.h"
#include "testwidget.h"

namespace {

// Taken from the running executable's folder rather than the working directory, so the pictures
// are found wherever the gallery is started from.
QString imageFolder() {
    return QCoreApplication::applicationDirPath() + "/../images";
}

// Puts the incompatibility before the run-alone flag, the reverse of makeTestItem's order, so that
// most rows give only name, group and checked state. Every item gets the picture folder as its
// image directory.
TestItem test(const std::string& name, const std::string& group, bool checked,
              const std::string& incompatibility = "", bool runalone = false) {
    TestItem item = makeTestItem(name, group, checked, runalone, incompatibility);
    item.imageDirectory = imageFolder().toStdString();
    return item;
}

// The list with the models it shows; the models live as long as the list.
class SelectionList : public ItemScrollWidget {
public:
    // Three configurations and seven tests in three groups, both checked and unchecked, with and
    // without an incompatibility.
    SelectionList()
        : models(
              {makeConfiguration(0, "Halden Vanta X9 (OpenGL 4.6)", "dGPU", true),
               makeConfiguration(1, "Corvane Quill 15 integrated graphics", "iGPU", false),
               makeConfiguration(2, "Orrin Labs accelerator", "ACC", false, false, "Missing_single_context")},
              {test("gl_nightgrid", "group_high_level", true),
               test("gl_nightgrid31", "group_high_level", false),
               test("gl_fernwood", "group_high_level", true), test("gl_alu2", "group_low_level", true),
               test("gl_driver2", "group_low_level", false),
               test("gl_tess", "group_low_level", false, "ApiNotSupported"),
               test("gl_fernwood_battery", "group_battery", false, "Missing_battery", true)}) {
        // The models are built in the initialiser list before this body runs, so the address
        // handed over points at a finished model.
        setModel(&models.model);
    }

private:
    SelectionModels models;
};

// The icon's picture is the test id with .png added, in the same folder the tests' images come
// from.
QIcon testIcon(const QString& testId) {
    return QIcon(imageFolder() + "/" + testId + ".png");
}

}  // namespace

GALLERY_PAGE(selection_list) {
    // The fixed height adds up to 162 + 105 + 525 + 4 = 796 px, at a width of 760 px.
    return grabShown(new SelectionList, QSize(760, 3 * 54 + 3 * 35 + 7 * 75 + 4));
}

GALLERY_PAGE(test_rows) {
    // Rows are made with no parent and handed to column below, each given its picture and the
    // state the page shows.
    auto* result = TestWidget::createResultRow("gl_nightgrid", "gl_nightgrid_desc", {}, nullptr);
    result->setIcon(testIcon("gl_nightgrid"));
    result->setOnscreenResult("2417 Frames", "(40.3 FPS)");
    result->setOffscreenResult("Results_NA", "");
    auto* onscreen =
        TestWidget::createOnscreenResultRow("gl_fernwood_battery", "gl_fernwood_battery_desc", {}, nullptr);
    onscreen->setIcon(testIcon("gl_fernwood_battery"));
    onscreen->setOnscreenResult("118 min", "");
    auto* selectable = TestWidget::createSelectableRow("gl_alu2", "gl_alu2_desc", {}, nullptr);
    selectable->setIcon(testIcon("gl_alu2"));
    // Selected here and left unselected in the next row, so that both states of a selectable row
    // appear side by side.
    selectable->select();
    auto* plain = TestWidget::createSelectableRow("gl_tess_off", "gl_tess_off_desc", {}, nullptr);
    plain->setIcon(testIcon("gl_tess_off"));
    auto* checks = TestWidget::createOnscreenCheckRow("gl_fill2", "gl_fill2_desc", {}, nullptr);
    checks->setIcon(testIcon("gl_fill2"));
    checks->setOnscreenChecked(false);
    // Rows with an empty caption follow the captioned row before them. The three group headers
    // differ only in the GroupWidget factory that makes them.
    return grabShown(
        column({{"result row", result},
                {"onscreen result row", onscreen},
                {"selectable rows", selectable},
                {QString(), plain},
                {"onscreen check row", checks},
                {"group headers", GroupWidget::createCheckableWithColumns("group_high_level", nullptr)},
                {QString(), GroupWidget::createWithColumns("group_low_level", nullptr)},
                {QString(), GroupWidget::createPlain("group_battery", nullptr)}},
               4),
        QSize(640, 760));
}

GALLERY_PAGE(description_panel) {
    auto* panel = new DescriptionWidget;
    panel->setTitle("gl_fernwood");
    panel->setDescription("gl_fernwood_desc", {});
    panel->setPicture(fullPicturePath(imageFolder() + "/gl_fernwood.png"));
    return grabShown(panel, QSize(480, 494));
}
