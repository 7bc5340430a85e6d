#include "panel/theme/Symbols.h"

#include <QApplication>
#include <QLocale>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Widget tests need a QApplication; they run on the offscreen platform unless
// QT_QPA_PLATFORM names another (Xvfb for the X11 tests).
int main(int argc, char **argv)
{
    // ctest lists the tests without the test environment, and without a
    // display there is no platform to start on.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleMock(&argc, argv);
    // A symbol without a glyph paints a stand-in circle; in a test it is a failure.
    wenu::setUnknownSymbolReport(
        [](const QString &name) { ADD_FAILURE() << "no glyph for the symbol \"" << name.toStdString() << '"'; });
    return RUN_ALL_TESTS();
}
