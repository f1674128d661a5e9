// File > "Log Measurements..." and "Stop Logging": the results shown, one CSV row per analysis
// counted, appended to a file the user chooses; the title says that the log runs and how many
// rows it has. The file's rows are made by export/MeasurementLog.
#include "windows/frmMain.h"

#include "analysis/MeasuredValues.h"
#include "export/WaveformExport.h"
#include "frontpanel/RefMath.h"
#include "host/Host.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace kamre {

void frmMain::buildLogMenu(QMenu* file)
{
    mnuLogMeasurements = file->addAction(QStringLiteral("Log Measurements..."));
    mnuLogMeasurements->setObjectName(QStringLiteral("mnuLogMeasurements"));
    mnuStopLogging = file->addAction(QStringLiteral("Stop Logging"));
    mnuStopLogging->setObjectName(QStringLiteral("mnuStopLogging"));
    mnuStopLogging->setEnabled(false);
    connect(mnuLogMeasurements, &QAction::triggered, this, [this] { mnuLogMeasurements_Click(); });
    connect(mnuStopLogging, &QAction::triggered, this, [this] { mnuStopLogging_Click(); });
    connect(&m_session.recorder(), &MeasurementRecorder::analysisRecorded, this,
            [this] { logAnalysis(); });
}

void frmMain::mnuLogMeasurements_Click()
{
    const QString folder = m_recentFolders.folder(setup::FileKind::Data, st.snapshotpath);
    const QString proposed =
        QDir(folder).filePath(QStringLiteral("log_") + exportFileName(m_host.now()));
    // An existing file is appended to.
    const QString file =
        m_host.openOrNewFileName(QStringLiteral("Log Measurements"), proposed,
                                 QStringLiteral("CSV files (*.csv);;All Files (*)"));
    if (file.isEmpty()) return; // cancelled
    m_recentFolders.remember(setup::FileKind::Data, file);
    if (!m_log.open(file)) {
        m_host.messageBox(QStringLiteral("The measurements cannot be logged to ") +
                              QDir::toNativeSeparators(file) + QStringLiteral(":\n") +
                              m_log.error(),
                          QStringLiteral("Log Measurements"), MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    m_logStartUs = m_host.monotonicUs();
    showLogging();
}

void frmMain::mnuStopLogging_Click()
{
    m_log.close();
    showLogging();
}

void frmMain::logAnalysis()
{
    if (!m_log.isOpen()) return;
    // The channels, and the math trace or the reference that the results panel's third column
    // measures while one is shown.
    std::vector<TraceId> traces{TraceId::CH1, TraceId::CH2};
    const RefMath& extra = m_panel.refMath();
    if (const std::optional<TraceId> t = extra.shownExtraTrace()) traces.push_back(*t);
    const std::vector<LogColumn> columns = logColumns(m_session.recorder().slotKinds(), traces);
    std::array<KindValues, kTraceCount> results{};
    std::array<bool, kTraceCount> shown{};
    for (TraceId t : traces) {
        const auto i = std::size_t(traceIndex(t));
        results[i] = extra.traceValues(t);
        shown[i] = channelNumber(t) == 0 || channelShown(channelNumber(t));
    }
    LogSample s;
    s.when = m_host.now();
    s.elapsedSeconds = double(m_host.monotonicUs() - m_logStartUs) / 1e6;
    s.secondsPerDivision = st.ptsPerSecond > 0 ? 64.0 / st.ptsPerSecond : std::nan("");
    s.values = logValues(columns, results, shown);
    if (!m_log.append(logHeader(columns), logRow(s))) {
        // The acquisition goes on; only the log ends.
        showLogging();
        m_host.messageBox(QStringLiteral("Logging stopped: the measurements could not be written "
                                         "to ") +
                              QDir::toNativeSeparators(m_log.path()) + QStringLiteral(":\n") +
                              m_log.error(),
                          QStringLiteral("Log Measurements"), MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    showLogging();
}

QString frmMain::loggingStatus() const
{
    if (!m_log.isOpen()) return {};
    const std::int64_t n = m_log.rows();
    return QStringLiteral("logging to %1, %2 %3")
        .arg(QFileInfo(m_log.path()).fileName())
        .arg(n)
        .arg(n == 1 ? QStringLiteral("row") : QStringLiteral("rows"));
}

void frmMain::showLogging()
{
    mnuLogMeasurements->setEnabled(!m_log.isOpen());
    mnuStopLogging->setEnabled(m_log.isOpen());
    showTitle();
}

} // namespace kamre
