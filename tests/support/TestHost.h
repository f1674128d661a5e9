// Host for tests: a virtual clock that only sleeps advance, scripted answers to message boxes
// and dialogs, a record of every message, and an end of the program that a test can catch.
#pragma once

#include "host/Host.h"
#include "sim/SimClock.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace kamre::test {

// Thrown by TestHost::endProgram so that a test sees the program end instead of exiting.
struct ProgramEnded {
    int status;
};

struct ShownMessage {
    QString text;
    QString title;
    MsgButtons buttons;
    MsgIcon icon;
};

// Open: an existing file; OpenOrNew: an existing file or a new name.
enum class DialogKind { Open, OpenOrNew, Save, Folder };

// A file or folder dialog as it was asked for.
struct ShownDialog {
    DialogKind kind;
    QString caption;
    QString dir;
    QString filter;
};

class TestHost : public Host, public sim::Clock {
public:
    // Virtual time starts at 10:00:00.000 on 18 December 2026.
    TestHost();

    void sleepMs(int ms) override;
    void processEvents() override;
    std::int64_t monotonicUs() override { return m_nowUs; }
    double secondsSinceMidnight() override;
    QDateTime now() override;
    QString shortDate(const QDate& date) override;
    std::optional<QString> environment(const QString& name) override;
    QString programFolder() override { return m_programFolder; }
    QString userConfigFolder() override { return m_userConfigFolder; }
    MsgResult messageBox(const QString& text, const QString& title, MsgButtons buttons,
                         MsgIcon icon) override;
    QString openFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString openOrNewFileName(const QString& caption, const QString& dir,
                              const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString browseFolder(const QString& caption, const QString& dir) override;
    // Records the line (errorLines()).
    void printError(const QString& text) override { m_errorLines << text; }
    // Records the path; answers as setOpenDocumentResult says (true unless told otherwise).
    bool openDocument(const QString& path) override;
    [[noreturn]] void endProgram(int status) override;

    // sim::Clock: the simulated instrument runs on the same virtual time.
    std::int64_t nowUs() override { return m_nowUs; }
    void sleepUs(std::int64_t us) override { advanceUs(us); }

    void advanceUs(std::int64_t us) { m_nowUs += us > 0 ? us : 0; }
    void advanceMs(std::int64_t ms) { advanceUs(ms * 1000); }

    // Answers for the next message boxes, in order; without one the box answers Ok, or Cancel
    // when it has no Ok button.
    void queueAnswer(MsgResult r) { m_answers.push_back(r); }
    // Answers for the next file and folder dialogs, in order; without one the dialog is
    // cancelled (an empty text).
    void queueFileName(const QString& name) { m_fileNames.push_back(name); }
    void setEnvironment(const QString& name, std::optional<QString> value);
    void setProgramFolder(const QString& folder) { m_programFolder = folder; }
    void setUserConfigFolder(const QString& folder) { m_userConfigFolder = folder; }
    void setOpenDocumentResult(bool opened) { m_openDocumentResult = opened; }

    // Called by every processEvents, so that a test can press a button in the middle of work.
    std::function<void()> onProcessEvents;
    // Called for every message box as it is shown, so that a test can act while it is up.
    std::function<void(const ShownMessage&)> onMessageBox;

    const std::vector<ShownMessage>& messages() const { return m_messages; }
    QStringList messageTexts() const;
    void clearMessages() { m_messages.clear(); }
    // Every file and folder dialog shown, in order.
    const std::vector<ShownDialog>& dialogs() const { return m_dialogs; }
    // Every line written to standard error, in order.
    const QStringList& errorLines() const { return m_errorLines; }
    // Every document asked to be opened, in order.
    const QStringList& openedDocuments() const { return m_openedDocuments; }
    // Total virtual time slept, in milliseconds.
    std::int64_t sleptMs() const { return m_sleptUs / 1000; }
    int processEventsCalls() const { return m_processEventsCalls; }

private:
    QString nextFileName(DialogKind kind, const QString& caption, const QString& dir,
                         const QString& filter);

    std::int64_t m_nowUs = 0;
    std::int64_t m_sleptUs = 0;
    QDateTime m_origin;
    std::deque<MsgResult> m_answers;
    std::deque<QString> m_fileNames;
    std::map<QString, std::optional<QString>> m_env;
    QString m_programFolder = QStringLiteral("/nonexistent-kamre-program");
    QString m_userConfigFolder = QStringLiteral("/nonexistent-kamre-config");
    std::vector<ShownMessage> m_messages;
    std::vector<ShownDialog> m_dialogs;
    int m_processEventsCalls = 0;
    QStringList m_openedDocuments;
    QStringList m_errorLines;
    bool m_openDocumentResult = true;
};

} // namespace kamre::test
