// The main window's Adjust group: the position wheel and its tab strip, with the cursor type
// strip's share: which quantity the wheel moves, its range per tab, the tab set as the time base
// and the cursor type change, and which movements ask for the set-up to be re-sent. The
// decisions live in panel/Wheel.
#include "windows/frmMain.h"

#include "panel/Wheel.h"
#include "widgets/PropertyStore.h"
#include "widgets/ThumbWheel.h"
#include "windows/ControlFactory.h"
#include "windows/UserAction.h"

#include <QGroupBox>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

namespace kamre {

namespace {

// A tab's key is kept as its data.
QString tabKey(const QTabBar* strip, int index)
{
    return strip->tabData(index).toString();
}

panel::TabList tabList(const QTabBar* strip)
{
    panel::TabList tabs;
    for (int i = 0; i < strip->count(); ++i) tabs.push_back({strip->tabText(i), tabKey(strip, i)});
    return tabs;
}

// Applies the edits without running the strip's click handling; the callers decide when it
// runs.
void applyTabEdits(QTabBar* strip, const panel::TabEdits& edits)
{
    const QSignalBlocker quiet(strip);
    for (const panel::TabEdit& e : edits) {
        if (e.kind == panel::TabEdit::Insert) {
            const int i = strip->insertTab(e.position - 1, e.tab.caption);
            strip->setTabData(i, e.tab.key);
        } else if (e.position >= 1 && e.position <= strip->count()) {
            strip->removeTab(e.position - 1);
        }
    }
}

// The width the strip needs for every position tab at once, as on a fast time base with cursors.
int widthOfAllPositionTabs(const QTabBar* strip)
{
    QTabBar probe;
    probe.setFont(strip->font());
    probe.setExpanding(strip->expanding());
    probe.setDrawBase(strip->drawBase());
    probe.setElideMode(strip->elideMode());
    using panel::TabKey;
    for (TabKey k : {TabKey::CH1, TabKey::CH2, TabKey::TRIG, TabKey::HPOS, TabKey::C1, TabKey::C2})
        probe.addTab(panel::positionTab(k).caption);
    return probe.sizeHint().width();
}

} // namespace

QGroupBox* frmMain::buildAdjust()
{
    auto* adjust = named(new QGroupBox(QStringLiteral("Adjust")), QStringLiteral("fraAdjust"));
    auto* g = new QVBoxLayout(adjust);
    TabStrip2 = named(new QTabBar, QStringLiteral("TabStrip2"), tr("What the wheel moves"),
                      tr("Wheel function"));
    TabStrip2->setExpanding(false);
    TabStrip2->setDrawBase(false);
    TabStrip2->setUsesScrollButtons(false);
    TabStrip2->setElideMode(Qt::ElideNone);
    // The strip is as wide as its largest tab set from the start, so that the window keeps its
    // width when the cursors add their tabs.
    TabStrip2->setMinimumWidth(widthOfAllPositionTabs(TabStrip2));
    // The panel's wheel as it was laid out: Max 32767, Value 0, ribs 12 pixels wide.
    PropertyStore stored;
    stored.set(ThumbWheel::keyMax, 32767);
    stored.set(ThumbWheel::keyValue, 0);
    stored.set(ThumbWheel::keyTrackWidth, 12);
    Slider1 = named(new ThumbWheel(stored), QStringLiteral("Slider1"),
                    tr("Position wheel: drag it or use its arrows"), tr("Position wheel"));
    g->addWidget(TabStrip2);
    g->addWidget(Slider1);

    connect(TabStrip2, &QTabBar::currentChanged, this, [this] { TabStrip2_Click(); });
    connect(Slider1, &ThumbWheel::Slide, this, [this] { Slider1_Scroll(); });
    connect(Slider1, &ThumbWheel::Change, this, [this] { Slider1_Change(); });
    return adjust;
}

void frmMain::initTabs()
{
    {
        const QSignalBlocker quiet(TabStrip2);
        for (const panel::TabInfo& t : panel::basePositionTabs()) {
            const int i = TabStrip2->addTab(t.caption);
            TabStrip2->setTabData(i, t.key);
        }
        TabStrip2->setCurrentIndex(0);
    }
    initCursorTabs();
}

void frmMain::selectPositionIndex(int index)
{
    TabStrip2->setCurrentIndex(index);
}

void frmMain::selectPositionTab(const QString& key)
{
    const int i = findtab(TabStrip2, key);
    if (i > 0) TabStrip2->setCurrentIndex(i - 1);
}

int frmMain::wheelValue() const
{
    return Slider1->Value();
}

void frmMain::setWheelValue(int value)
{
    Slider1->setValue(value);
}

void frmMain::showWheelValue(const QString& key, int value)
{
    if (positionKey() != key) return;
    const QSignalBlocker quiet(Slider1);
    Slider1->setValue(value);
}

frmMain::WheelRange frmMain::wheelRange() const
{
    return {Slider1->Min(), Slider1->Max()};
}

void frmMain::applyWheelSetting(setup::SetupKey key)
{
    if (key != setup::SetupKey::TabStrip2) return;
    if (const int i = findtab(TabStrip2, st.settings.positionTab); i > 0)
        selectTab(TabStrip2, i - 1, [this] { TabStrip2_Click(); });
}

void frmMain::storeWheelSettings(PanelSettings& s) const
{
    s.positionTab = positionKey();
}

int frmMain::findtab(const QTabBar* strip, const QString& key) const
{
    return strip ? panel::findtab(tabList(strip), key) : -1;
}

QString frmMain::positionKey() const
{
    const int i = TabStrip2->currentIndex();
    return i >= 0 ? tabKey(TabStrip2, i) : QString();
}

bool frmMain::syncHposTab()
{
    const QString before = positionKey();
    applyTabEdits(TabStrip2, panel::timeBaseTabEdits(tabList(TabStrip2), st.pointSweep));
    return positionKey() != before;
}

void frmMain::wheelrange()
{
    const auto r = panel::wheelrange(panel::tabKeyFromText(positionKey()), st.ptsPerSecond);
    if (!r) return;
    // A narrower range can push the wheel's position inside it. That is no movement of the
    // quantity: the selected tab's own value is written to the wheel next.
    const QSignalBlocker quiet(Slider1);
    Slider1->setMin(r->min);
    Slider1->setMax(r->max);
    Slider1->setSlideStep(r->step);
}

void frmMain::TabStrip2_Click()
{
    panel::WheelSources s;
    s.ch1textTop = st.ch1textTop;
    s.ch2textTop = st.ch2textTop;
    s.trigWheelPos = st.trigWheelPos;
    wheelDelaySources(s);
    s.intcr1vpos = st.intcr1vpos;
    s.intcr2vpos = st.intcr2vpos;
    s.intcr1hpos = st.intcr1hpos;
    s.intcr2hpos = st.intcr2hpos;
    s.ptsPerSecond = st.ptsPerSecond;
    const panel::PositionTabClick c = panel::positionTabClick(panel::tabKeyFromText(positionKey()),
                                                              cursorTabNumber(), st.cursorMode, s);
    st.cursorMode = c.cursorMode;
    wheelrange();
    if (c.setDelayChanged) st.delayChanged = true;
    // A different value raises the wheel's Change, which moves the quantity to it.
    if (c.wheelValue) Slider1->setValue(*c.wheelValue);
}

void frmMain::TabStrip3_Click()
{
    const panel::CursorTypeClick c =
        panel::cursorTypeClick(cursorTabNumber(), tabList(TabStrip2), positionKey());
    applyTabEdits(TabStrip2, c.edits);
    if (c.cursorMode) st.cursorMode = *c.cursorMode;
    if (c.selectKey) {
        const int i = findtab(TabStrip2, *c.selectKey);
        if (i > 0) {
            const QSignalBlocker quiet(TabStrip2); // its click handling runs below
            TabStrip2->setCurrentIndex(i - 1);
        }
    }
    if (c.runCalccursors) calccursors();
    if (c.readoutsVisible) showCursorReadouts(*c.readoutsVisible);
    TabStrip2_Click();
    draw(255); // the cursor lines appear or go at once
}

void frmMain::sliderupdate()
{
    const panel::TabKey key = panel::tabKeyFromText(positionKey());
    const int v = Slider1->Value();
    switch (key) {
    case panel::TabKey::CH1:
        st.ch1textTop = v;
        ch1posupdate();
        break;
    case panel::TabKey::CH2:
        st.ch2textTop = v;
        ch2posupdate();
        break;
    case panel::TabKey::TRIG:
        st.trigWheelPos = v;
        triglevelupdate();
        break;
    case panel::TabKey::HPOS:
        hposWheel(false);
        break;
    case panel::TabKey::C1:
    case panel::TabKey::C2: {
        const panel::CursorPositions c = panel::cursorFromWheel(
            {st.intcr1vpos, st.intcr2vpos, st.intcr1hpos, st.intcr2hpos}, key, st.cursorMode, v);
        st.intcr1vpos = c.intcr1vpos;
        st.intcr2vpos = c.intcr2vpos;
        st.intcr1hpos = c.intcr1hpos;
        st.intcr2hpos = c.intcr2hpos;
        break;
    }
    case panel::TabKey::Other:
        break;
    }
    calccursors();
    draw(255);
    showmeasurement();
}

void frmMain::Slider1_Scroll()
{
    sliderupdate();
    if (panel::wheelSlide(panel::tabKeyFromText(positionKey())).showTrigLine) {
        st.showTrigLine = true;
        st.trigLineMs = 1000;
    }
}

void frmMain::Slider1_Change()
{
    sliderupdate();
    const panel::TabKey key = panel::tabKeyFromText(positionKey());
    const panel::WheelEventActions a = panel::wheelChange(key, trigDragging, st.acqRunning);
    if (a.showTrigLine) {
        st.showTrigLine = true;
        st.trigLineMs = 1000;
    }
    if (a.hposFinal) {
        hposWheel(true); // captions, delayChanged and, while running, the re-send
    } else if (a.raiseChanges) {
        raiseChanges(Changes::ClearDataWaitQuiet);
    }
}

} // namespace kamre
