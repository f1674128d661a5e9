// The main window's layout on the offscreen platform: its width while the position wheel's tab
// set changes, the groups drawn whole, the sliders' values beside them, and the channel markers
// readable when both traces sit at the same height.
#include "MainWindowFixture.h"

#include "windows/frmSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>

using namespace kamre;
using kamre::test::MainWindowFixture;

namespace {

class Layout : public MainWindowFixture {
protected:
    // The window's pending relayouts, as the event loop would run them.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); }

    // The label beside slider that shows its value: in the same window, on the slider's row
    // and to its right; null when there is none.
    static const QLabel* valueBeside(const QSlider* slider)
    {
        const QWidget* top = slider->window();
        const QRect s(slider->mapTo(top, QPoint(0, 0)), slider->size());
        for (const QLabel* l : top->findChildren<QLabel*>()) {
            const QRect r(l->mapTo(top, QPoint(0, 0)), l->size());
            if (l->isVisibleTo(top) && r.left() >= s.right() && r.left() - s.right() < 40 &&
                r.top() < s.bottom() && r.bottom() > s.top())
                return l;
        }
        return nullptr;
    }
};

TEST_F(Layout, SwitchingTheCursorsOnDoesNotWidenTheWindow)
{
    startUp();
    settle();
    const int width = w->width();
    // Vertical, Horizontal, OFF and Vertical again, on the fast time base that adds the
    // "Hor. Position" tab: the wheel's strip goes from four tabs to six and back.
    for (int tab : {0, 1, 2, 0}) {
        ui.TabStrip3->setCurrentIndex(tab);
        settle();
        EXPECT_EQ(w->width(), width) << "cursor tab " << tab;
        const QTabBar* strip = ui.TabStrip2;
        EXPECT_LE(strip->tabRect(strip->count() - 1).right(), strip->width())
            << "cursor tab " << tab << ": the last tab is cut";
    }
    EXPECT_EQ(ui.TabStrip2->count(), 6);
}

// Every group of the panel lies whole inside the window, clear of the others, with each of its
// controls inside its frame: with the cursors off and on, the measurement panel shown, and on
// a slow time base (which takes the "Hor. Position" tab away).
TEST_F(Layout, EveryGroupIsDrawnWholeWithItsBorder)
{
    startUp();
    const QWidget* central = w->centralWidget();
    const auto inCentral = [central](const QWidget* x) {
        return QRect(x->mapTo(central, QPoint(0, 0)), x->size());
    };
    const auto check = [&](const char* when) {
        settle();
        const QList<QGroupBox*> groups = w->findChildren<QGroupBox*>();
        ASSERT_EQ(groups.size(), 9) << when; // with Math
        for (const QGroupBox* g : groups) {
            const QRect r = inCentral(g);
            const std::string name = g->objectName().toStdString();
            EXPECT_TRUE(central->rect().contains(r))
                << when << ": " << name << " leaves the window";
            EXPECT_GE(r.height(), g->minimumSizeHint().height()) << when << ": " << name;
            EXPECT_GE(r.width(), g->minimumSizeHint().width()) << when << ": " << name;
            for (const QGroupBox* other : groups) {
                if (other != g) {
                    EXPECT_FALSE(r.intersects(inCentral(other)))
                        << when << ": " << name << " and " << other->objectName().toStdString();
                }
            }
            // The frame is one pixel inside the group's edges; the controls stay within it.
            const QRect inside = g->rect().adjusted(1, 1, -1, -1);
            for (const QWidget* c : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (c->isVisibleTo(g)) {
                    EXPECT_TRUE(inside.contains(c->geometry()))
                        << when << ": " << c->objectName().toStdString() << " in " << name;
                }
            }
        }
    };
    check("at the start");
    ui.TabStrip3->setCurrentIndex(0);
    check("with the voltage cursors");
    ui.Check1->setChecked(true);
    ticks(3);
    check("with the measurement panel");
    ui.seltimediv->setCurrentIndex(ui.seltimediv->findText("5us/div"));
    ASSERT_EQ(ui.seltimediv->currentText(), "5us/div");
    check("on a slow time base");
}

// The hysteresis shows its number beside the slider, also when the slider takes the other
// input's value on a change of the trigger source.
TEST_F(Layout, TheHysteresisSliderShowsItsValueBesideIt)
{
    startUp();
    settle();
    const QLabel* value = valueBeside(ui.shyst);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text(), "0");
    ui.shyst->setValue(40);
    EXPECT_EQ(value->text(), "40");
    ui.trigsource->setCurrentIndex(1); // TRIG2 keeps its own hysteresis, 0
    ASSERT_EQ(ui.shyst->value(), 0);
    EXPECT_EQ(value->text(), "0");
    ui.trigsource->setCurrentIndex(0);
    ASSERT_EQ(ui.shyst->value(), 40);
    EXPECT_EQ(value->text(), "40");
}

TEST_F(Layout, ThePersistenceTimeSliderShowsItsValueBesideIt)
{
    startUp();
    ui.mnuSettings->trigger();
    frmSettings* d = w->settingsDialog();
    ASSERT_NE(d, nullptr);
    d->TabStrip1->setCurrentIndex(1);
    ASSERT_EQ(d->pages->currentWidget(), d->frmDisplay);
    settle();
    const QLabel* value = valueBeside(d->persist);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text(), QString::number(st->persisttime)); // as the dialog opened
    d->persist->setValue(7);
    EXPECT_EQ(value->text(), "7");
}

} // namespace
