// Makes the window's controls: the specified name as objectName, a tooltip saying what the
// control does, and a human name for the accessibility bus where the control's own text does
// not say what it is. Labels are read by their text.
#pragma once

#include <QColor>
#include <QComboBox>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace kamre {

// name: objectName; tip: tooltip; spoken: accessible name (empty: the control's text or its
// buddy label).
template <typename W>
W* named(W* w, const QString& name, const QString& tip = {}, const QString& spoken = {})
{
    w->setObjectName(name);
    if (!tip.isEmpty()) w->setToolTip(tip);
    if (!spoken.isEmpty()) w->setAccessibleName(spoken);
    return w;
}

QCheckBox* checkBox(const QString& name, const QString& caption, const QString& tip,
                    const QString& spoken = {});
QComboBox* combo(const QString& name, const QStringList& items, const QString& tip,
                 const QString& spoken);
QLineEdit* textBox(const QString& name, const QString& text, const QString& tip,
                   const QString& spoken);
// A caption label for w, its buddy.
QLabel* buddy(const QString& caption, QWidget* w);
// Makes label the buddy of w. A list is read by its entry, and screen readers name it by the
// label that labels it: the label of a list takes the list's human name.
void setBuddy(QLabel* label, QWidget* w);
// A label placed at a fixed spot of parent (the screen picture or the measurement panel).
QLabel* placed(QWidget* parent, const QString& name, const QString& text, int left, int top,
               int width, int height, const QString& tip = {});
// A draggable marker on the screen picture (a channel's or the trigger level's): filled behind
// its text, in a 10-pixel face, with the vertical resize pointer.
void markerStyle(QLabel* marker);
// Label changes cost a relayout; the marker labels are set after every point of a sweep, so
// only real changes are passed on.
void setTextIfChanged(QLabel* l, const QString& text);
void moveIfChanged(QWidget* w, int x, int y);
// The text colour of w and, when given, its background.
void setColors(QWidget* w, std::uint32_t text, std::optional<std::uint32_t> background);

// Paints a results panel (the measurement panel, or its column for MATH or a reference): its
// background, its double border in the grid colour (when border), and a 1-pixel frame around
// each result label; a hidden result's frame is drawn in the background colour, erasing the old
// one.
void paintResultsPanel(QWidget* panel, const std::vector<const QLabel*>& results,
                       const QColor& grid, bool border = true);

// Buttons, check boxes, option buttons and lists under root take the keyboard focus by Tab
// only: a mouse click leaves the focus where it was, so that a Space after a click is still the
// window's own key (RUN/STOP) rather than another press of the clicked control. Text boxes,
// sliders and the wheel keep taking the focus from a click: they are used with the keyboard.
void focusByTabOnly(QWidget* root);

// The name of one of an array of controls: indexed("cald", 4) is "cald(4)".
QString indexed(const char* name, int i);

// The texts of a table of entries that have a `text` member.
QStringList entries(const auto& table)
{
    QStringList l;
    for (const auto& e : table) l << QString::fromLatin1(e.text);
    return l;
}

} // namespace kamre
