// The shared fuzz window and the application object.
#include "FuzzWindow.h"

#include "panel/TimeBase.h"

#include <QApplication>
#include <QCheckBox>
#include <QSignalBlocker>
#include <QTemporaryDir>

namespace kamre::fuzz {

namespace {
sim::SimConfig quietSimulator()
{
    sim::SimConfig c;
    c.noiseMv = 0.0; // the same start-up in every process
    return c;
}

// The application and the window live until the process ends, or until a replay has run its
// inputs (kamreFuzzShutDown): destroyed by the exit handlers they would outlive Qt's own
// globals.
QApplication* g_app = nullptr;
FuzzWindow* g_window = nullptr;

} // namespace

void ensureApplication()
{
    if (g_app) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kamre-fuzz";
    static char* argv[] = {name, nullptr};
    g_app = new QApplication(argc, argv);
}

FuzzWindow& FuzzWindow::instance()
{
    // The application-data folder goes at the exit; it is made before anything of Qt's. In
    // memory where there is a file system there: every set-up saved waits for the disk.
    static QTemporaryDir appData(QDir(QStringLiteral("/dev/shm")).exists()
                                     ? QStringLiteral("/dev/shm/kamre-fuzz-XXXXXX")
                                     : QDir::tempPath() + QStringLiteral("/kamre-fuzz-XXXXXX"));
    ensureApplication();
    if (!g_window) g_window = new FuzzWindow(appData.path());
    return *g_window;
}

FuzzWindow::FuzzWindow(const QString& appDataFolder)
    : appData(appDataFolder), sim(host, quietSimulator()), transport(host, &sim),
      session(st, transport, host), w(session)
{
    host.setEnvironment(QStringLiteral("APPDATA"), appData.path());
    w.setRunTimer(false);
    w.Form_Load();
    m_device = st.deviceHandle;
    host.clearMessages();
}

void FuzzWindow::setBox(QCheckBox* box, bool on)
{
    const QSignalBlocker quiet(box);
    box->setChecked(on);
}

void FuzzWindow::setChannels(unsigned bits)
{
    const auto box = [this](const char* name) {
        return w.findChild<QCheckBox*>(QString::fromLatin1(name));
    };
    setBox(box("ch1enable"), bits & 1);
    setBox(box("ch2enable"), bits & 2);
    setBox(box("invert1"), bits & 4);
    setBox(box("invert2"), bits & 8);
    // The acquisition reads the settings the boxes stand for.
    st.settings.channel(1).enabled = bits & 1;
    st.settings.channel(2).enabled = bits & 2;
    st.settings.channel(1).invert = bits & 4;
    st.settings.channel(2).invert = bits & 8;
}

void FuzzWindow::takeSoftOffsets(FuzzInput& in)
{
    st.softOffsetCH1 = static_cast<std::int16_t>(in.word());
    st.softOffsetCH2 = static_cast<std::int16_t>(in.word());
}

void FuzzWindow::setTimeBase(std::size_t index)
{
    const panel::TimeBaseEntry& e = panel::timeBaseTable()[index % panel::kTimeBaseCount];
    st.stepPs = e.stepPs;
    st.stepFactor = e.stepFactor;
    st.ptsPerSecond = e.ptsPerSecond;
    st.pointSweep = e.pointSweep;
}

void FuzzWindow::afterInput()
{
    st.deviceHandle = m_device;
    st.deviceFound = true;
    host.clearMessages();
    host.onProcessEvents = nullptr;
}

} // namespace kamre::fuzz

// Called by the replay main after the last input: the window goes before the application, which
// then tidies up what Qt's libraries hold (fontconfig's configuration among them).
extern "C" void kamreFuzzShutDown()
{
    using namespace kamre::fuzz;
    delete g_window;
    g_window = nullptr;
    delete g_app;
    g_app = nullptr;
}
