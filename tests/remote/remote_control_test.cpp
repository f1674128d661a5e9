// The remote control's commands on the simulated instrument, without a window: answers, errors,
// changes that reach the wire as the model's calls send them, measurements and waveforms from
// the last complete data.
#include "RemoteSession.h"
#include "SimSession.h"
#include "TestHost.h"
#include "WireMark.h"
#include "frontpanel/FrontPanel.h"
#include "frontpanel/Session.h"
#include "remote/RemoteControl.h"
#include "setup/SetupFile.h"
#include "sim/SimInstrument.h"
#include "state/InstrumentState.h"
#include "state/ScopeState.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

using namespace kamre;
using kamre::remote::RemoteControl;
using kamre::test::TestHost;

namespace {

class RemoteCommands : public ::testing::Test, protected test::RemoteSession {
protected:
    RemoteCommands() : RemoteSession(test::quietInstrument()) { wire.set(*sim); }
    void ticks(int n) { run.ticks(n); }

    InstrumentState& st = run.st;
    sim::SimInstrument* sim = &run.sim;
    Session* session = &run.session;
    test::WireMark wire;
};

TEST_F(RemoteCommands, IdentityAndTheErrorQueue)
{
    EXPECT_EQ(ask("*IDN?"), "Orlix,KAMRE TLX2B,0,0/1.6");
    EXPECT_EQ(ask(":SYST:ERR?"), "0,\"No error\"");
    EXPECT_EQ(ask(":TIMebase:BOGUS 1"), "");
    EXPECT_EQ(ask("*ESR?"), "32"); // command error
    EXPECT_EQ(ask(":SYSTem:ERRor?"), "-113,\"Undefined header\"");
    EXPECT_EQ(ask(":TIM:SCAL 1"), ""); // 1 s/div: beyond the slowest time base
    EXPECT_EQ(ask(":SYST:ERR?;:SYST:ERR?"), "-222,\"Data out of range\"\n0,\"No error\"");
    // Each client has its own queue.
    EXPECT_EQ(ask(":NOPE", 2), "");
    EXPECT_EQ(ask(":SYST:ERR?", 1), "0,\"No error\"");
    EXPECT_EQ(ask(":SYST:ERR?", 2), "-113,\"Undefined header\"");
    EXPECT_EQ(ask("*OPC?;*TST?"), "1\n0");
    // There are two channels.
    EXPECT_EQ(ask(":CHAN3:SCAL?"), "");
    EXPECT_EQ(ask(":SYST:ERR?"), "-114,\"Header suffix out of range\"");
}

// Each setting takes the nearest step, reaches the settings the panel shows, and answers back.
struct SettingCase {
    const char* set;
    const char* query;
    const char* answer;
};
void PrintTo(const SettingCase& c, std::ostream* os)
{
    *os << c.set;
}

class RemoteSettings : public RemoteCommands, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(RemoteSettings, ASettingAnswersBack)
{
    const SettingCase& c = GetParam();
    EXPECT_EQ(ask(c.set), "");
    EXPECT_EQ(ask(":SYST:ERR?"), "0,\"No error\"") << c.set;
    EXPECT_EQ(ask(c.query), c.answer) << c.set;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RemoteSettings,
    ::testing::Values(SettingCase{":TIMebase:SCALe 5ns", ":TIM:SCAL?", "5.00000E-09"},
                      // 7 ns lies below the geometric middle of 5 and 10 ns (7.07 ns).
                      SettingCase{":TIM:SCAL 7e-9", ":TIM:SCAL?", "5.00000E-09"},
                      SettingCase{":TIM:SCAL 7.1ns", ":TIM:SCAL?", "1.00000E-08"},
                      SettingCase{":CHAN1:SCAL 20mV", ":CHANnel1:SCALe?", "2.00000E-02"},
                      SettingCase{":CHAN2:SCAL 1", ":CHAN2:SCAL?", "1.00000E+00"},
                      SettingCase{":CHAN2:DISP OFF", ":CHAN2:DISP?", "0"},
                      SettingCase{":CHAN1:INV ON", ":CHAN1:INV?", "1"},
                      SettingCase{":CHAN1:INP TRIG", ":CHAN1:INP?", "TRIG"},
                      SettingCase{":TRIG:SOUR TRIG2;SLOP NEG", ":TRIG:SLOP?", "NEG"},
                      SettingCase{":TRIGger:SOURce trig2", ":TRIG:SOUR?", "TRIG2"},
                      SettingCase{":TRIG:HYST 40", ":TRIG:HYST?", "40"},
                      SettingCase{":TRIG:TIME 0.3", ":TRIG:TIME?", "3.00000E-01"},
                      SettingCase{":CHAN1:DEL 2.5ns", ":CHAN1:DEL?", "2.50000E-09"},
                      SettingCase{":TIM:POS 40ns", ":TIMebase:POSition?", "4.00000E-08"},
                      SettingCase{":CHAN2:POS -1.5", ":CHAN2:POS?", "-1.50000E+00"},
                      // The level moves in the wheel's steps of 4 codes of 1 mV: 0.1 V is one,
                      // 103 mV goes to the nearest, 104 mV.
                      SettingCase{":TRIG:LEV 0.1", ":TRIG:LEV?", "1.00000E-01"},
                      SettingCase{":TRIG:LEV 103mV", ":TRIG:LEV?", "1.04000E-01"}),
    [](const ::testing::TestParamInfo<SettingCase>& i) {
        std::string n;
        for (const char* p = i.param.set; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
        return n + std::to_string(i.index);
    });

TEST_F(RemoteCommands, AChangeSendsWhatTheModelsCallSends)
{
    remote->handleLine(1, ":STOP");
    wire.set(*sim);
    ask(":CHAN1:SCAL 20mV");
    const auto byRemote = wire.packets(*sim);
    ASSERT_EQ(byRemote.size(), 1u);
    EXPECT_EQ(byRemote[0][1], 9); // the gain, at once
    EXPECT_EQ(st.settings.channel(1).vdivText, "20mV");

    session->panel().setVdiv(1, QStringLiteral("0.2V"));
    wire.set(*sim);
    session->panel().setVdiv(1, QStringLiteral("20mV"));
    EXPECT_EQ(wire.packets(*sim), byRemote);
}

TEST_F(RemoteCommands, MeasurementsAndWaveformsFromTheLastCompleteSweep)
{
    // Nothing complete yet: no waveform, and the measurements cannot be measured.
    EXPECT_EQ(ask(":WAV:DATA?"), "");
    EXPECT_EQ(ask(":SYST:ERR?"), "-221,\"Settings conflict\"");
    EXPECT_EQ(ask(":MEAS:FREQ? CHAN1"), "9.91E+37");

    ask(":TIM:SCAL 100ns");
    ticks(30);
    ASSERT_TRUE(st.dataValidCH1);
    // CH1 carries the simulator's 10 MHz sine of 1 V peak to peak.
    const double f = std::stod(ask(":MEASure:FREQuency? CHANnel1"));
    EXPECT_NEAR(f, 10e6, 0.2e6);
    EXPECT_NEAR(std::stod(ask(":MEAS:VPP? CHAN1")), 1.0, 0.05);
    EXPECT_NEAR(std::stod(ask(":MEAS:PER? CHAN1")), 1e-7, 0.02e-7);

    ask(":WAV:SOUR CHAN1;FORM WORD");
    const QByteArray block = remote->handleLine(1, ":WAV:DATA?");
    ASSERT_TRUE(block.startsWith("#41280")) << block.left(8).toStdString();
    ASSERT_EQ(block.size(), 6 + 1280 + 1);
    for (int i = 0; i < RemoteControl::kWavePoints; ++i)
        ASSERT_EQ(qFromLittleEndian<std::int16_t>(block.constData() + 6 + 2 * i),
                  st.samplesCH1[std::size_t(i + 1)])
            << i;
    ask(":WAV:FORM ASC");
    const std::string ascii = ask(":WAV:DATA?");
    EXPECT_EQ(std::count(ascii.begin(), ascii.end(), ','), RemoteControl::kWavePoints - 1);
    EXPECT_EQ(ask(":WAV:POIN?"), "640");
    EXPECT_EQ(ask(":SYST:ERR?"), "0,\"No error\"");
}

TEST_F(RemoteCommands, TheSetUpAsABlockBothWays)
{
    const QByteArray block = remote->handleLine(1, ":SYST:SET?");
    ASSERT_TRUE(block.startsWith('#'));
    const int digits = block[1] - '0';
    const QByteArray text = block.mid(2 + digits, block.mid(2, digits).toInt());
    // The file's 48 keys, "chkmeasanno" with no slot ticked: 47 lines, every one whole.
    const setup::SetupLines lines = setup::splitSetupLines(text);
    EXPECT_EQ(lines.badLine, 0);
    EXPECT_EQ(lines.lines.size(), 47u);
    EXPECT_TRUE(text.contains("seltimediv\t 11 \r\n")) << text.toStdString(); // 20ns/div

    // The same text with another time base, sent back: read as a file is.
    QByteArray changed = text;
    changed.replace("seltimediv\t 11 ", "seltimediv\t 7 ");
    const QByteArray line = ":SYST:SET #" +
                            QByteArray::number(QByteArray::number(changed.size()).size()) +
                            QByteArray::number(changed.size()) + changed;
    EXPECT_EQ(remote->handleLine(1, line), "");
    EXPECT_EQ(ask(":SYST:ERR?"), "0,\"No error\"");
    EXPECT_EQ(st.settings.timeBaseText, "500ns/div");
    // A line without a TAB stops the reading there, with an error instead of a message box.
    const QByteArray bad = "ch1vdiv\t 5 \r\nbad\r\n"; // 18 bytes
    EXPECT_EQ(remote->handleLine(1, ":SYST:SET #218" + bad), "");
    EXPECT_EQ(st.settings.channel(1).vdivText, "20mV");
    EXPECT_EQ(ask(":SYST:ERR?"), "-200,\"Execution error\"");
    EXPECT_TRUE(host.messages().empty()) << host.messageTexts().join("|").toStdString();
}

TEST_F(RemoteCommands, AllMeasurementsInOneLine)
{
    const std::string all = ask(":MEAS:ALL? CHAN2");
    EXPECT_EQ(std::count(all.begin(), all.end(), '='), 14) << all;
    EXPECT_EQ(all.rfind("VMAX=9.91E+37,VMIN=", 0), 0u) << all; // nothing analysed yet
    EXPECT_NE(all.find(",DUTYCYCLE=9.91E+37"), std::string::npos) << all;
}

TEST_F(RemoteCommands, SingleStopsAfterOneSweepAndOpcWaitsForIt)
{
    std::vector<std::pair<int, QByteArray>> later;
    QObject::connect(remote.get(), &RemoteControl::deferredAnswer,
                     [&later](int client, const QByteArray& b) { later.emplace_back(client, b); });
    ask(":STOP;:TIM:SCAL 100ns");
    ticks(2);
    // The answer of *OPC? and what follows it wait for the sweeps; other clients do not.
    EXPECT_EQ(ask(":SINGle;*OPC?;*IDN?"), "");
    EXPECT_EQ(ask(":SYST:ERR?"), ""); // queued behind the waiting *OPC?
    EXPECT_EQ(ask("*IDN?", 2), "Orlix,KAMRE TLX2B,0,0/1.6");
    EXPECT_TRUE(later.empty());
    for (int i = 0; i < 40 && later.empty(); ++i) ticks(1);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].first, 1);
    EXPECT_EQ(later[0].second, "1\nOrlix,KAMRE TLX2B,0,0/1.6\n0,\"No error\"\n");
    EXPECT_TRUE(st.dataValidCH1 && st.dataValidCH2);
    EXPECT_EQ(st.scopeState, scopestate::stoped);
    // Nothing waits now: *OPC? answers at once, and acquisition stays stopped.
    EXPECT_EQ(ask("*OPC?"), "1");
    wire.set(*sim);
    ticks(5);
    EXPECT_TRUE(wire.packets(*sim).empty());

