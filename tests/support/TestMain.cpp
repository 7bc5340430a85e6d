#include <QCoreApplication>
#include <QLocale>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Month names and number formats in tests are the English ones.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
