// Host for the running program.
#include "host/QtHost.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kamre {

QtHost::QtHost() = default;

namespace {

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// The beginning and the end of a word too long to show, around an ellipsis: the beginning ends
// after a separator and the end starts at one where such a cut keeps at least half of each.
QString shortenedWord(const QString& word, int maxChars)
{
    const int keep = (maxChars - 1) / 2;
    QString head = word.left(keep);
    for (int k = int(head.size()) - 1; k >= keep / 2; --k) {
        if (isSeparator(head[k])) {
            head.truncate(k + 1);
            break;
        }
    }
    QString tail = word.right(keep);
    for (int k = 0; k <= int(tail.size()) - keep / 2 - 1; ++k) {
        if (isSeparator(tail[k])) {
            tail.remove(0, k);
            break;
        }
    }
    return head + QChar(0x2026) + tail;
}

// One line of the text wrapped into lines of at most width characters.
void wrapLine(const QString& line, int width, int maxWordChars, QStringList& out, bool& shortened)
{
    QString current;
    const auto flush = [&] {
        out << current;
        current.clear();
    };
    const QStringList words = line.split(u' ');
    for (qsizetype w = 0; w < words.size(); ++w) {
        QString word = words[w];
        if (word.size() > maxWordChars) {
            word = shortenedWord(word, maxWordChars);
            shortened = true;
        }
        if (w > 0) {
            if (current.size() + 1 + word.size() <= width)
                current += u' ';
            else if (!current.isEmpty())
                flush();
        }
        // A word wider than a line is broken, after a separator in the line's second half
        // where there is one.
        while (current.size() + word.size() > width) {
            const int room = width - int(current.size());
            int cut = room;
            for (int k = room - 1; k >= room / 2; --k) {
                if (isSeparator(word[k])) {
                    cut = k + 1;
                    break;
                }
            }
            current += word.left(cut);
            word.remove(0, cut);
            flush();
        }
        current += word;
    }
    out << current;
}

} // namespace

MessageText messageText(const QString& text, int lineChars, int maxWordChars, int maxLines)
{
    lineChars = std::max(lineChars, 2);
    maxWordChars = std::max(maxWordChars, 3);
    QString unified = text;
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');

    MessageText result;
    QStringList lines;
    for (const QString& line : unified.split(u'\n'))
        wrapLine(line, lineChars, maxWordChars, lines, result.shortened);
    if (maxLines > 0 && lines.size() > maxLines) {
        lines = lines.mid(0, maxLines - 1);
        lines << QString(QChar(0x2026));
        result.shortened = true;
    }
    result.shown = lines.join(u'\n');
    return result;
}

namespace {

// What a box answers that the program's end closes or does not show.
MsgResult answerWhenEnding(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
        return MsgResult::No;
    default:
        return MsgResult::Cancel;
    }
}

} // namespace

void QtHost::setEnding()
{
    m_ending = true;
    // A box open in the window thread's nested event loop returns from its exec() at once.
    if (m_openBox) m_openBox->reject();
}

MsgResult QtHost::messageBox(const QString& text, const QString& title, MsgButtons buttons,
                             MsgIcon icon)
{
    // Input that waited while the program was blocked (Ctrl+X, the close box) is taken first: the
    // box would block input to the window and so throw it away.
    QCoreApplication::processEvents();
    if (m_ending) return answerWhenEnding(buttons);
    QMessageBox box(m_parent);
    // The box wraps no plain text of its own: a long text is wrapped here, and what a screen
    // cannot hold (a path of many kilobytes, its buttons out of reach) is shown shortened and
    // whole in the details.
    const MessageText shown = messageText(text);
    box.setTextFormat(Qt::PlainText);
    box.setText(shown.shown);
    if (shown.shortened) box.setDetailedText(text);
    box.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    // Indexed by MsgIcon and MsgButtons, in their order.
    static constexpr QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Information,
                                                  QMessageBox::Warning, QMessageBox::Critical,
                                                  QMessageBox::Question};
    static const QMessageBox::StandardButtons buttonSets[] = {
        QMessageBox::Ok, QMessageBox::Ok | QMessageBox::Cancel,
        QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Yes | QMessageBox::No};
    box.setIcon(icons[static_cast<int>(icon)]);
    box.setStandardButtons(buttonSets[static_cast<int>(buttons)]);
    m_openBox = &box;
    const int answer = box.exec();
    m_openBox = nullptr;
    // Closed by the program's end: no button was pressed.
    if (m_ending) return answerWhenEnding(buttons);
    switch (answer) {
    case QMessageBox::Ok:
        return MsgResult::Ok;
    case QMessageBox::Retry:
        return MsgResult::Retry;
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    default:
        return MsgResult::Cancel;
    }
}

std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, FileDialogRole role,
                                            const QString& caption, const QString& dir,
                                            const QString& filter)
{
    auto dialog = std::make_unique<QFileDialog>(parent);
    // Before any other property, or the native dialog keeps them.
    if (role == FileDialogRole::OpenOrNew) dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowTitle(caption);
    switch (role) {
    case FileDialogRole::OpenExisting:
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialogRole::OpenOrNew:
        // Open mode, but without the check that the file exists.
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::AnyFile);
        break;
    case FileDialogRole::Save:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        break;
    case FileDialogRole::Folder:
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (!filter.isEmpty()) dialog->setNameFilter(filter);
    if (!dir.isEmpty()) {
        const QFileInfo at(dir);
        if (at.isDir()) {
            dialog->setDirectory(at.absoluteFilePath());
        } else {
            // A folder that does not exist leaves the dialog where it would open anyway.
            if (at.absoluteDir().exists()) dialog->setDirectory(at.absolutePath());
            dialog->selectFile(at.fileName());
        }
    }
    return dialog;
}

QString QtHost::runFileDialog(FileDialogRole role, const QString& caption, const QString& dir,
                              const QString& filter)
{
    const std::unique_ptr<QFileDialog> dialog =
        makeFileDialog(m_parent, role, caption, dir, filter);
    if (dialog->exec() != QDialog::Accepted) return {};
    return dialog->selectedFiles().value(0);
}

QString QtHost::openFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return runFileDialog(FileDialogRole::OpenExisting, caption, dir, filter);
}

QString QtHost::openOrNewFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return runFileDialog(FileDialogRole::OpenOrNew, caption, dir, filter);
}

QString QtHost::saveFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return runFileDialog(FileDialogRole::Save, caption, dir, filter);
}

QString QtHost::browseFolder(const QString& caption, const QString& dir)
{
    return runFileDialog(FileDialogRole::Folder, caption, dir, {});
}

void QtHost::printError(const QString& text)
{
    std::fprintf(stderr, "kamre: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

bool QtHost::openDocument(const QString& path)
{
    // fromLocalFile() keeps characters such as # or % as part of the file name, where parsing the
    // path as a URL would give them a meaning.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtHost::endProgram(int status)
{
    // _Exit() runs no destructors or atexit handlers and need not flush stdio, so buffered output
    // is written out first.
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace kamre