    // A STOP ends a SINGLE that is still waiting.
    sim->faults.noTrigger = true;
    later.clear();
    EXPECT_EQ(ask(":SING;*OPC?"), "");
    ticks(5);
    EXPECT_TRUE(later.empty());
    EXPECT_EQ(ask(":STOP", 2), "");
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].second, "1\n");
}

TEST_F(RemoteCommands, LevelAndPositionGoWhereTheWheelPutsThem)
{
    ask(":STOP;:TRIG:LEV 0.1");
    // 0.1 V at 1 mV per code: 100 codes above 2048, the wheel at 537.
    EXPECT_EQ(st.trigLevel, 2148);
    EXPECT_EQ(st.trigpos1, 2148);
    EXPECT_EQ(st.trigWheelPos, 537);
    EXPECT_EQ(ask(":TRIG:LEV 2.1"), ""); // beyond 4096 codes
    EXPECT_EQ(ask(":SYST:ERR?"), "-222,\"Data out of range\"");
    EXPECT_EQ(ask(":TRIG:LEV -2.1"), "");
    EXPECT_EQ(ask(":SYST:ERR?"), "-222,\"Data out of range\"");
    ask(":CHAN1:POS 2");
    EXPECT_EQ(st.ch1textTop, 768);
    EXPECT_EQ(st.gndRowCH1, 128); // two divisions above the centre row 256
}

