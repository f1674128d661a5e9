// The position wheel and its tab strips.
#include "panel/Wheel.h"

#include "panel/TimeBase.h"
#include "util/Rounding.h"

#include <algorithm>
#include <limits>

namespace kamre::panel {

namespace {

// Decides what the shared position wheel controls and which tabs stand beside it. A tab key
// selects the wheel's range and the value it starts from, and wheel movements are turned back into
// cursor positions or into flags for the caller. Tab changes are returned as ordered edit lists,
// which applyTabEdits carries out on a list with positions counted from 1. The cursor mode ties
// the two sides together: 1 and 2 are the rows of C1 and C2, 3 and 4 their columns, and 5 and 6
// are set for the other tabs while a cursor type is chosen.
struct KeyName {
    TabKey key;
    const char* text;
    const char* caption;
};

// Read in both directions, from key to text and from text to key, so texts must stay unique. Other
// has no row, which makes keyName return nullptr for it.
constexpr KeyName kKeys[] = {
    {TabKey::CH1, "CH1", "CH1 Position"},     {TabKey::CH2, "CH2", "CH2 Position"},
    {TabKey::TRIG, "TRIG", "Trig. Position"}, {TabKey::HPOS, "HPOS", "Hor. Position"},
    {TabKey::C1, "C1", "Cursor 1"},           {TabKey::C2, "C2", "Cursor 2"},
};

const KeyName* keyName(TabKey key)
{
    for (const auto& k : kKeys)
        if (k.key == key) return &k;
    return nullptr;
}

bool isCursorKey(QStringView key)
{
    return key == QLatin1String("C1") || key == QLatin1String("C2");
}

} // namespace

TabKey tabKeyFromText(QStringView key)
{
    for (const auto& k : kKeys)
        if (key == QLatin1String(k.text)) return k.key;
    return TabKey::Other;
}

QString tabKeyText(TabKey key)
{
    const KeyName* k = keyName(key);
    return k ? QString::fromLatin1(k->text) : QString();
}

std::int32_t hposSlideStep(double ptsPerSecond)
{
    // Points per picosecond; 64 divided by it is the picoseconds per division. At 3.2e9 points per
    // second that is 64 / 0.0032 = 20000, which gives step 64.
    const double perPs = 1e-12 * ptsPerSecond;
    // A rate that is not positive counts as the slowest time base and gets the coarsest step.
    // Rounding first keeps a result near 100 from slipping under the limit: 100 ps per division
    // gives 8, not 4.
    const std::int32_t n =
        perPs > 0.0 ? toInt32Even(64.0 / perPs) : std::numeric_limits<std::int32_t>::max();
    if (n < 100) return 4;
    if (n < 1000) return 8;
    if (n < 10000) return 16;
    if (n < 100000) return 64;
    return 256;
}

std::optional<WheelRange> wheelrange(TabKey key, double ptsPerSecond)
{
    switch (key) {
    case TabKey::CH1:
    case TabKey::CH2:
    case TabKey::C1:
    case TabKey::C2:
        return WheelRange{0, 1024, 4};
    case TabKey::TRIG:
        return WheelRange{0, 1024, 1};
    case TabKey::HPOS:
        return WheelRange{-32768, 32767, hposSlideStep(ptsPerSecond)};
    case TabKey::Other:
        break;
    }
    return std::nullopt;
}

std::int32_t limitToRange(std::int64_t value, const WheelRange& range)
{
    // The value is still 64 bits wide here, so the cast below cannot lose anything once both
    // limits are applied.
    if (value > range.max) value = range.max;
    if (value < range.min) value = range.min;
    return static_cast<std::int32_t>(value);
}

TabInfo positionTab(TabKey key)
{
    const KeyName* k = keyName(key);
    if (!k) return {};
    return {QString::fromLatin1(k->caption), QString::fromLatin1(k->text)};
}

TabList basePositionTabs()
{
    return {positionTab(TabKey::CH1), positionTab(TabKey::CH2), positionTab(TabKey::TRIG)};
}

int findtab(const TabList& tabs, QStringView key)
{
    // Positions count from 1, so callers can test for a hit with > 0 and must subtract 1 to index
    // the list.
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].key == key) return static_cast<int>(i) + 1;
    return -1;
}

