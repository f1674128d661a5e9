// The per-user settings file through QSettings in INI format.
#include "setup/UserSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace kamre {

void UserSettings::open(const QString& path)
{
    m_path = path;
    m_values.clear();
    if (path.isEmpty() || !QFileInfo::exists(path)) return;
    QSettings file(path, QSettings::IniFormat);
    for (const QString& key : file.allKeys()) m_values.insert(key, file.value(key));
}

QVariant UserSettings::value(const QString& key, const QVariant& fallback) const
{
    return m_values.value(key, fallback);
}

bool UserSettings::setValue(const QString& key, const QVariant& value)
{
    m_values.insert(key, value);
    if (m_path.isEmpty()) return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSettings file(m_path, QSettings::IniFormat);
    file.setValue(key, value);
    file.sync();
    return file.status() == QSettings::NoError;
}

int UserSettings::intValue(const QString& key, int fallback, int lo, int hi) const
{
    bool ok = false;
    const int v = m_values.value(key).toInt(&ok);
    return ok && v >= lo && v <= hi ? v : fallback;
}

bool UserSettings::boolValue(const QString& key, bool fallback) const
{
    const QVariant v = m_values.value(key);
    if (!v.isValid()) return fallback;
    const QString t = v.toString().trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1")) return true;
    if (t == QLatin1String("false") || t == QLatin1String("0")) return false;
    return fallback;
}

QString UserSettings::textValue(const QString& key, const QString& fallback) const
{
    const QVariant v = m_values.value(key);
    return v.isValid() ? v.toString() : fallback;
}

} // namespace kamre