TEST_F(RemoteCommands, RunStopAndTheStatus)
{
    ticks(3);
    EXPECT_EQ(ask(":ACQ:STAT?"), "\"Running\"");
    ask(":STOP");
    ticks(1);
    EXPECT_EQ(st.scopeState, scopestate::stoped);
    EXPECT_EQ(ask(":ACQuire:STATe?"), "\"Stopped\"");
    ask(":RUN");
    EXPECT_EQ(st.scopeState, scopestate::startscope);
}

} // namespace

// A client that asks for a result again before a new one is there waits for the next analysis,
// or for the next tick when none comes; other queries and other clients are answered at once.
TEST_F(RemoteCommands, AResultAskedAgainBeforeNewsWaitsForTheNextAnalysisOrTick)
{
    std::vector<std::pair<int, QByteArray>> later;
    QObject::connect(remote.get(), &RemoteControl::deferredAnswer,
                     [&later](int client, const QByteArray& b) { later.emplace_back(client, b); });
    ask(":TIM:SCAL 100ns");
    ticks(30);
    ASSERT_TRUE(st.dataValidCH1);
    ask(":STOP");
    ticks(2);
    const std::string first = ask(":MEAS:FREQ? CHAN1");
    EXPECT_NEAR(std::stod(first), 10e6, 0.2e6);
    // Another kind, the other channel and another client are news to whoever asks.
    EXPECT_NE(ask(":MEAS:PER? CHAN1;:MEAS:FREQ? CHAN2"), "");
    EXPECT_EQ(ask(":MEAS:FREQ? CHAN1", 2), first);
    // The same again: kept back, and what follows it waits behind it, in order.
    EXPECT_EQ(ask(":MEAS:FREQ? CHAN1;*IDN?"), "");
    EXPECT_EQ(ask(":SYST:ERR?"), "");
    EXPECT_TRUE(later.empty());
    ticks(1); // stopped: no analysis, so the tick answers with the result as it stands
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].first, 1);
    EXPECT_EQ(later[0].second.toStdString(),
              first + "\nOrlix,KAMRE TLX2B,0,0/1.6\n0,\"No error\"\n");

    // Running, the query kept back is answered as well.
    later.clear();
    ask(":RUN");
    EXPECT_NE(ask(":MEAS:ALL? CHAN1"), "");
    EXPECT_EQ(ask(":MEAS:ALL? CHAN1"), "");
    for (int i = 0; i < 40 && later.empty(); ++i) ticks(1);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_TRUE(later[0].second.startsWith("VMAX=")) << later[0].second.toStdString();
}

