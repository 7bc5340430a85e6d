#include "panel/controls/DrawerHeightFit.h"
#include "panel/controls/GlassTextField.h"
#include "panel/controls/ScrollHint.h"
#include "panel/controls/SeeThroughScroll.h"
#include "panel/controls/TextLabel.h"
#include "panel/controls/TintedButton.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// A drawer as the panel's are made: a button above a form of eight labelled
// fields that scrolls, its hint row, and a button below; 300 high, inside a
// column of a given height.
class ScrollingForm : public QWidget
{
public:
    explicit ScrollingForm(QWidget *host)
        : QWidget(host)
        , close(new TintedButton(QStringLiteral("Close"), theme::accent()))
        , save(new TintedButton(QStringLiteral("Save"), theme::accent()))
        , area(new QScrollArea)
    {
        auto *form = new QWidget;
        auto *fieldsColumn = new QVBoxLayout(form);
        fieldsColumn->setContentsMargins(0, 0, 0, 0);
        fieldsColumn->setSpacing(20);
        for (int i = 0; i < 8; ++i) {
            auto *section = new QWidget;
            auto *sectionColumn = new QVBoxLayout(section);
            sectionColumn->setContentsMargins(0, 0, 0, 0);
            sectionColumn->setSpacing(8);
            const QString name = QStringLiteral("Field %1").arg(i + 1);
            sectionColumn->addWidget(new TextLabel(name, theme::text::fieldLabel, theme::white(0.7)));
            auto *field = new GlassTextField(name, i == 7 ? Qt::Vertical : Qt::Horizontal);
            field->editor()->setAccessibleName(name);
            sectionColumn->addWidget(field);
            fieldsColumn->addWidget(section);
            fields.append(field);
        }
        setSeeThroughContent(area, form);
        area->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(16);
        column->addWidget(close);
        column->addLayout(formWithScrollHint(area, hint), 1);
        column->addWidget(save);
        fit = new DrawerHeightFit(*this, *form);
    }

    QSize sizeHint() const override { return {280, 300}; }

    // Whether the field's glass face lies whole inside the form's view.
    bool inView(const GlassTextField *field) const
    {
        const QRect face(field->mapTo(area->viewport(), QPoint(0, 0)), field->size());
        return area->viewport()->rect().contains(face);
    }
    int scrolled() const { return area->verticalScrollBar()->value(); }

    TintedButton *close;
    TintedButton *save;
    QScrollArea *area;
    ScrollHint *hint = nullptr;
    DrawerHeightFit *fit;
    QList<GlassTextField *> fields;
};

class ScrollingFormTest : public ::testing::Test
{
protected:
    ScrollingFormTest()
    {
        AnimatedValue::setAnimationsEnabled(false);
        column.resize(280, 800);
        drawer->resize(drawer->sizeHint());
        column.show();
        QApplication::setActiveWindow(&column);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&column));
    }
    ~ScrollingFormTest() override { AnimatedValue::setAnimationsEnabled(true); }

    QWidget column;
    ScrollingForm *drawer = new ScrollingForm(&column);
};

