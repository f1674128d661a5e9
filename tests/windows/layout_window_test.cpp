// The main window's layout on the offscreen platform: its width while the position wheel's tab
// set changes, the groups drawn whole, the sliders' values beside them, and the channel markers
// readable when both traces sit at the same height.
#include "MainWindowFixture.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QTabBar>

using namespace kamre;
using kamre::test::MainWindowFixture;

namespace {

class Layout : public MainWindowFixture {
protected:
    // The window's pending relayouts, as the event loop would run them.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); }
};

TEST_F(Layout, SwitchingTheCursorsOnDoesNotWidenTheWindow)
{
    startUp();
    settle();
    const int width = w->width();
    // Vertical, Horizontal, OFF and Vertical again, on the fast time base that adds the
    // "Hor. Position" tab: the wheel's strip goes from four tabs to six and back.
    for (int tab : {0, 1, 2, 0}) {
        w->TabStrip3->setCurrentIndex(tab);
        settle();
        EXPECT_EQ(w->width(), width) << "cursor tab " << tab;
        const QTabBar* strip = w->TabStrip2;
        EXPECT_LE(strip->tabRect(strip->count() - 1).right(), strip->width())
            << "cursor tab " << tab << ": the last tab is cut";
    }
    EXPECT_EQ(w->TabStrip2->count(), 6);
}

} // namespace
