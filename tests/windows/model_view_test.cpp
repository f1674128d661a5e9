// The window as a view of the front-panel model: a change made through the model sends the same
// bytes as the same change made on the panel, and the panel shows it as if it had been made there.
#include "MainWindowFixture.h"
#include "widgets/ThumbWheel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <functional>
#include <map>
#include <ostream>

using namespace kamre;
using kamre::test::MainWindowControls;
using kamre::test::MainWindowFixture;
using Packet8 = std::array<std::uint8_t, 8>;

namespace {

struct ChangeCase {
    const char* name;
    std::function<void(const MainWindowControls&)> onThePanel;
    std::function<void(FrontPanel&)> throughTheModel;
};

// A failure names its case.
void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

const ChangeCase kChanges[] = {
    {"VoltsPerDivision", [](const MainWindowControls& ui) { ui.ch1vdiv->setCurrentText("20mV"); },
     [](FrontPanel& m) { m.setVdiv(1, QStringLiteral("20mV")); }},
    {"InputViaTrigger", [](const MainWindowControls& ui) { ui.inviatr2->setChecked(true); },
     [](FrontPanel& m) { m.setViaTrigger(2, true); }},
    {"TriggerSource", [](const MainWindowControls& ui) { ui.trigsource->setCurrentText("TRIG2"); },
     [](FrontPanel& m) { m.setTriggerSource(QStringLiteral("TRIG2")); }},
    {"TriggerEdge", [](const MainWindowControls& ui) { ui.trigeredge->setCurrentText("Negative"); },
     [](FrontPanel& m) { m.setTriggerEdge(QStringLiteral("Negative")); }},
    {"Hysteresis", [](const MainWindowControls& ui) { ui.shyst->setValue(40); },
     [](FrontPanel& m) { m.setHysteresis(40); }},
    {"TimeBase", [](const MainWindowControls& ui) { ui.seltimediv->setCurrentText("500ns/div"); },
     [](FrontPanel& m) { m.setTimeBase(QStringLiteral("500ns/div")); }},
    {"ChannelOff", [](const MainWindowControls& ui) { ui.ch2enable->setChecked(false); },
     [](FrontPanel& m) { m.setChannelEnabled(2, false); }},
    {"Invert", [](const MainWindowControls& ui) { ui.invert1->setChecked(true); },
     [](FrontPanel& m) { m.setInvert(1, true); }},
    {"FilterAverage", [](const MainWindowControls& ui) { ui.average->setChecked(true); },
     [](FrontPanel& m) { m.setFilterAverage(true); }},
    {"DelayAndTimeOut",
     [](const MainWindowControls& ui) {
         ui.psofsetch1->setText("2500");
         ui.trtout->setText("300");
     },
     [](FrontPanel& m) {
         m.setDelayText(1, QStringLiteral("2500"));
         m.setTriggerTimeout(QStringLiteral("300"));
     }},
};

// What the panel shows: every list's entry, box, text box, slider and caption by object name
// (the date, which follows the clock, left out).
std::map<QString, QString> shown(frmMain& w)
{
    std::map<QString, QString> v;
    for (auto* c : w.findChildren<QComboBox*>()) v[c->objectName()] = c->currentText();
    for (auto* c : w.findChildren<QCheckBox*>())
        v[c->objectName()] = c->isChecked() ? "checked" : "clear";
    for (auto* c : w.findChildren<QLineEdit*>()) v[c->objectName()] = c->text();
    for (auto* c : w.findChildren<QSlider*>()) v[c->objectName()] = QString::number(c->value());
    for (auto* c : w.findChildren<QLabel*>())
        if (!c->objectName().isEmpty() && c->objectName() != "lblDate")
            v[c->objectName()] = c->text() + (c->isHidden() ? " (hidden)" : "");
    return v;
}

class ModelView : public MainWindowFixture, public ::testing::WithParamInterface<ChangeCase> {
protected:
    struct Outcome {
        std::vector<Packet8> wire; // from the change through the next set-up
        std::map<QString, QString> view;
        PanelSettings settings;
    };
    Outcome run(const std::function<void()>& change)
    {
        startUp();
        for (int i = 0; i < 50 && st->scopeState != "scopech1f"; ++i) tick();
        EXPECT_EQ(st->scopeState, "scopech1f");
        markWire();
        change();
        ticks(3);
        return {packetsSinceMark(), shown(*w), st->settings};
    }
};

TEST_P(ModelView, AModelChangeSendsTheBytesOfThePanelsAndShowsOnIt)
{
    const ChangeCase& c = GetParam();
    const Outcome panel = run([&] { c.onThePanel(ui); });
    ASSERT_FALSE(panel.wire.empty());
    w.reset();
    session.reset();
    sim.reset(); // a fresh instrument, as for a program started anew
    const Outcome model = run([&] { c.throughTheModel(w->frontPanel()); });
    EXPECT_EQ(model.wire, panel.wire);
    for (const auto& [name, value] : panel.view) {
        const auto it = model.view.find(name);
        ASSERT_NE(it, model.view.end()) << name.toStdString();
        EXPECT_EQ(it->second.toStdString(), value.toStdString()) << name.toStdString();
    }
    for (int ch : {1, 2}) {
        EXPECT_EQ(model.settings.channel(ch).vdivText.toStdString(),
                  panel.settings.channel(ch).vdivText.toStdString());
        EXPECT_EQ(model.settings.channel(ch).enabled, panel.settings.channel(ch).enabled);
        EXPECT_EQ(model.settings.channel(ch).invert, panel.settings.channel(ch).invert);
        EXPECT_EQ(model.settings.channel(ch).viaTrigger, panel.settings.channel(ch).viaTrigger);
        EXPECT_EQ(model.settings.channel(ch).delayText.toStdString(),
                  panel.settings.channel(ch).delayText.toStdString());
    }
    EXPECT_EQ(model.settings.timeBaseText.toStdString(), panel.settings.timeBaseText.toStdString());
    EXPECT_EQ(model.settings.triggerSource.toStdString(),
              panel.settings.triggerSource.toStdString());
    EXPECT_EQ(model.settings.triggerEdge.toStdString(), panel.settings.triggerEdge.toStdString());
    EXPECT_EQ(model.settings.hysteresis, panel.settings.hysteresis);
    EXPECT_EQ(model.settings.triggerTimeout.toStdString(),
              panel.settings.triggerTimeout.toStdString());
    EXPECT_EQ(model.settings.filterAverage, panel.settings.filterAverage);
}

INSTANTIATE_TEST_SUITE_P(Changes, ModelView, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<ChangeCase>& i) {
                             return std::string(i.param.name);
                         });

} // namespace

