// The per-user settings file of the program's own options (averaging, references, the math
// trace, the spectrum view, ...): an INI file beside the automatic set-up file. The set-up file
// keeps its 48 keys; nothing here goes into it.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace kamre {

class UserSettings {
public:
    // The file's name in the folder of the automatic set-up file.
    static QString fileName() { return QStringLiteral("kamre.ini"); }

    // Reads the file at path (a missing or unreadable file gives no values). An empty path keeps
    // the values in memory only.
    void open(const QString& path);
    const QString& path() const { return m_path; }

    // The value of key ("group/name"), or fallback when the file has none.
    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    // Stores the value and writes the file at once. False when the file could not be written;
    // the value is kept for this run all the same.
    bool setValue(const QString& key, const QVariant& value);

    // Typed reads that fall back on a value of the wrong type or out of [lo, hi].
    int intValue(const QString& key, int fallback, int lo, int hi) const;
    bool boolValue(const QString& key, bool fallback) const;
    QString textValue(const QString& key, const QString& fallback) const;

private:
    QString m_path;
    QVariantMap m_values;
};

} // namespace kamre
