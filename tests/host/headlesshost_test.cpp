// The headless host: boxes told on its output with their answers taken, Retry/Cancel retried a
// few times and then cancelled.
#include "host/HeadlessHost.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

using kamre::HeadlessHost;
using kamre::MsgButtons;
using kamre::MsgResult;

// What the host wrote to its output file.
class Output {
public:
    Output() : m_file(std::tmpfile()) {}
    ~Output()
    {
        if (m_file) std::fclose(m_file);
    }
    std::FILE* file() const { return m_file; }
    QString text() const
    {
        std::fflush(m_file);
        std::rewind(m_file);
        QByteArray bytes;
        char buffer[256];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
            bytes.append(buffer, qsizetype(n));
        return QString::fromLocal8Bit(bytes);
    }

private:
    std::FILE* m_file;
};

TEST(HeadlessHost, BoxesAreToldAndTakeTheirDefault)
{
    const struct {
        MsgButtons buttons;
        MsgResult answer;
    } cases[] = {
        {MsgButtons::Ok, MsgResult::Ok},
        {MsgButtons::OkCancel, MsgResult::Ok},
        {MsgButtons::YesNo, MsgResult::No},
    };
    for (const auto& c : cases) {
        Output out;
        ASSERT_NE(out.file(), nullptr);
        HeadlessHost host(out.file(), 3, 0);
        EXPECT_EQ(host.messageBox("Scope not running!\r\nTwo lines", "Title", c.buttons,
                                  kamre::MsgIcon::Warning),
                  c.answer);
        EXPECT_EQ(out.text(), "kamre: Scope not running!\nTwo lines\n");
    }
}

TEST(HeadlessHost, RetryCancelIsRetriedThreeTimesThenCancelled)
{
    Output out;
    ASSERT_NE(out.file(), nullptr);
    HeadlessHost host(out.file(), 3, 0);
    const QString noLink = "No connection to Device";
    std::vector<MsgResult> answers;
    for (int i = 0; i < 4; ++i)
        answers.push_back(host.messageBox(noLink, {}, MsgButtons::RetryCancel, {}));
    EXPECT_EQ(answers, (std::vector<MsgResult>{MsgResult::Retry, MsgResult::Retry, MsgResult::Retry,
                                               MsgResult::Cancel}));
    const QString text = out.text();
    EXPECT_EQ(text.count("kamre: No connection to Device\n"), 4) << text.toStdString();
    EXPECT_TRUE(text.endsWith("kamre: Still failing after 3 retries: giving up.\n"))
        << text.toStdString();

    // Another box in between starts the count anew.
    EXPECT_EQ(host.messageBox(noLink, {}, MsgButtons::RetryCancel, {}), MsgResult::Retry);
    EXPECT_EQ(host.messageBox(noLink, {}, MsgButtons::RetryCancel, {}), MsgResult::Retry);
    host.messageBox("Other", {}, MsgButtons::Ok, {});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(host.messageBox(noLink, {}, MsgButtons::RetryCancel, {}), MsgResult::Retry);
    EXPECT_EQ(host.messageBox(noLink, {}, MsgButtons::RetryCancel, {}), MsgResult::Cancel);
}

} // namespace
