// ThumbWheel driven through synthetic mouse events: drags, limits, buttons, arrow clicks,
// writes of Value, the order of Slide and Change, layout and rib counts, stored settings and
// the painted face.
#include "widgets/ThumbWheel.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using kamre::PropertyStore;
using kamre::ThumbWheel;

namespace {

// Sets up a shown, parentless ThumbWheel of 300 by 20 pixels for each test and checks three things
// that move separately: Value, the position of the inner scroll bar and the phase of the ribs.
// SetUp calls build, and tests that loop over cases call it again so that no state passes from one
// case to the next. Input goes through mouse, which press, move, release and clickArrow share.
// Slide and Change append Value and phase to log as they are raised, so a test can check their
// order as well as their number. A new wheel has Value 50 but scroll position 0, so tests that
// need the two to agree call syncAt first, after setting the range.
class ThumbWheelTest : public ::testing::Test {
protected:
    void SetUp() override { build(PropertyStore{}); }

    // Replaces the wheel, so it can be called many times in one test. It finds the new wheel's
    // parts again and empties the log; pointers or signal spies taken from the earlier wheel must
    // not be used after it.
    void build(const PropertyStore& stored)
    {
        wheel = std::make_unique<ThumbWheel>(stored);
        wheel->resize(300, 20);
        wheel->show();
        // The parts are found by object name, so renaming either child in ThumbWheel makes the two
        // assertions below fail.
        face = wheel->findChild<QWidget*>(QStringLiteral("Slider"));
        scroller = wheel->findChild<QScrollBar*>(QStringLiteral("Scroller"));
        ASSERT_NE(face, nullptr);
        ASSERT_NE(scroller, nullptr);
        log.clear();
        // The wheel is also the context object of the connection, so both handlers go away with it
        // and a later build does not log twice.
        QObject::connect(wheel.get(), &ThumbWheel::Change, wheel.get(), [this] {
            log.push_back("Change " + std::to_string(wheel->Value()) + " " +
                          std::to_string(wheel->wheelPhase()));
        });
        QObject::connect(wheel.get(), &ThumbWheel::Slide, wheel.get(), [this] {
            log.push_back("Slide " + std::to_string(wheel->Value()) + " " +
                          std::to_string(wheel->wheelPhase()));
        });
    }

    // Delivers one event straight to the target and returns once it has been handled, so a test
    // can check the result on the next line without running an event loop. Since nothing looks up
    // the widget under the pointer, x may lie outside the target, as a real drag may with the
    // mouse grabbed.
    void mouse(QWidget* target, QEvent::Type type, qreal x, Qt::MouseButton button,
               Qt::MouseButtons buttons)
    {
        const QPointF pos(x, target->height() / 2.0);
        QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }
    void press(qreal x, Qt::MouseButton b = Qt::LeftButton)
    {
        mouse(face, QEvent::MouseButtonPress, x, b, b);
    }
    // A move has no button of its own; held says which buttons are down during it, which lets a
    // test hold two at once.
    void move(qreal x, Qt::MouseButtons held = Qt::LeftButton)
    {
        mouse(face, QEvent::MouseMove, x, Qt::NoButton, held);
    }
    void release(qreal x, Qt::MouseButton b = Qt::LeftButton)
    {
        // Qt reports the buttons still down after the event, so a release passes none, while a
        // press includes its own button.
        mouse(face, QEvent::MouseButtonRelease, x, b, Qt::NoButton);
    }

