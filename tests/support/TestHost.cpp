// Test host: virtual time and scripted user.
#include "TestHost.h"

namespace kamre::test {

// Stands in for the user, the clock and the system, so that tests run without real waiting or
// dialogs. Time is a microsecond counter added to a fixed UTC origin, and sleeping only advances
// it. Message boxes and file dialogs are recorded, then answered from queues that tests fill
// beforehand, with a fallback once a queue is empty.
TestHost::TestHost() : m_origin(QDate(2026, 12, 18), QTime(10, 0, 0), Qt::UTC) {}

void TestHost::sleepMs(int ms)
{
    if (ms <= 0) return;
    m_sleptUs += std::int64_t(ms) * 1000;
    advanceMs(ms);
}

void TestHost::processEvents()
{
    ++m_processEventsCalls;
    if (onProcessEvents) onProcessEvents();
}

double TestHost::secondsSinceMidnight()
{
    const QDateTime t = now();
    // now() drops the part below a millisecond, so it is added back: at 1,234,567 µs past the
    // 10:00 origin this gives 36001.234 + 0.000567 = 36001.234567.
    return t.time().msecsSinceStartOfDay() / 1000.0 + double(m_nowUs % 1000) / 1e6;
}

QDateTime TestHost::now()
{
    return m_origin.addMSecs(m_nowUs / 1000);
}

QString TestHost::shortDate(const QDate& date)
{
    return date.toString("dd.MM.yyyy");
}

std::optional<QString> TestHost::environment(const QString& name)
{
    auto it = m_env.find(name);
    // A name stored with nullopt also reads as unset, so a test can remove a variable explicitly.
    if (it == m_env.end()) return std::nullopt;
    return it->second;
}

void TestHost::setEnvironment(const QString& name, std::optional<QString> value)
{
    m_env[name] = std::move(value);
}

MsgResult TestHost::messageBox(const QString& text, const QString& title, MsgButtons buttons,
                               MsgIcon icon)
{
    m_messages.push_back({text, title, buttons, icon});
    // The hook runs before an answer is chosen and sees the message already recorded.
    if (onMessageBox) onMessageBox(m_messages.back());
    if (!m_answers.empty()) {
        const MsgResult r = m_answers.front();
        m_answers.pop_front();
        return r;
    }
    // With no scripted answer, Yes/No gets No and Retry/Cancel gets Cancel, so a retry loop ends
    // by itself.
    switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        return MsgResult::Ok;
    case MsgButtons::RetryCancel:
        return MsgResult::Cancel;
    case MsgButtons::YesNo:
        return MsgResult::No;
    }
    return MsgResult::Cancel;
}

QString TestHost::nextFileName(DialogKind kind, const QString& caption, const QString& dir,
                               const QString& filter)
{
    m_dialogs.push_back({kind, caption, dir, filter});
    // An empty name is what a cancelled dialog gives.
    if (m_fileNames.empty()) return {};
    QString n = m_fileNames.front();
    m_fileNames.pop_front();
    return n;
}

QString TestHost::openFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return nextFileName(DialogKind::Open, caption, dir, filter);
}

QString TestHost::openOrNewFileName(const QString& caption, const QString& dir,
                                    const QString& filter)
{
    return nextFileName(DialogKind::OpenOrNew, caption, dir, filter);
}

QString TestHost::saveFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return nextFileName(DialogKind::Save, caption, dir, filter);
}

QString TestHost::browseFolder(const QString& caption, const QString& dir)
{
    return nextFileName(DialogKind::Folder, caption, dir, {});
}

bool TestHost::openDocument(const QString& path)
{
    m_openedDocuments << path;
    return m_openDocumentResult;
}

void TestHost::endProgram(int status)
{
    // Throwing unwinds to the test instead of ending the test process, and the code after the call
    // does not run.
    throw ProgramEnded{status};
}

QStringList TestHost::messageTexts() const
{
    QStringList l;
    for (const auto& m : m_messages) l << m.text;
    return l;
}

} // namespace kamre::test
