// The settings dialog without its widgets: the colours being edited, the colour editor's
// sliders and boxes, the snapshot and persistence choices, and what OK and Cancel leave in the
// display settings. The dialog shows this model and passes the user's actions to it.
#pragma once

#include "setup/ColorSet.h"
#include "state/DisplaySettings.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kamre {

// Red (k = 0), green (1) or blue (2) byte of a colour value.
int colorComponent(std::uint32_t color, int k);

// A component box's text as a slider value: a whole number (blanks around it and a sign
// allowed) limited to 0..255; nothing for any other text, an empty box included.
std::optional<int> componentFromText(const QString& text);

inline constexpr int kPersistMin = 1;
inline constexpr int kPersistMax = 9;

class SettingsModel {
public:
    // applied runs after a colour set has been written into settings: the main window then
    // recolours everything and redraws the screen.
    SettingsModel(DisplaySettings& settings, std::function<void()> applied);

    // Colours edited beside the colour set but kept elsewhere (the math trace's and the
    // references', in the per-user settings file): entries 7, 8, ... of the editor, in the order
    // of defaults. read gives their values at the opening; apply takes the values that the
    // colour set's changes apply with it (edited, of the opening, or the defaults).
    void setTraceColors(std::vector<std::uint32_t> defaults,
                        std::function<std::vector<std::uint32_t>()> read,
                        std::function<void(const std::vector<std::uint32_t>&)> apply);
    // The colour set's entries and the trace colours' together.
    int entryCount() const { return int(m_editColors.size() + m_traceEdit.size()); }
    // Entry index's edited colour (0 for an index outside).
    std::uint32_t editColor(int index) const;

    // Opening: the colours as they are now become both the saved and the edited set, the
    // first entry is selected, and the snapshot and persistence settings are shown (the
    // persistence time limited to the slider's range). Autoupdate starts unticked.
    void load();

    // The defaults become the edited colours and are applied; nothing is shown.
    void setColDefault();

    // Selects colour entry index (0..entryCount() - 1; other values do nothing): its colour goes to
    // the current swatch and, component by component, to the sliders and boxes.
    void selectEntry(int index);
    // Slider k (0 red, 1 green, 2 blue) takes value (limited to 0..255). When that changes the
    // slider, its box shows the value and the selected entry takes the sliders' colour (applied
    // at once when Autoupdate is ticked).
    void setSlider(int k, int value);
    // Box k was edited. A whole number sets slider k to it limited to 0..255 and the box then
    // reads the slider's value (so "300" becomes "255"); any other text, an empty box while
    // the user retypes included, stays in the box and changes nothing.
    void editBox(int k, const QString& text);
    // Ticked: the edited colours are applied; unticked: the colours of the opening are.
    void setAutoUpdate(bool ticked);
    // All entries back to the defaults; the selected entry is loaded into the sliders again.
    void setAllDefault();

    void setSnapshotPath(const QString& path) { m_snapshotPath = path; }
    void setInvert(bool ticked) { m_invert = ticked; }
    // With the save dialog always shown, the folder box and its browse button are disabled.
    void setSaveDialog(bool ticked) { m_saveDialog = ticked; }
    void setPersist(int value);

    // Why the snapshot folder in the box cannot be kept (setupTextProblem: the set-up file must
    // read it back as it is); empty when it can, or when it is the folder of the opening.
    QString snapshotPathProblem() const;
    // OK: writes the snapshot and persistence settings, then applies the edited colours. With a
    // snapshot folder that cannot be kept it changes nothing and returns false.
    bool accept();
    // Cancel: applies the colours of the opening; nothing else changes.
    void reject();

    const ColorSet& editColors() const { return m_editColors; }
    const ColorSet& savedColors() const { return m_savedColors; }
    std::int16_t selColor() const { return m_selColor; }
    int slider(int k) const { return m_sliders.at(std::size_t(k)); }
    const QString& box(int k) const { return m_boxes.at(std::size_t(k)); }
    // The colour of the current swatch.
    std::uint32_t currentColor() const { return m_currentColor; }
    bool autoUpdate() const { return m_autoUpdate; }
    const QString& snapshotPath() const { return m_snapshotPath; }
    bool invert() const { return m_invert; }
    bool saveDialog() const { return m_saveDialog; }
    bool pathEnabled() const { return !m_saveDialog; }
    int persist() const { return m_persist; }

private:
    // The edited colours (else those of the opening) into the settings and to the trace
    // colours' owner.
    void apply(bool edited);
    std::uint32_t& entry(int index);
    std::uint32_t sliderColor() const;

    DisplaySettings& m_settings;
    std::function<void()> m_applied;
    ColorSet m_savedColors{};
    ColorSet m_editColors{};
    std::int16_t m_selColor = 0;
    std::array<int, 3> m_sliders{};
    std::array<QString, 3> m_boxes{};
    std::uint32_t m_currentColor = 0;
    bool m_autoUpdate = false;
    QString m_snapshotPath;
    bool m_invert = false;
    bool m_saveDialog = false;
    int m_persist = kPersistMin;
    std::vector<std::uint32_t> m_traceDefaults, m_traceSaved, m_traceEdit;
    std::function<std::vector<std::uint32_t>()> m_traceRead;
    std::function<void(const std::vector<std::uint32_t>&)> m_traceApply;
};

} // namespace kamre