    // Clicks the scroll bar's arrow button (add = the right one) in the part left visible
    // beside the face.
    void clickArrow(bool add)
    {
        // The option is filled by hand because QScrollBar's initStyleOption is protected. initFrom
        // copies just the general widget state; the style needs the range, position and steps
        // below to lay out the bar's parts.
        QStyleOptionSlider opt;
        opt.initFrom(scroller);
        opt.subControls = QStyle::SC_All;
        opt.orientation = Qt::Horizontal;
        opt.state |= QStyle::State_Horizontal;
        opt.minimum = scroller->minimum();
        opt.maximum = scroller->maximum();
        opt.sliderPosition = scroller->sliderPosition();
        opt.sliderValue = scroller->value();
        opt.singleStep = scroller->singleStep();
        opt.pageStep = scroller->pageStep();
        const QRect arrow = scroller->style()->subControlRect(
            QStyle::CC_ScrollBar, &opt,
            add ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine, scroller);
        ASSERT_TRUE(arrow.isValid());
        const QPoint c = arrow.center();
        // The face covers all but 16 pixels at each end. An arrow centred further in could not be
        // clicked by a user, so a style that puts it there fails here.
        ASSERT_TRUE(c.x() < 16 || c.x() >= scroller->width() - 16) << "arrow under the face";
        mouse(scroller, QEvent::MouseButtonPress, c.x(), Qt::LeftButton, Qt::LeftButton);
        // The step is taken on the press. The release ends the press before the scroll bar's
        // auto-repeat can add more steps.
        mouse(scroller, QEvent::MouseButtonRelease, c.x(), Qt::LeftButton, Qt::NoButton);
    }

    // Value and scroll position together, with no events left over from getting there.
    void syncAt(int value)
    {
        wheel->setValue(value);
        ASSERT_EQ(wheel->Value(), value);
        ASSERT_EQ(scroller->value(), value);
        log.clear();
    }

    std::unique_ptr<ThumbWheel> wheel;
    // Owned by the wheel as its child, as is scroller; build sets both again.
    QWidget* face = nullptr;
    QScrollBar* scroller = nullptr;
    std::vector<std::string> log;
};

} // namespace

