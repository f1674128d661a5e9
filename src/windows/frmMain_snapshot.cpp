// The Display group's "Snapshot" button: the screen picture as it is shown, with every caption,
// marker and panel placed on it, inverted on request, and saved as a bitmap file in the snapshot
// folder, or under a name chosen in the save dialog: a PNG file when that name ends in ".png", a
// bitmap otherwise.
#include "windows/frmMain.h"

#include "display/Snapshot.h"
#include "host/Host.h"
#include "windows/ControlFactory.h"

#include <QDir>
#include <QPushButton>

namespace kamre {

QPushButton* frmMain::buildSnapshotButton()
{
    Command1 = named(new QPushButton(QStringLiteral("Snapshot")), QStringLiteral("Command1"),
                     tr("Save the screen as a bitmap file (or PNG, when the settings ask for "
                        "the save dialog)"));
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    return Command1;
}

QImage frmMain::screenPicture()
{
    draw(255);
    return snapshotCanvas(shownPicture(), picW, picH);
}

void frmMain::Command1_Click()
{
    const QString name = snapshotFileName(m_host.now());
    Picture2 = screenPicture();
    if (st.snapshotinvert == 1) invertColors(Picture2);

    QString file;
    if (st.snapshotdialog != 1) {
        st.snapshotpath = withTrailingSeparator(st.snapshotpath);
        file = st.snapshotpath + name;
    } else {
        // In the folder of the last picture chosen, at first in the snapshot folder.
        const QString folder = m_recentFolders.folder(setup::FileKind::Picture, st.snapshotpath);
        file = m_host.saveFileName(
            QStringLiteral("Save Snapshot"), QDir(folder).filePath(name),
            QStringLiteral("Bitmap (*.BMP);;PNG image (*.png);;All Files (*.*)"));
        if (file.isEmpty()) return; // cancelled: nothing saved, nothing shown
        m_recentFolders.remember(setup::FileKind::Picture, file);
    }
    // The folder's names end in ".bmp"; a name chosen in the dialog says its format.
    const QString error = saveImage(Picture2, file, imageFormatOf(file));
    if (!error.isEmpty()) {
        m_host.messageBox(QStringLiteral("Snapshot wasn't saved!\nError: ") + error, QString(),
                          MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    if (st.snapshotdialog != 1)
        m_host.messageBox(QStringLiteral("Snapshot saved to: \n") + file, QString(), MsgButtons::Ok,
                          MsgIcon::Information);
}

} // namespace kamre
