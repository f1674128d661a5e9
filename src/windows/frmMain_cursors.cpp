// The main window's Cursor group: the channel the voltage cursors measure, the cursor type
// strip, and the three read-outs on the screen. The arithmetic lives in panel/Cursors.
#include "windows/frmMain.h"

#include "panel/Cursors.h"
#include "panel/Wheel.h"
#include "util/Rounding.h"
#include "windows/ControlFactory.h"
#include "windows/UserAction.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

namespace kamre {

QGroupBox* frmMain::buildCursor()
{
    auto* cursor = named(new QGroupBox(QStringLiteral("Cursor")), QStringLiteral("fraCursor"));
    auto* g = new QVBoxLayout(cursor);
    // A reference is measured at the scale it is drawn at: its channel's.
    combocursorselect = combo(QStringLiteral("combocursorselect"), {"CH1", "CH2", "REF1", "REF2"},
                              tr("Trace the voltage cursors measure"), tr("Cursor channel"));
    TabStrip3 = named(new QTabBar, QStringLiteral("TabStrip3"), tr("Which cursors are shown"),
                      tr("Cursor type"));
    TabStrip3->setExpanding(false);
    TabStrip3->setUsesScrollButtons(false);
    TabStrip3->setElideMode(Qt::ElideNone);
    // On the screen, above the graticule: the cursors' read-outs. They lie under the markers
    // that are dragged across them.
    lblC1 = placeOnScreen(QStringLiteral("lblC1"), QStringLiteral("C1: "), 320, 3, 99, 17);
    lblC2 = placeOnScreen(QStringLiteral("lblC2"), QStringLiteral("C2:"), 424, 3, 99, 17);
    centerfr =
        placeOnScreen(QStringLiteral("centerfr"), QStringLiteral("Delta Cursor:"), 536, 3, 155, 17);
    for (QLabel* l : {centerfr, lblC2, lblC1}) l->lower();
    auto* row = new QFormLayout;
    row->addRow(buddy(tr("Channel"), combocursorselect), combocursorselect);
    g->addLayout(row);
    g->addWidget(TabStrip3);

    connect(combocursorselect, &QComboBox::currentIndexChanged, this,
            [this] { combocursorselect_Click(); });
    connect(TabStrip3, &QTabBar::currentChanged, this, [this] { TabStrip3_Click(); });
    // A reference saved anew may come from the other channel.
    connect(&m_panel.refMath(), &RefMath::referenceChanged, this, [this] {
        if (combocursorselect->currentIndex() >= 2) combocursorselect_Click();
    });
    return cursor;
}

void frmMain::initCursorTabs()
{
    {
        const QSignalBlocker quiet(TabStrip3);
        for (const char* caption : {"Vertical", "Horizontal", "OFF"})
            TabStrip3->addTab(QString::fromLatin1(caption));
        TabStrip3->setCurrentIndex(panel::kCursorTabOff - 1); // no cursors at start
    }
    for (QLabel* l : {centerfr, lblC1, lblC2}) l->hide();
}

void frmMain::showCursorReadouts(bool visible)
{
    for (QLabel* l : {centerfr, lblC1, lblC2}) l->setVisible(visible);
}

void frmMain::colourCursors()
{
    for (QLabel* l : {lblC1, lblC2, centerfr}) setColors(l, st.colorcursor, std::nullopt);
}

void frmMain::applyCursorSetting(setup::SetupKey key)
{
    const PanelSettings& s = st.settings;
    if (key == setup::SetupKey::cursorselect)
        selectEntry(combocursorselect, s.cursorChannelIndex, [this] { combocursorselect_Click(); });
    else if (key == setup::SetupKey::TabStrip3)
        selectTab(TabStrip3, s.cursorTab - 1, [this] { TabStrip3_Click(); });
}

void frmMain::storeCursorSettings(PanelSettings& s) const
{
    // The set-up file knows the channels: a reference is kept as the channel it was taken from.
    s.cursorChannelIndex = combocursorselect->currentIndex() < 2 ? combocursorselect->currentIndex()
                                                                 : st.cursorChannel - 1;
    s.cursorTab = cursorTabNumber();
}

void frmMain::combocursorselect_Click()
{
    if (const auto ch = panel::cursorChannelFromText(combocursorselect->currentText()))
        st.cursorChannel = *ch;
    else if (const auto ref = traceFromName(combocursorselect->currentText()))
        st.cursorChannel =
            std::int16_t(m_panel.refMath().reference(*ref == TraceId::REF2 ? 2 : 1).channel);
    sliderupdate(); // ends with calccursors, a redraw and the measurement panel
}

// Tabs count from 1 here, so the first tab gives 1 and a strip with no current tab, index -1,
// gives 0.
int frmMain::cursorTabNumber() const
{
    return TabStrip3->currentIndex() + 1;
}

void frmMain::calccursors()
{
    panel::CalcCursorsInput in;
    in.cursorTab = cursorTabNumber();
    in.cursorChannel = st.cursorChannel;
    in.ch1 = {st.centerCodeCH1, st.pxPerCodeCH1, st.inputFactorCH1, st.pxPerMvCH1};
    in.ch2 = {st.centerCodeCH2, st.pxPerCodeCH2, st.inputFactorCH2, st.pxPerMvCH2};
    in.positions = {st.intcr1vpos, st.intcr2vpos, st.intcr1hpos, st.intcr2hpos};
    in.timeBaseText = timeDivText();
    if (const auto r = panel::calccursors(in)) {
        centerfr->setText(r->centerfr);
        lblC1->setText(r->lblC1);
        lblC2->setText(r->lblC2);
    }
    for (QLabel* l : {centerfr, lblC1, lblC2}) l->repaint();
}

// points: a whole number of screen points (16-bit).
QString frmMain::deltacursorhor(double points)
{
    return panel::deltacursorhor(toInt16Even(points), timeDivText());
}

} // namespace kamre
