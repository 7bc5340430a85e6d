/*
 * Checks the two overloads of matchesPanelShortcut, one taking modifiers and text, the other a
 * whole key event. Both tests run a table of inputs through the matcher and print the failing
 * row's input.
 */
#include "panel/frame/PanelShortcut.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <tuple>

using namespace wenu::panel;

TEST(PanelShortcut, NeedsControlAndShiftWithTheLetterE)
{
    // Either letter case matches, but the text must be exactly one plain letter: a doubled,
    // accented or empty text fails even with both modifiers held.
    const std::tuple<Qt::KeyboardModifiers, const char *, bool> cases[] = {
        {Qt::ControlModifier | Qt::ShiftModifier, "E", true},
        {Qt::ControlModifier | Qt::ShiftModifier, "e", true},
        {Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, "E", true}, // extra modifiers are allowed
        {Qt::ControlModifier, "e", false},
        {Qt::ShiftModifier, "E", false},
        {Qt::ControlModifier | Qt::ShiftModifier, "ee", false},
        {Qt::ControlModifier | Qt::ShiftModifier, "é", false},
        {Qt::ControlModifier | Qt::ShiftModifier, "", false},
    };
    for (const auto &[modifiers, text, matches] : cases)
        EXPECT_EQ(matchesPanelShortcut(modifiers, QString::fromUtf8(text)), matches) << text << ' ' << int(modifiers);
}

TEST(PanelShortcut, ReadsTheKeyOfAPressNotItsControlCharacter)
{
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // Every row is sent with the same event text, so only the type, key and modifiers can change
    // the result. A release must not match, or one keystroke would count twice.
    const std::tuple<QEvent::Type, int, Qt::KeyboardModifiers, bool> cases[] = {
        {QEvent::KeyPress, Qt::Key_E, ctrlShift, true},
        {QEvent::KeyPress, Qt::Key_E, ctrlShift | Qt::MetaModifier, true},
        {QEvent::KeyRelease, Qt::Key_E, ctrlShift, false},
        {QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier, false},
        {QEvent::KeyPress, Qt::Key_F1, ctrlShift, false},
    };
    for (const auto &[type, key, modifiers, matches] : cases) {
        // With Ctrl held, X gives the control character, not the letter.
        const QKeyEvent event(type, key, modifiers, QStringLiteral("\x05"));
        EXPECT_EQ(matchesPanelShortcut(event), matches) << key << ' ' << int(modifiers);
    }
}
