// Faults of the instrument against what the program is doing: no crash, no USB call blocking
// longer than its time-out plus a quarter, a bounded number of messages, the user able to leave,
// and acquisition working again once the fault is gone (except where a failed write ends the
// program, after saving the user's set-up).
#include "MainWindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "windows/frmcalibration.h"
#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>

using namespace kamre;
using kamre::test::MainWindowFixture;
using kamre::test::ProgramEnded;

namespace {

constexpr int kIndex100ns = 9; // block acquisition
constexpr int kIndex500ns = 7; // point by point
const QString kRetryText =
    "No connection to Device, maybe it's not powered. Please check and click <Retry>!";

// Passes every call on and keeps the longest time a call took beyond what it may take: a read
// its read time-out plus a quarter, any other call a quarter of the write time-out.
class TimedTransport final : public Transport {
public:
    TimedTransport(sim::SimInstrument& inner, test::TestHost& host) : m_inner(inner), m_host(host)
    {}
    std::int64_t worstOverUs = 0; // longest time beyond the allowance, 0 when none
    std::int64_t longestUs = 0;

    UsbStatus getNumDevices(std::uint32_t* n) override
    {
        return timed(0, [&] { return m_inner.getNumDevices(n); });
    }
    UsbStatus getProductString(std::uint32_t d, void* b, std::uint32_t o) override
    {
        return timed(0, [&] { return m_inner.getProductString(d, b, o); });
    }
    UsbStatus open(std::uint32_t d, DeviceHandle* h) override
    {
        return timed(0, [&] { return m_inner.open(d, h); });
    }
    UsbStatus close(DeviceHandle h) override
    {
        return timed(0, [&] { return m_inner.close(h); });
    }
    UsbStatus read(DeviceHandle h, void* b, std::uint32_t n, std::uint32_t* got) override
    {
        return timed(m_inner.readTimeoutMs(), [&] { return m_inner.read(h, b, n, got); });
    }
    UsbStatus write(DeviceHandle h, const void* b, std::uint32_t n, std::uint32_t* wrote) override
    {
        return timed(0, [&] { return m_inner.write(h, b, n, wrote); });
    }
    UsbStatus setTimeouts(std::uint32_t r, std::uint32_t w) override
    {
        return timed(0, [&] { return m_inner.setTimeouts(r, w); });
    }
    UsbStatus flushBuffers(DeviceHandle h, bool t, bool r) override
    {
        return timed(0, [&] { return m_inner.flushBuffers(h, t, r); });
    }
    UsbStatus checkRxQueue(DeviceHandle h, std::uint32_t* n, std::uint32_t* s) override
    {
        return timed(0, [&] { return m_inner.checkRxQueue(h, n, s); });
    }
    UsbStatus setBaudRate(DeviceHandle h, std::uint32_t rate) override
    {
        return timed(0, [&] { return m_inner.setBaudRate(h, rate); });
    }

private:
    UsbStatus timed(std::uint32_t timeoutMs, const std::function<UsbStatus()>& call)
    {
        const std::int64_t start = m_host.monotonicUs();
        const UsbStatus s = call();
        const std::int64_t took = m_host.monotonicUs() - start;
        const std::int64_t allowed =
            std::int64_t(timeoutMs) * 1250 + std::int64_t(m_inner.writeTimeoutMs()) * 250;
        longestUs = std::max(longestUs, took);
        worstOverUs = std::max(worstOverUs, took - allowed);
        return s;
    }
    sim::SimInstrument& m_inner;
    test::TestHost& m_host;
};

struct Fault {
    const char* name;
    std::function<void(sim::SimFaults&)> set;
    bool endsProgram; // a failed write ends the program, as it must
};

struct Scenario {
    const char* name;
    bool atStartUp;
    int timeBase;
    bool triggerChange;
};

// clang-format off
const Fault kFaults[] = {
    {"no answer",      [](sim::SimFaults& f) { f.noAnswer = true; },                       false},
    {"wrong ack",      [](sim::SimFaults& f) { f.wrongAck = 0x15; },                       false},
    {"late and stale", [](sim::SimFaults& f) { f.replyDelayUs = 1500000;
                                               f.garbageBeforeReply = {0x06, 0x77}; },    false},
    {"short block",    [](sim::SimFaults& f) { f.blockBytes = 100; },                      false},
    {"garbage",        [](sim::SimFaults& f) { f.garbageBeforeReply = {0xAA, 0x55, 0x13}; }, false},
    {"unplugged",      [](sim::SimFaults& f) { f.failWrite = true; },                      true},
};
const Scenario kScenarios[] = {
    {"start-up",         true,  kIndex100ns, false},
    {"fast acquisition", false, kIndex100ns, false},
    {"slow sweep",       false, kIndex500ns, false},
    {"trigger change",   false, kIndex100ns, true},
};
// clang-format on

struct MatrixCase {
    const Fault* fault;
    const Scenario* scenario;
};

// A failure names its case.
void PrintTo(const MatrixCase& c, std::ostream* os)
{
    *os << c.scenario->name << " with " << c.fault->name;
}

std::vector<MatrixCase> allCases()
{
    std::vector<MatrixCase> cases;
    for (const Scenario& s : kScenarios)
        for (const Fault& f : kFaults) cases.push_back({&f, &s});
    return cases;
}

// A window on the simulated instrument behind a timing transport.
class FaultRig : public MainWindowFixture {
protected:
    void create()
    {
        config.noiseMv = 0.0;
        sim = std::make_unique<sim::SimInstrument>(host, config);
        timed = std::make_unique<TimedTransport>(*sim, host);
        st = std::make_unique<InstrumentState>();
        w.reset();
        session = std::make_unique<Session>(*st, *timed, host);
        w = std::make_unique<frmMain>(*session);
        ui = test::MainWindowControls::of(*w);
        w->setRunTimer(false);
    }
    bool acquiring() const
    {
        return (st->scopeState == "scope" || st->scopeState == "scopech1f" ||
                st->scopeState == "scopech2f") &&
               (st->dataValidCH1 || st->dataValidCH2);
    }
    // RUN and ticks until data come in again.
    bool recovers()
    {
        w->cmdstartsweep_Click();
        for (int i = 0; i < 40; ++i) {
            tick();
            if (acquiring()) return true;
        }
        return false;
    }
    std::unique_ptr<TimedTransport> timed;
};

class FaultMatrix : public FaultRig, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(FaultMatrix, SurvivesAndRecovers)
{
    const Fault& fault = *GetParam().fault;
    const Scenario& scenario = *GetParam().scenario;
    create();
    bool ended = false;
    std::size_t messages = 0;
    QString faultStatus;
    bool recovered = false;
    try {
        if (scenario.atStartUp) {
            fault.set(sim->faults);
            // The user answers Retry once the fault is gone; until then Cancel would end.
            host.onMessageBox = [&](const test::ShownMessage& m) {
                if (m.text == kRetryText) {
                    sim->faults = {};
                    host.queueAnswer(MsgResult::Retry);
                }
            };
            w->Form_Load();
            host.onMessageBox = nullptr;
            messages = host.messages().size();
            faultStatus = ui.textstatus->text();
            sim->faults = {}; // a fault the start-up did not meet goes now
            ui.seltimediv->setCurrentIndex(scenario.timeBase);
            recovered = recovers();
        } else {
            w->Form_Load();
            ui.ch2enable->setChecked(false);
            ui.seltimediv->setCurrentIndex(scenario.timeBase);
            for (int i = 0; i < 40 && !acquiring(); ++i) tick();
            ASSERT_TRUE(acquiring()) << st->scopeState.toStdString();
            host.clearMessages();
            fault.set(sim->faults);
            if (scenario.triggerChange) {
                // The handler is called as the list's signal would call it: a failed write ends
                // the program by an exception in the test host, which must not unwind through
                // Qt's signal machinery (the real program exits there).
                const QSignalBlocker quiet(ui.trigsource);
                ui.trigsource->setCurrentIndex(1);
                w->trigsource_Click();
            }
            for (int i = 0; i < 15; ++i) tick();
            messages = host.messages().size();
            faultStatus = ui.textstatus->text();
            for (int i = 0; i < 15; ++i) tick();
            EXPECT_EQ(host.messages().size(), messages) << "the messages are not repeated";
            sim->faults = {};
            recovered = recovers();
        }
    } catch (const ProgramEnded& e) {
        ended = true;
        EXPECT_NE(e.status, 0);
    }
    std::printf("| %-16s | %-14s | %2zu | %5.2f s | %-30s | %s |\n", scenario.name, fault.name,
                messages, double(timed->longestUs) / 1e6,
                ended ? "program ended" : qPrintable(faultStatus),
                ended ? "-" : (recovered ? "yes" : "NO"));

