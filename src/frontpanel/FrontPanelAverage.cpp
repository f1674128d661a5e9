// The front-panel model's averaging over sweeps: its settings in the per-user settings file and
// their way to the engine.
#include "frontpanel/FrontPanel.h"

#include "state/InstrumentState.h"

namespace kamre {

namespace {
const QString kOnKey = QStringLiteral("average/on");
const QString kCountKey = QStringLiteral("average/count");
const QString kModeKey = QStringLiteral("average/mode");
const QString kRunning = QStringLiteral("running");
const QString kExponential = QStringLiteral("exponential");
} // namespace

void FrontPanel::loadAverageSettings()
{
    m_averageOn = m_user.boolValue(kOnKey, false);
    const int count = m_user.intValue(kCountKey, kAverageCountDefault, 2, 256);
    m_averageCount = isAverageCount(count) ? count : kAverageCountDefault;
    m_averageMode = m_user.textValue(kModeKey, kRunning).trimmed().toLower() == kExponential
                        ? AverageMode::Exponential
                        : AverageMode::Running;
    applyAverage();
}

void FrontPanel::applyAverage()
{
    m_acq.setAveraging(m_averageOn, m_averageCount, m_averageMode);
    emit averageSettingsChanged();
}

void FrontPanel::setAverage(bool on)
{
    m_averageOn = on;
    m_user.setValue(kOnKey, on);
    applyAverage();
}

void FrontPanel::setAverageCount(int count)
{
    if (!isAverageCount(count)) return;
    m_averageCount = count;
    m_user.setValue(kCountKey, count);
    applyAverage();
}

void FrontPanel::setAverageMode(AverageMode mode)
{
    m_averageMode = mode;
    m_user.setValue(kModeKey, mode == AverageMode::Exponential ? kExponential : kRunning);
    applyAverage();
}

QString FrontPanel::averageCaption() const
{
    return QStringLiteral("Avg %1/%2").arg(averageCurrent()).arg(m_averageCount);
}

} // namespace kamre
