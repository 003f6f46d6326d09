// Run on a driver that offers at most OpenGL 3.3 (the build sets
// MESA_GL_VERSION_OVERRIDE=3.3): a test that needs 4.0 must still reach the
// service, with a context that says why it cannot run, so that the session
// records a failure and goes on instead of waiting on the loading screen.
#include <QStackedWidget>
#include <QtTest>

#include "benchmarkpage.h"
#include "glwidget.h"
#include "loadingscreen.h"
#include "support/pagetestsupport.h"
#include "unavailablegraphicscontext.h"

using tfw::ApiDefinition;

class GlShortfallTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        loadEnglishTexts();
        QCOMPARE(qgetenv("MESA_GL_VERSION_OVERRIDE"), QByteArray("3.3"));
    }

    void contextAboveTheMachineReachesTheServiceWithItsReason() {
        RenderThread render;
        PageOnService shown;
        auto& [service, page] = shown;
        shown.load("gl_tess", graphicsOf({api(ApiDefinition::GL, 4, 0)}), render.get());

        QCOMPARE(service.calls, std::vector<std::string>{"loadTest 640 360"});
        GraphicsContext* context = service.contexts.at(0);
        QVERIFY(context != nullptr);
        QVERIFY(!context->isValid());
        auto* unavailable = dynamic_cast<UnavailableGraphicsContext*>(context);
        QVERIFY(unavailable != nullptr);
        QVERIFY2(QString::fromStdString(unavailable->reason())
                     .startsWith(QStringLiteral("Could not create an OpenGL 4.0 core context")),
                 unavailable->reason().c_str());
        QVERIFY(page.findChildren<GLWidget*>().isEmpty());
        page.showRenderWidget();
        QCOMPARE(page.findChild<QStackedWidget*>("stackedWidget")->currentWidget(),
                 page.findChild<LoadingScreen*>("loadingScreen"));

        // The next test, within what the machine offers, gets its context.
        shown.load("gl_alu", graphicsOf({api(ApiDefinition::GL, 3, 3)}), render.get());
        QCOMPARE(service.contexts.size(), size_t(2));
        QVERIFY(service.contexts[1] != nullptr);
        QVERIFY(service.contexts[1]->isValid());
        QCOMPARE(page.findChildren<GLWidget*>().size(), 1);
    }
};

QTEST_MAIN(GlShortfallTest)
#include "glshortfall_test.moc"
