// Help and About on the simulated instrument: the user guide found beside the executable (the
// build's copy with every picture it shows), the messages when it is missing or cannot be
// opened, and what About tells before and after the instrument's IDs are known.
#include "MainWindowFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace kamre;
using kamre::test::MainWindowFixture;

namespace {

// A file that cannot be opened gives the same empty array as a file without content, so a caller
// that compares two results needs a further check that something was read.
QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The local pictures a Markdown text shows: the targets of ![...](target).
QStringList pictures(const QString& markdown)
{
    QStringList found;
    // The alternative text may be empty, but the target has to run up to the closing bracket
    // without a space: ![Main](images/main.png) gives images/main.png, while a picture with a
    // title after its target is not found.
    static const QRegularExpression image(QStringLiteral(R"(!\[[^\]]*\]\(([^)\s]+)\))"));
    for (auto it = image.globalMatch(markdown); it.hasNext();) found << it.next().captured(1);
    return found;
}

// The window is already running when a test sets the program folder, so these tests also require
// that the guide's path is worked out when help is asked for and not at startup.
class Help : public MainWindowFixture {
protected:
    void SetUp() override { startUp(); }
};

TEST_F(Help, OpensTheGuideThatTheBuildPutsBesideTheProgram)
{
    host.setProgramFolder(QStringLiteral(KAMRE_BUILD_DIR));
    host.clearMessages();
    ui.mnuHelp->trigger();
    const QString guide = QStringLiteral(KAMRE_BUILD_DIR "/docs/user-guide.md");
    EXPECT_EQ(host.openedDocuments(), QStringList{guide});
    EXPECT_TRUE(host.messages().empty()) << host.messageTexts().join("|").toStdString();

    // The copy is the guide of the sources, and every picture it shows lies beside it.
    const QByteArray text = contents(guide);
    EXPECT_EQ(text, contents(QStringLiteral(KAMRE_SOURCE_DIR "/docs/user-guide.md")));
    const QStringList shown = pictures(QString::fromUtf8(text));
    EXPECT_GE(shown.size(), 3) << "the guide shows the program";
    for (const QString& p : shown) {
        EXPECT_TRUE(p.startsWith("images/") && p.endsWith(".png")) << p.toStdString();
        EXPECT_TRUE(QFileInfo(QStringLiteral(KAMRE_BUILD_DIR "/docs/") + p).isFile())
            << p.toStdString();
    }
}

TEST_F(Help, AMissingGuideIsNamed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    host.setProgramFolder(folder.path());
    host.clearMessages();
    w->MenuHelp_Click();
    EXPECT_TRUE(host.openedDocuments().isEmpty());
    // Has to stop the test on failure, because the next checks index the first message.
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].text,
              "The user guide was not found:\n" + folder.path() + "/docs/user-guide.md");
    EXPECT_EQ(host.messages()[0].icon, MsgIcon::Warning);
}

TEST_F(Help, AGuideNoViewerOpensIsNamed)
{
    host.setProgramFolder(QStringLiteral(KAMRE_BUILD_DIR));
    // The host still records the request when it reports failure, so the guide is expected among
    // the opened documents as well as in the message.
    host.setOpenDocumentResult(false);
    host.clearMessages();
    w->MenuHelp_Click();
    const QString guide = QStringLiteral(KAMRE_BUILD_DIR "/docs/user-guide.md");
    EXPECT_EQ(host.openedDocuments(), QStringList{guide});
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_TRUE(
        host.messages()[0].text.startsWith("No viewer could open the user guide:\n" + guide + "\n"))
        << host.messages()[0].text.toStdString();
}

TEST_F(Help, TheReadmeShowsTheRunningProgram)
{
    const QStringList shown =
        pictures(QString::fromUtf8(contents(QStringLiteral(KAMRE_SOURCE_DIR "/README.md"))));
    // Without a picture the loop would pass with nothing checked; an unreadable readme ends here
    // too.
    ASSERT_FALSE(shown.isEmpty());
    for (const QString& p : shown)
        EXPECT_TRUE(QFileInfo(QStringLiteral(KAMRE_SOURCE_DIR "/") + p).isFile())
            << p.toStdString();
    // The brackets make this match a link target, not a mere mention of the path.
    EXPECT_TRUE(
        contents(QStringLiteral(KAMRE_SOURCE_DIR "/README.md")).contains("(docs/user-guide.md)"));
}

class About : public MainWindowFixture {
protected:
    void SetUp() override
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("1.6"));
        startUp();
        host.clearMessages();
    }
    QString shown()
    {
        host.clearMessages();
        ui.mnuAbout->trigger();
        EXPECT_EQ(host.messages().size(), 1u);
        if (host.messages().empty()) return {};
        EXPECT_EQ(host.messages()[0].title, "About KAMRE");
        EXPECT_EQ(host.messages()[0].buttons, MsgButtons::Ok);
        EXPECT_TRUE(host.dialogs().empty());
        return host.messages()[0].text;
    }
};

TEST_F(About, NamesProgramToolkitAndTransportAndTheIdsOnceRead)
{
    w->setTransportDescription(QStringLiteral("simulated instrument"));
    QString text = shown();
    const QStringList lines = text.split('\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], "KAMRE 1.6");
    EXPECT_TRUE(lines.contains(QStringLiteral("Qt ") + qVersion())) << text.toStdString();
    EXPECT_TRUE(lines.contains("Transport: simulated instrument")) << text.toStdString();
    EXPECT_TRUE(text.contains("IDs: not read yet")) << text.toStdString();
    EXPECT_FALSE(text.contains("Hardware ID:"));

    // As the calibration window reads them: 0xA03D and 0x0107.
    w->setInstrumentIds(41021, 263);
    w->setTransportDescription(QStringLiteral("vendor library /opt/usb/libSiUSBXp.so"));
    text = shown();
    // The leading line break ties the hardware line to the start of a line, and the single string
    // also fixes the order of the two IDs.
    EXPECT_TRUE(text.contains("\nHardware ID: 41021 (0xA03D)\nFirmware ID: 263 (0x0107)"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("not read yet"));
    EXPECT_TRUE(text.contains("\nTransport: vendor library /opt/usb/libSiUSBXp.so\n"))
        << text.toStdString();

    // The largest words, and zero.
    w->setInstrumentIds(65535, 0);
    // A firmware ID of 0 counts as read, so zero cannot stand for "not read yet"; it also shows
    // that the hexadecimal form is padded to four digits.
    text = shown();
    EXPECT_TRUE(text.contains("\nHardware ID: 65535 (0xFFFF)\nFirmware ID: 0 (0x0000)"))
        << text.toStdString();
}

TEST_F(About, TheRemoteControlShowsInTheTitleAndItsNoticeInAbout)
{
    const QString title = w->windowTitle();
    EXPECT_EQ(title, "Orlix - KAMRE  V1.6");
    w->setRemoteStatus(
        QStringLiteral("remote control on 192.168.1.5:5025, 2 clients"),
        QStringLiteral("Anyone who reaches 192.168.1.5:5025 can drive the instrument."));
    EXPECT_TRUE(w->windowTitle().startsWith(title));
    EXPECT_TRUE(w->windowTitle().endsWith("remote control on 192.168.1.5:5025, 2 clients"))
        << w->windowTitle().toStdString();
    EXPECT_TRUE(
        shown().endsWith("\n\nAnyone who reaches 192.168.1.5:5025 can drive the instrument."));
    w->setRemoteStatus(QString());
    EXPECT_EQ(w->windowTitle(), title);
    EXPECT_FALSE(shown().contains("Anyone"));
}

} // namespace