    EXPECT_LE(timed->worstOverUs, 0) << "a USB call blocked longer than its time-out + 25 %";
    EXPECT_LE(messages, 8u);
    if (fault.endsProgram) {
        EXPECT_TRUE(ended);
        // Once the start-up has finished, the user's set-up is saved before the end.
        if (!scenario.atStartUp) {
            EXPECT_TRUE(QFile::exists(QDir::fromNativeSeparators(st->autoSetupFile)));
        }
        return;
    }
    ASSERT_FALSE(ended);
    EXPECT_TRUE(recovered) << "acquisition did not come back once the fault was gone";
    // The user can always leave.
    w->closeApp();
    EXPECT_TRUE(w->closing());
    EXPECT_FALSE(sim->isOpen());
}

INSTANTIATE_TEST_SUITE_P(All, FaultMatrix, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<MatrixCase>& info) {
                             std::string n = std::string(info.param.scenario->name) + "_" +
                                             info.param.fault->name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

} // namespace

namespace {

// A hundred unplugs in the middle of acquisition, each at another moment of a fast or a slow
// acquisition: the program ends every time, and every time the user's set-up file is whole.
TEST_F(FaultRig, AHundredUnplugs)
{
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int run = 0; run < 100; ++run) {
        SCOPED_TRACE(run);
        host.clearMessages();
        create();
        w->Form_Load();
        const int vdiv = int(next(7));
        ui.ch1vdiv->setCurrentIndex(vdiv);
        // Every fifth run in a slow sweep (whose points take long on the virtual clock).
        ui.seltimediv->setCurrentIndex(run % 5 == 0 ? kIndex500ns : kIndex100ns);
        const std::uint32_t unplugAtTick = 1 + next(4);
        const int unplugAtEvent = int(next(100)); // within a slow sweep's first points
        bool ended = false;
        try {
            for (std::uint32_t t = 0; t < 20; ++t) {
                if (t == unplugAtTick) {
                    const int start = host.processEventsCalls();
                    host.onProcessEvents = [&, start] {
                        if (host.processEventsCalls() - start == unplugAtEvent)
                            sim->faults.failWrite = true;
                    };
                }
                if (t == unplugAtTick + 1) sim->faults.failWrite = true;
                tick();
            }
        } catch (const ProgramEnded&) {
            ended = true;
        }
        host.onProcessEvents = nullptr;
        ASSERT_TRUE(ended);
        QFile f(QDir::fromNativeSeparators(st->autoSetupFile));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        EXPECT_TRUE(text.startsWith("intcr1vpos\t"));
        EXPECT_TRUE(text.endsWith("snapshotinvert\t 0 \r\n")) << "the last key, whole";
        EXPECT_TRUE(text.contains("ch1vdiv\t " + QByteArray::number(vdiv) + " \r\n"));
        w.reset();
    }
}

} // namespace