// Rib period 12 throughout (TrackWidth 8, TrackDistance 4); the phase starts at 0.
TEST_F(ThumbWheelTest, DragTurnsTheWheel)
{
    struct Case {
        const char* name;
        int min, max, slideStep, start;
        Qt::MouseButton pressed;
        Qt::MouseButtons held;
        std::vector<double> xs;          // press at the first, then a move to each of the others
        std::vector<int> values, phases; // after each move
        // Slide is counted once for each move that alters Value, not for each move. From 98 with
        // Max 100, five moves give 99, 100, 100, 100, 100 and so 2 slides, while the phase still
        // goes on to 5.
        int slides, changesAtRelease;
    };
    const Qt::MouseButton L = Qt::LeftButton;
    // The expected phases follow (phase + pixels + 12) % 12 with C++'s signed remainder: 10 + 5 +
    // 12 = 27 gives 3, and 2 - 5 + 12 = 9. Only one period is added, so a move of -100 gives -88 %
    // 12 = -4, a negative phase. In the half-pixel case 1.0 to 2.5 counts as 2 and 2.5 to 3.0 as
    // 1, so Value rises by 3 in all.
    const Case cases[] = {
        {"five single pixels",
         0,
         100,
         1,
         50,
         L,
         L,
         {100, 101, 102, 103, 104, 105},
         {51, 52, 53, 54, 55},
         {1, 2, 3, 4, 5},
         5,
         1},
        {"one move of five", 0, 100, 1, 50, L, L, {100, 105}, {55}, {5}, 1, 1},
        {"beyond Max",
         0,
         100,
         1,
         98,
         L,
         L,
         {100, 101, 102, 103, 104, 105},
         {99, 100, 100, 100, 100},
         {1, 2, 3, 4, 5},
         2,
         1},
        {"below Min", 0, 100, 1, 2, L, L, {100, 97, 94}, {0, 0}, {9, 6}, 1, 1},
        {"right button",
         0,
         100,
         1,
         50,
         Qt::RightButton,
         Qt::RightButton,
         {100, 105, 110},
         {50, 50},
         {0, 0},
         0,
         0},
        {"left and right held",
         0,
         100,
         1,
         50,
         L,
         Qt::LeftButton | Qt::RightButton,
         {100, 105, 110},
         {50, 50},
         {0, 0},
         0,
         0},
        {"slide step 4", 0, 1024, 4, 100, L, L, {100, 103}, {112}, {3}, 1, 1},
        {"back to the start", 0, 100, 1, 50, L, L, {100, 103, 100}, {53, 50}, {3, 0}, 2, 0},
        {"half pixels", 0, 100, 1, 50, L, L, {1.0, 2.5, 3.0}, {52, 53}, {2, 3}, 2, 1},
        {"phase 10 then +5", 0, 100, 1, 50, L, L, {100, 110, 115}, {60, 65}, {10, 3}, 2, 1},
        {"phase 2 then -5", 0, 100, 1, 50, L, L, {100, 102, 97}, {52, 47}, {2, 9}, 2, 1},
        {"more than a period left", -32768, 32767, 256, 0, L, L, {100, 0}, {-25600}, {-4}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(PropertyStore{});
        // The range comes before syncAt because a start value outside the default 0 to 100 would
        // be limited.
        wheel->setMin(c.min);
        wheel->setMax(c.max);
        wheel->setSlideStep(c.slideStep);
        syncAt(c.start);
        ASSERT_EQ(wheel->wheelPhase(), 0);
        // The spies are made after syncAt, whose own Change would otherwise be counted.
        QSignalSpy slides(wheel.get(), &ThumbWheel::Slide);
        QSignalSpy changes(wheel.get(), &ThumbWheel::Change);

        press(c.xs[0], c.pressed);
        // True for the right button too: the press starts a drag, but its moves turn nothing
        // unless the left button alone is held.
        EXPECT_TRUE(wheel->dragging());
        for (std::size_t i = 1; i < c.xs.size(); ++i) {
            move(c.xs[i], c.held);
            EXPECT_EQ(wheel->Value(), c.values[i - 1]) << "move " << i;
            EXPECT_EQ(wheel->wheelPhase(), c.phases[i - 1]) << "move " << i;
        }
        EXPECT_EQ(slides.count(), c.slides);
        EXPECT_EQ(changes.count(), 0) << "no Change during the drag";
        EXPECT_EQ(scroller->value(), c.start) << "the scroll position waits for the release";

        release(c.xs.back(), c.pressed);
        EXPECT_FALSE(wheel->dragging());
        // Change compares Value with the scroll position at the release. A drag from 50 to 53 and
        // back to 50 raises two Slides but no Change.
        EXPECT_EQ(changes.count(), c.changesAtRelease);
        EXPECT_EQ(slides.count(), c.slides);
        EXPECT_EQ(wheel->Value(), c.values.back());
        EXPECT_EQ(scroller->value(), c.values.back());
    }
}

// A held left button is not enough for a move to count: the wheel needs a press on its face first,
// and the release ends that.
TEST_F(ThumbWheelTest, MovesOutsideAPressAreIgnored)
{
    syncAt(50);
    move(120); // left button held, but the press was not on the face
    EXPECT_EQ(wheel->Value(), 50);
    EXPECT_EQ(wheel->wheelPhase(), 0);

    press(100);
    move(102);
    release(102);
    log.clear();
    move(110); // after the release
    EXPECT_EQ(wheel->Value(), 52);
    EXPECT_EQ(wheel->wheelPhase(), 2);
    EXPECT_TRUE(log.empty());
}

// valueAt gives the Value a move to x would lead to, limits included. With step 4 and a press at
// 50, x 53 gives 100 + 3 * 4 = 112 and x 45 gives 100 - 20 = 80; x 500 would give 1900 and is held
// at 1024.
TEST_F(ThumbWheelTest, ValueAtPredictsTheNextMove)
{
    wheel->setSlideStep(4);
    wheel->setMax(1024);
    syncAt(100);
    press(50);
    const struct {
        qreal x;
        int value;
    } cases[] = {{50, 100}, {53, 112}, {45, 80}, {500, 1024}, {-100, 0}};
    for (const auto& c : cases) EXPECT_EQ(wheel->valueAt(c.x), c.value) << c.x;
    EXPECT_EQ(wheel->Value(), 100) << "valueAt changes nothing";
    move(53);
    EXPECT_EQ(wheel->Value(), 112);
}

// A click first moves the scroll position; Value then follows it, and the face turns by the change
// in Value. When the position is already at its limit nothing moves, so even a new wheel with
// Value 50 keeps it on a left click. Clicks raise Change but not Slide.
TEST_F(ThumbWheelTest, ArrowButtons)
{
    struct Case {
        const char* name;
        PropertyStore stored;
        int syncTo; // -1: leave the scroll position where creation put it
        bool add;
        int value, phase, position, changes;
    };
    PropertyStore value20;
    value20.set("Value", 20);
    PropertyStore range10to20;
    range10to20.set("Min", 10);
    range10to20.set("Max", 20);
    range10to20.set("Value", 15);
    const Case cases[] = {
        {"right", {}, 55, true, 56, 1, 56, 1},
        {"left", {}, 55, false, 54, 11, 54, 1}, // -1 + 12
        {"right at Max", {}, 100, true, 100, 0, 100, 0},
        {"left at Min", {}, 0, false, 0, 0, 0, 0},
        // A new wheel holds Value 50 with its scroll position still at 0: the first click
        // brings Value to the position and turns the face by the difference.
        {"right on a new wheel", {}, -1, true, 1, -1, 1, 1},              // 0 - 49 + 12 = -37 -> -1
        {"left on a new wheel", {}, -1, false, 50, 0, 0, 0},              // position already at Min
        {"right after reading Value 20", value20, -1, true, 1, -7, 1, 1}, // -19 + 12
        // The stored range forced the position to 10 without running the change handling.
        {"right after reading range 10..20", range10to20, -1, true, 11, 8, 11, 1}, // -4 + 12
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.stored);
        if (c.syncTo >= 0) syncAt(c.syncTo);
        QSignalSpy changes(wheel.get(), &ThumbWheel::Change);
        QSignalSpy slides(wheel.get(), &ThumbWheel::Slide);
        clickArrow(c.add);
        EXPECT_EQ(wheel->Value(), c.value);
        EXPECT_EQ(wheel->wheelPhase(), c.phase);
        EXPECT_EQ(scroller->value(), c.position);
        EXPECT_EQ(changes.count(), c.changes);
        EXPECT_EQ(slides.count(), 0);
    }
}

