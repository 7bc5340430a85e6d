#include "panel/theme/Symbols.h"

#include "support/LogRecorder.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <map>

using namespace wenu;

namespace {

// The folders whose code can hand a name to the painter: the model's rules
// (an app category's symbol), the panel, the screens and the program.
const QStringList namingFolders{"model", "panel", "screens", "app"};

// The text of every string literal in C++ source, comments and character
// literals left out.
QStringList stringLiterals(const QString &source)
{
    QStringList literals;
    qsizetype i = 0;
    const qsizetype size = source.size();
    while (i < size) {
        const QChar c = source[i];
        if (source.mid(i, 2) == u"//") {
            i = source.indexOf(u'\n', i);
            if (i < 0)
                break;
        } else if (source.mid(i, 2) == u"/*") {
            const qsizetype end = source.indexOf(u"*/", i + 2);
            i = end < 0 ? size : end + 2;
        } else if (c == u'R' && source.mid(i + 1, 1) == u"\"") {
            const qsizetype open = source.indexOf(u'(', i);
            const QString closing = u')' + source.mid(i + 2, open - i - 2) + u'"';
            const qsizetype end = source.indexOf(closing, open);
            literals.append(source.mid(open + 1, end - open - 1));
            i = end + closing.size();
        } else if (c == u'\'' && i > 0 && source[i - 1].isDigit()) {
            ++i; // a digit separator: 10'000
        } else if (c == u'"' || c == u'\'') {
            QString text;
            for (++i; i < size && source[i] != c; ++i) {
                if (source[i] == u'\\')
                    ++i;
                text.append(source[i]);
            }
            if (c == u'"')
                literals.append(text);
            ++i;
        } else {
            ++i;
        }
    }
    return literals;
}

// Lower-case words joined by dots, as the symbols are named ("chevron.down",
// "square.grid.2x2.fill"): the form in which a missing glyph can be told from
// any other text. A single word ("gear") is a symbol only where it is painted,
// which the widget tests check (support/GuiTestMain.cpp).
bool hasSymbolForm(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^[a-z][a-z0-9]*(\\.[a-z0-9]+)+$"));
    return form.match(text).hasMatch();
}

// "x.com", "pluto.tv": the distraction lists' sites, not symbols.
bool isWebHost(const QString &text)
{
    static const QStringList domains{"com", "net", "org", "io", "tv", "app", "dev"};
    return domains.contains(text.section(u'.', -1));
}

QImage painted(const QString &name)
{
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintSymbol(painter, name, QRectF(0, 0, 48, 48), Qt::white);
    return image;
}

bool hasInk(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}

// Takes the reports of names without a glyph for the life of the recorder.
class UnknownSymbols
{
public:
    UnknownSymbols()
        : m_previous(setUnknownSymbolReport([this](const QString &name) { names.append(name); }))
    { }
    ~UnknownSymbols() { setUnknownSymbolReport(m_previous); }
    UnknownSymbols(const UnknownSymbols &) = delete;
    UnknownSymbols &operator=(const UnknownSymbols &) = delete;

    QStringList names;

private:
    UnknownSymbolReport m_previous;
};

} // namespace

TEST(Symbols, EveryNameTheSourcesWriteIsDrawn)
{
    // Where each name without a glyph is written, for the failure's message.
    std::map<QString, QStringList> missing;
    int names = 0;
    for (const QString &folder : namingFolders) {
        QDirIterator files(QStringLiteral(WENU_SOURCE_DIR "/") + folder, {"*.h", "*.cpp"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.endsWith(QStringLiteral("panel/theme/Symbols.cpp")))
                continue; // the painter's own table
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
            for (const QString &literal : stringLiterals(QString::fromUtf8(file.readAll()))) {
                if (!hasSymbolForm(literal) || isWebHost(literal))
                    continue;
                ++names;
                if (!isKnownSymbol(literal))
                    missing[literal].append(path.mid(path.indexOf(QStringLiteral("/src/")) + 1));
            }
        }
    }
    EXPECT_GT(names, 100) << "the sources were not found under " WENU_SOURCE_DIR;
    for (const auto &[name, paths] : missing)
        ADD_FAILURE() << "no glyph for \"" << name.toStdString() << "\", named in "
                      << paths.join(QStringLiteral(", ")).toStdString();
}

// A one-word name cannot be told from other text in the sources, so the ones
// the screens paint are kept here, beside the widget tests that paint them.
TEST(Symbols, TheOneWordNamesTheScreensPaintAreDrawn)
{
    for (const char *name :
         {"bell", "calendar", "checklist", "checkmark", "circle", "clock", "folder", "gear", "gearshape", "globe",
          "hourglass", "keyboard", "minus", "pencil", "plus", "sparkles", "trash", "waveform", "xmark"})
        EXPECT_TRUE(isKnownSymbol(QString::fromLatin1(name))) << name;
}

TEST(Symbols, TheLiteralsOfASourceAreReadAsTheCompilerReadsThem)
{
    const QString source = QStringLiteral(R"cpp(
        // paintSymbol(painter, "commented.out", box);
        /* "also.commented" */ const QString a = QStringLiteral("chevron.down");
        const char quote = '"'; const char *b = "escaped \" quote"; const int many = 10'000;
        const auto c = u"bell.fill"_s + R"x(raw "text")x";
    )cpp");
    EXPECT_EQ(stringLiterals(source), (QStringList{"chevron.down", "escaped \" quote", "bell.fill", "raw \"text\""}));
}

TEST(Symbols, EveryGlyphIsListedOnceAndLeavesInkOfItsOwn)
{
    UnknownSymbols unknown;
    const QImage stand = painted(QStringLiteral("no.such.symbol"));
    const QStringList names = symbolNames();
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << "a name drawn twice";
    for (const QString &name : names) {
        const QImage glyph = painted(name);
        EXPECT_TRUE(hasInk(glyph)) << name.toStdString();
        EXPECT_NE(glyph, stand) << name.toStdString() << " paints the stand-in circle";
    }
    EXPECT_EQ(unknown.names, QStringList{"no.such.symbol"});
}

TEST(Symbols, AnUnknownNameIsLoggedOnceAndPaintsACircle)
{
    const UnknownSymbolReport failing = setUnknownSymbolReport(nullptr);
    LogRecorder log;
    const QImage first = painted(QStringLiteral("person.crop.circle.badge.questionmark"));
    const QImage again = painted(QStringLiteral("person.crop.circle.badge.questionmark"));
    setUnknownSymbolReport(failing);

    EXPECT_TRUE(hasInk(first));
    EXPECT_EQ(first, again);
    EXPECT_EQ(log.lines,
              QStringList{"⚠️ [Symbols] No glyph for \"person.crop.circle.badge.questionmark\" - painted "
                          "as a circle"});
}
