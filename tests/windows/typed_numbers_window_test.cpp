// Numbers typed into the boxes whose values end in 16- or 32-bit fields, against what a hostile
// user types: each box's reading and limits as the instrument receives them or the screen
// shows them, never a wrapped value.
#include "MainWindowFixture.h"

#include "windows/frmSettings.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

using namespace kamre;
using kamre::test::MainWindowFixture;

namespace {

const QString kNines = QString(10'000, QLatin1Char('9'));
const QString kMinusNines = QLatin1Char('-') + kNines;

class TypedNumbers : public MainWindowFixture {
protected:
    // A new window whose first set-up goes out with the boxes as `prepare` leaves them; the
    // packets of that set-up.
    std::vector<std::array<std::uint8_t, 8>> setUpSentWith(const std::function<void()>& prepare)
    {
        w.reset();
        sim.reset();
        startUp();
        prepare();
        tick(); // RUN
        markWire();
        tick(); // the set-up
        return packetsSinceMark();
    }
    // Slots 1-4 of the packet of command, most significant first, as a 32-bit signed value;
    // slots 1-2 when two bytes.
    static std::optional<std::int64_t> sent(const std::vector<std::array<std::uint8_t, 8>>& packets,
                                            int command, int bytes)
    {
        for (const auto& p : packets) {
            if (p[1] != command) continue;
            std::uint32_t v = 0;
            for (int i = 0; i < bytes; ++i) v = (v << 8) | p[std::size_t(2 + i)];
            return bytes == 4 ? std::int64_t(std::int32_t(v)) : std::int64_t(v);
        }
        return std::nullopt;
    }
};

// The delays are read as their leading number, rounded and saturated to the 32 bits they are
// sent in (commands 30 and 35).
TEST_F(TypedNumbers, DelayBoxesSendTheLeadingNumberSaturatedTo32Bits)
{
    const struct {
        QString text;
        std::int64_t ps;
    } cases[] = {
        {"65536", 65536},
        {"-1", -1},
        {"99999", 99999},
        {"1e9", 1'000'000'000},
        {"1e300", 2147483647},
        {"nan", 0},
        {"0x10", 0},
        {"12abc", 12},
        {"", 0},
        {"-", 0},
        {kNines, 2147483647},
        {"-1e300", -2147483648LL},
        {kMinusNines, -2147483648LL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        const auto packets = setUpSentWith([&] {
            ui.psofsetch1->setText(c.text);
            ui.psofsetch2->setText(c.text);
        });
        EXPECT_EQ(sent(packets, 30, 4), c.ps);
        EXPECT_EQ(sent(packets, 35, 4), c.ps);
        EXPECT_EQ(st->tbOffsetCH1, c.ps);
        EXPECT_EQ(st->tbOffsetCH2, c.ps);
    }
}

// The trigger time-out: the leading number limited to 10..65535 (command 27, slots 1-2).
TEST_F(TypedNumbers, TriggerTimeOutIsLimitedTo10Through65535)
{
    const struct {
        QString text;
        std::int64_t ms;
    } cases[] = {
        {"65536", 65535}, {"-1", 10},     {"99999", 65535},  {"1e9", 65535}, {"1e300", 65535},
        {"nan", 10},      {"0x10", 10},   {"12abc", 12},     {"", 10},       {"-", 10},
        {kNines, 65535},  {"-1e300", 10}, {kMinusNines, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        const auto packets = setUpSentWith([&] { ui.trtout->setText(c.text); });
        EXPECT_EQ(sent(packets, 27, 2), c.ms);
    }
}

// The trigger position mark at 20ns/div (313 ps a step): 32 - ps / 313 with the text as a
// 32-bit number, on the screen's 32..672.
TEST_F(TypedNumbers, TriggerPositionMarkStaysOnTheScreen)
{
    const struct {
        QString text;
        int left;
    } cases[] = {
        {"65536", 32},   {"-1", 32},         {"99999", 32}, {"1e9", 32},
        {"1e300", 32},   {"nan", 32},        {"0x10", 32},  {"12abc", 32},
        {"", 32},        {"-", 32},          {kNines, 32},  {"-65536", 241}, // 32 + 209.38
        {"-99999", 351},                                                     // 32 + 319.49
        {"-1e300", 672}, {kMinusNines, 672},
    };
    startUp();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        ui.ltp2->move(500, ui.ltp2->y());
        ui.delaytrttdis->setText(c.text);
        w->delaytrttdis_LostFocus();
        EXPECT_EQ(ui.ltp2->x(), c.left);
    }
}

// The colour component boxes: a whole number is limited to 0..255 and the box shows what the
// slider took; any other text stays in the box, tinted, and the slider keeps its value.
TEST_F(TypedNumbers, ColourBoxesLimitWholeNumbersAndMarkTheRest)
{
    const std::optional<int> refused;
    const struct {
        QString text;
        std::optional<int> slider;
    } cases[] = {
        {"65536", 255},     {"-1", 0},        {"99999", 255},    {"1e9", refused},
        {"1e300", refused}, {"nan", refused}, {"0x10", refused}, {"12abc", refused},
        {"", refused},      {"-", refused},   {kNines, 255},     {kMinusNines, 0},
    };
    startUp();
    ui.mnuSettings->trigger();
    frmSettings* d = w->settingsDialog();
    ASSERT_NE(d, nullptr);
    const QColor normalBase = d->txtRGB[0]->palette().color(QPalette::Base);
    const QColor tint(255, 214, 214);
    ASSERT_NE(normalBase, tint);
    for (int k = 0; k < 3; ++k) {
        QLineEdit* box = d->txtRGB[std::size_t(k)];
        QSlider* slider = d->slRGB[std::size_t(k)];
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(k) + " " + c.text.left(20).toStdString());
            box->setText(QStringLiteral("92"));
            ASSERT_EQ(slider->value(), 92);
            box->setText(c.text);
            if (c.slider) {
                EXPECT_EQ(slider->value(), *c.slider);
                EXPECT_EQ(box->text(), QString::number(*c.slider));
                EXPECT_EQ(box->palette().color(QPalette::Base), normalBase);
                EXPECT_FALSE(box->toolTip().contains(QStringLiteral("not a whole number")));
            } else {
                EXPECT_EQ(slider->value(), 92);
                EXPECT_EQ(box->text(), c.text);
                EXPECT_EQ(box->palette().color(QPalette::Base), tint);
                EXPECT_TRUE(box->toolTip().contains(QStringLiteral("not a whole number")));
            }
        }
    }
}

} // namespace