// However the keyboard comes to a field out of the form's view, the form
// scrolls it into view; a click lands on what shows and scrolls nothing.
TEST_F(ScrollingFormTest, AFieldTheKeyboardReachesComesIntoView)
{
    struct Case
    {
        const char *how;
        int startAt; // the form's scroll value before
        std::function<void(ScrollingForm &)> reach;
        int field;
    };
    const int bottom = 100000;
    const QList<Case> cases{
        {"Shift+Tab from the button below, into the last field", 0,
         [](ScrollingForm &form) {
             form.save->setFocus(Qt::TabFocusReason);
             QTest::keyClick(form.save, Qt::Key_Backtab, Qt::ShiftModifier);
         },
         7},
        {"Tab from the button above, into the first field", bottom,
         [](ScrollingForm &form) {
             form.close->setFocus(Qt::TabFocusReason);
             QTest::keyClick(form.close, Qt::Key_Tab);
         },
         0},
        {"Tab from field to field", 0,
         [](ScrollingForm &form) {
             form.fields[3]->editor()->setFocus(Qt::TabFocusReason);
             for (int i = 3; i < 6; ++i)
                 QTest::keyClick(form.fields[i]->editor(), Qt::Key_Tab);
         },
         6},
        {"the focus given by the program, as a drawer opening gives it", 0,
         [](ScrollingForm &form) { form.fields[5]->editor()->setFocus(Qt::OtherFocusReason); }, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        drawer->area->verticalScrollBar()->setValue(c.startAt);
        ASSERT_FALSE(drawer->inView(drawer->fields[c.field]));
        c.reach(*drawer);
        ASSERT_TRUE(drawer->fields[c.field]->isFocused());
        EXPECT_TRUE(drawer->inView(drawer->fields[c.field]));
    }

    // A field cut at the view's foot takes a click where it shows.
    GlassTextField *cut = drawer->fields[4];
    const int view = drawer->area->viewport()->height();
    const int cutAt = cut->mapTo(drawer->area->widget(), QPoint(0, 0)).y() - (view - 12);
    drawer->area->verticalScrollBar()->setValue(cutAt);
    drawer->close->setFocus();
    ASSERT_EQ(drawer->scrolled(), cutAt);
    ASSERT_FALSE(drawer->inView(cut));
    const QPoint shown = cut->editor()->mapFrom(drawer->area->viewport(), QPoint(40, view - 2));
    QTest::mouseClick(cut->editor(), Qt::LeftButton, {}, shown);
    EXPECT_TRUE(cut->isFocused());
    EXPECT_EQ(drawer->scrolled(), cutAt);
}

// A click on the hint brings the field the view's foot cuts to its top, and so
// on to the end, where the hint shows and does nothing.
TEST_F(ScrollingFormTest, AClickOnTheHintMovesTheFormOnToItsEnd)
{
    QScrollBar *bar = drawer->area->verticalScrollBar();
    ASSERT_TRUE(drawer->hint->isVisible());
    ASSERT_TRUE(drawer->hint->pointsDown());
    EXPECT_EQ(drawer->hint->accessibleName(), "Scroll down");
    QList<int> stops;
    for (int click = 0; click < 10 && drawer->hint->pointsDown(); ++click) {
        const int before = drawer->scrolled();
        QTest::mouseClick(drawer->hint, Qt::LeftButton);
        ASSERT_GT(drawer->scrolled(), before);
        stops.append(drawer->scrolled());
        // Each step ends with a field's section at the view's top, or at the end.
        if (drawer->scrolled() < bar->maximum()) {
            const bool atASection = std::any_of(drawer->fields.begin(), drawer->fields.end(), [&](GlassTextField *f) {
                return f->parentWidget()->geometry().top() == drawer->scrolled();
            });
            EXPECT_TRUE(atASection) << drawer->scrolled();
        }
    }
    EXPECT_EQ(drawer->scrolled(), bar->maximum()) << "stops at " << ::testing::PrintToString(stops);
    EXPECT_GT(stops.size(), 1) << "a click moves by what the view cut, not to the end";
    EXPECT_TRUE(drawer->inView(drawer->fields.last()));
    EXPECT_FALSE(drawer->hint->pointsDown());
    EXPECT_EQ(drawer->hint->accessibleName(), QString());
    QTest::mouseClick(drawer->hint, Qt::LeftButton);
    EXPECT_EQ(drawer->scrolled(), bar->maximum());
}

// A drawer takes the room its column has below its top, and no more than it asks for.
TEST_F(ScrollingFormTest, ADrawerGrowsToTheRoomItsColumnGives)
{
    struct Case
    {
        int column;
        int drawer;
    };
    for (const Case c : {Case{800, 300}, Case{240, 240}, Case{300, 300}}) {
        SCOPED_TRACE(c.column);
        column.resize(280, c.column);
        drawer->fit->fit();
        EXPECT_EQ(DrawerHeightFit::fittedHeight(*drawer), c.drawer);
        EXPECT_EQ(drawer->height(), c.drawer);
    }
}

} // namespace
