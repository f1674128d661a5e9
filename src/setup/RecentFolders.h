// The folders the file dialogs last used, one for each kind of file. They are kept for the run
// only and never in the set-up file, whose keys are fixed.
#pragma once

#include <QFileInfo>
#include <QString>
#include <array>

namespace kamre::setup {

enum class FileKind { Picture, Data, Setup };

class RecentFolders {
public:
    // The folder a dialog for kind opens in: the one last used for it, or fallback until then.
    QString folder(FileKind kind, const QString& fallback) const
    {
        const QString& last = m_folders[index(kind)];
        return last.isEmpty() ? fallback : last;
    }
    // The folder of file, chosen for kind, is the one to open in next time.
    void remember(FileKind kind, const QString& file)
    {
        m_folders[index(kind)] = QFileInfo(file).absolutePath();
    }

private:
    static std::size_t index(FileKind kind) { return static_cast<std::size_t>(kind); }

    std::array<QString, 3> m_folders;
};

} // namespace kamre::setup