namespace {

// The calibration window's transfers and a linearity run against the same faults.
enum class CalScenario { Read, Write, Linearity };

struct CalCase {
    const Fault* fault;
    CalScenario scenario;
    const char* name;
};

void PrintTo(const CalCase& c, std::ostream* os)
{
    *os << c.name << " with " << c.fault->name;
}

std::vector<CalCase> calCases()
{
    std::vector<CalCase> cases;
    for (const Fault& f : kFaults) {
        cases.push_back({&f, CalScenario::Read, "calibration read"});
        cases.push_back({&f, CalScenario::Write, "calibration write"});
        cases.push_back({&f, CalScenario::Linearity, "linearity run"});
    }
    return cases;
}

class CalibrationFaultsP : public FaultRig, public ::testing::WithParamInterface<CalCase> {
protected:
    frmcalibration* cal = nullptr;
};

TEST_P(CalibrationFaultsP, SurvivesAndRecovers)
{
    const Fault& fault = *GetParam().fault;
    const CalScenario scenario = GetParam().scenario;
    create();
    w->Form_Load();
    for (int i = 0; i < 40 && !acquiring(); ++i) tick();
    ASSERT_TRUE(acquiring());
    if (scenario != CalScenario::Read) {
        w->editcal_Click(); // a good read first: the record to write or keep
        cal = w->calibrationWindow();
        ASSERT_NE(cal, nullptr);
        ASSERT_EQ(cal->calstatus->text(), "Read complete");
    }
    host.clearMessages();
    bool ended = false;
    QString faultStatus;
    bool recovered = false;
    try {
        fault.set(sim->faults);
        switch (scenario) {
        case CalScenario::Read:
            // Handlers are called directly (see the trigger change above).
            w->editcal_Click();
            cal = w->calibrationWindow();
            break;
        case CalScenario::Write:
            cal->cald[9]->setText("105");
            cal->cmdwritecal_Click();
            break;
        case CalScenario::Linearity:
            cal->cmdcalint_Click();
            for (int i = 0; i < 20 && st->scopeState == "calibrationint"; ++i) tick();
            break;
        }
        faultStatus = cal ? cal->calstatus->text() : QString();
        const std::size_t messages = host.messages().size();
        EXPECT_LE(messages, 8u);
        sim->faults = {};
        host.clearMessages();
        // Once the fault is gone: the same again works, and so does acquisition.
        switch (scenario) {
        case CalScenario::Read:
            cal->cmdreadcald_Click();
            recovered = cal->calstatus->text() == "Read complete";
            break;
        case CalScenario::Write:
            cal->cmdwritecal_Click();
            recovered = cal->calstatus->text() == "Write complete" && st->calStored[9] == 105;
            break;
        case CalScenario::Linearity:
            w->cmdstop_Click();
            tick();
            cal->cmdcalint_Click();
            for (int i = 0; i < 5 && st->linCalPoint == 2500; ++i)
                tick(); // an error byte comes every 250 ms
            recovered = st->scopeState == "calibrationint" &&
                        cal->calstatus->text() == "Calibrating 2500 of 10500 points";
            w->cmdstop_Click();
            break;
        }
        recovered = recovered && recovers();
        std::printf("| %-16s | %-14s | %2zu | %5.2f s | %-30s | %s |\n", GetParam().name,
                    fault.name, messages, double(timed->longestUs) / 1e6,
                    qPrintable(faultStatus.left(30)), recovered ? "yes" : "NO");
    } catch (const ProgramEnded& e) {
        ended = true;
        EXPECT_NE(e.status, 0);
        std::printf("| %-16s | %-14s |    | %5.2f s | %-30s | - |\n", GetParam().name, fault.name,
                    double(timed->longestUs) / 1e6, "program ended");
    }
    EXPECT_LE(timed->worstOverUs, 0) << "a USB call blocked longer than its time-out + 25 %";
    if (fault.endsProgram) {
        EXPECT_TRUE(ended);
        EXPECT_TRUE(QFile::exists(QDir::fromNativeSeparators(st->autoSetupFile)));
        return;
    }
    ASSERT_FALSE(ended);
    EXPECT_TRUE(recovered) << faultStatus.toStdString() << " / "
                           << host.messageTexts().join(" | ").toStdString();
    w->closeApp();
    EXPECT_FALSE(sim->isOpen());
}

INSTANTIATE_TEST_SUITE_P(All, CalibrationFaultsP, ::testing::ValuesIn(calCases()),
                         [](const ::testing::TestParamInfo<CalCase>& info) {
                             std::string n =
                                 std::string(info.param.name) + "_" + info.param.fault->name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

} // namespace