void applyTabEdits(TabList& tabs, const TabEdits& edits)
{
    // Each position refers to the list as the edits before it left it, so the size is read anew
    // every time and the order of the edits matters.
    for (const auto& e : edits) {
        const auto size = static_cast<int>(tabs.size());
        if (e.kind == TabEdit::Insert) {
            // An insert outside the list moves to the nearest end, where size + 1 appends; a
            // remove outside the list is ignored.
            const int pos = std::clamp(e.position, 1, size + 1);
            tabs.insert(tabs.begin() + (pos - 1), e.tab);
        } else if (e.position >= 1 && e.position <= size) {
            tabs.erase(tabs.begin() + (e.position - 1));
        }
    }
}

TabEdits timeBaseTabEdits(const TabList& tabs, bool pointSweep)
{
    const int hpos = findtab(tabs, u"HPOS");
    if (pointSweep) {
        if (hpos > 0) return {{TabEdit::Remove, hpos, {}}};
        return {};
    }
    if (hpos > 0) return {};
    // Position 4 follows the three base tabs, so with C1 and C2 already present the new tab goes
    // in front of them. A shorter list gets it at the end.
    const int pos = std::min(4, static_cast<int>(tabs.size()) + 1);
    return {{TabEdit::Insert, pos, positionTab(TabKey::HPOS)}};
}

CursorTypeClick cursorTypeClick(int cursorTab, const TabList& tabs, QStringView selectedKey)
{
    CursorTypeClick r;
    if (cursorTab == kCursorTabVertical || cursorTab == kCursorTabHorizontal) {
        const bool vertical = cursorTab == kCursorTabVertical;
        const int n = static_cast<int>(tabs.size());
        // Without cursor tabs there are three tabs, or four with "HPOS"; with them there are five
        // or six. The second insert uses n + 2 because the first has already lengthened the list.
        if (n < 5) {
            r.edits.push_back({TabEdit::Insert, n + 1, positionTab(TabKey::C1)});
            r.edits.push_back({TabEdit::Insert, n + 2, positionTab(TabKey::C2)});
        }
        std::int16_t mode = vertical ? 1 : 3;
        if (isCursorKey(selectedKey)) {
            if (selectedKey == QLatin1String("C2")) mode = vertical ? 2 : 4;
        } else {
            // Neither cursor is selected, so C1 becomes the selected tab, which fits the mode for
            // C1 set above.
            r.selectKey = QStringLiteral("C1");
        }
        r.cursorMode = mode;
        r.runCalccursors = true;
        r.readoutsVisible = true;
    } else if (cursorTab == kCursorTabOff) {
        r.cursorMode = 0;
        TabList after = tabs;
        // Goes from back to front so that a removal does not shift the positions still to be
        // tested. The key test spares "HPOS" at position 4: with six tabs, 6 and 5 are removed and
        // 4 stays.
        for (int pos : {6, 5, 4}) {
            if (pos <= static_cast<int>(after.size()) && isCursorKey(after[pos - 1].key)) {
                const TabEdits one{{TabEdit::Remove, pos, {}}};
                applyTabEdits(after, one);
                r.edits.push_back(one.front());
            }
        }
        r.readoutsVisible = false;
    }
    return r;
}

