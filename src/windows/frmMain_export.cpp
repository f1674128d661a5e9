// File > ExportData: the waveforms on screen and the measurement results shown, saved as a CSV
// file through the save dialog. The file's content is made by export/WaveformExport.
#include "windows/frmMain.h"

#include "export/WaveformExport.h"
#include "files/WholeFile.h"
#include "host/Host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

namespace kamre {

void frmMain::ExportData_Click()
{
    WaveformExport data;
    data.when = m_host.now();
    data.timeBase = timeDivText();
    data.ptsPerSecond = st.ptsPerSecond;
    for (int c = 1; c <= 2; ++c) {
        const ChannelFields f = st.channel(c);
        ChannelExport& e = data.channel[std::size_t(c - 1)];
        e.on = channelShown(c);
        e.voltsDiv = vdivEntry(c);
        e.inputFactor = f.inputFactor;
        e.delayPs = delayEntry(c);
        e.mv = &f.mv;
    }
    // The math trace as a fourth column while it is shown and can be made.
    const RefMath& traces = m_panel.refMath();
    const std::optional<MvArray> math =
        traces.math().shown ? traces.mathValues() : std::optional<MvArray>();
    if (math) {
        const MathSettings& m = traces.math();
        data.math = MathExport{mathOpLabel(m.op), mathScaleText(m.scaleIndex, m.op),
                               m.op == MathOp::Multiply, &*math};
    }
    if (measurementsShown())
        for (const PanelRow& r : panelModel.row)
            if (r.visible)
                data.results.push_back({r.lblMeas, r.txtMeasCH1.trimmed(), r.txtMeasCH2.trimmed()});

    // In the folder of the last export, at first in the snapshot folder.
    const QString folder = m_recentFolders.folder(setup::FileKind::Data, st.snapshotpath);
    const QString proposed = QDir(folder).filePath(exportFileName(data.when));
    const QString file = m_host.saveFileName(QStringLiteral("Export Data"), proposed,
                                             QStringLiteral("CSV files (*.csv);;All Files (*)"));
    if (file.isEmpty()) return; // cancelled
    m_recentFolders.remember(setup::FileKind::Data, file);
    const QString error = writeWholeFile(file, waveformCsv(data));
    if (!error.isEmpty())
        m_host.messageBox(QStringLiteral("The waveforms were not saved to ") +
                              QDir::toNativeSeparators(file) + QStringLiteral(":\n") + error,
                          QStringLiteral("Export Data"), MsgButtons::Ok, MsgIcon::Critical);
}

} // namespace kamre
