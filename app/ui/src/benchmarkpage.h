#pragma once

#include <QWidget>

#include <memory>

class BenchmarkService;
class GLWidget;
class GraphicsContext;
class QThread;

namespace tfw {
class Graphics;
}

namespace Ui {
class BenchmarkPage;
}

namespace QtUI {

// The window that shows a test session: the loading screen while a test
// loads, then the GL widget that the test engine renders into from the
// service's worker thread. Esc stops the session, Space skips the test, and
// closing the window stops the session instead of closing it.
class BenchmarkPage : public QWidget {
    Q_OBJECT
public:
    explicit BenchmarkPage(QWidget* parent = nullptr);
    ~BenchmarkPage() override;

    void setService(BenchmarkService* service);
    // Shows the loading screen, replaces the previous test's GL widget by one
    // of the format the test asks for, hands its context to renderThread and
    // calls the service's loadTest.
    void startLoading(const char* testId, const char* loadingImagePath, const tfw::Graphics& graphics,
                      QThread* renderThread);
    // Brings the GL widget to the front, when there is one.
    void showRenderWidget();

public slots:
    void onSkipTriggered();
    void onStopTriggered();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createRenderWidget(const tfw::Graphics& graphics, QThread* renderThread);

    std::unique_ptr<Ui::BenchmarkPage> form;
    GLWidget* glWidget = nullptr;
    // Where the GL widget's context renders: the service's worker thread.
    QThread* renderThread = nullptr;
    BenchmarkService* service = nullptr;
    // The GL widget's context, or a stand-in that tells the service why no
    // context could be made; what the service last received with loadTest.
    std::unique_ptr<GraphicsContext> graphicsContext;
};

}  // namespace QtUI
