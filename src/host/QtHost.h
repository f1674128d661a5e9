// Host implementation for the running program: real clock, real dialogs.
#pragma once

#include "host/SystemHost.h"

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <memory>

class QFileDialog;
class QWidget;

namespace kamre {

// A message box's text as shown. Its lines end at "\r\n", "\r" or "\n"; each is wrapped at
// blanks into lines of at most lineChars characters, and a word longer than a line (a path) is
// broken after a '/' or '\\' where one lies in the second half of the line. Nothing is left out
// but what a screen cannot hold: a word of more than maxWordChars characters keeps its beginning
// and its end around an ellipsis (at separators where it can, so that a path keeps its first
// folders and its file name whole), and a text of more than maxLines lines keeps its first lines
// and an ellipsis line.
struct MessageText {
    QString shown;
    bool shortened = false; // something was left out: the full text belongs in the details
};
MessageText messageText(const QString& text, int lineChars = 90, int maxWordChars = 400,
                        int maxLines = 30);

// What a file dialog asks for: an existing file, an existing or a new file, a file to save
// (an existing one only after the user confirms replacing it), or a folder.
enum class FileDialogRole { OpenExisting, OpenOrNew, Save, Folder };

// The file dialog the host shows for role, set up and not yet shown: caption, filter (the first
// entry selected), and dir, a folder to open in or a file whose name is proposed in its folder.
// The dialog for an existing or a new file is Qt's own: a desktop's native open dialog accepts
// only files that exist.
std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, FileDialogRole role,
                                            const QString& caption, const QString& dir,
                                            const QString& filter);

class QtHost : public SystemHost {
public:
    QtHost();
    // Parent window for message boxes and dialogs (may be null).
    void setDialogParent(QWidget* parent) { m_parent = parent; }
    // The program is ending: message boxes are no longer shown, and one that is open closes
    // (each answers as if cancelled).
    void setEnding();

    MsgResult messageBox(const QString& text, const QString& title, MsgButtons buttons,
                         MsgIcon icon) override;
    QString openFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString openOrNewFileName(const QString& caption, const QString& dir,
                              const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString browseFolder(const QString& caption, const QString& dir) override;
    void printError(const QString& text) override;
    bool openDocument(const QString& path) override;
    [[noreturn]] void endProgram(int status) override;

private:
    // Shows the dialog for role and returns the chosen file or folder, empty when cancelled.
    QString runFileDialog(FileDialogRole role, const QString& caption, const QString& dir,
                          const QString& filter);

    QWidget* m_parent = nullptr;
    bool m_ending = false;
    QPointer<QMessageBox> m_openBox;
};

} // namespace kamre
