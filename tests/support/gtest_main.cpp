// The main of every GoogleTest program: a widget application on the offscreen platform
// (pictures, fonts and painting work without a display) and a temporary HOME for the
// whole process; HL_TEST_PLAIN_WRITES set: no file mappings.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "platform/core/filemapping.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    // The engine's suites run a second time with plain writes only, the way a network share
    // (and Windows) takes every change.
    if (qEnvironmentVariableIsSet("HL_TEST_PLAIN_WRITES")) hl::FileMapping::setEnabled(false);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
