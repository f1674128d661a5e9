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
} // namespace

// The application and the window live until the process ends: destroyed by the exit handlers
// they would outlive Qt's own globals.
void ensureApplication()
{
    static QApplication* app = nullptr;
    if (app) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kamre-fuzz";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
}

FuzzWindow& FuzzWindow::instance()
{
    // The application-data folder goes at the exit; it is made before anything of Qt's. In
    // memory where there is a file system there: every set-up saved waits for the disk.
    static QTemporaryDir appData(QDir(QStringLiteral("/dev/shm")).exists()
                                     ? QStringLiteral("/dev/shm/kamre-fuzz-XXXXXX")
                                     : QDir::tempPath() + QStringLiteral("/kamre-fuzz-XXXXXX"));
    ensureApplication();
    static FuzzWindow* window = new FuzzWindow(appData.path());
    return *window;
}

FuzzWindow::FuzzWindow(const QString& appDataFolder)
    : appData(appDataFolder), sim(host, quietSimulator()), transport(host, &sim),
      w(st, transport, host)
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
    setBox(w.ch1enable, bits & 1);
    setBox(w.ch2enable, bits & 2);
    setBox(w.invert1, bits & 4);
    setBox(w.invert2, bits & 8);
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
