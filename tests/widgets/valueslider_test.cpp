// ValueSlider: its label shows the value after every kind of change, the quiet ones included.
#include "widgets/ValueSlider.h"

#include <QSignalBlocker>
#include <QTest>
#include <gtest/gtest.h>

using kamre::ValueSlider;

namespace {

TEST(ValueSlider, TheLabelFollowsEveryChangeOfTheValue)
{
    ValueSlider slider;
    slider.setRange(0, 200);
    EXPECT_EQ(slider.valueLabel()->text(), "0");
    struct Step {
        const char* what;
        void (*change)(ValueSlider&);
        const char* shown;
    };
    const Step steps[] = {
        {"set", [](ValueSlider& s) { s.setValue(40); }, "40"},
        {"set with the signals blocked",
         [](ValueSlider& s) {
             const QSignalBlocker quiet(&s);
             s.setValue(123);
         },
         "123"},
        {"a key", [](ValueSlider& s) { QTest::keyClick(&s, Qt::Key_End); }, "200"},
        {"a range that holds the value no more", [](ValueSlider& s) { s.setRange(1, 9); }, "9"},
    };
    for (const Step& s : steps) {
        s.change(slider);
        EXPECT_EQ(slider.valueLabel()->text(), s.shown) << s.what;
    }
}

} // namespace
