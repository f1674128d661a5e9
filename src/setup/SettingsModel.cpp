// The settings dialog's rules, apart from its widgets.
#include "setup/SettingsModel.h"

#include "setup/SetupFile.h"

#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace kamre {

// Turns slider and box edits into packed colours and keeps a working set beside the set found at
// load. Edits collect in m_editColors and reach the shared settings through apply, which also runs
// the callback. load must come first, since reject and unticking auto-update restore the colours
// it saved.
int colorComponent(std::uint32_t color, int k)
{
    if (k < 0 || k > 2) return 0;
    return static_cast<int>((color >> (8 * k)) & 0xFFu);
}

// Empty or non-numeric text such as "12a" gives nothing, while whole numbers are clamped, so "300"
// gives 255 and "-5" gives 0.
std::optional<int> componentFromText(const QString& text)
{
    const QString t = text.trimmed();
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    if (!wholeNumber.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    // Only a number with more digits than 64 bits hold fails here.
    if (!ok) return t.startsWith(QLatin1Char('-')) ? 0 : 255;
    return static_cast<int>(std::clamp<qlonglong>(v, 0, 255));
}

SettingsModel::SettingsModel(DisplaySettings& settings, std::function<void()> applied)
    : m_settings(settings), m_applied(std::move(applied))
{}

void SettingsModel::setTraceColors(std::vector<std::uint32_t> defaults,
                                   std::function<std::vector<std::uint32_t>()> read,
                                   std::function<void(const std::vector<std::uint32_t>&)> apply)
{
    m_traceDefaults = std::move(defaults);
    m_traceRead = std::move(read);
    m_traceApply = std::move(apply);
    m_traceSaved = m_traceDefaults;
    m_traceEdit = m_traceDefaults;
}

std::uint32_t SettingsModel::editColor(int index) const
{
    if (index < 0 || index >= entryCount()) return 0;
    const auto i = std::size_t(index);
    return i < m_editColors.size() ? m_editColors[i] : m_traceEdit[i - m_editColors.size()];
}

std::uint32_t& SettingsModel::entry(int index)
{
    const auto i = std::size_t(index);
    return i < m_editColors.size() ? m_editColors[i] : m_traceEdit[i - m_editColors.size()];
}

void SettingsModel::load()
{
    m_savedColors = colorSetOf(m_settings);
    m_editColors = m_savedColors;
    if (m_traceRead) {
        m_traceSaved = m_traceRead();
        m_traceSaved.resize(m_traceDefaults.size());
    }
    m_traceEdit = m_traceSaved;
    m_autoUpdate = false;
    selectEntry(0);
    m_snapshotPath = m_settings.snapshotpath;
    setPersist(m_settings.persisttime);
    m_saveDialog = m_settings.snapshotdialog == 1;
    m_invert = m_settings.snapshotinvert == 1;
}

void SettingsModel::setColDefault()
{
    m_editColors = kDefaultColors;
    m_traceEdit = m_traceDefaults;
    apply(true);
}

// While the three sliders are set one after the other, the selected entry takes the mixed
// colour after each; once all three are set it has its own colour again.
void SettingsModel::selectEntry(int index)
{
    if (index < 0 || index >= entryCount()) return;
    m_currentColor = entry(index);
    const std::uint32_t color = m_currentColor;
    m_selColor = static_cast<std::int16_t>(index);
    for (int k = 0; k < 3; ++k) {
        setSlider(k, colorComponent(color, k));
        m_boxes[std::size_t(k)] = QString::number(colorComponent(color, k));
    }
}

void SettingsModel::setSlider(int k, int value)
{
    if (k < 0 || k > 2) return;
    value = std::clamp(value, 0, 255);
    int& slider = m_sliders[std::size_t(k)];
    if (slider == value) return;
    slider = value;
    m_boxes[std::size_t(k)] = QString::number(value);
    m_currentColor = sliderColor();
    entry(m_selColor) = m_currentColor;
    if (m_autoUpdate) apply(true);
}

void SettingsModel::editBox(int k, const QString& text)
{
    if (k < 0 || k > 2) return;
    m_boxes[std::size_t(k)] = text;
    const std::optional<int> value = componentFromText(text);
    // Unfinished input stays in the box and leaves the slider and colour alone.
    if (!value) return;
    setSlider(k, *value);
    // Also where the slider stood at that value already: the box shows what the slider took.
    m_boxes[std::size_t(k)] = QString::number(slider(k));
}

void SettingsModel::setAutoUpdate(bool ticked)
{
    m_autoUpdate = ticked;
    apply(ticked);
}

void SettingsModel::setAllDefault()
{
    m_editColors = kDefaultColors;
    m_traceEdit = m_traceDefaults;
    selectEntry(m_selColor);
}

void SettingsModel::setPersist(int value)
{
    m_persist = std::clamp(value, kPersistMin, kPersistMax);
}

QString SettingsModel::snapshotPathProblem() const
{
    // A folder that was already set is left to the user: only what is entered here is checked.
    if (m_snapshotPath == m_settings.snapshotpath) return {};
    return setup::setupTextProblem(m_snapshotPath);
}

bool SettingsModel::accept()
{
    if (!snapshotPathProblem().isEmpty()) return false;
    m_settings.snapshotpath = m_snapshotPath;
    m_settings.persisttime = static_cast<std::int16_t>(m_persist);
    m_settings.snapshotdialog = m_saveDialog ? 1 : 0;
    m_settings.snapshotinvert = m_invert ? 1 : 0;
    apply(true);
    return true;
}

void SettingsModel::reject()
{
    apply(false);
}

void SettingsModel::apply(bool edited)
{
    if (m_traceApply) m_traceApply(edited ? m_traceEdit : m_traceSaved);
    applyColorSet(m_settings, edited ? m_editColors : m_savedColors);
    if (m_applied) m_applied();
}

std::uint32_t SettingsModel::sliderColor() const
{
    // Clamping in setSlider keeps each value within its own eight bits.
    return static_cast<std::uint32_t>(m_sliders[0]) |
           static_cast<std::uint32_t>(m_sliders[1]) << 8 |
           static_cast<std::uint32_t>(m_sliders[2]) << 16;
}

} // namespace kamre
