// The chart sources' tests draw text, which needs a GUI application object (offscreen).

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "TestSupport.h"

int main(int argc, char** argv) {
    PrepareTestEnvironment();
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