namespace {

// The trigger position set through the model moves the mark at once, to where the panel's box
// puts it when it is left.
TEST_F(MainWindowFixture, ATriggerPositionFromTheModelMovesTheMark)
{
    startUp();
    ui.seltimediv->setCurrentText("5ns/div");
    ui.delaytrttdis->setText("-20000");
    const int before = ui.ltp2->x();
    w->delaytrttdis_LostFocus();
    const int typed = ui.ltp2->x();
    EXPECT_NE(typed, before);

    ui.delaytrttdis->setText("0");
    w->delaytrttdis_LostFocus();
    ASSERT_EQ(ui.ltp2->x(), before);
    w->frontPanel().setTriggerPositionText(QStringLiteral("-20000"));
    EXPECT_EQ(ui.delaytrttdis->text(), "-20000");
    EXPECT_EQ(ui.ltp2->x(), typed);
}

} // namespace

namespace {

// A level or a position set through the model shows on the wheel when the wheel is on its tab,
// without moving the quantity again (no second re-send), and on the screen's markers.
TEST_F(MainWindowFixture, ALevelAndAPositionFromTheModelShowOnTheWheel)
{
    startUp();
    ui.cmdstop->click();
    ui.TabStrip2->setCurrentIndex(2); // "Trig. Position"
    const int markerBefore = ui.trigertext->y();
    w->frontPanel().setTriggerWheelPosition(700);
    EXPECT_EQ(ui.Slider1->Value(), 700);
    EXPECT_EQ(st->trigLevel, 2800);
    EXPECT_TRUE(st->showTrigLine);
    EXPECT_LT(ui.trigertext->y(), markerBefore); // the "<TR" marker moved up

    ui.TabStrip2->setCurrentIndex(1); // "CH2 Position"
    const int ch2Before = ui.ch2text->y();
    w->frontPanel().setChannelPosition(2, 512 + 256); // two divisions up
    EXPECT_EQ(ui.Slider1->Value(), 768);
    const int byModel = ui.ch2text->y();
    EXPECT_LT(byModel, ch2Before);
    // The wheel puts the marker at the same place.
    ui.Slider1->setValue(512);
    ui.Slider1->setValue(768);
    EXPECT_EQ(ui.ch2text->y(), byModel);
}

} // namespace

namespace {

// A reset through the model (the remote *RST) clears what the window's boxes hold too, so that
// the next set-up written from the window has the start values.
TEST_F(MainWindowFixture, AResetClearsTheAnnotationBoxesAndTheDisplayBoxes)
{
    startUp();
    ui.chkMeasAnno[1]->setChecked(true);
    ui.persist->setChecked(true);
    ui.Check1->setChecked(true);
    w->frontPanel().resetSettings();
    for (QCheckBox* box : ui.chkMeasAnno)
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_FALSE(ui.persist->isChecked());
    EXPECT_FALSE(ui.Check1->isChecked());
    const QByteArray text = w->frontPanel().setupText();
    EXPECT_FALSE(text.contains("chkmeasanno")) << text.toStdString();
}

} // namespace