// The arrow keys step the wheel exactly as its arrow buttons do.
TEST_F(ThumbWheelTest, ArrowKeysStepAsTheArrowButtons)
{
    // Up steps the same way as Right and Down as Left, though the bar is horizontal. The last two
    // rows check that a key at a limit raises no Change.
    const struct {
        Qt::Key key;
        int syncTo, value, changes;
    } cases[] = {{Qt::Key_Right, 55, 56, 1},   {Qt::Key_Up, 55, 56, 1},
                 {Qt::Key_Left, 55, 54, 1},    {Qt::Key_Down, 55, 54, 1},
                 {Qt::Key_Right, 100, 100, 0}, {Qt::Key_Left, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString() + " at " +
                     std::to_string(c.syncTo));
        build({});
        syncAt(c.syncTo);
        EXPECT_EQ(wheel->focusPolicy(), Qt::StrongFocus);
        QSignalSpy changes(wheel.get(), &ThumbWheel::Change);
        // The key goes to the wheel itself, not to its scroll bar, since the wheel is what takes
        // the focus.
        QTest::keyClick(wheel.get(), c.key);
        EXPECT_EQ(wheel->Value(), c.value);
        EXPECT_EQ(changes.count(), c.changes);
    }
}

TEST_F(ThumbWheelTest, MouseWheelOverTheArrowsDoesNotStep)
{
    syncAt(50);
    // x 8 is inside the left arrow zone, which the face does not cover. The angle of 120 below is
    // one notch of a common mouse wheel, enough to step an ordinary QScrollBar.
    const QPointF pos(8, 10);
    QWheelEvent event(pos, scroller->mapToGlobal(pos), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(scroller, &event);
    EXPECT_EQ(scroller->value(), 50);
    EXPECT_EQ(wheel->Value(), 50);
    EXPECT_TRUE(log.empty());
}

// Change and valueChanged answer different questions: Change is raised when the scroll position
// moves, valueChanged when Value does. A new wheel shows them apart. Writing 0 alters Value from
// 50 but leaves the position at 0, so there is just a notification; writing 50 moves the position
// alone, so there is just a Change.
TEST_F(ThumbWheelTest, WritingValue)
{
    struct Case {
        const char* name;
        int syncTo; // -1: a new wheel, Value 50 with the scroll position at 0
        int written;
        int value, position, changes, notifications;
    };
    const Case cases[] = {
        {"equal to the scroll position", 55, 55, 55, 55, 0, 0},
        {"different", 55, 70, 70, 70, 1, 1},
        {"new wheel, equal to the scroll position", -1, 0, 0, 0, 0, 1},
        {"new wheel, equal to Value", -1, 50, 50, 50, 1, 0},
        {"above Max is limited", 55, 150, 100, 100, 1, 1},
        {"below Min is limited", 55, -5, 0, 0, 1, 1},
        {"above Max, position already there", 100, 150, 100, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(PropertyStore{});
        if (c.syncTo >= 0) syncAt(c.syncTo);
        QSignalSpy changes(wheel.get(), &ThumbWheel::Change);
        QSignalSpy slides(wheel.get(), &ThumbWheel::Slide);
        QSignalSpy notifications(wheel.get(), &ThumbWheel::valueChanged);
        wheel->setValue(c.written);
        EXPECT_EQ(wheel->Value(), c.value);
        EXPECT_EQ(scroller->value(), c.position);
        EXPECT_EQ(changes.count(), c.changes);
        EXPECT_EQ(slides.count(), 0);
        EXPECT_EQ(notifications.count(), c.notifications);
        EXPECT_EQ(wheel->wheelPhase(), 0) << "a write never turns the face";
    }
}

TEST_F(ThumbWheelTest, OrderOfSlideAndChange)
{
    // Each entry: event, Value and phase when it was raised.
    wheel->setValue(50); // new wheel: the scroll position moves from 0 to 50
    press(100);
    move(101);
    move(102);
    release(102);
    // Value and position are both 52 after the release, so this click turns the face by one pixel,
    // from phase 2 to 3.
    clickArrow(true);
    wheel->setValue(60);
    wheel->setValue(60); // already there: nothing
    press(10, Qt::RightButton);
    move(30, Qt::RightButton);
    release(30, Qt::RightButton);
    press(100);
    move(101);
    move(100);
    release(100); // Value back at the scroll position: no Change
    const std::vector<std::string> expected = {
        "Change 50 0", "Slide 51 1",  "Slide 52 2", "Change 52 2",
        "Change 53 3", "Change 60 3", "Slide 61 4", "Slide 60 3",
    };
    EXPECT_EQ(log, expected);
}

TEST_F(ThumbWheelTest, ValueNotificationPrecedesTheEvent)
{
    std::vector<std::string> order;
    QObject::connect(wheel.get(), &ThumbWheel::valueChanged, wheel.get(),
                     [&order](int v) { order.push_back("value " + std::to_string(v)); });
    QObject::connect(wheel.get(), &ThumbWheel::Slide, wheel.get(),
                     [&order] { order.push_back("Slide"); });
    QObject::connect(wheel.get(), &ThumbWheel::Change, wheel.get(),
                     [&order] { order.push_back("Change"); });
    syncAt(50);
    // syncAt clears log but not this list, and its setValue has already raised Change.
    order.clear();
    press(100);
    move(101);
    // The release adds Change with no "value" entry before it, because Value reached 51 during the
    // move.
    release(101);
    clickArrow(true);
    const std::vector<std::string> expected = {"value 51", "Slide", "Change", "value 52", "Change"};
    EXPECT_EQ(order, expected);
}

// Writes keep TrackWidth at 4 or more and TrackDistance at 0 or more, and each lays the ribs out
// again. With P as width plus distance, the count is the wheel's full width divided by P, rounded,
// plus 2: 300 / 12 = 25 gives 27, and 300 / 14 = 21.4 gives 23.
TEST_F(ThumbWheelTest, TrackSizeLimitsRedoTheLayout)
{
    struct Case {
        const char* name;
        int trackWidth, trackDistance; // written in this order
        int storedWidth, storedDistance, ribs;
    };
    const Case cases[] = {
        {"TrackWidth 2", 2, 4, 4, 4, 40}, // P 8: 37.5 -> 38
        {"TrackWidth 3", 3, 4, 4, 4, 40},
        {"TrackWidth 5", 5, 4, 5, 4, 35}, // P 9: 33.3 -> 33
        {"TrackDistance -3", 8, -3, 8, 0, 40},
        {"TrackDistance -1", 8, -1, 8, 0, 40},
        {"TrackDistance 0", 8, 0, 8, 0, 40},
        {"TrackDistance 6", 8, 6, 8, 6, 23},    // P 14: 21.4 -> 21
        {"main window ribs", 12, 4, 12, 4, 21}, // P 16: 18.75 -> 19
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(PropertyStore{});
        ASSERT_EQ(wheel->ribCount(), 27);
        wheel->setTrackWidth(c.trackWidth);
        wheel->setTrackDistance(c.trackDistance);
        EXPECT_EQ(wheel->TrackWidth(), c.storedWidth);
        EXPECT_EQ(wheel->TrackDistance(), c.storedDistance);
        EXPECT_EQ(wheel->ribCount(), c.ribs);
    }
}

// One wheel goes through all the rows, so each sets its track width before the resize. The counts
// use the same rule of rounding and adding 2, with halves going to the even number: 294 / 12 =
// 24.5 gives 24 and so 26 ribs.
TEST_F(ThumbWheelTest, LayoutOnResize)
{
    const struct {
        int width, height, trackWidth;
        int ribs, finalHeight;
    } cases[] = {
        {300, 20, 8, 27, 20},  {294, 20, 8, 26, 20},  // P 12: 25, 24.5 -> 24
        {300, 20, 12, 21, 20}, {294, 20, 12, 20, 20}, // P 16: 18.75 -> 19, 18.375 -> 18
        {40, 60, 8, 5, 40}, // taller than wide: the height becomes the width; 3.33 -> 3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        wheel->setTrackWidth(c.trackWidth);
        wheel->resize(c.width, c.height);
        EXPECT_EQ(wheel->width(), c.width);
        EXPECT_EQ(wheel->height(), c.finalHeight);
        EXPECT_EQ(wheel->ribCount(), c.ribs);
        EXPECT_EQ(scroller->geometry(), QRect(0, 0, c.width, c.finalHeight));
        EXPECT_EQ(face->geometry(), QRect(16, 0, c.width - 32, c.finalHeight));
    }
}

// Reading keeps track sizes and slide step as stored, even those a write would limit, but holds
// Min and Max to 16 bits by saturation: 70000 becomes 32767. Writing back leaves out whatever
// equals its default, and the expected keys are in alphabetical order.
TEST_F(ThumbWheelTest, StoredSettings)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> stored;
        int min, max, value, trackDistance, trackWidth, slideStep;
        std::vector<std::string> written; // keys written back
    };
    const Case cases[] = {
        {"empty store", {}, 0, 100, 50, 4, 8, 1, {}},
        {"main window's wheel",
         {{"Max", 32767}, {"Value", 0}, {"TrackWidth", 12}},
         0,
         32767,
         0,
         4,
         12,
         1,
         {"Max", "TrackWidth", "Value"}},
        {"no write rules on reading",
         {{"TrackWidth", 2}, {"TrackDistance", -3}, {"SlideStep", -2}},
         0,
         100,
         50,
         -3,
         2,
         -2,
         {"SlideStep", "TrackDistance", "TrackWidth"}},
        {"every key",
         {{"Min", -32768},
          {"Max", 32767},
          {"Value", 7},
          {"TrackDistance", 2},
          {"TrackWidth", 6},
          {"SlideStep", 256}},
         -32768,
         32767,
         7,
         2,
         6,
         256,
         {"Max", "Min", "SlideStep", "TrackDistance", "TrackWidth", "Value"}},
        {"defaults written out are dropped",
         {{"Min", 0}, {"Max", 100}, {"Value", 50}},
         0,
         100,
         50,
         4,
         8,
         1,
         {}},
        {"16-bit range",
         {{"Min", -70000}, {"Max", 70000}},
         -32768,
         32767,
         50,
         4,
         8,
         1,
         {"Max", "Min"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropertyStore store;
        for (const auto& [key, v] : c.stored) store.set(key, v);
        build(store);
        EXPECT_EQ(wheel->Min(), c.min);
        EXPECT_EQ(wheel->Max(), c.max);
        EXPECT_EQ(wheel->Value(), c.value);
        EXPECT_EQ(wheel->TrackDistance(), c.trackDistance);
        EXPECT_EQ(wheel->TrackWidth(), c.trackWidth);
        EXPECT_EQ(wheel->SlideStep(), c.slideStep);
        EXPECT_EQ(wheel->wheelPhase(), 0);

        PropertyStore out;
        wheel->writeProperties(out);
        EXPECT_EQ(out.keys(), c.written);
        // Property names and store keys are the same words, so each key can be looked up on the
        // wheel through the Qt property system.
        for (const auto& key : c.written)
            EXPECT_EQ(out.read(key, 0), wheel->property(key.c_str()).toInt()) << key;
    }
}

// The position starts at 40, below the new Min of 50, so the range pushes it to 50. Value is taken
// from the store as 55, leaving the two apart until a later click or write brings them together.
TEST_F(ThumbWheelTest, ReadingTheStoreRaisesNoEvents)
{
    syncAt(40);
    QSignalSpy changes(wheel.get(), &ThumbWheel::Change);
    PropertyStore store;
    store.set("Min", 50);
    store.set("Max", 60);
    store.set("Value", 55);
    wheel->readProperties(store);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(wheel->Value(), 55);
    EXPECT_EQ(scroller->value(), 50) << "only as far as the new range forces it";
    EXPECT_TRUE(log.empty());
}

TEST_F(ThumbWheelTest, PropertyWrites)
{
    // Through the Qt property system, as a form designer or a script would.
    const struct {
        const char* name;
        int written, readBack;
    } cases[] = {{"Max", 40000, 32767}, {"Min", -40000, -32768},  {"Max", 1024, 1024},
                 {"Min", -5, -5},       {"SlideStep", -3, -3},    {"SlideStep", 64, 64},
                 {"TrackWidth", 1, 4},  {"TrackDistance", -9, 0}, {"Value", 3, 3}};
    // The rows build on each other on one wheel. The final Value of 3 is accepted because Max is
    // 1024 and Min is -5 by then.
    for (const auto& c : cases) {
        ASSERT_TRUE(wheel->setProperty(c.name, c.written)) << c.name;
        EXPECT_EQ(wheel->property(c.name).toInt(), c.readBack) << c.name << " " << c.written;
    }
}

TEST_F(ThumbWheelTest, NamesTooltipsAndSize)
{
    // The object names are for code; screen readers say what each part is.
    const struct {
        QWidget* w;
        const char* name;
        const char* spoken;
    } parts[] = {{wheel.get(), "ThumbWheel", "Thumb wheel"},
                 {scroller, "Scroller", "Wheel step arrows"},
                 {face, "Slider", "Wheel ribs"}};
    for (const auto& p : parts) {
        EXPECT_EQ(p.w->objectName(), QString::fromLatin1(p.name));
        EXPECT_EQ(p.w->accessibleName(), QString::fromLatin1(p.spoken));
        EXPECT_FALSE(p.w->toolTip().isEmpty()) << p.name;
    }
    const QSize hint = wheel->sizeHint();
    EXPECT_GE(hint.height(), 7) << "room for the rails and a row of ribs";
    // A wheel taller than wide is cut down to its width on resize, so a taller hint could not be
    // met.
    EXPECT_LE(hint.height(), hint.width());
    EXPECT_GE(hint.width(), 32 + 12) << "the arrow zones and at least one rib period";
    EXPECT_LE(wheel->minimumSizeHint().width(), hint.width());
    EXPECT_LE(wheel->minimumSizeHint().height(), hint.height());
}

TEST_F(ThumbWheelTest, PaintsInThePaletteColours)
{
    // The colours all differ, so a part painted with the wrong palette role shows up as a
    // mismatch.
    const QColor face(10, 20, 30), shadow(40, 50, 60), light(70, 80, 90), dark(100, 110, 120),
        white(255, 255, 255);
    QPalette pal = wheel->palette();
    pal.setColor(QPalette::Button, face);
    pal.setColor(QPalette::Dark, shadow);    // button shadow
    pal.setColor(QPalette::Midlight, light); // 3-D light
    pal.setColor(QPalette::Shadow, dark);    // 3-D dark shadow
    wheel->setPalette(pal);

    const auto render = [this] {
        QImage image(wheel->size(), QImage::Format_RGB32);
        // Magenta is not among the palette colours set above, so a pixel the wheel leaves
        // unpainted fails the check.
        image.fill(Qt::magenta);
        wheel->render(&image);
        return image;
    };
    struct Pixel {
        int x, y;
        QColor colour;
    };
    const auto check = [](const QImage& image, const std::vector<Pixel>& pixels) {
        for (const Pixel& p : pixels)
            EXPECT_EQ(image.pixelColor(p.x, p.y).name(), p.colour.name())
                << "(" << p.x << ", " << p.y << ")";
    };

    // Phase 0: the face starts at x 16, so ribs start at 16, 28, 40, ... (rows 3 .. 16).
    check(render(), {{100, 0, shadow},
                     {100, 1, dark},
                     {100, 18, light},
                     {100, 19, white},
                     {28, 10, light},
                     {29, 10, white},
                     {34, 10, shadow},
                     {35, 10, dark},
                     {36, 10, face},
                     {39, 10, face},
                     {30, 3, white},
                     {34, 3, white},
                     {35, 3, dark},
                     {30, 16, shadow},
                     {28, 16, light},
                     {36, 2, face}});

    // Dragged 5 pixels right: ribs at 21, 33, 45, ...
    press(100);
    // The pixels below follow the ribs by 5. The rib from 21 now ends at 28 with its dark edge, 30
    // is in the gap, and the rib from 33 runs to 40. The rail at the top does not move.
    move(105);
    release(105);
    ASSERT_EQ(wheel->wheelPhase(), 5);
    check(render(), {{28, 10, dark},
                     {30, 10, face},
                     {33, 10, light},
                     {34, 10, white},
                     {35, 10, face},
                     {39, 10, shadow},
                     {40, 10, dark},
                     {100, 0, shadow}});
}