PositionTabClick positionTabClick(TabKey key, int cursorTab, std::int16_t cursorMode,
                                  const WheelSources& s)
{
    PositionTabClick r;
    r.cursorMode = cursorMode;
    // Provisional values for tabs that are not cursors; the C1 and C2 cases below replace them.
    // With cursors off the caller's mode is kept.
    if (cursorTab == kCursorTabVertical) r.cursorMode = 5;
    if (cursorTab == kCursorTabHorizontal) r.cursorMode = 6;
    r.range = wheelrange(key, s.ptsPerSecond);
    // The fallback only gives the limit below something to work with: Other is the key without a
    // range, and it sets no value either.
    const WheelRange range = r.range.value_or(WheelRange{-32768, 32767, 1});
    std::optional<std::int64_t> v;
    switch (key) {
    case TabKey::CH1:
        v = s.ch1textTop;
        break;
    case TabKey::CH2:
        v = s.ch2textTop;
        break;
    case TabKey::TRIG:
        v = s.trigWheelPos;
        break;
    case TabKey::HPOS:
        // With neither box ticked v stays empty and the wheel does not move, yet setDelayChanged
        // is still set.
        if (auto w = hposTabWheelValue(s.slenps1, s.slenps2, s.psofsetch1, s.psofsetch2)) v = *w;
        r.setDelayChanged = true;
        break;
    case TabKey::C1:
    case TabKey::C2: {
        const bool one = key == TabKey::C1;
        if (cursorTab == kCursorTabVertical) r.cursorMode = one ? 1 : 2;
        if (cursorTab == kCursorTabHorizontal) r.cursorMode = one ? 3 : 4;
        // The mode must belong to this very cursor. Otherwise, as with cursors off and mode 0, no
        // value is set and the wheel stays.
        if (r.cursorMode == (one ? 1 : 2))
            v = wheelFromCursorRow(one ? s.intcr1vpos : s.intcr2vpos);
        else if (r.cursorMode == (one ? 3 : 4))
            v = one ? s.intcr1hpos : s.intcr2hpos;
        break;
    }
    case TabKey::Other:
        break;
    }
    if (v) r.wheelValue = limitToRange(*v, range);
    return r;
}

std::int32_t wheelFromCursorRow(std::int16_t row)
{
    // Rows count downwards and the wheel upwards, two units per row: row 0 gives 1024 and row 256
    // gives 512.
    return (512 - static_cast<std::int32_t>(row)) * 2;
}

std::int16_t cursorRowFromWheel(std::int32_t v)
{
    // Halves go to even, so 511, 512 and 513 all give row 256.
    return toInt16Even((1024.0 - static_cast<double>(v)) / 2.0);
}

CursorPositions cursorFromWheel(CursorPositions c, TabKey key, std::int16_t cursorMode,
                                std::int32_t v)
{
    // Wheel positions above 640 all put the cursor on column 640. The lower bound is that of
    // int16, so the cast cannot wrap.
    const std::int16_t column = static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 640));
    // Key and mode must name the same cursor; any other pairing returns the positions unchanged.
    if (key == TabKey::C1) {
        if (cursorMode == 1) c.intcr1vpos = cursorRowFromWheel(v);
        if (cursorMode == 3) c.intcr1hpos = column;
    } else if (key == TabKey::C2) {
        if (cursorMode == 2) c.intcr2vpos = cursorRowFromWheel(v);
        if (cursorMode == 4) c.intcr2hpos = column;
    }
    return c;
}

WheelEventActions wheelSlide(TabKey key)
{
    WheelEventActions a;
    a.showTrigLine = key == TabKey::TRIG;
    return a;
}

WheelEventActions wheelChange(TabKey key, bool trigDragging, bool acqRunning)
{
    WheelEventActions a;
    if (key == TabKey::TRIG) {
        a.showTrigLine = true;
        // While the trigger marker is being dragged the change is not raised, even if acquisition
        // runs.
        a.raiseChanges = !trigDragging && acqRunning;
    } else if (key == TabKey::HPOS) {
        a.hposFinal = true;
        a.raiseChanges = acqRunning;
    }
    return a;
}

} // namespace kamre::panel
