// Host implementation for a run without a window (--headless): the real clock, and what would
// be a box told on the terminal with its answer taken.
#pragma once

#include "host/SystemHost.h"

#include <QString>
#include <cstdio>

namespace kamre {

class HeadlessHost : public SystemHost {
public:
    static constexpr int kRetries = 3;
    static constexpr int kRetryPauseMs = 1000;

    // Messages go to out (standard error unless a test gives a file). A Retry/Cancel box is
    // answered Retry, after retryPauseMs, retries times in a row for the same text, and then
    // Cancel.
    explicit HeadlessHost(std::FILE* out = stderr, int retries = kRetries,
                          int retryPauseMs = kRetryPauseMs);

    // Writes "kamre: <text>" and answers as described above for Retry/Cancel; otherwise with
    // the box's default: Ok for Ok and for Ok/Cancel, No for Yes/No.
    MsgResult messageBox(const QString& text, const QString& title, MsgButtons buttons,
                         MsgIcon icon) override;
    // No one chooses a file: every file dialog is cancelled.
    QString openFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString openOrNewFileName(const QString& caption, const QString& dir,
                              const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString browseFolder(const QString& caption, const QString& dir) override;
    void printError(const QString& text) override;
    // There is no desktop to show a document on: false.
    bool openDocument(const QString& path) override;
    [[noreturn]] void endProgram(int status) override;

private:
    std::FILE* m_out;
    int m_retries;
    int m_retryPauseMs;
    QString m_retryText; // the Retry/Cancel box answered last, and how often in a row
    int m_retried = 0;
};

} // namespace kamre
