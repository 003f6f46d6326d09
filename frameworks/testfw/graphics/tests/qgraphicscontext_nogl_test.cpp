// A process of its own: with Qt's GL integration switched off before the
// application starts, widgets get no valid GL context.
#include "qgraphicscontext.h"

#include <QGLWidget>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "displaytest.h"
#include "qtapplication.h"

namespace {

TEST(QGraphicsContext, WidgetWithoutAValidContext) {
    REQUIRE_DISPLAY();
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    application();
    QGLWidget widget;
    ASSERT_FALSE(widget.isValid());
    QGraphicsContext context(&widget);
    EXPECT_FALSE(context.isValid());
    EXPECT_EQ(0, context.type());
    // The widget's format still names a version; the context reports none.
    EXPECT_EQ(-1, context.majorVersion());
    EXPECT_EQ(-1, context.minorVersion());
    for (int flag : {1, 2, 3, 4, 8, 16}) {
        EXPECT_FALSE(context.hasFlag(flag)) << flag;
    }
    // The operations report success whatever Qt does.
    EXPECT_TRUE(context.makeCurrent());
    EXPECT_TRUE(context.swapBuffers());
}

}  // namespace
