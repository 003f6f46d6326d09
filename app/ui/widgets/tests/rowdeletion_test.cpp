// A list rebuilt by the receiver of a row's own signal deletes that row while
// the row's handler still runs: the handler must not touch the row after it
// emitted. A write into a freed row crashes nothing by itself, so this test
// runs under valgrind, which fails it on the first invalid read or write.
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

#include "cursorlistmodel.h"
#include "groupwidget.h"
#include "infowidget.h"
#include "itemscrollwidget.h"
#include "pointer.h"
#include "selectablescrollwidget.h"
#include "testwidget.h"
#include "widgetfixture.h"

namespace {

// A model whose every check change resets it, as a model rebuilt from a new
// cursor does; it takes the change or refuses it.
class ResettingModel : public QStandardItemModel {
public:
    explicit ResettingModel(bool accepting) : accepting(accepting) {}
    bool setData(const QModelIndex&, const QVariant&, int) override {
        beginResetModel();
        endResetModel();
        return accepting;
    }

private:
    bool accepting;
};

QStandardItem* checkItem(const QString& title) {
    auto* item = new QStandardItem(title);
    item->setCheckable(true);
    item->setCheckState(Qt::Checked);
    return item;
}

// A group header over one test with both boxes.
std::unique_ptr<ResettingModel> groupOfOneTest(bool accepting) {
    auto model = std::make_unique<ResettingModel>(accepting);
    QStandardItem* header = checkItem("group_low_level");
    header->setData(true, CursorListModel::GroupHeaderRole);
    model->appendRow({header, new QStandardItem()});
    model->appendRow({checkItem("gl_alu"), checkItem("gl_alu_off")});
    return model;
}

// One window holding the list under test; `target` is the row part clicked,
// `rows` tells how many rows the list holds now.
struct Scene {
    QWidget window;
    std::unique_ptr<QStandardItemModel> model;
    std::function<QWidget*()> target;
    std::function<int()> rows;
};

using SceneMaker = std::function<void(Scene&)>;

// Selectable rows whose list the receiver of currentItemChanged clears.
void historyCleared(Scene& scene) {
    auto* list = new SelectableScrollWidget(&scene.window);
    for (int i = 0; i < 3; ++i) {
        auto* row = new SelectableWidget;
        row->setFixedHeight(44);
        list->addItem(row);
    }
    QObject::connect(list, &SelectableScrollWidget::currentItemChanged, list, &SelectableScrollWidget::clear);
    scene.target = [list] { return list->item(1); };
    scene.rows = [list] { return list->count(); };
}

// The compare page's test rows: a description click selects the row, and
// the receiver of descriptionClicked clears the list first.
void selectableTestRowsCleared(Scene& scene) {
    auto* list = new SelectableScrollWidget(&scene.window);
    for (const char* title : {"gl_alu", "gl_fill"}) {
        TestWidget* row = TestWidget::createSelectableRow(title, "gl_alu_desc", {}, list);
        QObject::connect(row, &TestWidget::descriptionClicked, list, &SelectableScrollWidget::clear);
        list->addItem(row);
    }
    scene.target = [list] { return list->item(0)->findChild<QWidget*>("descriptionPanel"); };
    scene.rows = [list] { return list->count(); };
}

// The item list over a model that resets on every check change.
SceneMaker itemList(bool accepting, int row, const char* part) {
    return [accepting, row, part](Scene& scene) {
        scene.model = groupOfOneTest(accepting);
        auto* list = new ItemScrollWidget(&scene.window);
        list->setModel(scene.model.get());
        scene.target = [list, row, part] {
            QWidget* widget = list->widgetAt(row);
            return part == nullptr ? widget : widget->findChild<QWidget*>(part);
        };
        scene.rows = [list] { return list->count(); };
    };
}

// An information row that the page deletes when it is opened.
void infoRowDeleted(Scene& scene) {
    auto* row = new InfoWidget("Title", QIcon(), "major", "minor", &scene.window);
    row->setOpenArrowVisible(true);
    QObject::connect(row, &InfoWidget::clicked, row, [row] { delete row; });
    scene.target = [row] { return row->findChild<QWidget*>("infoPanel"); };
    scene.rows = [&scene] { return scene.window.findChildren<InfoWidget*>().size(); };
}

}  // namespace

Q_DECLARE_METATYPE(SceneMaker)

class RowDeletionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useProgramResources(); }

    void rowDeletedByItsOwnSignal_data() {
        QTest::addColumn<SceneMaker>("make");
        QTest::addColumn<int>("rowsAfter");
        QTest::newRow("history row, list cleared on selection") << SceneMaker(historyCleared) << 0;
        QTest::newRow("compare test row, list cleared on its description")
            << SceneMaker(selectableTestRowsCleared) << 0;
        QTest::newRow("onscreen box taken by a resetting model")
            << itemList(true, 1, "onscreenCheckWidget") << 2;
        QTest::newRow("offscreen box refused by a resetting model")
            << itemList(false, 1, "offscreenCheckWidget") << 2;
        QTest::newRow("group header refused by a resetting model") << itemList(false, 0, nullptr) << 2;
        QTest::newRow("information row deleted when opened") << SceneMaker(infoRowDeleted) << 0;
    }
    void rowDeletedByItsOwnSignal() {
        QFETCH(SceneMaker, make);
        QFETCH(int, rowsAfter);
        Scene scene;
        auto* layout = new QVBoxLayout(&scene.window);
        make(scene);
        for (QWidget* child : scene.window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            layout->addWidget(child);
        }
        scene.window.resize(800, 300);
        Pointer::showAndWait(&scene.window);
        QWidget* target = scene.target();
        QVERIFY(target != nullptr);
        const QPoint centre = Pointer::centreOf(target, &scene.window);
        Pointer::move(&scene.window, centre);
        Pointer::click(&scene.window, centre);
        QCOMPARE(scene.rows(), rowsAfter);
    }
};

QTEST_MAIN(RowDeletionTest)
#include "rowdeletion_test.moc"