// *RST gives every setting of the set-up file the value a fresh start without a file gives it.
TEST_F(RemoteCommands, ResetGivesTheValuesOfAFreshStart)
{
    FrontPanel& panel = session->panel();
    const QByteArray fresh = panel.setupText();
    ask(":TIM:SCAL 1us;:CHAN1:SCAL 50mV;:CHAN2:INV ON;:CHAN2:DISP OFF;:CHAN1:INP TRIG");
    ask(":TRIG:SOUR TRIG2;:TRIG:SLOP NEG;:TRIG:HYST 30;:TRIG:TIME 2;:TIM:POS 5ns;:CHAN1:POS 1.5");
    // What only a set-up file or the window's boxes change.
    PanelSettings& s = st.settings;
    s.annotated = {false, true, false};
    s.measurement = {3, 4, 5};
    s.displayMeasurements = s.persistence = s.dots = true;
    s.grid = false;
    st.snapshotinvert = 1;
    st.snapshotdialog = 1;
    st.snapshotpath = QStringLiteral("/somewhere/else/");
    st.traceWidth = 3;
    st.persisttime = 7;
    st.colorch1 = 0x123456;
    ASSERT_NE(panel.setupText(), fresh);
    ask(":ACQ:AVER ON;:ACQ:AVER:COUN 64");
    ask("*RST");
    EXPECT_EQ(ask(":SYST:ERR?"), "0,\"No error\"");
    // The program's own averaging is off again; its count stays the user's choice.
    EXPECT_EQ(ask(":ACQ:AVER?"), "0");
    const QList<QByteArray> want = fresh.split('\n'), got = panel.setupText().split('\n');
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i)
        EXPECT_EQ(i < got.size() ? got[i].toStdString() : "",
                  i < want.size() ? want[i].toStdString() : "")
            << "line " << i;
}
