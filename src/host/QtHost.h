// Host implementation for the running program: real clock, real dialogs.
#pragma once

#include "host/Host.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>

class QWidget;

namespace kamre {

// A message box's text as shown: each line longer than maxLineChars keeps its beginning and end
// around an ellipsis, and a text of more than maxLines lines keeps its first lines and an
// ellipsis line. Empty when the text is shown whole; otherwise the full text goes into the
// box's details.
QString elidedMessage(const QString& text, int maxLineChars = 120, int maxLines = 20);

class QtHost : public Host {
public:
    QtHost();
    // Parent window for message boxes and dialogs (may be null).
    void setDialogParent(QWidget* parent) { m_parent = parent; }
    // The program is ending: message boxes are no longer shown, and one that is open closes
    // (each answers as if cancelled).
    void setEnding();

    void sleepMs(int ms) override;
    void processEvents() override;
    std::int64_t monotonicUs() override;
    double secondsSinceMidnight() override;
    QDateTime now() override;
    QString shortDate(const QDate& date) override;
    std::optional<QString> environment(const QString& name) override;
    QString programFolder() override;
    QString userConfigFolder() override;
    MsgResult messageBox(const QString& text, const QString& title, MsgButtons buttons,
                         MsgIcon icon) override;
    QString openFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString browseFolder(const QString& caption, const QString& dir) override;
    void printError(const QString& text) override;
    bool openDocument(const QString& path) override;
    [[noreturn]] void endProgram(int status) override;

private:
    QElapsedTimer m_clock;
    QWidget* m_parent = nullptr;
    bool m_ending = false;
    QPointer<QMessageBox> m_openBox;
};

} // namespace kamre
